#include "Hardware/Basics/ExceptionServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/TouchConverter.h"

namespace {

struct Call {
  uint32_t parameter;
  bool atInterruptLevel;
  bool masked;
};

std::vector<Call> gCalls;

void Record(uint32_t parameter) {
  gCalls.push_back({parameter, ExceptionServer::AtInterruptLevel(), InterruptsMasked()});
}

void Other(uint32_t parameter) { gCalls.push_back({parameter + 1000, true, true}); }

class ExceptionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExceptionServer::Reset();
    Board::ResetClock();
    Board::ResetProcessorMode();
    Board::ResetTouchConverter();
    gCalls.clear();
  }
  void TearDown() override {
    ExceptionServer::Reset();
    Board::ResetClock();
    Board::ResetProcessorMode();
    Board::ResetTouchConverter();
  }

  static void EnableClockInterrupts() {
    Board::WriteClockRegister(Board::kInterrupt5EnableRegister, Board::kClockRolloverBit | Board::kClockAlarmBit);
  }
  static void ArmAlarmIn(uint32_t ticks) {
    uint64_t at = (Board::ClockTicks() + ticks) % Board::kClockCounterModulus;
    Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32));
    Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
  }
};

TEST_F(ExceptionServerTest, AHandlerRunsAtInterruptLevelWithItsParameterAndTheModeComesBack) {
  ASSERT_TRUE(ExceptionServer::RegisterHandler(0x81, &Record, 7));
  EXPECT_TRUE(ExceptionServer::DeliverInterrupt(0x81));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].parameter, 7u);
  EXPECT_TRUE(gCalls[0].atInterruptLevel);
  EXPECT_TRUE(gCalls[0].masked);
  EXPECT_FALSE(ExceptionServer::AtInterruptLevel());
  EXPECT_FALSE(InterruptsMasked());
  EXPECT_EQ(CurrentProcessorMode(), Board::kRunningStatus & kModeWordBits);
}

TEST_F(ExceptionServerTest, RegisteringAgainReplacesAndOnlyTheRegisteredHandlerIsRemoved) {
  ExceptionServer::RegisterHandler(0x80, &Record, 1);
  ExceptionServer::RegisterHandler(0x80, &Other, 2);
  ExceptionServer::UnregisterHandler(0x80, &Record);  // not the one registered
  EXPECT_TRUE(ExceptionServer::DeliverInterrupt(0x80));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].parameter, 1002u);
  ExceptionServer::UnregisterHandler(0x80, &Other);
  EXPECT_FALSE(ExceptionServer::HasHandler(0x80));
  EXPECT_FALSE(ExceptionServer::DeliverInterrupt(0x80));
}

TEST_F(ExceptionServerTest, TheTableHoldsAFixedNumberOfSources) {
  for (uint32_t source = 0; source < ExceptionServer::kMaximumHandlers; ++source)
    ASSERT_TRUE(ExceptionServer::RegisterHandler(source, &Record, source));
  EXPECT_FALSE(ExceptionServer::RegisterHandler(0x99, &Record, 0));
  EXPECT_TRUE(ExceptionServer::RegisterHandler(3, &Other, 0));  // a replacement still fits
  EXPECT_FALSE(ExceptionServer::RegisterHandler(0x80, nullptr, 0));
}

TEST_F(ExceptionServerTest, ASafePointDeliversALatchedEnabledClockInterruptOnceAndClearsIt) {
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &Record, 0x81);
  EnableClockInterrupts();
  ArmAlarmIn(100);
  EXPECT_FALSE(ExceptionServer::DeliverPendingInterrupts());
  Board::AdvanceClock(100);
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  EXPECT_FALSE(ExceptionServer::DeliverPendingInterrupts());
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(Board::ReadClockRegister(Board::kInterrupt5StatusRegister) & Board::kClockAlarmBit, 0u);
}

TEST_F(ExceptionServerTest, NothingIsDeliveredWhileMaskedOrWhenTheSourceIsDisabled) {
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &Record, 0);
  ArmAlarmIn(10);
  Board::AdvanceClock(10);
  EXPECT_FALSE(ExceptionServer::DeliverPendingInterrupts());  // latched but not enabled
  EnableClockInterrupts();
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  EXPECT_FALSE(ExceptionServer::DeliverPendingInterrupts());
  RestoreMode(previous);
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  EXPECT_EQ(gCalls.size(), 1u);
}

TEST_F(ExceptionServerTest, RolloverIsDeliveredBeforeAnAlarmLatchedWithIt) {
  ExceptionServer::RegisterHandler(ExceptionServer::kClockRolloverInterrupt, &Record, 0x80);
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &Record, 0x81);
  EnableClockInterrupts();
  Board::SetClockTicks(Board::kClockCounterModulus - 5);
  ArmAlarmIn(10);
  Board::AdvanceClock(10);
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].parameter, 0x80u);
  EXPECT_EQ(gCalls[1].parameter, 0x81u);
}

TEST_F(ExceptionServerTest, AClockInterruptWithoutAHandlerIsClearedAndIgnored) {
  EnableClockInterrupts();
  ArmAlarmIn(1);
  Board::AdvanceClock(1);
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  EXPECT_FALSE(Board::ClockInterruptPending());
}

