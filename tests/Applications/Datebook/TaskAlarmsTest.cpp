// Task alarms: the alarm moment of an occurrence for timed and untimed
// items, the occurrence date shown when an alarm has gone off, the next
// alarm of a weekly master and of a multi-day event, and the timed action
// sent to what the series holds.
#include "Applications/Datebook/TaskAlarms.h"

#include <gtest/gtest.h>

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "TaskWorld.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

namespace {

using namespace task_world;
using namespace task_fields;

constexpr uint32_t kMinute = 60000;
constexpr uint32_t kHour = 60 * kMinute;

class TaskAlarmsTest : public ::testing::Test, public TaskWorld {};

TEST_F(TaskAlarmsTest, TheAlarmMomentOfAnOccurrence) {
  struct Row {
    const char* what;
    uint32_t startTime;  // kUnspecificTime: no time
    uint32_t mode;
    int32_t dayOffset;   // of the alarm from the occurrence's day
    uint32_t time;
  };
  const Row rows[] = {
      {"00:05, 15 minutes before: 23:50 the day before", 5 * kMinute, 3, -1, 23 * kHour + 50 * kMinute},
      {"00:05, 5 minutes before: the end of the day before", 5 * kMinute, 2, -1, kDayInMillisecs},
      {"10:00, 1 hour before", 10 * kHour, 5, 0, 9 * kHour},
      {"10:00, a week before", 10 * kHour, 7, -7, 10 * kHour},
      {"untimed, a day before: noon the day before", kUnspecificTime, 6, -1, 12 * kHour},
      {"untimed, at its time: midnight at its start", kUnspecificTime, 1, -1, kDayInMillisecs},
      {"untimed, 30 minutes before", kUnspecificTime, 4, -1, kDayInMillisecs - 30 * kMinute},
  };
  const int32_t day = Date(2027, 3, 15);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const AlarmOffset offset = AlarmOffsetForMode(row.mode);
    const uint32_t anchor = AlarmAnchorTime(row.startTime != kUnspecificTime, row.startTime, offset);
    const AlarmMoment moment = AlarmDateTimeCommon(day, anchor, offset);
    EXPECT_EQ(moment.date, day + row.dayOffset);
    EXPECT_EQ(moment.time, row.time);
    // Gone off, it names the occurrence's own date: at kDayInMillisecs the
    // clock already reads the next day.
    const int32_t today = moment.time == kDayInMillisecs ? moment.date + 1 : moment.date;
    EXPECT_EQ(TaskDateFromAlarmDate(today, anchor, offset), day);
  }
}

TEST_F(TaskAlarmsTest, TheAnnouncedDateOfAFiveMinuteAlarmAfterMidnightIsTheItemsOwn) {
  const int32_t day = Date(2027, 3, 15);
  RAMReference task = NewTask(day);
  Task_SetIndexedTime(task, 5 * kMinute, 1);
  Task_SetAlarmMode(task, 2);
  int32_t date = 0;
  uint32_t time = 0;
  ASSERT_TRUE(Task_NearestAlarm(task, day - 2, 0, date, time));
  EXPECT_EQ(date, day - 1);
  EXPECT_EQ(time, kDayInMillisecs);
  // The alarm goes off at midnight, when today is already the item's day.
  EXPECT_EQ(Task_AlarmOccurrenceDate(task, day), day);
  // Fifteen minutes before rings at 23:50 the day before, which is today
  // then.
  Task_SetAlarmMode(task, 3);
  EXPECT_EQ(Task_AlarmOccurrenceDate(task, day - 1), day);
}

TEST_F(TaskAlarmsTest, AWeeklyMasterWhoseAlarmTodayHasPassedAnswersNextWeeks) {
  const int32_t start = Date(2027, 1, 6);  // a Wednesday
  RAMReference master = NewMaster(kWeekly, start, Date(2027, 6, 30));
  Set(master, Flag::kHasSpecificTime, true);
  SetStartTime(master, 10 * kHour);
  Task_SetIntegerField(master, uint32_t(IntegerTaskField::kAlarmMode), 5);
  const int32_t today = Date(2027, 1, 13);
  int32_t date = 0;
  uint32_t time = 0;
  ASSERT_TRUE(Task_NearestAlarm(master, today, 9 * kHour + 30 * kMinute, date, time));
  EXPECT_EQ(date, today + 7);
  EXPECT_EQ(time, 9 * kHour);
  ASSERT_TRUE(Task_NearestAlarm(master, today, 8 * kHour, date, time));
  EXPECT_EQ(date, today);
  // After the last occurrence there is none.
  EXPECT_FALSE(Task_NearestAlarm(master, Date(2027, 6, 30), 9 * kHour, date, time));
  EXPECT_EQ(date, kNoDate);
}

TEST_F(TaskAlarmsTest, AMultiDayEventHasOneAlarmBeforeItsStart) {
  const int32_t start = Date(2027, 3, 15);
  RAMReference event = NewMaster(kDaily, start, start + 4);
  Set(event, Flag::kWholeDaysOnly, true);
  Task_SetIntegerField(event, uint32_t(IntegerTaskField::kAlarmMode), 6);
  int32_t date = 0;
  uint32_t time = 0;
  ASSERT_TRUE(Task_NearestAlarm(event, start - 3, 0, date, time));
  EXPECT_EQ(date, start - 1);
  EXPECT_EQ(time, 12 * kHour);
  EXPECT_FALSE(Task_NearestAlarm(event, start - 1, 12 * kHour, date, time));
  EXPECT_FALSE(Task_NearestAlarm(event, start + 1, 0, date, time));
  // Without an alarm mode there is none at all.
  RAMReference quiet = NewTask(start);
  EXPECT_FALSE(Task_NearestAlarm(quiet, start - 3, 0, date, time));
}

TEST_F(TaskAlarmsTest, SettingTheAlarmModeTellsTheDatebook) {
  RAMReference task = NewTask(Date(2027, 3, 15));
  Task_SetAlarmMode(task, 4);
  EXPECT_EQ(datebook.notices,
            (std::vector<Notice>{{"ItemChanged", task.Value()}, {"UpdateTimedActions", 0}}));
}

TEST_F(TaskAlarmsTest, TheTimedActionGoesToWhatTheSeriesHoldsThatActs) {
  // Editor viewables and attachments are the master's for an occurrence;
  // only what has a timed action is sent one.
  RAMReference master = NewMaster(kWeekly, Date(2027, 1, 6), Date(2027, 6, 30));
  const auto newList = [] { return RAMReference(uint32_t(ClassMethod(kObjectListClass, kNewClassOperation, Arguments(0)))); };
  RAMReference viewables = newList(), attachments = newList();
  for (RAMReference list : {viewables, attachments}) {
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(Object_NewNear(kActingThingClass, cluster, 0).Value()));
    ObjectMethod(list.Value(), kAddLastOperation, Arguments(NewThing(0).Value()));
  }
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kEditorViewables), viewables, false);
  Task_SetMasterOrSelfField(master, uint32_t(TaskField::kAttachments), attachments, false);
  RAMReference exception = NewOccurrence(master, Date(2027, 1, 13), true);
  ObjectMethod(exception.Value(), operation_TimedAction);
  EXPECT_EQ(gActed, 2u);
  EXPECT_TRUE(Task_HasAttachments(exception));
  EXPECT_TRUE(Task_HasEditorViewables(exception));
  EXPECT_FALSE(Task_HasAttachments(NewTask(Date(2027, 1, 6))));
}

}  // namespace
