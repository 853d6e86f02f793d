/*
 * Keeps a day-ordered list of tasks with a date range and a change seed in three word fields. The
 * list does not own its elements, yet it may hold occurrence copies that have to go with it, so
 * TaskList_Clear destroys those itself before the inherited clear. The other functions read or
 * write one field, and the table ties them to the class's operations.
 */
#include "Applications/Datebook/TaskList.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/TaskDates.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#define TAVEL_GENERATED_HEADER "TaskList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr uint32_t StartOffset() { return _TaskList_startDate_fixedOffset_; }
constexpr uint32_t StopOffset() { return _TaskList_stopDate_fixedOffset_; }
constexpr uint32_t SeedOffset() { return _TaskList_changeSeed_fixedOffset_; }

}  // namespace

ClassNumber TaskListClass() { return TaskList_; }

RAMReference TaskList_NewNear(RAMReference near) {
  const RAMReference list = Object_NewNear(TaskList_, near, 0);
  // Without this, tasks that belong elsewhere could be destroyed along with the list.
  ObjectList_SetOwnsElements(list, false);
  return list;
}

// An index other than kStopDate reads the start date; none is refused. The setter chooses in the
// same way.
int32_t TaskList_IndexedDate(RAMReference self, uint32_t index) {
  return int32_t(ReadWordField(self, index == kStopDate ? StopOffset() : StartOffset()));
}
void TaskList_SetIndexedDate(RAMReference self, int32_t date, uint32_t index) {
  WriteWordField(self, index == kStopDate ? StopOffset() : StartOffset(), uint32_t(date));
}
uint32_t TaskList_ChangeSeed(RAMReference self) { return ReadWordField(self, SeedOffset()); }

void TaskList_Clear(RAMReference self) {
  // Runs from the end, so that a removal does not shift the elements still to be visited.
  for (uint32_t i = list_calls::Count(self); i >= 1; --i) {
    // Destroying a task may take other elements out of the list too. If the count falls from 5 to
    // 3 at i = 5, then i = 4 is skipped and the walk goes on at 3.
    if (i > list_calls::Count(self)) continue;
    const RAMReference task = ObjectList_At(self, i);
    if (!Task_IsOccurrenceCopy(task)) continue;
    // Removed before it is destroyed, so that the list does not hold a reference to a dead object.
    list_calls::RemoveAt(self, i);
    Object_Destroy(task);
  }
  // Takes out the remaining elements, which live on outside the list.
  InheritedObjectMethod(TaskList_, self.Value(), kClearOperation);
}

namespace {

using namespace native_routine_table;

// The task list's code words: 39300 on.
constexpr CodeWord TaskListCode(uint32_t slot) { return SystemCode(39300) + slot; }
// Gives a void call an answer of 0 through the comma operator.
ArgumentWord Done() { return 0; }

using datebook_methods::NamedMethod;
constexpr NamedMethod kOperations[] = {
    {operation_IndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(TaskList_IndexedDate(Ref(s), W(a.words[0]))); },
     "TaskList_IndexedDate"},
    {operation_SetIndexedDate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TaskList_SetIndexedDate(Ref(s), int32_t(W(a.words[0])), W(a.words[1])), Done();
     },
     "TaskList_SetIndexedDate"},
    // CompareItems(index1, index2, item1, item2) -> signed 16.
    {kCompareItemsOperation,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // Narrowed to 16 bits with nothing above them: -1 goes back as 0xFFFF.
       return ArgumentWord(uint16_t(int16_t(Task_CompareInSchedule(Ref(a.words[2]), Ref(a.words[3])))));
     },
     "TaskList_CompareItems"},
    {kClearOperation, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskList_Clear(Ref(s)), Done(); },
     "TaskList_Clear"},
    {operation_MakeValid,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The inherited repair comes first; the seed written after it then makes the list count as
       // stale whatever the repair found.
       InheritedObjectMethod(TaskList_, s, operation_MakeValid);
       return WriteWordField(Ref(s), SeedOffset(), kStaleTaskListSeed), Done();
     },
     "TaskList_MakeValid"},
    {operation_ChangeSeed, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TaskList_ChangeSeed(Ref(s)); },
     "TaskList_ChangeSeed"},
    {operation_SetChangeSeed,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return WriteWordField(Ref(s), SeedOffset(), W(a.words[0])), Done(); },
     "TaskList_SetChangeSeed"},
};

}  // namespace

std::span<const SystemMethod> TaskListOperations() {
  // Static, so that the span stays valid after the return.
  static constexpr auto entries = datebook_methods::Entries(kOperations, TaskListCode(0));
  return entries;
}

void InstallTaskListRoutines() {
  datebook_methods::Register(kOperations, TaskListCode(0));
}