TEST_F(ExceptionServerTest, TheEndOfAMaskedSectionDeliversWhatBecamePendingInsideItOnce) {
  ExceptionServer::InitExceptionServer();
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &Record, 0x81);
  EnableClockInterrupts();
  ArmAlarmIn(10);
  ProcessorModeBits outer = SetSupervisorMode();
  MaskAllInterrupts();
  Board::AdvanceClock(10);
  ProcessorModeBits inner = SetSupervisorMode();  // a nested section ends still masked
  MaskAllInterrupts();
  RestoreMode(inner);
  EXPECT_TRUE(gCalls.empty());
  const uint32_t delivered = ExceptionServer::DeliveredInterrupts();
  RestoreMode(outer);
  ASSERT_EQ(gCalls.size(), 1u);  // the handler's own section did not deliver it again
  EXPECT_TRUE(gCalls[0].atInterruptLevel);
  EXPECT_EQ(ExceptionServer::DeliveredInterrupts(), delivered + 1);
  EXPECT_FALSE(Board::ClockInterruptPending());
  // Without the server's set-up a masked section's end is no safe point.
  ExceptionServer::Reset();
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &Record, 0x81);
  ArmAlarmIn(10);
  ProcessorModeBits again = SetSupervisorMode();
  MaskAllInterrupts();
  Board::AdvanceClock(10);
  RestoreMode(again);
  EXPECT_EQ(gCalls.size(), 1u);
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(ExceptionServerTest, AnAlarmLoadedAndNotYetReachedIsArmedOnlyUntilItGoesOff) {
  EXPECT_FALSE(Board::ClockAlarmArmed());
  ArmAlarmIn(100);
  EXPECT_TRUE(Board::ClockAlarmArmed());
  Board::AdvanceClock(99);
  EXPECT_TRUE(Board::ClockAlarmArmed());
  Board::AdvanceClock(1);
  EXPECT_FALSE(Board::ClockAlarmArmed());
}

// An alarm handler whose own clock reading finds that the time moved past
// the next alarm it loads, as a host-driven clock does between two ticks.
void LoadTheNextAlarmAndPassIt(uint32_t parameter) {
  Record(parameter);
  if (gCalls.size() > 1) return;
  const uint64_t at = (Board::ClockTicks() + 10) % Board::kClockCounterModulus;
  Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32));
  Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
  Board::AdvanceClock(10);
}

TEST_F(ExceptionServerTest, AnAlarmLatchedWhileItsHandlerRunsStaysPendingForTheNextSafePoint) {
  ExceptionServer::RegisterHandler(ExceptionServer::kClockAlarmInterrupt, &LoadTheNextAlarmAndPassIt, 0x81);
  EnableClockInterrupts();
  ArmAlarmIn(10);
  Board::AdvanceClock(10);  // the first alarm; the second comes due within the same tick
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_TRUE(Board::ClockInterruptPending()) << "the second alarm was cleared unseen";
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  EXPECT_EQ(gCalls.size(), 2u);
  EXPECT_FALSE(Board::ClockInterruptPending());
}

int gLatched = 0;
void CountLatched() { ++gLatched; }

TEST_F(ExceptionServerTest, TheBoardTellsItsHookWhenAnEnabledClockInterruptBecomesPending) {
  gLatched = 0;
  Board::SetClockInterruptLatchedHook(&CountLatched);
  ArmAlarmIn(10);
  Board::AdvanceClock(10);
  EXPECT_EQ(gLatched, 0);  // latched while disabled
  EnableClockInterrupts();
  EXPECT_EQ(gLatched, 1);  // enabling it makes it pending
  EnableClockInterrupts();
  EXPECT_EQ(gLatched, 1);  // nothing new
  Board::SetClockTicks(Board::kClockCounterModulus - 1);
  Board::AdvanceClock(2);
  EXPECT_EQ(gLatched, 2);  // the rollover
  Board::SetClockInterruptLatchedHook(nullptr);
}

// A reading's handler that asks for the next reading at once, as the
// touch sampling does after an invalid one, until `gReadingsWanted` are in.
uint32_t gReadingsWanted = 0;
void TakeReadingAndAskAgain(uint32_t parameter) {
  Record(parameter);
  if (gCalls.size() < gReadingsWanted) Board::RequestTouchReading();
}

TEST_F(ExceptionServerTest, TheTouchConvertersInterruptsAreDeliveredUntilNoneIsLeftAndABoundedNumberOfTimes) {
  Board::SetTouchConverterEnabled(true);
  Board::SetPenDownInterruptEnabled(true);
  ASSERT_TRUE(ExceptionServer::RegisterHandler(ExceptionServer::kPenDownInterrupt, &Record, 1));
  ASSERT_TRUE(ExceptionServer::RegisterHandler(ExceptionServer::kTouchReadingInterrupt, &TakeReadingAndAskAgain, 2));
  struct Case {
    uint32_t wanted;
    size_t delivered;
  };
  for (Case c : {Case{5, 5}, Case{1000, ExceptionServer::kMaximumTouchDeliveries}}) {
    SCOPED_TRACE(c.wanted);
    gCalls.clear();
    gReadingsWanted = c.wanted;
    Board::RequestTouchReading();
    EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
    EXPECT_EQ(gCalls.size(), c.delivered);
    for (const Call& call : gCalls) EXPECT_TRUE(call.atInterruptLevel);
    EXPECT_EQ(Board::TouchInterruptPending(), c.delivered < c.wanted) << "the rest waits for the next safe point";
    while (Board::TakeTouchReadingCompletion()) {
    }
  }
  gCalls.clear();
  Board::RaisePenDown();
  MaskAllInterrupts();
  EXPECT_FALSE(ExceptionServer::DeliverPendingInterrupts()) << "nothing while masked";
  Board::ResetProcessorMode();
  EXPECT_TRUE(ExceptionServer::DeliverPendingInterrupts());
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].parameter, 1u);
  Board::SetPenDownInterruptEnabled(false);
  Board::RaisePenDown();
  EXPECT_FALSE(Board::TouchInterruptPending()) << "a disabled pen-down does not latch";
}

}  // namespace
