#include "Boot/DeviceIndependent/BootDecisions.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"

namespace {

// The expected decisions per reason, written down from the rules of the
// boot rather than taken from the code. Each letter names when the decision
// holds:
//   A always    N never    W the wake condition
//   S unless the recorded exception is the silent one
//   M only for an exception the user is told of (neither silent kind)
//   D the backup status has any of the bits 0xD8
//   9 the backup status has any of the bits 0x90
//   U the backup's user operation is a restore the user asked for
// `clear` is the rule when reEnteredBoot is clear (with it set the screen
// is always cleared); `display` is the rule for a cleared screen (a screen
// left standing always has its display enabled).
struct ReasonRules {
  char reason[5];
  char clear, beep, display, bootScene, password;
};
constexpr ReasonRules kRules[] = {
    {"POFF", 'A', 'W', 'W', 'N', 'A'}, {"POF2", 'N', 'W', 'W', 'N', 'N'}, {"SLEE", 'A', 'A', 'W', 'N', 'A'},
    {"SLNT", 'N', 'W', 'W', 'N', 'N'}, {"BATT", 'A', 'A', 'W', 'N', 'A'}, {"EMER", 'A', 'A', 'A', 'N', 'A'},
    {"EXPT", 'S', 'S', 'W', 'M', 'N'}, {"BK 1", 'D', 'D', 'A', 'N', 'N'}, {"RS 1", 'D', 'D', 'A', 'N', 'N'},
    {"RS 2", '9', 'W', 'A', 'N', 'U'}, {"RSAE", 'N', 'N', 'A', 'N', 'N'}, {"RSAL", 'A', 'A', 'A', 'N', 'N'},
    {"RSET", 'A', 'A', 'A', 'N', 'N'}, {"TBxx", 'A', 'A', 'A', 'N', 'N'}, {"TB17", 'A', 'A', 'A', 'N', 'N'},
    {"ABCD", 'A', 'A', 'W', 'N', 'N'},
};

bool Holds(char rule, const BootFacts& f) {
  switch (rule) {
    case 'A': return true;
    case 'N': return false;
    case 'W': return f.wakeCondition;
    case 'S': return f.exception != RecordedException::kSilent;
    case 'M': return f.exception == RecordedException::kOther;
    case 'D': return (f.backupStatus & 0xD8) != 0;
    case '9': return (f.backupStatus & 0x90) != 0;
    case 'U': return f.userTriggeredRestore;
  }
  ADD_FAILURE() << "unknown rule " << rule;
  return false;
}

TEST(BootDecisionsTest, EveryReasonByBackupStatusReEnteredBootWakeConditionAndException) {
  const RecordedException exceptions[] = {RecordedException::kOther, RecordedException::kSilent,
                                          RecordedException::kSilentWithMessage};
  uint32_t combinations = 0;
  for (const ReasonRules& rules : kRules) {
    for (uint32_t status : {0x00u, 0x08u, 0x10u, 0x80u})
      for (bool reEntered : {false, true})
        for (bool wake : {false, true})
          for (RecordedException exception : exceptions)
            for (bool userRestore : {false, true}) {
              const BootFacts facts{FourCharacterCode(rules.reason), status,
                                    reEntered, wake, exception, userRestore};
              BootDecisions expected;
              expected.clearScreen = reEntered || Holds(rules.clear, facts);
              expected.beep = Holds(rules.beep, facts);
              expected.enableDisplay = !expected.clearScreen || Holds(rules.display, facts);
              expected.goToBootScene = Holds(rules.bootScene, facts);
              expected.showPasswordScene = Holds(rules.password, facts);
              const BootDecisions actual = DecideBoot(facts);
              SCOPED_TRACE(testing::Message() << rules.reason << " status " << status << " reEntered " << reEntered
                                              << " wake " << wake << " exception " << int(exception) << " user restore "
                                              << userRestore);
              EXPECT_EQ(actual.clearScreen, expected.clearScreen);
              EXPECT_EQ(actual.beep, expected.beep);
              EXPECT_EQ(actual.enableDisplay, expected.enableDisplay);
              EXPECT_EQ(actual.goToBootScene, expected.goToBootScene);
              EXPECT_EQ(actual.showPasswordScene, expected.showPasswordScene);
              ++combinations;
            }
  }
  EXPECT_EQ(combinations, 16u * 4 * 2 * 2 * 3 * 2);
}

// A few rows spelled out, so that a slip in the rules above cannot hide one
// in the code: a power-off woken by a source, a restore whose second stage
// failed, a silent exception and a re-entered sleep.
TEST(BootDecisionsTest, SpelledOutRows) {
  using namespace shutdown_reason;
  struct Case {
    BootFacts facts;
    BootDecisions expected;
  };
  const Case cases[] = {
      {{kPOFF, 0, false, true}, {true, true, true, false, true}},
      {{kPOFF, 0, false, false}, {true, false, false, false, true}},
      {{kPOF2, 0, false, false}, {false, false, true, false, false}},
      {{kRS2, 0x10, false, false, RecordedException::kOther, true}, {true, false, true, false, true}},
      {{kRS2, 0x08, false, false}, {false, false, true, false, false}},
      {{kEXPT, 0, false, false, RecordedException::kSilent}, {false, false, true, false, false}},
      {{kEXPT, 0, false, false, RecordedException::kSilentWithMessage}, {true, true, false, false, false}},
      {{kEXPT, 0, false, true, RecordedException::kOther}, {true, true, true, true, false}},
      {{kSLEE, 0, true, false}, {true, true, false, false, true}},
      {{kRSAE, 0, true, false}, {true, false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.facts.reason << " status " << c.facts.backupStatus);
    EXPECT_EQ(DecideBoot(c.facts), c.expected);
  }
}

TEST(BootDecisionsTest, TheWakeConditionIsBit22Or23OfTheInterruptStatusOrBit31OfThePowerStatus) {
  struct Case {
    uint32_t latched;  // bits latched in the status register 0x110
    uint32_t power;    // the power status register 0x1C4
    bool wake;
  };
  const Case cases[] = {
      {0, 0, false},
      {1u << 22, 0, true},
      {1u << 23, 0, true},
      {0, 1u << 31, true},
      {1u << 21, Board::kPowerGoodBit, false},  // neighbours do not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.latched << " " << c.power);
    Board::PowerOnBoard();
    Board::LatchWakeSources(c.latched);
    Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kPowerControlRegister, c.power);
    EXPECT_EQ(BootWakeCondition(), c.wake);
    Board::RestartBoard();
  }
  // The clock's own interrupts in the same register are no wake-up source,
  // and writing ones clears the latched sources.
  Board::PowerOnBoard();
  Board::SetClockTicks(Board::kClockCounterModulus - 1);
  Board::AdvanceClock(2);
  ASSERT_NE(Board::ReadClockRegister(Board::kInterrupt5StatusRegister) & Board::kClockRolloverBit, 0u);
  EXPECT_FALSE(BootWakeCondition());
  Board::LatchWakeSources(1u << 23);
  EXPECT_TRUE(BootWakeCondition());
  Board::StoreRegister(Board::kSystemControllerRegisterBlock + Board::kInterrupt5StatusRegister, 1u << 23);
  EXPECT_FALSE(BootWakeCondition());
  Board::RestartBoard();
}

}  // namespace
