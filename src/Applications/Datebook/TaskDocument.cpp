#include "Applications/Datebook/TaskDocument.h"

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"

using namespace task_fields;

RAMReference Task_NewTask(RAMReference prototype, RAMReference near, int32_t date) {
  const bool toDo = Get(prototype, Flag::kHasCheckbox);
  const uint32_t mode = Task_RepeatMode(prototype);
  const RAMReference task = Object_CopyDeletableNear(prototype, near);
  if (RepeatStatus(task) >= kRepeatInstance) {
    Task_ConvertToStandalone(task);
  } else {
    Task_ResetRequesterAndID(task);
    Task_SetLocked(task, false);
  }
  if (date == StartDate(prototype)) return task;
  if (toDo)
    Task_SetHasCheckbox(task, false);
  else if (mode != 0)
    Task_SetRepeatMode(task, 0);
  if (date == kNoDate) date = LocalDate();
  Task_SetIndexedDate(task, date, kDate);
  if (toDo) {
    Task_SetHasCheckbox(task, true);
    Task_SetChecked(task, false);
  } else if (mode != 0) {
    Task_SetRepeatMode(task, mode);
  }
  return task;
}

void Task_ConvertToStandalone(RAMReference task) {
  Task_ResetRequesterAndID(task);
  Task_SetLocked(task, false);
  if (StartDate(task) == kNoDate) Task_SetIndexedDate(task, Task_IndexedDate(task, kOriginalDate), kDate);
  const RAMReference master = Master(task);
  SetStopDate(task, kNoDate);
  SetRepeatModeField(task, 0);
  SetMaster(task, nilObject);
  Task_SetRepeatStatus(task, kRepeatNone);
  if (!Task_Exists(master)) return;
  // The task now holds its own: copies of what the series held.
  for (uint32_t field = 0; field < 3; ++field) {
    const RAMReference held = Task_GetMasterOrSelfField(master, field);
    if (Task_Exists(held)) Task_SetMasterOrSelfField(task, field, held, true);
  }
}
