#include "Underpinnings/Kernel/Semaphore/Semaphore.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ListWordBytes.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

using namespace list_support;
using SystemRoutineCode::SemaphoreCode;

namespace {

Address FieldsOf(RAMReference self) { return Locator::Of(self).BlockPointer(); }

// Where the actor waits in the list (1 for the first), 0 when it does not.
uint32_t PlaceOf(RAMReference self, RAMReference actor) { return ObjectList_FindAfter(self, actor, 0); }
// By index: Semaphore's own Remove is not the list's.
void TakeOffList(RAMReference self, uint32_t index) { Send(self, kRemoveAtOperation, Arguments(index)); }

// The waiting list's two edits of every hand-off are chains of sends to the
// list: First (At 1) and RemoveAt (ReplaceElementsAt) wake the first
// waiter, AddLast (AddElementLast, AddElementAt, ReplaceElementsAt) appends
// the actor that waits; At and ReplaceElementsAt ask for Count. While they
// reach the list's own routines (KnownSends.h), the routines that do the
// work run directly, and one count serves each edit: nothing between its
// reading and the edit changes the list.
using namespace SystemRoutineCode;
constexpr KnownSend kWakeSends[] = {
    {kFirstOperation, HasIndexingCode(9)},
    {kAtOperationNumber, ObjectListCode(0)},
    {kRemoveAtOperation, FixedListCode(16)},
    {kReplaceElementsAtOperation, FixedListCode(23)},
    {kCountOperation, FixedListCode(0)},
};
constexpr KnownSend kAppendSends[] = {
    {kAddLastOperation, ObjectListCode(3)},
    {kCountOperation, FixedListCode(0)},
    {kAddElementLastOperation, FixedListCode(10)},
    {kAddElementAtOperation, FixedListCode(13)},
    {kReplaceElementsAtOperation, FixedListCode(23)},
};
constinit KnownSends gKnownWakeSends{kWakeSends};
constinit KnownSends gKnownAppendSends{kAppendSends};

// Takes the first waiter off the list: nil when there is none.
RAMReference TakeFirstOffList(RAMReference self) {
  if (!gKnownWakeSends.Hold(self)) {
    RAMReference waiter = SendForObject(self, kFirstOperation);
    if (!waiter.IsNil()) TakeOffList(self, 1);
    return waiter;
  }
  const uint32_t count = FixedList_Count(self);
  RAMReference waiter = ObjectList_AtWithin(self, 1, count);
  if (!waiter.IsNil()) FixedList_ReplaceElementsAtWithin(self, 1, 1, 0, nullptr, count);
  return waiter;
}

void AppendToList(RAMReference self, RAMReference actor) {
  if (!gKnownAppendSends.Hold(self)) {
    Send(self, kAddLastOperation, Arguments(actor.Value()));
    return;
  }
  const ListWordBytes element = ListWordBytesOf(actor.Value());
  const uint32_t count = FixedList_Count(self);
  FixedList_ReplaceElementsAtWithin(self, count + 1, 0, 1, element.data(), count);
}

// Makes the waiter ready; WaitForSemaphore(nil) also clears its waitingFor.
RAMReference Wake(RAMReference self) {
  RAMReference waiter = TakeFirstOffList(self);
  if (waiter.IsNil()) return nilObject;
  ObjectMethod(waiter.Value(), kWaitForSemaphoreOperation, Arguments(0));
  return waiter;
}

// Run-soon work held back: it could release the semaphore or fail the actor
// between its joining the list and its waiting, and the wake-up would be
// lost (made ready, then taken out of the ready list as it waits).
class RunSoonHeld {
 public:
  RunSoonHeld() : saved_(runSoonDisabled) { runSoonDisabled = 1; }
  ~RunSoonHeld() { runSoonDisabled = saved_; }
  RunSoonHeld(const RunSoonHeld&) = delete;
  RunSoonHeld& operator=(const RunSoonHeld&) = delete;

 private:
  uint8_t saved_;
};

// Count minus 1; below 0 the running actor waits. Answers the count left.
int32_t TakeOne(RAMReference self) {
  const int32_t count = Semaphore_ReleaseCount(self) - 1;
  if (count >= 0) {
    Semaphore_SetReleaseCount(self, count);
    return count;
  }
  if (currentActor.IsNil()) {
    // Nobody to wait: the host or the boot cannot block. The access is
    // given back rather than leaving a waiter no one can wake.
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "Access of semaphore 0x%08X with no actor to wait", self.Value());
    return count;
  }
  const RAMReference actor = currentActor;
  {
    // One step: the count, the place in the list and the waiting status.
    // The list grows first, so that a failure to grow changes nothing.
    RunSoonHeld held;
    AppendToList(self, actor);
    Semaphore_SetReleaseCount(self, count);
    Actor_BeginWaitFor(actor, self);
  }
  // A release that came meanwhile has made it ready again: the scheduler
  // then lets it go on.
  SendToScheduler(kSchedulerRemoveOperation, actor.Value());
  return count;
}

}  // namespace

int32_t Semaphore_ReleaseCount(RAMReference self) {
  return SemaphoreFields(FieldsOf(self)).ReleaseCount();
}

void Semaphore_SetReleaseCount(RAMReference self, int32_t count) {
  SemaphoreFields(FieldsOf(self)).SetReleaseCount(count);
}

RAMReference Semaphore_Release(RAMReference self) {
  const int32_t count = Semaphore_ReleaseCount(self) + 1;
  Semaphore_SetReleaseCount(self, count);
  return count <= 0 ? Wake(self) : nilObject;
}

void Semaphore_Access(RAMReference self) { TakeOne(self); }

