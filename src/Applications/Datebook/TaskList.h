// Class TaskList (204): datebook items sorted as a day's schedule (by
// date; on one date the untimed before the timed, timed ones by start time,
// untimed events first and to-dos last; then higher priority, then lower
// appointment number). IndexedDate answers the list's range: stopDate for
// kStopDate, startDate otherwise. Clear destroys the occurrence copies in
// the list before emptying it; MakeValid marks the list stale (change seed
// 0xFFFFFFFF, which the datebook's seed never takes).
//
// The class's own header is not included here: its operations share names
// with the task's.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr uint32_t kTaskListFixedWords = 3;
inline constexpr uint32_t kStaleTaskListSeed = 0xFFFFFFFF;

ClassNumber TaskListClass();
// A new list near the object, not owning its elements.
RAMReference TaskList_NewNear(RAMReference near);
int32_t TaskList_IndexedDate(RAMReference self, uint32_t index);
void TaskList_SetIndexedDate(RAMReference self, int32_t date, uint32_t index);
uint32_t TaskList_ChangeSeed(RAMReference self);
void TaskList_Clear(RAMReference self);

std::span<const SystemMethod> TaskListOperations();
void InstallTaskListRoutines();
