// A task's dates, times and repeat rules: the day-by-day search of every
// rule against dates worked out by an independent calendar library
// (repeat_rule_oracle.py), the search at the top of the day range, the
// default stop dates, start and end times across midnight, moving a series
// that allows no exceptions, and the changes of repeat mode and checkbox.
#include "Applications/Datebook/TaskDates.h"

#include <gtest/gtest.h>

#include "Applications/Datebook/Task.h"
#include "TaskWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"

namespace {

using namespace task_world;
using namespace task_fields;

// Builds masters, occurrences and single items in the TaskWorld fixture, calls one date, time or
// repeat function on them, and reads the outcome back from the record's fields. The calls also
// leave their notices and schedule entries in the shared datebook object, which several tests read
// as a second result. Repeat rules are checked against tables of rows, the changes of state by
// short sequences in which the order of calls matters. Dates are plain day numbers, so a test may
// add and subtract days directly, and times are milliseconds since midnight.
class TaskDatesTest : public ::testing::Test, public TaskWorld {};

// A calendar date written out for the tables. Year 0 is reserved for "no date", so no row may use
// it as a real year.
struct Ymd {
  uint32_t year, month, day;
};
constexpr Ymd kNone{0, 0, 0};

// Turns a table date into the day number the functions take. The year 0 of kNone becomes kNoDate,
// the value the search returns when nothing matches, so rows with and without a match share one
// comparison.
int32_t DateOf(Ymd d) { return d.year == 0 ? kNoDate : TaskWorld::Date(d.year, d.month, d.day); }

TEST_F(TaskDatesTest, NearestMatchingTaskDateAgreesWithTheCalendarOracle) {
  // One search: the rule, the date it counts from, the window and the direction. With clamp, a day
  // the month lacks falls back to the last one that fits: the 31st gives 28 February 2027. Without
  // it, February is passed over and the next match is 31 March. The high end belongs to the
  // window, as the daily row ending on 9 May shows. The fortnightly rows before the anchor check
  // that the phase also holds backwards: 25 November 2026 is 42 days, three fortnights, before 6
  // January 2027.
  struct Row {
    uint32_t mode;
    Ymd anchor;
    bool clamp;
    Ymd low, high;
    bool forward;
    Ymd expected;
  };
  // Written by repeat_rule_oracle.py.
  const Row rows[] = {
      {7, {2027, 1, 31}, true, {2027, 2, 1}, {2027, 2, 28}, true, {2027, 2, 28}},
      {7, {2028, 1, 31}, true, {2028, 2, 1}, {2028, 2, 29}, true, {2028, 2, 29}},
      {7, {2027, 1, 31}, true, {2027, 3, 1}, {2027, 3, 31}, true, {2027, 3, 31}},
      {7, {2027, 1, 31}, true, {2027, 4, 1}, {2027, 4, 30}, true, {2027, 4, 30}},
      {7, {2027, 1, 31}, false, {2027, 2, 1}, {2027, 2, 28}, true, kNone},
      {7, {2027, 1, 31}, false, {2027, 2, 1}, {2027, 6, 30}, true, {2027, 3, 31}},
      {7, {2027, 1, 30}, true, {2027, 2, 1}, {2027, 3, 31}, false, {2027, 3, 30}},
      {8, {2027, 1, 29}, true, {2027, 2, 1}, {2027, 2, 28}, true, {2027, 2, 26}},
      {8, {2027, 1, 29}, true, {2027, 4, 1}, {2027, 4, 30}, true, {2027, 4, 30}},
      {8, {2027, 1, 29}, false, {2027, 2, 1}, {2027, 4, 15}, true, kNone},
      {8, {2027, 1, 8}, false, {2027, 2, 1}, {2027, 2, 28}, true, {2027, 2, 12}},
      {5, {2027, 1, 6}, false, {2027, 3, 1}, {2027, 3, 31}, true, {2027, 3, 3}},
      {5, {2027, 1, 6}, false, {2027, 3, 1}, {2027, 3, 31}, false, {2027, 3, 31}},
      {6, {2027, 1, 6}, false, {2027, 3, 1}, {2027, 3, 31}, true, {2027, 3, 3}},
      {6, {2027, 1, 6}, false, {2026, 11, 1}, {2026, 11, 30}, true, {2026, 11, 11}},
      {6, {2027, 1, 6}, false, {2026, 11, 1}, {2026, 11, 30}, false, {2026, 11, 25}},
      {2, {2027, 1, 6}, false, {2027, 1, 9}, {2027, 1, 20}, true, {2027, 1, 11}},
      {3, {2027, 1, 6}, false, {2027, 1, 7}, {2027, 1, 20}, false, {2027, 1, 19}},
      {4, {2027, 1, 6}, false, {2027, 1, 9}, {2027, 1, 20}, true, {2027, 1, 11}},
      {9, {2028, 2, 29}, true, {2029, 1, 1}, {2029, 12, 31}, true, {2029, 2, 28}},
      {9, {2028, 2, 29}, false, {2029, 1, 1}, {2031, 12, 31}, true, kNone},
      {9, {2028, 2, 29}, false, {2029, 1, 1}, {2032, 12, 31}, true, {2032, 2, 29}},
      {10, {2027, 11, 25}, false, {2028, 1, 1}, {2028, 12, 31}, true, {2028, 11, 23}},
      {10, {2027, 5, 31}, true, {2028, 1, 1}, {2028, 12, 31}, true, {2028, 5, 29}},
      {10, {2027, 5, 31}, false, {2028, 1, 1}, {2028, 12, 31}, true, {2028, 5, 29}},
      {10, {2027, 5, 31}, false, {2028, 1, 1}, {2032, 12, 31}, false, {2032, 5, 31}},
      {1, {2027, 1, 6}, false, {2027, 5, 5}, {2027, 5, 9}, false, {2027, 5, 9}},
      {5, {2027, 1, 6}, false, {2027, 5, 9}, {2027, 5, 5}, true, kNone},
      {11, {2027, 1, 6}, false, {2027, 1, 1}, {2027, 12, 31}, true, kNone},
  };
  // Besides ordinary matches, the last rows cover a window whose low end lies after its high end
  // and a mode number that has no rule. Both must give kNoDate.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "mode " << row.mode << " anchor " << row.anchor.year << "-" << row.anchor.month
                                    << "-" << row.anchor.day << (row.clamp ? " clamped" : "") << " from "
                                    << row.low.year << "-" << row.low.month << "-" << row.low.day
                                    << (row.forward ? " forward" : " backward"));
    // The stop date of 1 January 2040 lies after every window in the table, so a missing match
    // comes from the rule and the window, not from the end of the series.
    RAMReference master = NewMaster(row.mode, DateOf(row.anchor), DateOf({2040, 1, 1}));
    // The anchor goes in twice, as the master's start date and as the date the search counts from.
    EXPECT_EQ(Task_NearestMatchingTaskDate(master, DateOf(row.low), DateOf(row.high), row.forward, DateOf(row.anchor),
                                           row.clamp),
              DateOf(row.expected));
  }
}

