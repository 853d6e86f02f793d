// The clock intrinsics: the local date and time from the kernel's clock
// and the offset, the freeze, and the universal date and time.
#include "BuildingBlocks/Time/DateTime.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using system_services::kLocalDateIntrinsic;
using system_services::kLocalTimeIntrinsic;

constexpr ClassNumber kTimeClass{1381};  // the offset's Time object: days, milliseconds
constexpr ClassNumber kCityClass{1382};  // a world-clock city
constexpr CodeWord kCityFirst = SystemCode(4600);
// Kept in 64 bits because products of it overflow 32: 49336 * kDay is 4262630400000.
constexpr int64_t kDay = kMillisecondsPerDay;

// The index the city's routines were last asked with. It is a global because the routines are
// lambdas without captures and cannot reach the fixture. 99 is an index no test expects, so a 0
// proves that a call was made.
uint32_t gCityIndex = 99;

TEST(DateTimeFromClockTest, TheQuotientIsTheDateAndTheRemainderTheTimeRoundedDown) {
  struct Case {
    const char* what;
    int64_t milliseconds, offset;
    int32_t date;
    uint32_t time;
  };
  // The value divided is milliseconds less offset, and the quotient is rounded down, not towards
  // zero. With 0 and an offset of 1 it is -1: plain C++ division would give day 0 and a remainder
  // of -1, but the answer is day -1 at 86399999. With 5 and kDay + 6 it is -kDay - 1, which gives
  // day -2 at 86399999.
  const Case cases[] = {
      {"day 0, midnight", 0, 0, 0, 0},
      {"15 December 1993, 01:02:03.004", 49336 * kDay + 3723004, 0, 49336, 3723004},
      {"the last millisecond of a day", 2 * kDay - 1, 0, 1, 86399999},
      {"one millisecond before day 0", 0, 1, -1, 86399999},
      {"exactly one day before day 0", 0, kDay, -1, 0},
      {"a day and a millisecond before day 0", 5, kDay + 6, -2, 86399999},
      {"a negative offset puts the clock ahead", 5000, -49336 * kDay, 49336, 5000},
      {"1 January 1800", 0, 21504 * kDay, -21504, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DateAndTime got = DateAndTimeFromClock(c.milliseconds, c.offset);
    EXPECT_EQ(got.date, c.date);
    EXPECT_EQ(got.time, c.time);
  }
}

class DateTimeTest : public ::testing::Test {
 protected:
  // No offset and no world clock city are bound here, so each test binds what it needs. The
  // cluster is created first because SetOffset and the city test add their objects to it.
  DateTimeTest() {
    InstallDateTimeRoutines();
    EnterDateTimeIntrinsics(IntrinsicList());
    gCurrentCluster = transientCluster = world.NewCluster();
    world.SetFixedWords(kTimeClass, 2);
    world.SetFixedWords(kCityClass, 0);
    // The two routines return different numbers, so a test can tell whether the date or the time
    // operation was called.
    NativeCodeTable::RegisterSystemRoutine(kCityFirst, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gCityIndex = uint32_t(a.words[0]);
      return 12345;
    });
    NativeCodeTable::RegisterSystemRoutine(kCityFirst + 1, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      gCityIndex = uint32_t(a.words[0]);
      return 4321;
    });
    world.classes.DefineClass(kCityClass, {.precedence = {1},
                                           .operations = {NativeEntry(kCityIndexedDateOperation.Value(), kCityFirst),
                                                          NativeEntry(kCityIndexedTimeOperation.Value(), kCityFirst + 1)}});
    Board::ResetClock();
    TheVault().SetDebuggingFlags(0);
  }
  // The flags are cleared here as well as in the constructor, so a test that freezes the clock
  // does not leave it frozen for the next one.
  ~DateTimeTest() override { TheVault().SetDebuggingFlags(0); }
  // The offset is kept as two 32-bit words, the high word first. For -3 * kDay, or -259200000,
  // they are 0xFFFFFFFF and 0xF08CEC00. The cast to unsigned before the shift keeps the sign from
  // being shifted in.
  void SetOffset(int64_t offset) {
    iCurrentTimeDateOffset = world.AddObject(gCurrentCluster, 8, kTimeClass);
    const Address fields = Locator::Of(iCurrentTimeDateOffset).BlockPointer();
    Board::Store32(fields, uint32_t(uint64_t(offset) >> 32));
    Board::Store32(fields + 4, uint32_t(offset));
  }
  static uint32_t Ask(IntrinsicNumber number) { return uint32_t(Intrinsic(number)); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(DateTimeTest, TheLocalClockIsTheKernelsMillisecondsLessTheOffset) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  // The expected values are built from what the kernel reports, not from the 100000 put in. That
  // is far less than a day, so without an offset the date is 0 and the time is the whole count.
  const uint64_t now = NowMilliseconds64();
  EXPECT_EQ(Ask(kLocalDateIntrinsic), 0u) << "no offset: the clock counts from day 0";
  EXPECT_EQ(Ask(kLocalTimeIntrinsic), uint32_t(now));
  // 15 December 1993, 10:00 now: the offset is negative, its high word all
  // ones.
  const int64_t offset = int64_t(now) - (49336 * kDay + 36000000);
  // The clock less this offset is 49336 * kDay + 36000000, so the quotient is the date and the
  // remainder is 10:00.
  SetOffset(offset);
  EXPECT_EQ(Ask(kLocalDateIntrinsic), 49336u);
  EXPECT_EQ(Ask(kLocalTimeIntrinsic), 36000000u);
  EXPECT_EQ(Ask(kUniversalDateIntrinsic), 49336u) << "without a world clock universal time is the local one";
  EXPECT_EQ(Ask(kUniversalTimeIntrinsic), 36000000u);
  // A rollover of the 40-bit counter adds 2^40 ticks: the clock goes on.
  clockRolloverCount = 1;
  const uint64_t later = NowMilliseconds64();
  EXPECT_GT(later, now);
  // DateAndTimeFromClock has its own test above, so here it may supply the expected values: what
  // is checked is that the intrinsics count the rollover.
  const DateAndTime expected = DateAndTimeFromClock(int64_t(later), offset);
  EXPECT_EQ(Ask(kLocalDateIntrinsic), uint32_t(expected.date));
  EXPECT_EQ(Ask(kLocalTimeIntrinsic), expected.time);
  EXPECT_GT(expected.date, 49336 + 300) << "2^40 ticks are about 388 days";
}

