/*
 * Turns a task's alarm mode into the date and time of its next alarm, and an alarm's day back into
 * the day of the occurrence it announces. Both directions start from the same offset and anchor
 * time, so a change to either must suit both. Changing the mode goes through the whole series and
 * then has the datebook update its timed actions. When the alarm acts, the work is passed to the
 * elements of the task's lists.
 */
#include "Applications/Datebook/TaskAlarms.h"

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"

using namespace task_fields;

namespace {

constexpr uint32_t kNoon = 43200000;

AlarmOffset TaskOffset(RAMReference task) { return AlarmOffsetForMode(AlarmMode(task)); }

uint32_t TaskAnchor(RAMReference task, AlarmOffset offset) {
  return AlarmAnchorTime(Get(task, Flag::kHasSpecificTime), Task_IndexedTime(task, 1), offset);
}

bool Later(AlarmMoment moment, int32_t date, uint32_t time) {
  return CompareDateTime(moment.date, moment.time, date, time) == 1;
}

// The count is read once, before any element acts; positions start at 1.
void ActOn(RAMReference list) {
  if (!Task_Exists(list)) return;
  const uint32_t count = list_calls::Count(list);
  for (uint32_t position = 1; position <= count; ++position) {
    const RAMReference element = list_calls::At(list, position);
    if (Task_Exists(element) && Object_Implements(element, HasTimedAction_))
      ObjectMethod(element.Value(), operation_TimedAction);
  }
}

}  // namespace

// Mode 0 gets a zero offset like any unlisted mode, so callers must test for "no alarm"
// themselves, as Task_NearestAlarm does.
AlarmOffset AlarmOffsetForMode(uint32_t mode) {
  switch (mode) {
    case 2:
      return {0, 300000};
    case 3:
      return {0, 900000};
    case 4:
      return {0, 1800000};
    case 5:
      return {0, 3600000};
    case 6:
      return {1, 0};
    case 7:
      return {7, 0};
    default:
      return {0, 0};
  }
}

// Without a specific time, startTime is ignored: day offsets count from noon, the others from
// midnight.
uint32_t AlarmAnchorTime(bool hasSpecificTime, uint32_t startTime, AlarmOffset offset) {
  if (hasSpecificTime) return startTime;
  return offset.days != 0 ? kNoon : 0;
}

AlarmMoment AlarmDateTimeCommon(int32_t day, uint32_t anchor, AlarmOffset offset) {
  if (offset.milliseconds < anchor) return {day - offset.days, anchor - offset.milliseconds};
  // Borrows a day: 00:10 (600000) less 15 minutes (900000) gives 86100000, 23:55 the day before.
  return {day - offset.days - 1, kDayInMillisecs - (offset.milliseconds - anchor)};
}

// The extra day undoes that borrow: for 00:10 and 15 minutes, 600000 < 900000 adds 1.
int32_t TaskDateFromAlarmDate(int32_t alarmDay, uint32_t anchor, AlarmOffset offset) {
  return alarmDay + offset.days + (anchor < offset.milliseconds ? 1 : 0);
}

// On false, alarmDate is kNoDate and alarmTime 0.
bool Task_NearestAlarm(RAMReference task, int32_t date, uint32_t time, int32_t& alarmDate, uint32_t& alarmTime) {
  alarmDate = kNoDate;
  alarmTime = 0;
  if (AlarmMode(task) == 0) return false;
  const AlarmOffset offset = TaskOffset(task);
  const uint32_t anchor = TaskAnchor(task, offset);
  const auto answer = [&](AlarmMoment moment) {
    alarmDate = moment.date;
    alarmTime = moment.time;
    return true;
  };
  // A multi-day event is a repeating master too, but alarms once, from its start date.
  if (RepeatStatus(task) == kRepeatMaster && !Task_IsMultiDay(task)) {
    int64_t candidate = date;
    while (candidate < kNoDate) {
      const int32_t day = task_datebook::NearestInstanceDate(task, int32_t(candidate), 1);
      if (day == kNoDate) return false;
      const AlarmMoment moment = AlarmDateTimeCommon(day, anchor, offset);
      // An occurrence ahead may have its alarm already past. Asked on day 100 at 13:00, a daily
      // untimed item in mode 7 passes over days 100 to 107 and answers day 101 at noon, for day
      // 108.
      if (Later(moment, date, time)) return answer(moment);
      candidate = int64_t(day) + 1;
    }
    return false;
  }
  const int32_t day = Task_IndexedDate(task, Task_IsMultiDay(task) ? kStartDate : kDate);
  if (day == kNoDate) return false;
  const AlarmMoment moment = AlarmDateTimeCommon(day, anchor, offset);
  return Later(moment, date, time) ? answer(moment) : false;
}

void Task_SetAlarmMode(RAMReference task, uint32_t mode) {
  Task_SetIntegerFieldAcrossRepeats(task, uint32_t(IntegerTaskField::kAlarmMode), mode);
  task_datebook::ItemChanged(task);
  task_datebook::UpdateTimedActions();
}

int32_t Task_AlarmOccurrenceDate(RAMReference task, int32_t today) {
  const AlarmOffset offset = TaskOffset(task);
  return TaskDateFromAlarmDate(today, TaskAnchor(task, offset), offset);
}

void Task_TimedAction(RAMReference task) {
  // Instances and exceptions keep these lists on their master, hence the holder.
  ActOn(EditorViewablesField(Task_Holder(task)));
  ActOn(AttachmentsField(Task_Holder(task)));
}
