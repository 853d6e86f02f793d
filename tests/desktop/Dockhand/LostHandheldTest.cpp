// The handheld goes away (the line's other end closes) at points of a
// reception, of a sending and of a quiet connection: the user hears of it
// at once, as a transfer error, nothing received is left behind, and the
// connection and its receive loop end.
#include "ProgramFixture.h"

#include <unistd.h>

#include "desktop/Dockhand/PackageSending.h"
#include "desktop/Dockhand/ReceiveLoop.h"

namespace dockhand::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A handheld that goes away is noticed at the next byte, not after a patience.
constexpr auto kNoticed = std::chrono::seconds(15);
const std::string kTransferError = "An Error just occured in the transfer, please check your serial cable. (2)";

std::string Data(size_t size) {
  std::string data;
  for (size_t i = 0; i < size; ++i) data += static_cast<char>(i * 7);
  return data;
}

struct Loss {
  const char* name;
  // What the handheld does before it goes away (nothing for a sending).
  std::function<void(testsupport::ScriptedHandheld&)> handheld;
  // For a sending: the package bytes the handheld takes before it goes.
  std::optional<size_t> sentBytes;
};

void PrintTo(const Loss& l, std::ostream* out) { *out << l.name; }

const Loss kLosses[] = {
    {"InTheHeader",
     [](auto& h) {
       h.Write("OPkg" + std::string(100, 'x'));
       h.Flush();
     },
     std::nullopt},
    {"AfterTheHeader",
     [](auto& h) {
       h.WriteBoxHeader(5, u"Notes");
       h.Flush();
     },
     std::nullopt},
    {"After2048Bytes",
     [](auto& h) {
       h.WriteBoxHeader(5, u"Notes");
       h.Write(Data(2048));
       h.Flush();
     },
     std::nullopt},
    {"BeforeTheEndMark",
     [](auto& h) {
       h.WriteBoxHeader(5, u"Notes");
       h.Write(Data(5000));
       h.Flush();
     },
     std::nullopt},
    {"WhileQuiet", [](auto&) {}, std::nullopt},
    {"SendingAfterTheDescription", nullptr, 1},
    {"SendingAfter2048Bytes", nullptr, 2048},
    {"SendingNearTheEnd", nullptr, 59000},
};

class LostHandheldTest : public ProgramFixture, public ::testing::WithParamInterface<Loss> {};

TEST_P(LostHandheldTest, EndsTheConnectionAtOnceAndKeepsNothingPartial) {
  const Loss& c = GetParam();
  ASSERT_TRUE(Connect(2));
  ASSERT_TRUE(WaitForState(kConnected));
  Clock::time_point gone;
  if (c.sentBytes) {
    testsupport::WriteFile(dir.path() / "Big.package", FrozenItem(Data(60000)));
    handheld.HangUpDuringPackageStream(*c.sentBytes);
    const auto start = Clock::now();
    SendPackageFile(*state, (dir.path() / "Big.package").string(), true, true);
    EXPECT_LT(Clock::now() - start, kNoticed);
    // Near the end the last bytes may all be on the line before the
    // handheld goes; the receive loop then finds it gone.
    EXPECT_TRUE(WaitUntil([&] { return handheld.HungUp(); }, 10000));
    gone = start;
  } else {
    c.handheld(handheld);
    handheld.HangUp();
    gone = Clock::now();
  }
  ASSERT_TRUE(WaitUntil([&] { return state->receiveLoopFlag == kLoopStopped; }, 20000));
  EXPECT_LT(Clock::now() - gone, kNoticed);
  EXPECT_EQ(state->connectionState, kClosed);
  ASSERT_TRUE(shell.WaitForMessages(1, 1000));
  EXPECT_EQ(shell.MessageTexts(), std::vector<std::string>{kTransferError});
  EXPECT_EQ(Trace().substr(Trace().size() - 6), "close\n");
  EXPECT_TRUE(fs::is_empty(Destination()));
  EXPECT_TRUE(TemporaryFolderEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LostHandheldTest, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<Loss>& info) { return info.param.name; });

}  // namespace
}  // namespace dockhand::test
