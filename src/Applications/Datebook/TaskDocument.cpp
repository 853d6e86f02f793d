/*
 * Makes tasks by copying others and sees to it that a copy does not pass for its source.
 * Task_NewTask leans on Task_ConvertToStandalone when its prototype is part of another task's
 * series. Task_CopyIntoSystem copies the series as well: the new master has its requester and
 * number before the walk over the exceptions hands them on, and copies are scheduled once they are
 * linked.
 */
#include "Applications/Datebook/TaskDocument.h"

#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDatebook.h"
#include "Applications/Datebook/TaskDates.h"
#include "Applications/Datebook/TaskOwner.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

using namespace task_fields;

RAMReference Task_NewTask(RAMReference prototype, RAMReference near, int32_t date) {
  // Both are read from the prototype, because Task_ConvertToStandalone clears the copy's repeat
  // mode.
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
  // The checkbox or the repeat rule comes off before the date moves and goes back on after it, so
  // that the limit or stop date is worked out from the new date. A to-do that also has a rule
  // takes the checkbox branch both times.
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
  // Done while the task is still linked to its master and has its old status.
  if (StartDate(task) == kNoDate) Task_SetIndexedDate(task, Task_IndexedDate(task, kOriginalDate), kDate);
  // Kept before the link is cleared, since the loop below reads the master's fields.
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

namespace {

struct CopyExceptionsParams {
  RAMReference newMaster;
  RAMReference skip;  // the task being copied, which stands for itself
};

uint32_t CopyExceptionNearNewMaster(RAMReference exception, void* data) {
  const auto& params = *static_cast<const CopyExceptionsParams*>(data);
  if (exception == params.skip) return 0;
  const RAMReference copy = Object_CopyNear(exception, params.newMaster);
  SetMaster(copy, params.newMaster);
  // The new master must have its final requester and number before the walk starts.
  SetRequesterField(copy, RequesterField(params.newMaster));
  SetAppointmentID(copy, AppointmentID(params.newMaster));
  task_datebook::ScheduleTask(copy);
  return 0;
}

}  // namespace

RAMReference Task_CopyIntoSystem(RAMReference task) {
  const RAMReference copy = Object_CopyDeletableNear(task, systemCluster);
  Task_ResetRequesterAndID(copy);
  // Noted for the end: the global moves to the copy only when that is scheduled and complete.
  const bool wasCurrent = !iCurrentTask.IsNil() && iCurrentTask == task;
  const uint32_t status = RepeatStatus(copy);
  if (status == kRepeatMaster) {
    CopyExceptionsParams params{copy, nilObject};
    task_datebook::EachException(task, CopyExceptionNearNewMaster, &params);
  } else if (status >= kRepeatInstance && Task_Exists(Master(task))) {
    const RAMReference oldMaster = Master(task);
    const RAMReference masterCopy = Object_CopyDeletableNear(oldMaster, systemCluster);
    SetRequesterField(masterCopy, RequesterField(copy));
    SetAppointmentID(masterCopy, AppointmentID(copy));
    SetMaster(copy, masterCopy);
    task_datebook::ScheduleTask(masterCopy);
    // The source is skipped because its copy is in the new series already.
    CopyExceptionsParams params{masterCopy, task};
    task_datebook::EachException(oldMaster, CopyExceptionNearNewMaster, &params);
  }
  // Unlocked once it is linked to its own series, so that the source's
  // series keeps its lock.
  Task_SetLocked(copy, false);
  task_datebook::ScheduleTask(copy);
  if (wasCurrent) {
    iCurrentTask = copy;
    TaskRedrawNameBar();
  }
  return copy;
}
