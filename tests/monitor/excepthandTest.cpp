// The monitor's exception layer with a client running under it: a console
// break stops the client and the command line takes over until "cont" or
// the automatic return; an exception nobody serves is reported, or handed
// to the client's own handler through its kernel register.
#include "monitor/excepthand.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SystemControllerClock.h"
#include "monitor/ConsoleLines.h"
#include "monitor/NormalInterrupt.h"

namespace {

using namespace monitortest;

constexpr uint32_t kIoControl = 384;
constexpr uint32_t kSystemEntry = 0x9FC40000;
// The Status of a running client with the controller's lines admitted.
constexpr uint32_t kClientStatus = 0x5301;
constexpr uint32_t kAddressErrorOnLoad = 4;
constexpr uint32_t kFaultingPc = 0x9FC00400;

struct SystemWentOn {};
struct ClientReset {
  uint32_t flag;
};

// What the stand-in client saw.
int gStarts = 0;
int gEntries = 0;   // exceptions taken into the monitor
int gReturns = 0;   // exceptions the monitor returned from
uint64_t gEntryTick = 0;
uint64_t gReturnTick = 0;
uint32_t gStatusAfter = 0;
// What the client takes at its next point instead of a plain interrupt.
uint32_t gExceptionCode = Board::kExceptionInterrupt;

// The monitor owns the exception vector.
void MonitorVector() {
  ++gEntries;
  gEntryTick = Board::ClockTicks();
  MonitorExceptionHandler("a test's exception");
  gReturnTick = Board::ClockTicks();
  ++gReturns;
}

// A client at its main loop: it takes its interrupt points one after the
// other and keeps a count on its own stack, which must go on from where it
// was stopped. Once it ran on for a while after an exception it stops the
// test's run.
void RunClient() {
  ++gStarts;
  Board::SetExceptionVector(&MonitorVector);
  Board::WriteStatus(kClientStatus);
  uint64_t loops = 0;
  uint64_t loopsAtReturn = 0;
  for (;;) {
    if (gExceptionCode != Board::kExceptionInterrupt) {
      const uint32_t code = gExceptionCode;
      gExceptionCode = Board::kExceptionInterrupt;
      Board::TakeException(code, kFaultingPc);
    }
    Board::TakeAdmittedInterrupts();
    ++loops;
    if (gReturns == 0) continue;
    if (loopsAtReturn == 0) {
      loopsAtReturn = loops;
      gStatusAfter = Board::ReadStatus();
    }
    if (loops - loopsAtReturn == 100) throw SystemWentOn{};
  }
}

// A console whose idle polls let the real-time clock run, as the
// hardware's does while the monitor waits.
class ClockedLine : public TestLine {
 public:
  ClockedLine() : TestLine(true) {}
  bool Receive(uint8_t& byte) override {
    if (TestLine::Receive(byte)) return true;
    Board::SetClockTicks(Board::ClockTicks() + kTicksPerIdlePoll);
    return false;
  }
  static constexpr uint64_t kTicksPerIdlePoll = 4;
};

class ExcepthandTest : public ::testing::Test, public ConsoleFixture {
 protected:
  ExcepthandTest() {
    Board::AttachSerialLine(0, &console);
    gStarts = gEntries = gReturns = 0;
    gEntryTick = gReturnTick = 0;
    gStatusAfter = 0;
    gExceptionCode = Board::kExceptionInterrupt;
    Board::ResetClock();
    Board::SetKernelRegister(nullptr);
    Monitor::SetMonitorHost({kSystemEntry, RunClient});
    // The option button up: the monitor starts the client at once.
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + kIoControl, 0x8);
    // No card in slot 1: a monitor that stays looks for an update card there,
    // and a card seen would wait for its power on the still clock.
    SetCardDetectLines(1, false);
  }
  ~ExcepthandTest() override {
    Monitor::SetMonitorHost({});
    Board::SetExceptionVector(nullptr);
    Board::SetKernelRegister(nullptr);
    Board::AttachSerialLine(0, nullptr);
  }

  // From the processor's reset until the client has gone on after an
  // exception (true) or the monitor waits at its prompt for good (false).
  bool Run() {
    try {
      Monitor::RunMonitorFromReset();
    } catch (const SystemWentOn&) {
      return true;
    } catch (const LineDrained&) {
    }
    return false;
  }

  ClockedLine console;
};

const std::string kBreakReport = Console("\nEXCEPTION: Break Interrupt\n0x9fc00200:\t0xffffffff\t\n");

