// Setting and reading the local clock, the Time object's operations, the
// comparisons of times, the week display and the named time ranges.
#include <gtest/gtest.h>

#include "Runtime/System/SystemServices.h"
#include "TimeWorld.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Observing.h"

namespace {

using system_services::kLocalDateIntrinsic;
using system_services::kLocalTimeIntrinsic;
// 64 bits wide, because a date times this overflows 32 bits: 49336 days are 4,262,630,400,000
// milliseconds.
constexpr int64_t kDay = kMillisecondsPerDay;

// Dates are signed day numbers and times are milliseconds within the day. The local clock is the
// running millisecond count less a stored offset, so setting it changes the offset and not the
// count.
class ClockTest : public ::testing::Test, public TimeWorld {
 protected:
  ClockTest() {
    // A known starting point of 500000 ms; a test moves the simulated clock on by setting its
    // ticks again.
    Board::SetClockTicks(Board::ClockTicksForMilliseconds(500000));
    BindOffset();
    // Cleared so that a test which later finds the flag set knows that setting the clock did it.
    TheVault().SetFlag1(VaultRecord::dateTimeValid, false);
  }
  // The date travels as its 32-bit pattern, so -1 is passed as 0xFFFFFFFF; readers turn it back
  // through uint32_t and int32_t.
  static void Set(int32_t date, uint32_t time) {
    Intrinsic(kSetLocalDateAndTimeIntrinsic, uint32_t(date), Arguments(time));
  }
  static DateAndTime Read() {
    // No test expects -7 or 7, so an out-argument left unwritten shows up as a wrong value.
    int32_t date = -7;
    uint32_t time = 7;
    Intrinsic(kLocalDateAndTimeIntrinsic, ArgumentWord(&date), Arguments(&time));
    return {date, time};
  }
  static TimeIntegers Parts(uint32_t h, uint32_t m, uint32_t s, uint32_t ms) { return {h, m, s, ms}; }
};

TEST_F(ClockTest, ASetDateAndTimeReadsBackAndKeepsRunning) {
  struct Case {
    int32_t date;
    uint32_t time;
  };
  // Days on both sides of 0, and times from 0 to 86399999, the last millisecond of a day.
  const Case cases[] = {{49336, 36000000}, {0, 0}, {-21504, 86399999}, {-678575, 1}, {3000000, 43200000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date);
    Set(c.date, c.time);
    EXPECT_EQ(Read().date, c.date);
    EXPECT_EQ(Read().time, c.time);
    EXPECT_EQ(int32_t(uint32_t(Intrinsic(kLocalDateIntrinsic))), c.date);
    EXPECT_EQ(uint32_t(Intrinsic(kLocalTimeIntrinsic)), c.time);
  }
  // One second before midnight plus 1500 ms is 86400500, which is 500 ms into the next day.
  Set(49336, 86399000);
  Board::SetClockTicks(Board::ClockTicksForMilliseconds(500000 + 1500));
  EXPECT_EQ(Read().date, 49337) << "the clock passes midnight";
  EXPECT_EQ(Read().time, 500u);
  // Either out-argument may be nil.
  Intrinsic(kLocalDateAndTimeIntrinsic, 0, Arguments(0));
}

TEST_F(ClockTest, AClockOneMillisecondBeforeTheOffsetReadsTheLastMillisecondOfTheDayBefore) {
  const int64_t now = int64_t(NowMilliseconds64());
  // The offset is one more than the count, so local time is -1 ms. It must be divided rounding
  // down, giving day -1 and 86399999; rounding toward zero would give day 0 and a negative time.
  BindOffset(now + 1);
  EXPECT_EQ(Read().date, -1);
  EXPECT_EQ(Read().time, 86399999u);
  // The way back: the count less -1 ms is again now + 1. That is under a day, so the offset's day
  // part is 0.
  Set(-1, 86399999);
  EXPECT_EQ(Time_Days(iCurrentTimeDateOffset), 0);
  EXPECT_EQ(Time_Milliseconds(iCurrentTimeDateOffset), uint32_t(now + 1));
}

TEST_F(ClockTest, SettingStoresTheOffsetInTheVaultPermitsIdleAndIsNoticed) {
  // Marked as observed before the clock is set, so that the write to the offset object leaves a
  // change notice. The notice record is cleared next, so that only notices from here on are
  // counted.
  CommonHeader::OfData(Locator::Of(iCurrentTimeDateOffset).BlockPointer()).SetObserved(true);
  Locator::Of(iCurrentTimeDateOffset).SynchronizeWriteHitch();
  gChangeNotices = ChangeNoticeRecord();
  // Any nonzero value will do: setting the clock must bring it to 0.
  nextIdleTime = 12345;
  Set(49336, 1000);
  // The count less the local time, here far below zero. The vault keeps it as two 32-bit halves,
  // and the high half carries the sign.
  const int64_t offset = int64_t(NowMilliseconds64()) - (49336 * kDay + 1000);
  EXPECT_EQ(TheVault().DateTimeHigh(), uint32_t(uint64_t(offset) >> 32));
  EXPECT_EQ(TheVault().DateTimeLow(), uint32_t(offset));
  EXPECT_TRUE(TheVault().Flag1(VaultRecord::dateTimeValid));
  EXPECT_TRUE(VaultIsValid());
  EXPECT_EQ(nextIdleTime, 0u);
  EXPECT_GE(gChangeNotices.count, 1u);
  EXPECT_EQ(gChangeNotices.lastObject, iCurrentTimeDateOffset);
  // The date alone, then the time alone, keep the other part.
  Intrinsic(kSetLocalDateIntrinsic, 40000);
  EXPECT_EQ(Read().date, 40000);
  EXPECT_EQ(Read().time, 1000u);
  Intrinsic(kSetLocalTimeIntrinsic, 7200000);
  EXPECT_EQ(Read().date, 40000);
  EXPECT_EQ(Read().time, 7200000u);
}

TEST_F(ClockTest, AFrozenClockReadsFixedAndCannotBeSet) {
  Set(100, 100);
  // Kept to show that setting a frozen clock leaves the stored offset alone, rather than merely
  // hiding the change from readers.
  const uint32_t high = TheVault().DateTimeHigh(), low = TheVault().DateTimeLow();
  TheVault().SetDebuggingFlags(0x01);
  // While frozen, the clock reads day 49336 at time 0, whatever was set before.
  EXPECT_EQ(Read().date, 49336);
  EXPECT_EQ(Read().time, 0u);
  Set(200, 200);
  Intrinsic(kSetLocalDateIntrinsic, 300);
  EXPECT_EQ(TheVault().DateTimeHigh(), high);
  EXPECT_EQ(TheVault().DateTimeLow(), low);
  TheVault().SetDebuggingFlags(0);
  // The offset from before the freeze applies again; neither 200 nor 300 took effect.
  EXPECT_EQ(Read().date, 100);
  EXPECT_EQ(Read().time, 100u);
}

TEST_F(ClockTest, TimesPackUnpackAndCompareAtTheGivenPrecision) {
  TimeIntegers parts = Parts(13, 5, 7, 9);
  const uint32_t t = uint32_t(Intrinsic(kPackTimeIntrinsic, ArgumentWord(&parts)));
  // 13:05:07.009 packs to 47107009.
  EXPECT_EQ(t, ((13u * 60 + 5) * 60 + 7) * 1000 + 9);
  TimeIntegers back;
  Intrinsic(kUnpackTimeIntrinsic, t, Arguments(&back));
  EXPECT_EQ(back.hour, 13u);
  EXPECT_EQ(back.minute, 5u);
  EXPECT_EQ(back.second, 7u);
  EXPECT_EQ(back.millisecond, 9u);
  // 25 hours and 61 minutes pack to 93660000, beyond the 86400000 of a day, so a caller must check
  // the parts itself.
  TimeIntegers wide = Parts(25, 61, 0, 0);
  EXPECT_EQ(uint32_t(Intrinsic(kPackTimeIntrinsic, ArgumentWord(&wide))), 25u * 3600000 + 61 * 60000) << "no range check";

  struct Case {
    uint32_t a, b, precision;
    bool different;
  };
  // 10:15:00 and 10:15:30. Precision 0 compares hours, 1 adds minutes, 2 seconds and 3
  // milliseconds; a larger value such as 99 acts like 3. So these two are equal at 1 and different
  // at 2.
  const uint32_t t1015 = 36900000, t101530 = 36930000;
  const Case cases[] = {{t1015, t101530, 1, false}, {t1015, t101530, 2, true},    {t1015, t1015 + 60000, 0, false},
                        {t1015, t1015 + 60000, 1, true}, {t1015, t1015 + 1, 2, false}, {t1015, t1015 + 1, 3, true},
                        {t1015, t1015 + 1, 99, true},  {t1015, t1015, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.precision);
    EXPECT_EQ(Intrinsic(kDifferentTimesIntrinsic, c.a, Arguments(c.b, c.precision)) != 0, c.different);
  }
  struct Order {
    int32_t d1;
    uint32_t t1;
    int32_t d2;
    uint32_t t2;
    int32_t order;
  };
  // The day decides first and is signed, so day -1 comes before day 0 although its time is later.
  // Times are unsigned: 0x80000000 is after 1, where a signed comparison would put it before.
  const Order orders[] = {{-1, 5, 0, 0, -1}, {0, 0, -1, 5, 1}, {3, 0x80000000u, 3, 1, 1}, {3, 1, 3, 1, 0}};
  for (const Order& o : orders) {
    EXPECT_EQ(int32_t(uint32_t(Intrinsic(kCompareDateTimeIntrinsic, uint32_t(o.d1), Arguments(o.t1, uint32_t(o.d2), o.t2)))),
              o.order);
    // The same pairs as Time objects must give the same order as the intrinsic.
    RAMReference a = NewTimeNear(nilObject, o.d1, o.t1), b = NewTimeNear(nilObject, o.d2, o.t2);
    EXPECT_EQ(int32_t(uint32_t(ObjectMethod(a.Value(), kOrderOperation, Arguments(b.Value())))), o.order);
  }
}

TEST_F(ClockTest, TheTimeObjectsOperationsReadAndWriteItsWordsAndSetToNowReadsTheClockOnce) {
  RAMReference time = NewTimeNear(nilObject, 0, 0);
  ObjectMethod(time.Value(), kSetDaysOperation, Arguments(uint32_t(-5)));
  ObjectMethod(time.Value(), kSetMillisecondsOperation, Arguments(77u));
  EXPECT_EQ(int32_t(uint32_t(ObjectMethod(time.Value(), kDaysOperation))), -5);
  EXPECT_EQ(uint32_t(ObjectMethod(time.Value(), kMillisecondsOperation)), 77u);
  // The last millisecond of a day is where a date and a time from different moments would do most
  // harm: day 49336 with time 0 would be almost a day early.
  Set(49336, 86399999);
  ObjectMethod(time.Value(), kSetToNowOperation);
  EXPECT_EQ(Time_Days(time), 49336);
  EXPECT_EQ(Time_Milliseconds(time), 86399999u);
}

TEST_F(ClockTest, WeekDisplayIndexesCountFromTheFormattersFirstDay) {
  UseWeekFormatter(2);
  // The index is the day less the first day, wrapped into 0 to 6. With Monday (2) first, Sunday
  // (1) gives -1, which wraps to 6, and Saturday (7) gives 5.
  const uint32_t expected[7] = {6, 0, 1, 2, 3, 4, 5};  // Sunday ... Saturday
  for (uint32_t day = 1; day <= 7; ++day) {
    EXPECT_EQ(uint32_t(Intrinsic(kDayOfWeekToWeekDisplayIndexIntrinsic, day)), expected[day - 1]) << day;
    EXPECT_EQ(uint32_t(Intrinsic(kWeekDisplayIndexToDayOfWeekIntrinsic, expected[day - 1])), day);
  }
  UseWeekFormatter(1);
  EXPECT_EQ(uint32_t(Intrinsic(kDayOfWeekToWeekDisplayIndexIntrinsic, 1)), 0u);
  EXPECT_EQ(uint32_t(Intrinsic(kWeekDisplayIndexToDayOfWeekIntrinsic, 6)), 7u);
  // With no formatter the week still has a first day, but formatting gives nil and parsing a nil
  // text gives 0.
  iDefaultDateTimeFormatter = nilObject;
  EXPECT_EQ(FirstDayOfWeek(), 2u) << "Monday without a formatter";
  EXPECT_EQ(DateAsTextWithFormat(49336, 0), nilObject);
  EXPECT_EQ(TimeAsTextWithFormat(0, 0), nilObject);
  EXPECT_EQ(TextToTime(nilObject, nullptr, nullptr), 0u);
}

TEST_F(ClockTest, NamedTimeRangesCountBackFromToday) {
  const int32_t today = Pack(31, 3, 1997);
  Set(today, 1000);
  struct Case {
    uint32_t index;
    int32_t date;
  };
  // Indexes 1 to 4 go back by days, 5 to 8 by one, three, six and twelve months. A month back from
  // 31 March would be 31 February; the day isn't cut to 28 but runs on three days, to 3 March.
  const Case cases[] = {{0, kLatestDate},         {1, today - 1},           {2, today - 3},
                        {3, today - 7},           {4, today - 14},          {5, Pack(3, 3, 1997)},
                        {6, Pack(31, 12, 1996)},  {7, Pack(31, 9, 1996)},   {8, Pack(31, 3, 1996)},
                        {9, today}};
  for (const Case& c : cases) {
    EXPECT_EQ(int32_t(uint32_t(Intrinsic(kTimeRangeIndexToDateIntrinsic, c.index))), c.date) << c.index;
  }
  Set(Pack(15, 1, 1997), 0);
  EXPECT_EQ(TimeRangeIndexToDate(5), Pack(15, 12, 1996)) << "from January into December of the year before";
  // Six months before January is month -5, which becomes July of the year before.
  EXPECT_EQ(TimeRangeIndexToDate(7), Pack(15, 7, 1996));
}

}  // namespace
