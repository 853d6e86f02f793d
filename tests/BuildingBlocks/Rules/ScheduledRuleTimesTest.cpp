// When scheduled and periodic rules are next due: the day's turn, the
// offset's wrap at either end of the day, the periodic stepping and its
// end, and the offset drawn for randomized rules.
#include "BuildingBlocks/Rules/ScheduledRuleTimes.h"

#include <gtest/gtest.h>

namespace {

// The constants are unsigned, so rows with a signed offset cast first: -5 * kMinute would be
// worked out modulo 2^32 and give 4294667296 instead of -300000.
constexpr uint32_t kMinute = 60000;
constexpr uint32_t kHour = 60 * kMinute;
constexpr int32_t kToday = 49336;

// Each row is one question with its fields in order: day, time now, the rule's time, offset,
// periodic or not, interval, end, and whether the rule is just firing. Shorter rows lean on the
// defaults of the trailing fields.
TEST(ScheduledRuleTimesTest, NextMomentFollowsItsRow) {
  struct Row {
    const char* what;
    RuleTimeQuestion question;
    RuleMoment expected;
  };
  // Offsets wrap within the day: 00:02 less 5 minutes is -3 minutes, so 23:57 of the same day.
  // 23:55 plus 5 minutes is 24:00, so 0, which has passed at 10:00 and gives tomorrow, but is
  // still due today when asked at midnight. A time equal to now counts as due unless the rule is
  // firing. At 16:30 the hourly step would land on the end, 17:00, and the answer is tomorrow's
  // 09:00.
  const Row rows[] = {
      {"08:00 asked at 07:59", {kToday, 7 * kHour + 59 * kMinute, 8 * kHour}, {kToday, 8 * kHour}},
      {"08:00 asked at 08:00", {kToday, 8 * kHour, 8 * kHour}, {kToday, 8 * kHour}},
      {"08:00 asked at 08:00 as it fires", {kToday, 8 * kHour, 8 * kHour, 0, false, 0, kNoEndTime, true},
       {kToday + 1, 8 * kHour}},
      {"08:00 asked at 08:01", {kToday, 8 * kHour + kMinute, 8 * kHour}, {kToday + 1, 8 * kHour}},
      {"00:02 moved back 5 minutes", {kToday, 10 * kHour, 2 * kMinute, -5 * int32_t(kMinute)},
       {kToday, 23 * kHour + 57 * kMinute}},
      {"23:55 moved on 5 minutes", {kToday, 10 * kHour, 23 * kHour + 55 * kMinute, 5 * int32_t(kMinute)},
       {kToday + 1, 0}},
      {"23:55 moved on 5 minutes, asked at midnight", {kToday, 0, 23 * kHour + 55 * kMinute, 5 * int32_t(kMinute)},
       {kToday, 0}},
      {"23:50 moved on 9:59", {kToday, 23 * kHour + 59 * kMinute + 58000, 23 * kHour + 50 * kMinute, 599000},
       {kToday, 23 * kHour + 59 * kMinute + 59000}},
      {"hourly 09-17 asked at 12:30", {kToday, 12 * kHour + 30 * kMinute, 9 * kHour, 0, true, kHour, 17 * kHour},
       {kToday, 13 * kHour}},
      {"hourly 09-17 asked at 17:30", {kToday, 17 * kHour + 30 * kMinute, 9 * kHour, 0, true, kHour, 17 * kHour},
       {kToday + 1, 9 * kHour}},
      {"hourly 09-17 asked at 16:30", {kToday, 16 * kHour + 30 * kMinute, 9 * kHour, 0, true, kHour, 17 * kHour},
       {kToday + 1, 9 * kHour}},
      {"hourly 09-17 asked at 13:00", {kToday, 13 * kHour, 9 * kHour, 0, true, kHour, 17 * kHour},
       {kToday + 1, 9 * kHour}},
      {"hourly without an end at 23:30", {kToday, 23 * kHour + 30 * kMinute, 9 * kHour, 0, true, kHour},
       {kToday + 1, 9 * kHour}},
      {"every 30 minutes without an end at 23:10", {kToday, 23 * kHour + 10 * kMinute, 9 * kHour, 0, true, kHour / 2},
       {kToday, 23 * kHour + 30 * kMinute}},
      {"every 30 minutes without an end at 23:50", {kToday, 23 * kHour + 50 * kMinute, 9 * kHour, 0, true, kHour / 2},
       {kToday + 1, 9 * kHour}},
      {"periodic of interval 0, time passed", {kToday, 12 * kHour, 9 * kHour, 0, true, 0, 17 * kHour},
       {kToday + 1, 9 * kHour}},
      {"periodic before its time", {kToday, 8 * kHour, 9 * kHour, 0, true, kHour, 17 * kHour}, {kToday, 9 * kHour}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RuleMoment got = NextRuleMoment(row.question);
    EXPECT_EQ(got.days, row.expected.days);
    EXPECT_EQ(got.milliseconds, row.expected.milliseconds);
    // A time that reaches 24:00 has to come back as 0, not as 86400000.
    EXPECT_LT(got.milliseconds, kDayMilliseconds);
  }
}

TEST(ScheduledRuleTimesTest, RandomOffsetSpansFiveMinutesBeforeToTenAfter) {
  struct Row {
    uint16_t draw;
    int32_t offset;
  };
  // The rows fit draw % 900 - 300 in seconds. 899 gives 599 s, the largest offset, so ten full
  // minutes are not reached; 900 wraps to -300 s; 65535 leaves 735 and gives 435000 ms.
  const Row rows[] = {{0, -300000}, {299, -1000}, {300, 0}, {899, 599000}, {900, -300000}, {65535, (65535 % 900 - 300) * 1000}};
  for (const Row& row : rows) EXPECT_EQ(RandomRuleOffset(row.draw), row.offset) << row.draw;
}

}  // namespace
