// Day numbers and calendar dates through DateTime's intrinsics and the
// Gregorian calendar, with and without a calendar bound.
#include "BuildingBlocks/Time/GregorianCalendar.h"

#include <gtest/gtest.h>

#include "TimeWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

class GregorianCalendarTest : public ::testing::Test, public TimeWorld {};

TEST_F(GregorianCalendarTest, KnownDatesPackToTheirDayNumbersAndBack) {
  struct Case {
    uint32_t day, month, year;
    int32_t number;
    uint32_t dayOfWeek;
  };
  // Day 0 is 17 November 1858, and days of the week count from Sunday as 1, so Wednesday is 4. 28
  // February and 1 March 1900 are neighbours, 15078 and 15079, because 1900 is no leap year, while
  // 2000 has its 29 February. -678575 is the first day the calendar accepts.
  const Case cases[] = {
      {17, 11, 1858, 0, 4},         {1, 1, 1800, -21504, 4},     {15, 12, 1993, 49336, 4},
      {1, 1, 1, -678575, 2},        {29, 2, 2000, 51603, 3},     {29, 2, 2004, 53064, 1},
      {28, 2, 1900, 15078, 4},      {1, 3, 1900, 15079, 5},      {31, 12, 2000, 51909, 1},
      {31, 3, 1997, 50538, 2},      {3, 3, 1997, 50510, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.day << "/" << c.month << "/" << c.year);
    EXPECT_EQ(Pack(c.day, c.month, c.year), c.number);
    const DateIntegers back = Unpack(c.number);
    EXPECT_EQ(back.day, c.day);
    EXPECT_EQ(back.month, c.month);
    EXPECT_EQ(back.year, c.year);
    EXPECT_EQ(back.dayOfWeek, c.dayOfWeek);
  }
  EXPECT_EQ(Pack(31, 12, 2000) - Pack(1, 1, 2000), 365) << "31 December of a leap year is its 366th day";
  // The surplus days run on into March: 31 February is 3 days past the 28th in 1997, but 2 days
  // past the 29th in 2000.
  EXPECT_EQ(Pack(31, 2, 1997), Pack(3, 3, 1997)) << "the day is not checked against the month";
  EXPECT_EQ(Pack(31, 2, 2000), Pack(2, 3, 2000));
}

TEST_F(GregorianCalendarTest, EveryDayFromYearOneRoundTripsAndItsDayOfWeekSteps) {
  uint32_t dayOfWeek = 0;
  // The loop runs past the year 10000 and calls the calendar's functions directly, not the
  // intrinsics. The checks are ASSERTs, so the first bad day ends the test instead of reporting
  // millions.
  for (int32_t n = -678575; n <= 3000000; ++n) {
    DateIntegers date;
    ASSERT_TRUE(GregorianDate(n, date)) << n;
    ASSERT_EQ(GregorianDayNumber(date), n);
    // The first day has no day before it to compare with. After that, 7 is followed by 7 % 7 + 1 =
    // 1, and 4 by 5.
    if (n > -678575) {
      ASSERT_EQ(date.dayOfWeek, dayOfWeek % 7 + 1) << n;
    }
    ASSERT_GE(date.day, 1u);
    ASSERT_LE(date.day, GregorianDaysInMonth(date.month, date.year)) << n;
    dayOfWeek = date.dayOfWeek;
  }
}

TEST_F(GregorianCalendarTest, ADayBeforeYearOneGivesTheFirstOf1800AndWarns) {
  DateIntegers out{99, 99, 99, 99};
  // Filled with 99 so that the answer is seen to be written. It is there even though the exception
  // was caught, so the fields must be set before the warning is raised.
  RAMReference caught = CatchException(iCannotUseParameters, [&] {
    Intrinsic(kUnpackDateIntrinsic, uint32_t(-678576), Arguments(&out));
  });
  EXPECT_EQ(caught, iCannotUseParameters);
  EXPECT_EQ(out.day, 1u);
  EXPECT_EQ(out.month, 1u);
  EXPECT_EQ(out.year, 1800u);
  EXPECT_EQ(out.dayOfWeek, 4u);
  // Uncaught, the warning returns to the caller with the same answer.
  const DateIntegers again = Unpack(-1000000);
  EXPECT_EQ(again.year, 1800u);
}

TEST_F(GregorianCalendarTest, MonthLengthsFollowTheLeapYearRuleAndOtherMonthsHave31Days) {
  struct Case {
    uint32_t month, year, days;
  };
  // 1900 is divisible by 100 but not by 400 and has 28 days in February; 2000 is divisible by 400
  // and has 29. Months 0 and 13 do not exist, yet they answer 31 instead of failing.
  const Case cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2004, 29}, {2, 1999, 28}, {13, 1999, 31},
                        {0, 1999, 31}, {4, 1999, 30}, {11, 1999, 30}, {12, 1999, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
    EXPECT_EQ(uint32_t(Intrinsic(kDaysInMonthIntrinsic, c.month, Arguments(c.year))), c.days);
  }
  EXPECT_EQ(uint32_t(Intrinsic(kMonthsInYearIntrinsic, 1999)), 12u);
}

TEST_F(GregorianCalendarTest, WithoutACalendarTheAnswersAreNeutralAndTheLogSaysWhy) {
  iDefaultCalendar = nilObject;
  // Emptied so that the line read at the end comes from the calls below.
  ClearDebugLog();
  EXPECT_EQ(Pack(15, 12, 1993), 0);
  const DateIntegers date = Unpack(49336);
  EXPECT_EQ(date.day, 1u);
  EXPECT_EQ(date.month, 1u);
  EXPECT_EQ(date.year, 0u);
  EXPECT_EQ(date.dayOfWeek, 1u);
  // 30 is neither the calendar's 29 for this month nor its 31 for an unknown one, so it shows that
  // no calendar was asked.
  EXPECT_EQ(uint32_t(Intrinsic(kDaysInMonthIntrinsic, 2, Arguments(2000))), 30u);
  EXPECT_EQ(uint32_t(Intrinsic(kMonthsInYearIntrinsic, 2000)), 12u);
  // The log's text is checked in simulator builds only. The message is searched for within the
  // last line, so text around it does no harm.
  if (kSimulatorBuild) {
    const auto lines = DebugLogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("iDefaultCalendar is nilObject. Probably no locale package installed yet. The system "
                                "locale package must be the first to install."),
              std::string::npos);
  }
}

}  // namespace
