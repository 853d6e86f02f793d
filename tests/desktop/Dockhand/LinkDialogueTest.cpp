// The command layer over a pseudo-terminal against the scripted handheld:
// synchronising, the answers to "Cnct" and "Ping", the length limit and the
// package header.
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "TestSupport/PseudoTerminal.h"
#include "TestSupport/ScriptedHandheld.h"
#include "TestSupport/TempDir.h"
#include "desktop/Dockhand/EscapedLinkStream.h"
#include "desktop/Dockhand/LinkProtocol.h"

namespace {

using dockhand::CommandResult;
namespace wire = testsupport::wire;

class LinkDialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TAVEL_SETTINGS_FILE", (dir / "no-settings").c_str(), 1);
    setenv("TAVEL_COM1", pty.SlavePath().c_str(), 1);
    stream.SetLinkErrorHook([this](int code) { linkErrors.push_back(code); });
    stream.OpenPort("COM1");
    stream.ConfigurePort(19200, 'n', 8, 10);
    ASSERT_EQ(stream.Error(), dockhand::kNoError);
    stream.SetReadPatience(1);
    handheld.Start();
  }
  void TearDown() override {
    handheld.Stop();
    unsetenv("TAVEL_COM1");
    unsetenv("TAVEL_SETTINGS_FILE");
  }
  CommandResult Receive() { return protocol.ReceiveCommand(payload.data(), &length); }
  // ReceiveCommand on a thread of its own, for commands the handheld
  // completes while the desktop answers.
  std::future<CommandResult> ReceiveLater() { return std::async(std::launch::async, [this] { return Receive(); }); }
  // Gives the line time to carry what the handheld just sent.
  void Settle() { handheld.Silence(100); }

  testsupport::TempDir dir;
  testsupport::PseudoTerminal pty;
  testsupport::ScriptedHandheld handheld{pty};
  dockhand::EscapedLinkStream stream;
  dockhand::LinkProtocol protocol{&stream};
  std::vector<int> linkErrors;
  std::vector<uint8_t> payload = std::vector<uint8_t>(1028);
  uint32_t length = 0;
};

TEST_F(LinkDialogueTest, SynchronisesAndAnswersTheHandheld) {
  // Garbage is dropped one byte per call; the sync word may come in pieces.
  handheld.SendRaw("\x01x\xFFQv");
  Settle();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Receive(), dockhand::kNothingUsable) << i;
  handheld.SendRaw("Rt");
  Settle();
  EXPECT_EQ(Receive(), dockhand::kNothingUsable);
  EXPECT_EQ(Receive(), dockhand::kSynchronised);
  EXPECT_TRUE(protocol.Synchronised());

  // "Cnct" alone in a frame: both "Cntd" come before the handheld sends the
  // length, which may then be the largest allowed.
  handheld.SendFrame("Cnct");
  auto connect = ReceiveLater();
  ASSERT_TRUE(handheld.WaitForRecords("Cntd", 2, 8000));
  std::string request(1028, 'r');
  request.replace(0, 4, wire::BigEndian32(2));
  handheld.Write(wire::BigEndian32(1028) + request);
  handheld.Flush();
  EXPECT_EQ(connect.get(), dockhand::kConnect);
  EXPECT_EQ(length, 1028u);
  EXPECT_EQ(std::string(payload.begin(), payload.end()), request);
  auto frames = handheld.Frames();
  ASSERT_EQ(frames.size(), 2u);
  for (const auto& frame : frames) EXPECT_EQ(frame.data, wire::Record("Cntd"));

  // "Pong" goes out only once the length of "Ping" has come, also after a
  // call that found no command (it must leave the patience as it was).
  EXPECT_EQ(Receive(), dockhand::kNothingUsable);
  handheld.SendFrame("Ping");
  auto ping = ReceiveLater();
  EXPECT_FALSE(handheld.WaitForRecords("Pong", 1, 500));
  handheld.SendFrame(wire::BigEndian32(0));
  EXPECT_TRUE(handheld.WaitForRecords("Pong", 1, 3000));
  EXPECT_EQ(ping.get(), dockhand::kPing);

  // A package header is followed by exactly 524 bytes, without a length.
  std::string header;
  for (int i = 0; i < 524; ++i) header += static_cast<char>(i * 7);
  handheld.Write("OPkg" + header + wire::Record("Free"));
  handheld.Flush();
  Settle();
  EXPECT_EQ(Receive(), dockhand::kPackageHeader);
  EXPECT_EQ(length, 524u);
  EXPECT_EQ(std::string(payload.begin(), payload.begin() + 524), header);
  EXPECT_EQ(Receive(), dockhand::kFlushOrFree);
  EXPECT_TRUE(linkErrors.empty());

  // A length of 1029 is refused: link error 1 and "Abrt".
  handheld.Write("Baud" + wire::BigEndian32(1029));
  handheld.Flush();
  Settle();
  EXPECT_EQ(Receive(), dockhand::kNothingUsable);
  EXPECT_EQ(linkErrors, std::vector<int>{1});
  EXPECT_FALSE(protocol.Synchronised());
  EXPECT_TRUE(handheld.WaitForRecords("Abrt", 1, 3000));
  EXPECT_EQ(handheld.Records().size(), 4u);  // Cntd, Cntd, Pong, Abrt
  EXPECT_EQ(handheld.Violations(), std::vector<std::string>{});
}

// Nothing of one connection reaches the next: bytes left in a frame when
// the port closes are gone when it opens again.
TEST_F(LinkDialogueTest, StartsEachConnectionWithEmptyFrames) {
  handheld.SendRaw("QvRt");
  Settle();
  while (Receive() != dockhand::kSynchronised) {
  }
  handheld.Write(wire::Record("GBye") + wire::Record("Pong"));  // one frame
  handheld.Flush();
  Settle();
  EXPECT_EQ(Receive(), dockhand::kGoodbye);
  protocol.ClearSynchronised();
  stream.ClosePort();
  stream.OpenPort("COM1");
  stream.ConfigurePort(19200, 'n', 8, 10);
  handheld.SendRaw("QvRt");
  Settle();
  for (int i = 0; i < 3; ++i) Receive();
  EXPECT_EQ(Receive(), dockhand::kSynchronised);
  handheld.SendCommand("Flsh");
  Settle();
  EXPECT_EQ(Receive(), dockhand::kFlushOrFree);
}

}  // namespace