TEST_F(TaskDatesTest, SearchesThatReachTheTopOfTheDayRangeStopThereWithoutOverflowing) {
  // Weekly on a weekday that the last three day numbers do not have: the
  // candidate passes kNoDate by one before the search gives up (the
  // sanitizer build catches a 32-bit overflow there).
  const int32_t anchor = kNoDate - 4;  // four days before: a different weekday from each of the last four
  RAMReference master = NewMaster(kWeekly, anchor, kNoDate);
  // Counting on from the anchor, the next weekly match would be kNoDate - 4 + 7, which is kNoDate
  // + 3. That does not fit a signed 32-bit day number, so the answer has to be "none".
  EXPECT_EQ(Task_NearestMatchingTaskDate(master, kNoDate - 3, kNoDate, true, anchor, false), kNoDate);
  // This window begins three days before the anchor, so the anchor itself is a match. It shows
  // that the search still works close to the top and does not simply give up there.
  EXPECT_EQ(Task_NearestMatchingTaskDate(master, kNoDate - 7, kNoDate, true, anchor, false), anchor);
}

// The default length depends on the rule: six days on for the daily and weekday rules, which makes
// seven days with the first one counted, one year for the weekly and monthly rules tested here,
// and ten years for the yearly ones.
TEST_F(TaskDatesTest, DefaultStopDateByMode) {
  const int32_t start = Date(2027, 3, 15);
  struct Row {
    uint32_t mode;
    int32_t expected;
  };
  const Row rows[] = {
      {kDaily, start + 6},
      {kWeekdays, start + 6},
      {kTuesdaysAndThursdays, Date(2028, 3, 15)},
      {kWeekly, Date(2028, 3, 15)},
      {kMonthlyByWeekday, Date(2028, 3, 15)},
      {kYearlyByDate, Date(2037, 3, 15)},
      {kYearlyByWeekday, Date(2037, 3, 15)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    // The stop date is set equal to the start, so an expected value cannot come from the stop date
    // already stored.
    RAMReference master = NewMaster(row.mode, start, start);
    EXPECT_EQ(Task_DefaultStopDate(master), row.expected);
  }
  RAMReference single = NewTask(start);
  // An item that does not repeat ends on the day it starts.
  EXPECT_EQ(Task_DefaultStopDate(single), start);
  RAMReference forever = NewMaster(kYearlyByDate, start, start);
  // The flag outranks the mode: the same yearly rule gave 15 March 2037 above, and now the
  // datebook's last date is returned.
  Set(forever, Flag::kRepeatsAreForever, true);
  EXPECT_EQ(Task_DefaultStopDate(forever), datebook.maxDate);
}

// Index 1 is the start and index 2 the end. The end is kept as a duration from the start, so an
// end earlier in the day is taken as one on the next day: from 23:00 to 1:00 is 2 hours, 7200000
// ms.
TEST_F(TaskDatesTest, AnEndBeforeTheStartCrossesMidnight) {
  RAMReference task = NewTask(Date(2027, 3, 15));
  // The start has to be set first. An end set on an item without a time would give it a default
  // start, and the duration would be counted from that.
  Task_SetIndexedTime(task, 23 * 3600000u, 1);
  Task_SetIndexedTime(task, 1 * 3600000u, 2);
  EXPECT_EQ(task_fields::Duration(task), 7200000u);
  // The end is worked out from start and duration and wraps at midnight: 23 + 2 = 25 hours reads
  // back as 1:00.
  EXPECT_EQ(Task_IndexedTime(task, 2), 3600000u);
  EXPECT_TRUE(Task_CrossesMidnight(task));
  // An end past a day's length is no time of day: nothing changes.
  Task_SetIndexedTime(task, kDayInMillisecs + 1, 2);
  EXPECT_EQ(task_fields::Duration(task), 7200000u);
  // Without a time the item has no start and no end.
  Task_SetIndexedTime(task, kUnspecificTime, 1);
  EXPECT_EQ(Task_IndexedTime(task, 1), kUnspecificTime);
  EXPECT_FALSE(Task_CrossesMidnight(task));
}

TEST_F(TaskDatesTest, AnUntimedItemGetsTenOClockBeforeItsEndIsSet) {
  // Counting the duration from kUnspecificTime would break "at most a day".
  RAMReference task = NewTask(Date(2027, 3, 15));
  // The missing start becomes 10:00 before the end is stored, so an end at 11:00 leaves a duration
  // of one hour.
  Task_SetIndexedTime(task, 11 * 3600000u, 2);
  EXPECT_TRUE(Get(task, Flag::kHasSpecificTime));
  EXPECT_EQ(Task_IndexedTime(task, 1), 10 * 3600000u);
  EXPECT_EQ(task_fields::Duration(task), 3600000u);

  RAMReference other = NewTask(Date(2027, 3, 15));
  Task_SetHasSpecificTime(other, true);
  EXPECT_EQ(StartTime(other), 10 * 3600000u);
  // The datebook counts for the whole test, so this covers both items: one setter call on each,
  // two notices together.
  EXPECT_EQ(datebook.Count("UpdateTimedActions"), 2u);
}

TEST_F(TaskDatesTest, MovingAnOccurrenceOfASeriesWithoutExceptionsMovesTheSeries) {
  // Weekly on Wednesdays from 6 January to 30 June 2027; the occurrence of
  // 13 January moves to Friday 22 January.
  const int32_t start = Date(2027, 1, 6), stop = Date(2027, 6, 30);
  RAMReference master = NewMaster(kWeekly, start, stop);
  Set(master, Flag::kNoExceptions, true);
  // The last argument chooses the kind of occurrence: false makes a plain instance of the series,
  // true an exception.
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  Task_SetIndexedDate(instance, Date(2027, 1, 22), kDate);
  // The latest Friday up to the new date is the date itself; the stop date
  // keeps its distance.
  EXPECT_EQ(StartDate(master), Date(2027, 1, 22));
  // The series ran for 175 days, so it now stops on 16 July 2027, 16 days later than before, just
  // as its start moved by 16 days.
  EXPECT_EQ(StopDate(master), Date(2027, 1, 22) + (stop - start));
  // The moved occurrence still fits the pattern, which is now weekly on Fridays, so it stays a
  // plain instance and no exception is reported.
  EXPECT_EQ(RepeatStatus(instance), kRepeatInstance);
  EXPECT_EQ(datebook.Count("SetTaskException true"), 0u);
}

// The counterpart of the test above: without kNoExceptions the move stays with the one occurrence,
// which is marked as having its own date, and the master keeps its start.
TEST_F(TaskDatesTest, MovingAPlainOccurrenceMakesItAnException) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  Task_SetIndexedDate(instance, Date(2027, 1, 14), kDate);
  EXPECT_EQ(RepeatStatus(instance), kRepeatException);
  EXPECT_TRUE(Get(instance, Flag::kExceptionalDate));
  EXPECT_EQ(StartDate(master), Date(2027, 1, 6));
}