// Under the monitor's own vector any character received while the client
// runs is a break (a zero byte is what the console's line break delivers):
// it reaches the monitor through the receive interrupt that its break
// source arms.
TEST_F(ExcepthandTest, AConsoleBreakStopsTheClientUntilContOrTheAutomaticReturn) {
  const struct {
    const char* name;
    char breakByte;
    std::string typed;  // after the break's report and prompt
    bool goesOn;
    bool waitedTheWindow;  // the client went on only after 0x10001 ticks
    const char* tail;
  } cases[] = {
      {"realbreak, then cont", '\0', "realbreak\rcont\r", true, false, "\r<ZUZ>realbreak\r\n\r<ZUZ>cont\r\n"},
      {"nothing typed: the automatic return", '\0', "", true, true, "\r<ZUZ>"},
      {"realbreak keeps the monitor", '\0', "realbreak\r", false, false, "\r<ZUZ>realbreak\r\n\r<ZUZ>"},
      {"a plain character, then c", 'x', "c\r", true, false, "\r<ZUZ>c\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gStarts = gEntries = gReturns = 0;
    Board::ResetClock();
    console.TakeSent();
    console.TypeWhenQuiet(std::string(1, c.breakByte) + c.typed);
    EXPECT_EQ(Run(), c.goesOn);
    const std::string shown = console.TakeSent();
    EXPECT_EQ(shown, kBreakReport + c.tail);
    EXPECT_EQ(gStarts, 1) << "no second boot";
    EXPECT_EQ(gEntries, 1);
    EXPECT_EQ(gReturns, c.goesOn ? 1 : 0);
    EXPECT_EQ(Monitor::client_regs[Monitor::R_KIND], Monitor::kBreakInterrupt);
    EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], Board::kInterruptPointAddress);
    EXPECT_EQ(Monitor::client_regs[Monitor::R_K0], Monitor::kClientSavedMarker);
    if (c.goesOn) {
      EXPECT_EQ(Monitor::client_regs[Monitor::R_STATE], Monitor::kClientRunning);
      EXPECT_EQ(gReturnTick - gEntryTick >= Monitor::kAutomaticReturnTicks, c.waitedTheWindow)
          << gReturnTick - gEntryTick;
      EXPECT_EQ(gStatusAfter, kClientStatus) << "the client runs on as it was";
      EXPECT_EQ(Monitor::inadvertentEntryCheckTime, 0u);
      EXPECT_EQ(Monitor::extern_brk, 0u);
    } else {
      EXPECT_EQ(Monitor::client_regs[Monitor::R_STATE], Monitor::kMonitorOwnsProcessor);
      EXPECT_EQ(Monitor::extern_brk, 1u);
    }
  }
}

TEST_F(ExcepthandTest, AnExceptionNobodyServesIsReportedWithTheCauseAndStatusAtThePrompt) {
  gExceptionCode = kAddressErrorOnLoad;
  console.TypeWhenQuiet("cont\r");
  EXPECT_TRUE(Run());
  const std::string shown = console.TakeSent();
  const std::string head = Console("\nEXCEPTION: NORMAL\n0x9fc00400:\t0xffffffff\t\n");
  ASSERT_EQ(shown.substr(0, head.size()), head) << shown;
  EXPECT_NE(shown.find("cr: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("sr: "), std::string::npos) << shown;
  EXPECT_NE(shown.find("Bad Vaddress: 0x0\r\n\r<ZUZ>cont\r\n"), std::string::npos) << shown;
  EXPECT_EQ(shown.find("Hosted Version"), std::string::npos) << "no banner";
  EXPECT_EQ(gStarts, 1) << "no second boot";
  EXPECT_EQ(gReturns, 1);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_KIND], Monitor::kNormalException);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_K1], 0u);
}

TEST_F(ExcepthandTest, WithTheClientsKernelRegisterTheExceptionGoesToItsHandlerWithA0One) {
  static uint32_t statusInHandler;
  Monitor::SetMonitorHost({kSystemEntry, [] {
                             Board::SetKernelRegister([](uint32_t flag) {
                               statusInHandler = Board::ReadStatus();
                               throw ClientReset{flag};
                             });
                             RunClient();
                           }});
  gExceptionCode = kAddressErrorOnLoad;
  console.Type("");
  try {
    Monitor::RunMonitorFromReset();
    FAIL() << "the client's handler was not called";
  } catch (const ClientReset& reset) {
    EXPECT_EQ(reset.flag, 1u);
  }
  EXPECT_EQ(console.TakeSent(), "") << "nothing reported";
  EXPECT_EQ(Monitor::client_regs[Monitor::R_A0], 1u);
  EXPECT_NE(Monitor::client_regs[Monitor::R_K1], 0u);
  EXPECT_EQ(Monitor::client_regs[Monitor::R_STATE], Monitor::kClientRunning);
  EXPECT_EQ(statusInHandler & 0x0F, 0u) << "kernel mode, interrupts off, previous ones too";
}

