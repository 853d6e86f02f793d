/*
 * Ties each failsafe semaphore to the actor that gained it, so that a dying actor's semaphores can
 * be found and released. Init enters the semaphore in a global list and Finalize takes it out;
 * Access and Release wrap the inherited operations and keep the holder field in step with them.
 * ReleaseFailsafe walks that list and compares holders. The routine tables at the end make these
 * functions reachable by code number and by name.
 */
#include "Underpinnings/Kernel/Semaphore/FailsafeSemaphore.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

using namespace list_support;
using SystemRoutineCode::SemaphoreCode;

// Nil until the first Init or ReinitializeClass.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFailsafeSemaphores;

namespace {

// The block is located afresh at each use, so no pointer into it is held across an inherited call
// or a switch of actors.
FailsafeSemaphoreFields FieldsOf(RAMReference self) { return FailsafeSemaphoreFields(Locator::Of(self).BlockPointer()); }
void SetHolder(RAMReference self, RAMReference actor) { FieldsOf(self).SetHolder(actor); }

}  // namespace

RAMReference FailsafeSemaphore_Actor(RAMReference self) { return FieldsOf(self).Holder(); }

void FailsafeSemaphore_Access(RAMReference self) {
  InheritedObjectMethod(kFailsafeSemaphoreClass, self.Value(), kAccessOperation);
  // Set only once the inherited access has returned: that call may wait, and until it returns the
  // semaphore can still belong to another actor.
  SetHolder(self, currentActor);
}

RAMReference FailsafeSemaphore_Release(RAMReference self) {
  // Cleared before the release and the RunNext: an actor that runs then may gain the semaphore and
  // record itself, and a later clear would wipe out that new holder.
  SetHolder(self, nilObject);
  RAMReference woken(uint32_t(InheritedObjectMethod(kFailsafeSemaphoreClass, self.Value(), kReleaseOperation)));
  RunNext();
  return woken;
}

void FailsafeSemaphore_Init(RAMReference self, ArgumentWord parameters) {
  InheritedObjectMethod(kFailsafeSemaphoreClass, self.Value(), kSemaphoreInitOperation, Arguments(parameters));
  // Covers a semaphore initialised before the class was: the list is made on demand.
  if (iFailsafeSemaphores.IsNil()) FailsafeSemaphore_ReinitializeClass();
  Send(iFailsafeSemaphores, kAddLastOperation, Arguments(self.Value()));
}

void FailsafeSemaphore_Finalize(RAMReference self) {
  // Off the list before the inherited finalize, so ReleaseFailsafe can't reach a semaphore that is
  // being torn down.
  if (!iFailsafeSemaphores.IsNil()) Send(iFailsafeSemaphores, kRemoveOperation, Arguments(self.Value()));
  InheritedObjectMethod(kFailsafeSemaphoreClass, self.Value(), kSemaphoreFinalizeOperation);
}

// The new list starts empty and takes over nothing from the old one: semaphores entered earlier
// are no longer found by ReleaseFailsafe.
void FailsafeSemaphore_ReinitializeClass() { iFailsafeSemaphores = ObjectList_NewNonOwningList(); }

void FailsafeSemaphore_ReleaseFailsafe(RAMReference actor) {
  // A nil actor must stop here: a free semaphore's holder is nil too, so it would match and be
  // released once more.
  if (iFailsafeSemaphores.IsNil() || actor.IsNil()) return;
  // Indexes are 1-based and run downwards: three entries give 3, 2, 1, and an empty list gives no
  // pass.
  for (uint32_t index = CountOf(iFailsafeSemaphores); index >= 1; --index) {
    RAMReference semaphore = AtOf(iFailsafeSemaphores, index);
    if (semaphore.IsNil() || FailsafeSemaphore_Actor(semaphore) != actor) continue;
    SetHolder(semaphore, nilObject);
    // Called directly rather than through the release operation, which would lead to
    // FailsafeSemaphore_Release and its RunNext.
    Semaphore_Release(semaphore);
  }
}

namespace {

// Adapters from the dispatcher's argument words; routines without a result answer 0. The numbers
// must agree with those in kRoutineNames.
const Routine kRoutines[] = {
    {SemaphoreCode(30),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FailsafeSemaphore_Release(Ref(s)).Value(); }},
    {SemaphoreCode(31),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FailsafeSemaphore_Access(Ref(s));
       return 0;
     }},
    {SemaphoreCode(32),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FailsafeSemaphore_Finalize(Ref(s));
       return 0;
     }},
    {SemaphoreCode(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FailsafeSemaphore_Init(Ref(s), a.words[0]);
       return 0;
     }},
    {SemaphoreCode(34),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       FailsafeSemaphore_ReinitializeClass();
       return 0;
     }},
    {SemaphoreCode(35),  // a class operation: the class word, then the actor
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       FailsafeSemaphore_ReleaseFailsafe(Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"FailsafeSemaphore_Release", SystemRoutineCode::SemaphoreCode(30)},
    {"FailsafeSemaphore_Access", SystemRoutineCode::SemaphoreCode(31)},
    {"FailsafeSemaphore_Finalize", SystemRoutineCode::SemaphoreCode(32)},
    {"FailsafeSemaphore_Init", SystemRoutineCode::SemaphoreCode(33)},
    {"FailsafeSemaphore_ReinitializeClass", SystemRoutineCode::SemaphoreCode(34)},
    {"FailsafeSemaphore_ReleaseFailsafe", SystemRoutineCode::SemaphoreCode(35)},
};

void InstallFailsafeSemaphoreRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