TEST_F(TaskDatesTest, NoRepeatOnAnInstanceDestroysTheMasterAndKeepsTheSeriesLists) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference notes = NewThing(11), attachments = NewThing(22), viewables = NewThing(33);
  // With false as the last argument the given object itself is stored, not a copy. The comparisons
  // at the end of the test rely on that.
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kNotes), notes, false);
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kAttachments), attachments, false);
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables), viewables, false);
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  datebook.scheduled.push_back(instance.Value());
  // Mode 0 ends the series. The master holds the notes and lists, so they must pass to the
  // instance before the master is destroyed, or they would be lost with it.
  Task_SetRepeatMode(instance, 0);
  EXPECT_FALSE(Object_HasObject(master.Value()));
  EXPECT_EQ(RepeatStatus(instance), kRepeatNone);
  EXPECT_TRUE(Master(instance).IsNil());
  // These compare references, so the very objects must have moved over; copies with equal contents
  // would fail.
  EXPECT_EQ(NotesField(instance), notes);
  EXPECT_EQ(AttachmentsField(instance), attachments);
  EXPECT_EQ(EditorViewablesField(instance), viewables);
  EXPECT_EQ(Task_RepeatMode(instance), 0u);
}

TEST_F(TaskDatesTest, RepeatingAScheduledSingleItemMakesAMasterCopyThatTakesTheNotes) {
  RAMReference task = NewTask(Date(2027, 3, 15));
  RAMReference notes = NewThing(7);
  Task_SetMasterOrSelfField(task, uint32_t(TaskField::kNotes), notes, false);
  datebook.scheduled.push_back(task.Value());
  // The item stays in place as an occurrence, and a new task becomes the master. Notes have one
  // holder in a series, so they leave the item when the master takes them.
  Task_SetRepeatMode(task, kWeekly);
  RAMReference master = Master(task);
  ASSERT_TRUE(Task_Exists(master));
  EXPECT_EQ(RepeatStatus(task), kRepeatInstance);
  EXPECT_EQ(RepeatStatus(master), kRepeatMaster);
  EXPECT_EQ(RepeatModeField(master), kWeekly);
  EXPECT_EQ(NotesField(master), notes);
  EXPECT_TRUE(NotesField(task).IsNil());
  // No stop date was given, so the weekly default of one year applies, and the flag records that
  // the date is a default.
  EXPECT_EQ(StopDate(master), Date(2028, 3, 15));
  EXPECT_TRUE(Get(master, Flag::kDefaultStopDate));
  EXPECT_EQ(datebook.notices.back(), (Notice{"UpdateTimedActions", 0}));
  // The item was put on the schedule by hand above, which is not counted, so this one call belongs
  // to the new master.
  EXPECT_EQ(datebook.Count("ScheduleTask"), 1u);
  EXPECT_TRUE(std::find(datebook.scheduled.begin(), datebook.scheduled.end(), master.Value()) != datebook.scheduled.end());
}

