/*
 * Checks the simulated system controller's clock: a 40-bit counter read through two registers, an
 * alarm, and the interrupt bits that both latch. Most tests put the clock at a chosen tick with
 * SetClockTicks, move it by AdvanceClock and read the result through the registers, so they don't
 * depend on real time. Others let the host's clock drive it, or check the conversions between
 * ticks and milliseconds, where 4096 ticks are exactly 125 ms. Clock and registers are shared by
 * the tests, so the fixture stops the host drive and resets the registers before and after each
 * one.
 */
#include "Platform/Board/SystemControllerClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"

namespace {

using namespace Board;

uint32_t Read(uint32_t offset) { return LoadRegister(kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { StoreRegister(kSystemControllerRegisterBlock + offset, value); }

void SetAlarm(uint64_t alarm) {
  Write(kClockAlarmHighRegister, uint32_t(alarm >> 32));
  Write(kClockAlarmLowRegister, uint32_t(alarm));
}

// The counter as the system reads it: low word, high byte, low word again
// until both low-word reads agree.
uint64_t ReadCounter() {
  // Guards against a carry between the reads. At 0x0FFFFFFFF the low word reads 0xFFFFFFFF; if a
  // tick follows, the high byte reads 1, and the pair would be nearly 2^32 ticks too far on. The
  // second low read then gives 0, and the loop starts again.
  for (;;) {
    uint32_t low = Read(kClockCounterLowRegister);
    uint32_t high = Read(kClockCounterHighRegister);
    if (Read(kClockCounterLowRegister) == low) return (uint64_t(high) << 32) | low;
  }
}

class SystemControllerClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DriveClockFromHost(false);
    ResetDeviceRegisters();
  }
  void TearDown() override {
    DriveClockFromHost(false);
    ResetDeviceRegisters();
  }
};

TEST_F(SystemControllerClockTest, TheCounterShowsTheLowFortyBitsAsAHighByteAndALowWord) {
  struct Case {
    uint64_t ticks;
    uint32_t high, low;
  } cases[] = {
      {0, 0, 0},
      {0x12'3456'789A, 0x12, 0x3456789A},
      {0xFF'FFFF'FFFF, 0xFF, 0xFFFFFFFF},
      {(uint64_t(7) << 40) + 5, 0, 5},  // seven rollovers ago
  };
  for (const Case& c : cases) {
    SetClockTicks(c.ticks);
    EXPECT_EQ(Read(kClockCounterHighRegister), c.high) << std::hex << c.ticks;
    EXPECT_EQ(Read(kClockCounterLowRegister), c.low) << std::hex << c.ticks;
    EXPECT_EQ(Read(kInterrupt5StatusRegister), 0u) << "setting the clock latches nothing";
  }
}

TEST_F(SystemControllerClockTest, TheCounterRollsOverAtFortyBitsAndLatchesItsInterrupt) {
  SetAlarm(0x12345);  // away from 0, which the wrapped counter matches
  // Two ticks reach the last value without an interrupt; the third wraps to 0 and latches the
  // rollover.
  SetClockTicks(kClockCounterModulus - 3);
  AdvanceClock(2);
  EXPECT_EQ(ReadCounter(), kClockCounterModulus - 1);
  EXPECT_EQ(Read(kInterrupt5StatusRegister), 0u);
  AdvanceClock(1);
  EXPECT_EQ(ReadCounter(), 0u);
  EXPECT_EQ(Read(kInterrupt5StatusRegister), kClockRolloverBit);

  // Writing the alarm's bit clears only the alarm; the rollover's clears it.
  Write(kInterrupt5StatusRegister, kClockAlarmBit);
  EXPECT_EQ(Read(kInterrupt5StatusRegister), kClockRolloverBit);
  Write(kInterrupt5StatusRegister, kClockRolloverBit);
  EXPECT_EQ(Read(kInterrupt5StatusRegister), 0u);
}

TEST_F(SystemControllerClockTest, TheAlarmLatchesWhenTheCounterReachesIt) {
  struct Case {
    uint64_t start;
    uint64_t alarm;
    uint64_t until;  // ticks until it matches
  } cases[] = {
      {0x1'0000'0000, 0x1'0000'0010, 0x10},
      {kClockCounterModulus - 2, 5, 7},                 // across the rollover
      {(uint64_t(3) << 40) + 100, 100, kClockCounterModulus},  // it just matched: next time round
      {0, 1, 1},
  };
  for (const Case& c : cases) {
    SetClockTicks(c.start);
    SetAlarm(c.alarm);
    // Drops what the previous case latched. Writing a one clears a status bit, so both bits are
    // written.
    Write(kInterrupt5StatusRegister, kClockAlarmBit | kClockRolloverBit);
    EXPECT_EQ(TicksUntilClockAlarm(), c.until) << std::hex << c.start;
    // Stops one tick short, which for the last case is an advance of 0.
    AdvanceClock(c.until - 1);
    // Masked to the alarm bit, because the cases that cross the wrap latch the rollover too.
    EXPECT_EQ(Read(kInterrupt5StatusRegister) & kClockAlarmBit, 0u) << std::hex << c.start;
    AdvanceClock(1);
    EXPECT_EQ(Read(kInterrupt5StatusRegister) & kClockAlarmBit, kClockAlarmBit) << std::hex << c.start;
    EXPECT_EQ(ReadCounter(), c.alarm) << std::hex << c.start;
  }
}

TEST_F(SystemControllerClockTest, AnAlarmOfZeroMatchesTheCounterAsItWraps) {
  SetAlarm(0);
  SetClockTicks(kClockCounterModulus - 1);
  AdvanceClock(1);
  // Both events fall on the same tick, and neither hides the other.
  EXPECT_EQ(Read(kInterrupt5StatusRegister), kClockRolloverBit | kClockAlarmBit);
}

TEST_F(SystemControllerClockTest, AdvancingToTheAlarmLandsOnItAndAnEnabledLatchIsPending) {
  SetClockTicks(1000);
  SetAlarm(1000 + 32768);
  EXPECT_FALSE(ClockInterruptPending());
  AdvanceClockToAlarm();
  EXPECT_EQ(ClockTicks(), 1000u + 32768);
  EXPECT_EQ(Read(kInterrupt5StatusRegister), kClockAlarmBit);
  EXPECT_FALSE(ClockInterruptPending()) << "latched but not enabled";
  // Enabling a different interrupt does not make the latched alarm pending.
  Write(kInterrupt5EnableRegister, kClockRolloverBit);
  EXPECT_FALSE(ClockInterruptPending());
  // Enabling after the latch is enough: pending means latched and enabled, in whichever order that
  // came about.
  Write(kInterrupt5EnableRegister, kClockRolloverBit | kClockAlarmBit);
  EXPECT_EQ(Read(kInterrupt5EnableRegister), kClockRolloverBit | kClockAlarmBit);
  EXPECT_TRUE(ClockInterruptPending());
  Write(kInterrupt5StatusRegister, kClockAlarmBit);
  EXPECT_FALSE(ClockInterruptPending());
}

TEST_F(SystemControllerClockTest, TheAlarmHighRegisterKeepsEightBitsAndTheCounterIgnoresWrites) {
  SetClockTicks(0x42);
  Write(kClockAlarmHighRegister, 0x1FF);
  EXPECT_EQ(Read(kClockAlarmHighRegister), 0xFFu);
  Write(kClockAlarmLowRegister, 0x89ABCDEF);
  EXPECT_EQ(Read(kClockAlarmLowRegister), 0x89ABCDEFu);
  // Writing the low word leaves the high byte alone.
  EXPECT_EQ(Read(kClockAlarmHighRegister), 0xFFu);
  Write(kClockCounterLowRegister, 0);
  Write(kClockCounterHighRegister, 9);
  EXPECT_EQ(ReadCounter(), 0x42u);
}

TEST_F(SystemControllerClockTest, MillisecondsFollowTheTicksAcrossTheirThirtyTwoBitWrap) {
  struct Case {
    uint64_t ms;
  } cases[] = {{0}, {1}, {125}, {1000}, {0xFFFFFFFF}, {0x100000000}};
  for (const Case& c : cases) {
    uint64_t ticks = ClockTicksForMilliseconds(c.ms);
    EXPECT_EQ(ClockMillisecondsOfTicks(ticks), c.ms);
    // Ticks are rounded up, so they name the first tick of a millisecond and the tick before
    // belongs to the previous one: 1 ms is 32.768 ticks, hence 33, while 32 ticks still give 0 ms.
    // Zero is left out because 0 - 1 would wrap.
    if (ticks > 0) {
      EXPECT_EQ(ClockMillisecondsOfTicks(ticks - 1), c.ms - 1);
    }
  }
  EXPECT_EQ(ClockMillisecondsOfTicks(kClockTicksPerSecond), 1000u);

  // A test puts the clock just before the wrap and lets it run over.
  SetClockTicks(ClockTicksForMilliseconds(0xFFFFFFFF));
  EXPECT_EQ(uint32_t(ClockMillisecondsOfTicks(ClockTicks())), 0xFFFFFFFFu);
  // The advance is the distance between two first ticks, so the clock lands exactly on 2^32 ms,
  // whose low 32 bits are 0.
  AdvanceClock(ClockTicksForMilliseconds(0x100000000) - ClockTicks());
  EXPECT_EQ(uint32_t(ClockMillisecondsOfTicks(ClockTicks())), 0u);
}

// The conversions are exact over the whole 64-bit range (the products pass
// 64 bits there), the ticks rounded up, the milliseconds down, and a result
// past 64 bits truncated. Expected values worked out by hand.
TEST_F(SystemControllerClockTest, ConversionsAreExactWhereTheirProductsPassSixtyFourBits) {
  // 4095 ticks are 124.97 ms, so 0x7C. In the last row 2^64 ticks would be 0x7D0000000000000 ms,
  // and one tick fewer rounds down to one less.
  const struct {
    uint64_t ticks, ms;
  } toMilliseconds[] = {
      {0xFFF, 0x7C},
      {0x3E8FFF, 0x1E8C4},
      {0x8000000000003039, 0x3E8000000000178},
      {0xFFFFFFFFFFFFFFFF, 0x7CFFFFFFFFFFFFF},
  };
  for (const auto& c : toMilliseconds) EXPECT_EQ(ClockMillisecondsOfTicks(c.ticks), c.ms) << std::hex << c.ticks;
  // The last two rows pass 64 bits: 0x1000000000000003 ms is about 2.048 times 2^64 ticks, and
  // only the remainder is kept.
  const struct {
    uint64_t ms, ticks;
  } toTicks[] = {
      {0x7FFFFFFFFFFFF, 0x10624DD2F1A9F9E},
      {0x1000000000000003, 0xC49BA5E353F7D50},
      {0xFFFFFFFFFFFFFFFF, 0xC49BA5E353F7CEB9},  // truncated
  };
  for (const auto& c : toTicks) EXPECT_EQ(ClockTicksForMilliseconds(c.ms), c.ticks) << std::hex << c.ms;
}

// The step to the next millisecond is what the two conversions give, for
// every count in whole rounds at the ends of the range and across the
// counter's wraps; expected values of the first table worked out by hand.
TEST_F(SystemControllerClockTest, TheStepToTheNextMillisecondIsWhatTheTwoConversionsGive) {
  // Steps are 33 or 32 ticks from one millisecond to the next. From 4064, the first tick of 124
  // ms, it is 32 to 4096, which is exactly 125 ms. The last tick of the range is one short of
  // 2^64, again a whole millisecond.
  const struct {
    uint64_t ticks, step;
  } byHand[] = {
      {0, 33},     {32, 1},    {33, 33},   {65, 1},  {66, 33},   {4063, 1},
      {4064, 32},  {4095, 1},  {4096, 33}, {4129, 33}, {0xFFFFFFFFFFFFFFFF, 1},
  };
  for (const auto& c : byHand) EXPECT_EQ(ClockTicksToNextMillisecond(c.ticks), c.step) << std::hex << c.ticks;

  // Each start covers 0x3000 ticks, three rounds of 4096. The middle three run across 2^32, 2^40
  // and 2^63; the last ends on the highest 64-bit value.
  const uint64_t starts[] = {0, 0xFFFFF000, kClockCounterModulus - 0x2000, uint64_t(0x8000000000000000) - 0x2000,
                             uint64_t(0) - 0x3000};
  for (const uint64_t start : starts) {
    // Compares the distance, not an end value: for the last start the end would wrap to 0 and the
    // loop would never run.
    for (uint64_t ticks = start; ticks - start < 0x3000; ++ticks) {
      // On the very last tick the conversion truncates 2^64 to 0, and the unsigned subtraction
      // still gives 1.
      const uint64_t next = ClockTicksForMilliseconds(ClockMillisecondsOfTicks(ticks) + 1) - ticks;
      ASSERT_EQ(ClockTicksToNextMillisecond(ticks), next) << std::hex << ticks;
    }
  }
}

TEST_F(SystemControllerClockTest, DrivenByTheHostTheClockRunsInRealTimeAndKeepsJumps) {
  SetClockTicks(5000);
  DriveClockFromHost(true);
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const uint64_t ticks = ClockTicks();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // sleep_for waits at least the time asked, and 50 ms are 1638 whole ticks. The upper bound uses
  // the time measured, since a busy host may sleep longer.
  EXPECT_GE(ticks, 5000u + 50 * kClockTicksPerSecond / 1000);
  EXPECT_LE(ticks, 5000u + uint64_t(seconds * kClockTicksPerSecond) + 1);

  AdvanceClock(1000000);
  EXPECT_GE(ClockTicks(), ticks + 1000000);

  DriveClockFromHost(false);
  // Read after the drive is switched off: the clock keeps the count it had reached and stands
  // still.
  const uint64_t stopped = ClockTicks();
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(ClockTicks(), stopped);
}

TEST_F(SystemControllerClockTest, TheResetBitHoldsTheCounterAtZeroUntilItIsCleared) {
  for (bool fromHost : {false, true}) {
    SCOPED_TRACE(fromHost ? "driven by the host" : "virtual");
    SetClockTicks((uint64_t(0x12) << 32) | 0x34567890);
    DriveClockFromHost(fromHost);
    Write(kClockControlRegister, 0x20 | kClockCounterResetBit);  // other bits are kept
    EXPECT_TRUE(ClockCounterHeldInReset());
    if (fromHost) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Neither this jump nor the host's time moves the counter while the bit is set.
    AdvanceClock(1000);
    EXPECT_EQ(Read(kClockCounterLowRegister), 0u);
    EXPECT_EQ(Read(kClockCounterHighRegister), 0u);
    EXPECT_EQ(Read(kInterrupt5StatusRegister) & kClockRolloverBit, 0u);  // no rollover latched
    EXPECT_EQ(Read(kClockControlRegister), 0x20 | kClockCounterResetBit);

    Write(kClockControlRegister, 0x20);
    EXPECT_FALSE(ClockCounterHeldInReset());
    AdvanceClock(1000);
    // Counting resumes from 0, not from the earlier 0x12'34567890: the virtual clock shows 1000,
    // the host-driven one perhaps a little more. Staying below 2^32 shows that the old high byte
    // is gone.
    EXPECT_GE(ReadCounter(), 1000u);
    EXPECT_LT(ReadCounter(), 0x100000000u);
    DriveClockFromHost(false);
    Write(kClockControlRegister, 0);
  }
}

// Setting the clock: while bit 0 is set and bit 7 clear, each read of the
// high byte finds it one step further, latching what the count passes.
TEST_F(SystemControllerClockTest, TheHighByteCountsFastOnlyWhileBitZeroIsSetAndBitSevenClear) {
  struct Case {
    uint32_t control;
    uint32_t highAfterThreeReads;
  };
  const Case cases[] = {{0x00, 0xFE}, {0x01, 0x01}, {0x81, 0xFE}, {0x41, 0x01}, {0xC0, 0xFE}, {0x02, 0xFE}};
  for (const Case& c : cases) {
    SetClockTicks((uint64_t(0xFE) << 32) | 0x1234);
    // Clears a rollover latched by the case before, which would otherwise be taken for this one's.
    Write(kInterrupt5StatusRegister, 0xFFFFFFFF);
    Write(kClockControlRegister, c.control);
    // With 0x01 or 0x41 these three reads take the byte from 0xFE through 0xFF and 0x00 to 0x01.
    for (int i = 0; i < 3; ++i) Read(kClockCounterHighRegister);
    // Ends the fast count first, so that the checking read below does not itself move the byte.
    Write(kClockControlRegister, 0);
    EXPECT_EQ(Read(kClockCounterHighRegister), c.highAfterThreeReads) << std::hex << c.control;
    EXPECT_EQ(Read(kClockCounterLowRegister), 0x1234u) << "the low word keeps its count";
    EXPECT_EQ((Read(kInterrupt5StatusRegister) & kClockRolloverBit) != 0, c.highAfterThreeReads == 0x01)
        << "passing 0xFF rolls the counter over";
  }
}

TEST_F(SystemControllerClockTest, OtherRegistersOfTheBlockHoldWhatWasWritten) {
  Write(0x184, 0xA5A5A5A5);  // mfioDataOutput
  Write(0x1C4, 7);           // powerControl
  EXPECT_EQ(Read(0x184), 0xA5A5A5A5u);
  EXPECT_EQ(Read(0x1C4), 7u);
  ResetDeviceRegisters();
  EXPECT_EQ(Read(0x184), 0u);
  EXPECT_EQ(Read(0x1C4), 0u);
}

TEST_F(SystemControllerClockTest, PowerOnClearsTheClockAndTheOtherRegisters) {
  // Clock, alarm, enable bits and a latch are all made nonzero, so each zero read below must come
  // from the power-on.
  SetClockTicks(0x12345678);
  SetAlarm(0x12345679);
  Write(kInterrupt5EnableRegister, 0xC0000000);
  LatchInterrupt(0x104, 0xA5A5A5A5);  // interrupt2
  PowerOnBoard();
  EXPECT_EQ(ReadCounter(), 0u);
  EXPECT_EQ(Read(kClockAlarmLowRegister), 0u);
  EXPECT_EQ(Read(kInterrupt5EnableRegister), 0u);
  EXPECT_EQ(Read(0x104), 0u);
}

TEST_F(SystemControllerClockTest, AnAccessOutsideTheRegistersStopsTheProgram) {
  // The block's size is an exclusive end: 0x1FC is its last word and 0x200 is already outside.
  // 0x142 lies inside but is not on a word boundary.
  EXPECT_FALSE(IsDeviceRegister(kSystemControllerRegisterBlock + kSystemControllerRegisterBlockSize));
  EXPECT_FALSE(IsDeviceRegister(kSystemControllerRegisterBlock + 0x142));
  EXPECT_TRUE(IsDeviceRegister(kSystemControllerRegisterBlock + 0x1FC));
  // EXPECT_DEATH runs the access in a child process and matches the text against its error output,
  // so the test program itself goes on.
  EXPECT_DEATH(LoadRegister(kSystemControllerRegisterBlock + 0x200), "no device register");
  EXPECT_DEATH(StoreRegister(kSystemControllerRegisterBlock + 0x141, 1), "no device register");
}

}  // namespace
