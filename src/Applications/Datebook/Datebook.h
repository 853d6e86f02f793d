// Class Datebook (415): the one datebook (iDatebook). Scheduled single
// items and exceptions are in solitaryTasks, ordered by date; scheduled
// masters in repeatTasks, ordered by start date. Instances are never in
// either: Tasks and UniqueTasks make them, as copies of their masters, into
// the task list they fill. changeSeed counts the scheduling changes; a task
// list filled at the current seed is up to date.
//
// The timed actions, the to-do roll-over and purging are DatebookTimedActions.
#pragma once

#include <cstdint>
#include <span>

#include "Applications/Datebook/TaskDatebook.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr uint32_t kDatebookFixedWords = 12;
// The range of a list that covers the whole datebook.
inline constexpr int32_t kWholeDatebookFrom = INT32_MIN;

// The substitute holiday made on the Monday after a holiday that falls on
// a Sunday (a prototype task; nil when there is none).
extern RAMReference iAlternativeHolidayTask;

namespace datebook_fields {
int32_t MinDate(RAMReference self);
void SetMinDate(RAMReference self, int32_t date);
int32_t MaxDate(RAMReference self);
void SetMaxDate(RAMReference self, int32_t date);
uint32_t ChangeSeed(RAMReference self);
void SetChangeSeed(RAMReference self, uint32_t seed);
// The two lists, made near the datebook (not owning their tasks) when
// missing.
RAMReference SolitaryTasks(RAMReference self);
RAMReference RepeatTasks(RAMReference self);
RAMReference ActionTasks(RAMReference self);
RAMReference NextTrigger(RAMReference self);
void SetNextTrigger(RAMReference self, RAMReference event);
RAMReference NextActionTask(RAMReference self);
void SetNextActionTask(RAMReference self, RAMReference task);
}  // namespace datebook_fields

// changeSeed + 1, skipping 0xFFFFFFFF, which marks a stale task list.
void Datebook_BumpChangeSeed(RAMReference self);
bool Datebook_IsScheduled(RAMReference self, RAMReference task);
void Datebook_ScheduleTask(RAMReference self, RAMReference task);
void Datebook_CancelTask(RAMReference self, RAMReference task);
void Datebook_ItemChanged(RAMReference self, RAMReference task);
void Datebook_ForgetTask(RAMReference self, RAMReference task);
void Datebook_SetTaskException(RAMReference self, RAMReference task, bool exceptional);
uint32_t Datebook_EachException(RAMReference self, RAMReference master, EachExceptionFunction function, void* data);
uint32_t Datebook_EachStorageObject(RAMReference self, EachExceptionFunction function, void* data);
// direction > 0 forward up to maxDate, < 0 backward down to minDate, 0 the
// nearer of both (the earlier on equal distance).
int32_t Datebook_NearestInstanceDate(RAMReference self, RAMReference master, int32_t date, int32_t direction);
// The nearest occurrence that no exception replaces, between the date and
// the limit within the series' dates; kNoDate when there is none.
int32_t NearestInstanceDateCommon(RAMReference self, RAMReference master, int32_t date, int32_t limit, bool forward);
// Fills the list (its kStartDate to kStopDate) with every occurrence
// (all), or each single item and one occurrence of each series.
void GetTasksCommon(RAMReference self, RAMReference list, bool all);
RAMReference Datebook_FindMatchingTask(RAMReference self, RAMReference requester, uint32_t appointmentID);
void Datebook_InstallInto(RAMReference self, RAMReference object);
void Datebook_CurrentUserChanged(RAMReference self, RAMReference user);
uint32_t Datebook_StorageObjectsSize(RAMReference self);

std::span<const SystemMethod> DatebookOperations();
void InstallDatebookRoutines();