// A to-do stands alone, so the checkbox takes the occurrence out of its series. Its limit is
// counted from its own date, 13 January 2027 plus a year, and not taken from the master's stop on
// 30 June.
TEST_F(TaskDatesTest, ACheckboxMakesAnOccurrenceASingleToDoForAYear) {
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  RAMReference instance = NewOccurrence(master, Date(2027, 1, 13), false);
  Task_SetHasCheckbox(instance, true);
  EXPECT_EQ(RepeatStatus(instance), kRepeatNone);
  EXPECT_EQ(Task_RepeatMode(instance), 0u);
  EXPECT_EQ(StopDate(instance), Date(2028, 1, 13));
  EXPECT_TRUE(Get(instance, Flag::kHasCheckbox));
}

TEST_F(TaskDatesTest, YearlyRepeatModeMapsTheYearlyRules) {
  struct Row {
    uint32_t mode, yearly;
  };
  // The two yearly rules become 1 and 2, while another rule comes back with its own mode number,
  // as the weekly row shows.
  const Row rows[] = {{kYearlyByDate, 1}, {kYearlyByWeekday, 2}, {kWeekly, kWeekly}};
  for (const Row& row : rows) {
    RAMReference master = NewMaster(row.mode, Date(2027, 1, 6), Date(2030, 1, 6));
    EXPECT_EQ(Task_YearlyRepeatMode(master), row.yearly);
  }
  EXPECT_EQ(Task_YearlyRepeatMode(NewTask(Date(2027, 1, 6))), 0u);
}

}  // namespace