// An exception while the monitor itself runs keeps the client's saved
// state, is reported whatever the client's kernel register holds, and ends
// at the monitor's restart point.
TEST_F(ExcepthandTest, AnExceptionInsideTheMonitorKeepsTheClientsStateAndIsReported) {
  static int handlerCalls;
  handlerCalls = 0;
  Monitor::initmem();
  Monitor::client_regs[Monitor::R_EPC] = kSystemEntry;
  Monitor::client_regs[Monitor::R_K1] = 1;
  Board::SetKernelRegister([](uint32_t) { ++handlerCalls; });
  Board::SetExceptionVector([] { Monitor::exception_handler(Monitor::kNormalException); });
  EXPECT_THROW(Board::TakeException(kAddressErrorOnLoad, kFaultingPc), Monitor::ReenterMonitor);
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_TRUE(console.TakeSent().starts_with(Console("\nEXCEPTION: NORMAL\n0x9fc00400:\t0xffffffff\t\n")));
  EXPECT_EQ(Monitor::client_regs[Monitor::R_EPC], kSystemEntry) << "the client's pc kept";
  EXPECT_EQ(Monitor::except_regs[Monitor::R_EPC], kFaultingPc);
  EXPECT_EQ(Monitor::except_regs[Monitor::R_STATE], Monitor::kMonitorOwnsProcessor);
}

// A console break is the monitor's even when the client has a handler.
TEST_F(ExcepthandTest, ABreakStaysWithTheMonitorWhateverTheKernelRegisterHolds) {
  Board::SetKernelRegister([](uint32_t flag) { throw ClientReset{flag}; });
  Monitor::SetMonitorHost({kSystemEntry, [] {
                             Board::SetKernelRegister([](uint32_t flag) { throw ClientReset{flag}; });
                             RunClient();
                           }});
  console.TypeWhenQuiet(std::string(1, '\0') + "c\r");
  EXPECT_TRUE(Run());
  EXPECT_EQ(console.TakeSent(), kBreakReport + "\r<ZUZ>c\r\n");
}

TEST_F(ExcepthandTest, ContWithoutAStoppedClientAndItsBadWordsStayAtThePrompt) {
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + kIoControl, 0);
  const struct {
    const char* typed;
    std::string answer;
  } cases[] = {
      {"cont\r", "cont\r\ncont: this board cannot run code at 0x00000000\r\n\r<ZUZ>"},
      {"c -x\r", "c -x\r\n" + Console("Usage: continue:\tcont|c\n") + "\r<ZUZ>"},
      {"c -p 12 3\r", "c -p 12 3\r\n" + Console("Usage: continue:\tcont|c\n") + "\r<ZUZ>"},
      {"c -t zz\r", "c -t zz\r\n" + Console("Usage: continue:\tcont|c\n") + "\r<ZUZ>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    console.TakeSent();
    console.TypeWhenQuiet(c.typed);
    EXPECT_FALSE(Run());
    const std::string shown = console.TakeSent();
    ASSERT_GE(shown.size(), c.answer.size()) << shown;
    EXPECT_EQ(shown.substr(shown.size() - c.answer.size()), c.answer);
    EXPECT_EQ(gStarts, 0);
  }
}

// What the setjmp site answers first, and after a jump back with `value`.
// The state lives outside the frame, which the jump does not restore.
struct Answers {
  int32_t first = -100;
  int32_t second = -100;
};
Answers JumpBackWith(int32_t value) {
  static Monitor::JumpBuffer buffer;
  static Answers answers;
  static int32_t passes;
  static int32_t jumpValue;
  answers = {};
  passes = 0;
  jumpValue = value;
  const int32_t got = MONITOR_SETJMP(buffer);
  if (++passes == 1) {
    answers.first = got;
    Monitor::longjmp(buffer, jumpValue);
  }
  answers.second = got;
  return answers;
}

// The value of the jump comes back unchanged at the setjmp site, 0 too.
TEST(ExcepthandJumpTest, LongjmpHandsItsValueToSetjmpUnchangedZeroIncluded) {
  for (const int32_t value : {0, 1, 7, -1}) {
    const Answers answers = JumpBackWith(value);
    EXPECT_EQ(answers.first, 0) << value;
    EXPECT_EQ(answers.second, value);
  }
}

}  // namespace
