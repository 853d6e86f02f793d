/*
 * Passes a task's notices and questions on to the object bound to iDatebook. Each wrapper goes
 * through Ask, which checks the binding on every call and returns the wrapper's fallback when
 * there is no datebook, so callers need no test of their own.
 */
#include "Applications/Datebook/TaskDatebook.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace task_datebook {
namespace {

// A reference that is not nil can still name an object that no longer exists, so both are checked.
bool Bound() { return !iDatebook.IsNil() && Object_HasObject(iDatebook.Value()); }

template <typename... Values>
uint32_t Ask(OperationNumber operation, uint32_t otherwise, Values... values) {
  if (!Bound()) return otherwise;
  return uint32_t(ObjectMethod(iDatebook.Value(), operation, Arguments(values...)));
}

}  // namespace

void ItemChanged(RAMReference task) { Ask(operation_ItemChanged, 0, task.Value()); }
void UpdateTimedActions() { Ask(operation_UpdateTimedActions, 0); }
uint32_t EachException(RAMReference master, EachExceptionFunction function, void* data) {
  return Ask(operation_EachException, 0, master.Value(), reinterpret_cast<void*>(function), data);
}
int32_t NearestInstanceDate(RAMReference master, int32_t date, int32_t direction) {
  // The fallback is one above that of MaxDate, so it cannot be mistaken for a date in the range.
  // Dates and the direction travel as unsigned words and the answer is cast back, which keeps
  // negative values intact.
  return int32_t(Ask(operation_NearestInstanceDate, uint32_t(0x7FFFFFFF), master.Value(), uint32_t(date), uint32_t(direction)));
}
void ScheduleTask(RAMReference task) { Ask(operation_ScheduleTask, 0, task.Value()); }
bool IsScheduled(RAMReference task) { return Ask(operation_IsScheduled, 0, task.Value()) != 0; }
void CancelTask(RAMReference task) { Ask(operation_CancelTask, 0, task.Value()); }
void SetTaskException(RAMReference task, bool exceptional) {
  Ask(operation_SetTaskException, 0, task.Value(), uint32_t(exceptional));
}
uint32_t ChangeSeed() { return Ask(operation_ChangeSeed, 0); }
void SetChangeSeed(uint32_t seed) { Ask(operation_SetChangeSeed, 0, seed); }
int32_t MinDate() { return int32_t(Ask(operation_MinDate, uint32_t(INT32_MIN))); }
int32_t MaxDate() { return int32_t(Ask(operation_MaxDate, uint32_t(0x7FFFFFFE))); }
void ForgetTask(RAMReference task) { Ask(operation_ForgetTask, 0, task.Value()); }

}  // namespace task_datebook
