// The datebook's timed actions, to-do roll-over and purging.
//
// One timed event is pending for the datebook while any scheduled task has
// an alarm or a timed action ahead: actionTasks holds the tasks that have an
// alarm mode, attachments or editor viewables; the event is armed for the
// earliest next action among them (the first of equal moments), and when it
// comes every action due since its moment fires together.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The rule trigger that rings task alarms: each due task is posted on it.
extern RAMReference iTaskAlarmTrigger;

// Kinds of a task's next action.
inline constexpr uint32_t kNoAction = 0;
inline constexpr uint32_t kAlarmAction = 1;
inline constexpr uint32_t kTimedAction = 2;
inline constexpr uint32_t kAlarmAndTimedAction = 3;

struct NextAction {
  uint32_t kind;
  int32_t date;
  uint32_t time;
};

// The next thing the task does after (date, time).
NextAction NextActionDateTime(RAMReference self, RAMReference task, int32_t date, uint32_t time);
void Datebook_UpdateTimedActions(RAMReference self);
void Datebook_TimedAction(RAMReference self);
// Sets the clock's offset: when the pending event's moment has passed, what
// is due from it fires first; then the event is armed again.
void Datebook_Notice(RAMReference self, RAMReference observed, bool destroyed);
void Datebook_Reinitialize(RAMReference self);
// Every unchecked to-do dated up to today whose limit is today or later is
// dated today.
void Datebook_UpdateToDos(RAMReference self);

// Texts of the purge prompt, for one suggestion and for more.
extern RAMReference iDatebookPurgeSingular;
extern RAMReference iDatebookPurgePlural;

// Not the open item while its appointment scene is shown, nor one marked
// dontPurge, one that cannot be deleted, or one in ROM.
bool Datebook_TaskIsPurgeable(RAMReference task);
// A master whose stop date is before the date; a checked to-do; an
// unchecked to-do whose limit is before the date; any other single item.
bool Datebook_EndsBefore(RAMReference task, int32_t date);
// Offers (AddSuggestion to the window) each item of the series or of the
// single items that starts on or before the date, ends before it, can be
// purged and whose destruction frees memory towards the goal.
void Datebook_FindOldTasks(RAMReference self, RAMReference window, RAMReference goal, int32_t date, bool series);
// The single items first, then the series.
void Datebook_SearchForSuggestionsByDate(RAMReference self, RAMReference window, RAMReference goal, int32_t date);
// A copy of the singular text for exactly one suggestion, else of the
// plural one.
RAMReference Datebook_PurgePrompt(RAMReference self, RAMReference suggestions);
// The built-in items that can be purged are destroyed, the series first,
// each list from its end.
void Datebook_DestroySystemStorageContents(RAMReference self);
