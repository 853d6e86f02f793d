/*
 * Drives the board's clock model and checks when a loaded alarm counts as armed and when the
 * interrupt hook is called. The clock, processor mode and touch converter are shared state outside
 * the fixture, so they are reset both before and after a test. Tests load an alarm relative to the
 * current tick, advance the clock and then look at the result.
 */
#include "Hardware/Basics/ExceptionServer.h"

#include <gtest/gtest.h>

#include <vector>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/TouchConverter.h"

namespace {

class ExceptionServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExceptionServer::Reset();
    Board::ResetClock();
    Board::ResetProcessorMode();
    Board::ResetTouchConverter();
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
  // The sum is reduced by the counter modulus, so an alarm set close to the rollover lands just
  // after zero.
  static void ArmAlarmIn(uint32_t ticks) {
    uint64_t at = (Board::ClockTicks() + ticks) % Board::kClockCounterModulus;
    Board::WriteClockRegister(Board::kClockAlarmHighRegister, uint32_t(at >> 32));
    Board::WriteClockRegister(Board::kClockAlarmLowRegister, uint32_t(at));
  }
};

TEST_F(ExceptionServerTest, AnAlarmLoadedAndNotYetReachedIsArmedOnlyUntilItGoesOff) {
  EXPECT_FALSE(Board::ClockAlarmArmed());
  ArmAlarmIn(100);
  EXPECT_TRUE(Board::ClockAlarmArmed());
  Board::AdvanceClock(99);
  EXPECT_TRUE(Board::ClockAlarmArmed());
  Board::AdvanceClock(1);
  EXPECT_FALSE(Board::ClockAlarmArmed());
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
  // From the last tick, two steps end at 1, short of the alarm at 10, so only the rollover can
  // raise the count.
  Board::SetClockTicks(Board::kClockCounterModulus - 1);
  Board::AdvanceClock(2);
  EXPECT_EQ(gLatched, 2);  // the rollover
  Board::SetClockInterruptLatchedHook(nullptr);
}

}  // namespace
