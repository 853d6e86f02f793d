// A task's dates, times and repeat rules.
//
// Dates are signed day numbers, times milliseconds after midnight. The
// date indexes (kDate ... kUserStopDate) are shared with the task views,
// the task lists and the schedule bar. A master's repeat rule is one of ten
// modes anchored on its start date; NearestMatchingDate searches day by day
// for the nearest date of a range that the rule matches, with the clamps
// that let the 31st fall on a month's last day and a fifth weekday on the
// fourth.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kDate = 1;
inline constexpr uint32_t kStartDate = 2;
inline constexpr uint32_t kStopDate = 3;
inline constexpr uint32_t kEndDate = 4;
inline constexpr uint32_t kInstanceDate = 5;
inline constexpr uint32_t kOriginalDate = 6;
inline constexpr uint32_t kFirstViewDate = 7;
inline constexpr uint32_t kLastViewDate = 8;
inline constexpr uint32_t kUserStopDate = 9;

inline constexpr uint32_t kNoRepeat = 0;
inline constexpr uint32_t kDaily = 1;
inline constexpr uint32_t kWeekdays = 2;
inline constexpr uint32_t kTuesdaysAndThursdays = 3;
inline constexpr uint32_t kMondaysWednesdaysFridays = 4;
inline constexpr uint32_t kWeekly = 5;
inline constexpr uint32_t kBiweekly = 6;
inline constexpr uint32_t kMonthlyByDate = 7;
inline constexpr uint32_t kMonthlyByWeekday = 8;
inline constexpr uint32_t kYearlyByDate = 9;
inline constexpr uint32_t kYearlyByWeekday = 10;

// The week of the month of a day: 1-7 week 1, ..., 29-31 week 5.
inline constexpr uint32_t WeekNumFromDayOfMonth(uint32_t day) { return (day - 1) / 7 + 1; }

// The nearest date in [low, high] matching the rule of the mode anchored on
// the anchor date, searching forward from low or backward from high;
// kNoDate when there is none, when low > high, or for a mode outside 1-10.
// The candidates are counted past the bounds without overflowing.
int32_t NearestMatchingDate(uint32_t mode, int32_t low, int32_t high, bool forward, int32_t anchor, bool clamp);
// The same day and month a year later.
int32_t BumpOneYear(int32_t date);

int32_t Task_NearestMatchingTaskDate(RAMReference task, int32_t low, int32_t high, bool forward, int32_t anchor,
                                     bool clamp);
int32_t Task_DefaultStopDate(RAMReference task);
int32_t Task_IndexedDate(RAMReference task, uint32_t index);
void Task_SetIndexedDate(RAMReference task, int32_t date, uint32_t index);
void Task_ChangeMasterDateToMatchInstance(RAMReference master, RAMReference instance);
uint32_t Task_RepeatMode(RAMReference task);
void Task_SetRepeatMode(RAMReference task, uint32_t mode);
uint32_t Task_YearlyRepeatMode(RAMReference task);
void Task_SetYearlyRepeatMode(RAMReference task, uint32_t mode);
void Task_RedefineMaster(RAMReference task);
void Task_MakeLikeMaster(RAMReference task);
// A multi-day event: whole days, repeating daily or on weekdays.
bool Task_IsMultiDay(RAMReference task);

uint32_t Task_IndexedTime(RAMReference task, uint32_t which);
void Task_SetIndexedTime(RAMReference task, uint32_t time, uint32_t which);
void Task_SetHasSpecificTime(RAMReference task, bool hasTime);
bool Task_CrossesMidnight(RAMReference task);
void Task_SetHasCheckbox(RAMReference task, bool hasCheckbox);

// The order of a day's schedule: negative when a comes first. By date
// (a master's start date, else kDate); on one date untimed items before
// timed ones, timed ones by start time, untimed events first and to-dos
// last; then the higher priority, then the lower appointment number.
int32_t Task_CompareInSchedule(RAMReference a, RAMReference b);
// An occurrence copy (an instance) that still exists.
bool Task_IsOccurrenceCopy(RAMReference task);