void Semaphore_Remove(RAMReference self, RAMReference actor) {
  const uint32_t index = PlaceOf(self, actor);
  if (index == 0) return;
  TakeOffList(self, index);
  Semaphore_SetReleaseCount(self, Semaphore_ReleaseCount(self) + 1);
}

bool Semaphore_Accessed(RAMReference self) { return Semaphore_ReleaseCount(self) <= 0; }

RAMReference Semaphore_ReleaseComplete(RAMReference self) {
  // A waiter that is not waiting yet is released like any other: skipping
  // it would leave it to wait for a release that has already come.
  return Semaphore_Release(self);
}

void Semaphore_AccessAll(RAMReference self) {
  if (TakeOne(self) > 0) Semaphore_SetReleaseCount(self, 0);
}

void Semaphore_ReleaseAll(RAMReference self) {
  while (Semaphore_ReleaseCount(self) < 0) Semaphore_Release(self);
}

void Semaphore_Finalize(RAMReference self) {
  Semaphore_ReleaseAll(self);
  Semaphore_ForgetPending(self);
  InheritedObjectMethod(kSemaphoreClass, self.Value(), kSemaphoreFinalizeOperation);
}

void Semaphore_Copying(RAMReference self) {
  Semaphore_SetReleaseCount(self, 1);
  InheritedObjectMethod(kSemaphoreClass, self.Value(), kSemaphoreCopyingOperation);
}

void Semaphore_Init(RAMReference self, const int32_t* initialCount) {
  Semaphore_SetReleaseCount(self, initialCount != nullptr ? *initialCount : 1);
  // The count is no record of the list's: the list starts empty.
  InheritedObjectMethod(kSemaphoreClass, self.Value(), kSemaphoreInitOperation, Arguments(0));
}

RAMReference NewSemaphore(int32_t initialCount) {
  return RAMReference(uint32_t(ClassMethod(kSemaphoreClass, kNewClassOperation, Arguments(&initialCount))));
}

bool IsSemaphore(RAMReference object) {
  if (!IsUsableReference(object) || Locator::Of(object).Kind() != Locator::kFastDispatchedRAM) return false;
  return Object_Implements(object, kSemaphoreClass);
}

// --- routines -------------------------------------------------------------------------------

namespace {

// Init's and Copying's parameter words: a host pointer, or none.
const int32_t* CountRecord(ArgumentWord word) {
  if (word == 0 || IsNoInitParameters(word)) return nullptr;
  return reinterpret_cast<const int32_t*>(word);
}

const Routine kRoutines[] = {
    {SemaphoreCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Semaphore_Release(Ref(s)).Value(); }},
    {SemaphoreCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Semaphore_Access(Ref(s));
       return 0;
     }},
    {SemaphoreCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Semaphore_Remove(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SemaphoreCode(3), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Semaphore_Accessed(Ref(s)) ? 1 : 0; }},
    {SemaphoreCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Semaphore_ReleaseComplete(Ref(s)).Value(); }},
    {SemaphoreCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Semaphore_AccessAll(Ref(s));
       return 0;
     }},
    {SemaphoreCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Semaphore_ReleaseAll(Ref(s));
       return 0;
     }},
    {SemaphoreCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Semaphore_Finalize(Ref(s));
       return 0;
     }},
    {SemaphoreCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Semaphore_Copying(Ref(s));
       return 0;
     }},
    {SemaphoreCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Semaphore_Init(Ref(s), CountRecord(a.words[0]));
       return 0;
     }},
    {SemaphoreCode(10), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Semaphore_CheckPendingSemaphore().Value(); }},
    {SemaphoreCode(11),
     [](ArgumentWord semaphore, A, uint32_t) -> ArgumentWord {
       Semaphore_ReleaseSoon(Ref(semaphore));
       return 0;
     }},
    {SemaphoreCode(12),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return Semaphore_SomethingMadeRunableByInterrupt() ? 1 : 0; }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Semaphore_Release", SystemRoutineCode::SemaphoreCode(0)},
    {"Semaphore_Access", SystemRoutineCode::SemaphoreCode(1)},
    {"Semaphore_Remove", SystemRoutineCode::SemaphoreCode(2)},
    {"Semaphore_Accessed", SystemRoutineCode::SemaphoreCode(3)},
    {"Semaphore_ReleaseComplete", SystemRoutineCode::SemaphoreCode(4)},
    {"Semaphore_AccessAll", SystemRoutineCode::SemaphoreCode(5)},
    {"Semaphore_ReleaseAll", SystemRoutineCode::SemaphoreCode(6)},
    {"Semaphore_Finalize", SystemRoutineCode::SemaphoreCode(7)},
    {"Semaphore_Copying", SystemRoutineCode::SemaphoreCode(8)},
    {"Semaphore_Init", SystemRoutineCode::SemaphoreCode(9)},
    {"Semaphore_CheckPendingSemaphore", SystemRoutineCode::SemaphoreCode(10)},
    {"Semaphore_ReleaseSoon", SystemRoutineCode::SemaphoreCode(11)},
    {"Semaphore_RunSoon", SystemRoutineCode::kSemaphore_RunSoon},
    {"Semaphore_CheckPendingRun", SystemRoutineCode::kSemaphore_CheckPendingRun},
    {"Semaphore_SomethingMadeRunableByInterrupt", SystemRoutineCode::SemaphoreCode(12)},
    {"Semaphore_RunningSoon", SystemRoutineCode::kSemaphore_RunningSoon},
};

void InstallSemaphoreRoutines() {
  RegisterSystemRoutines(kRoutines);
  InstallTimeoutSemaphoreRoutines();
  InstallFailsafeSemaphoreRoutines();
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
