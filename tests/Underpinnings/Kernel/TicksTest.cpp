// The clock's milliseconds: the formula over the rollover count and the
// counter, the conversion of milliseconds to counter ticks, continuity
// across the counter's rollover before and after its interrupt, and the
// early-safe clock.
#include "Underpinnings/Kernel/Ticks.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/PoweredOnBoard.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

// Each test starts on a board just powered on (the clock at 0, the stage
// initial, every system global at its load-time value) and restarts it.
class TicksTest : public ::testing::Test {
 protected:
  PoweredOnBoard board_;
};

TEST_F(TicksTest, NowIsTheTickCountTimes125Over4096InSixtyFourBits) {
  struct Case {
    uint32_t rollovers;
    uint64_t counter;
    uint64_t milliseconds;
  };
  const Case cases[] = {
      {0, 0, 0},
      {0, 32, 0},                                   // 0.977 ms, truncated
      {0, 33, 1},
      {0, 4096, 125},
      {0, 32768, 1000},
      {0, (uint64_t(1) << 40) - 1, 33554431999},    // the counter's last value
      {1, 0, 33554432000},                          // 2^40 ticks
      {3, 4096, 3 * 33554432000ull + 125},
      {200, 12345, (200ull * (uint64_t(1) << 40) + 12345) * 125 / 4096},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    clockRolloverCount = c.rollovers;
    Board::SetClockTicks(c.counter);
    EXPECT_EQ(NowMilliseconds64(), c.milliseconds);
    EXPECT_EQ(Now(), uint32_t(c.milliseconds));
    uint32_t high = 0, low = 0;
    NowHighLow(&high, &low);
    EXPECT_EQ(high, uint32_t(c.milliseconds >> 32));
    EXPECT_EQ(low, uint32_t(c.milliseconds));
    NowHighLow(nullptr, &low);  // either half may be left out
    NowHighLow(&high, nullptr);
  }
}

TEST_F(TicksTest, MillisecondsToTicksByIntegersBelow65536AndFloatingPointAbove) {
  struct Case {
    uint32_t milliseconds;
    uint32_t high;
    uint32_t low;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 32},
      {2, 0, 65},
      {999, 0, 32735},
      {1000, 0, 32768},
      {65535, 0, 2147450},
      {65536, 0, 2147483},             // 2,147,483.648
      {131071999, 0, 4294967263},      // the largest without a high part
      {131072000, 1, 0},               // exactly 2^32 ticks
      {4294967295u, 32, 3298534850u},  // 140,737,488,322.56 ticks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.milliseconds);
    const TickCount ticks = MillisecondsToTicks(c.milliseconds);
    EXPECT_EQ(ticks.high, c.high);
    EXPECT_EQ(ticks.low, c.low);
  }
}

TEST_F(TicksTest, NowStaysContinuousAcrossTheCountersWrapBeforeAndAfterItsInterrupt) {
  clockRolloverCount = 7;
  Board::SetClockTicks(7 * Board::kClockCounterModulus + Board::kClockCounterModulus - 3277);  // 100 ms before
  const uint64_t before = NowMilliseconds64();
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(200));
  // Latched, not delivered: the wrap is counted already.
  ASSERT_NE(Board::ReadClockRegister(Board::kInterrupt5StatusRegister) & Board::kClockRolloverBit, 0u);
  const uint64_t latched = NowMilliseconds64();
  EXPECT_GE(latched, before + 200);
  EXPECT_LE(latched, before + 201);
  // The handler's work: cleared, counted.
  Board::WriteClockRegister(Board::kInterrupt5StatusRegister, Board::kClockRolloverBit);
  ++clockRolloverCount;
  EXPECT_EQ(NowMilliseconds64(), latched);
  // A counter in its upper half with the bit still set wrapped after the
  // reading: not counted twice.
  clockRolloverCount = 0;
  Board::SetClockTicks(Board::kClockCounterModulus - 10);
  const uint64_t top = NowMilliseconds64();
  EXPECT_EQ(top, Board::ClockMillisecondsOfTicks(Board::kClockCounterModulus - 10));
}

TEST_F(TicksTest, TheThirtyTwoBitMillisecondsWrapWhileTheHighHalfCarries) {
  const uint64_t nearWrap = 0xFFFFFFFFull - 49;  // 50 ms before the wrap
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(nearWrap));
  EXPECT_EQ(Now(), uint32_t(nearWrap));
  Board::AdvanceClock(Board::ClockTicksForMilliseconds(100));
  uint32_t high = 0, low = 0;
  NowHighLow(&high, &low);
  EXPECT_EQ(high, 1u);
  EXPECT_EQ(low, 50u);
  EXPECT_EQ(Now() - uint32_t(nearWrap), 100u);  // compared by difference, as times are
}

TEST_F(TicksTest, TheEarlySafeClockReadsTheCounterUntilLimitedDispatchAndWaitsByTheClock) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(5000));
  EXPECT_EQ(EarlySafeNow(), 5000u);
  const uint32_t start = Now();
  EarlySafeDelay(25);
  EXPECT_GE(Now() - start, 25u);
  EXPECT_LE(Now() - start, 26u);
  EarlySafeDelay(0);
  EXPECT_LE(Now() - start, 26u);
}

}  // namespace
