// A task's alarm: its lead time by mode, the arithmetic from an
// occurrence's date and time to the alarm moment and back, the search for
// the next alarm after a moment, and the task's timed action.
//
// Alarm times run from 0 to kDayInMillisecs inclusive: kDayInMillisecs on
// a date is the midnight at its end.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

struct AlarmOffset {
  int32_t days;
  uint32_t milliseconds;
};
struct AlarmMoment {
  int32_t date;
  uint32_t time;
};

// Modes 2-5: 5, 15, 30, 60 minutes; 6 one day; 7 one week; else none.
AlarmOffset AlarmOffsetForMode(uint32_t mode);
// The anchor time: the start time of a timed item; else 12:00 when the
// offset has days, midnight when not.
uint32_t AlarmAnchorTime(bool hasSpecificTime, uint32_t startTime, AlarmOffset offset);
// The alarm of an occurrence on the day, with the anchor time.
AlarmMoment AlarmDateTimeCommon(int32_t day, uint32_t anchor, AlarmOffset offset);
// The day of the occurrence whose alarm is on the alarm day.
int32_t TaskDateFromAlarmDate(int32_t alarmDay, uint32_t anchor, AlarmOffset offset);

// The first alarm strictly after (date, time); false with alarmDate
// kNoDate when there is none.
bool Task_NearestAlarm(RAMReference task, int32_t date, uint32_t time, int32_t& alarmDate, uint32_t& alarmTime);
void Task_SetAlarmMode(RAMReference task, uint32_t mode);
// The occurrence date whose alarm went off today.
int32_t Task_AlarmOccurrenceDate(RAMReference task, int32_t today);
// TimedAction sent to each editor viewable and then each attachment that
// has a timed action.
void Task_TimedAction(RAMReference task);