TEST_F(DateTimeTest, AFrozenClockReadsTheFifteenthOfDecemberAtMidnight) {
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(100000));
  // Unfrozen, this clock reads day 3, about 100 seconds after midnight, so a time of 0 cannot have
  // come from it.
  SetOffset(-3 * kDay);
  TheVault().SetDebuggingFlags(0x01);
  EXPECT_EQ(Ask(kLocalDateIntrinsic), uint32_t(kFrozenDate));
  EXPECT_EQ(Ask(kLocalTimeIntrinsic), 0u);
  TheVault().SetDebuggingFlags(0xFE);
  EXPECT_EQ(Ask(kLocalDateIntrinsic), 3u) << "only bit 0 freezes the clock";
}

TEST_F(DateTimeTest, TheWorldClockCityGivesTheUniversalDateAndTimeAtIndexZero) {
  iUniversalTimeCity = world.AddObject(gCurrentCluster, 0, kCityClass);
  EXPECT_EQ(Ask(kUniversalDateIntrinsic), 12345u);
  EXPECT_EQ(gCityIndex, 0u);
  // Set back so that the 0 seen next comes from the time operation and not from the date operation
  // before it.
  gCityIndex = 99;
  EXPECT_EQ(Ask(kUniversalTimeIntrinsic), 4321u);
  EXPECT_EQ(gCityIndex, 0u);
}

}  // namespace
