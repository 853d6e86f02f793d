/*
 * Adds failure and a deadline to the inherited semaphore access, and registers the routines under
 * their code words and names. A stored exception is the state they share: the failing release sets
 * it, each access checks it on the way in and again on the way out, and clearing sets it back to
 * nil. A plain access waits in the semaphore's list, whereas an access with a deadline polls the
 * count and joins no list while it does, so giving up leaves no place to undo. Once the count is
 * positive it dispatches the ordinary access, which takes the count and makes the exception
 * checks.
 */
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"


#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Kernel/Semaphore/SemaphoreCodeWords.h"

using namespace list_support;
using SystemRoutineCode::SemaphoreCode;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSemaphoreTimeout;

namespace {

TimeoutSemaphoreFields FieldsOf(RAMReference self) { return TimeoutSemaphoreFields(Locator::Of(self).BlockPointer()); }

void RaiseIfFailed(RAMReference self) {
  RAMReference exception = TimeoutSemaphore_Exception(self);
  if (!exception.IsNil()) Fail(exception);
}

// The running actor polls at priority 0 (a positive priority would keep
// lower actors from running while it waits), and gets its own back on
// every way out.
class PollingPriority {
 public:
  // Keeps the actor it started with, so the destructor restores that one whatever currentActor is
  // by then. Priorities of 0 or below are left alone.
  PollingPriority() : actor_(currentActor) {
    if (actor_.IsNil()) return;
    saved_ = Actor(actor_).Priority();
    if (saved_ > 0) SetPriority(0);
  }
  // Destructors are noexcept by default; a failure raised by the priority operation could not
  // leave this one without noexcept(false).
  ~PollingPriority() noexcept(false) {
    if (!actor_.IsNil() && saved_ > 0) SetPriority(saved_);
  }
  PollingPriority(const PollingPriority&) = delete;
  PollingPriority& operator=(const PollingPriority&) = delete;

 private:
  void SetPriority(int16_t priority) {
    ObjectMethod(actor_.Value(), kSetPriorityOperation, Arguments(uint16_t(priority)));
  }
  RAMReference actor_;
  int16_t saved_ = 0;
};

}  // namespace

RAMReference TimeoutSemaphore_Exception(RAMReference self) { return FieldsOf(self).Exception(); }

void TimeoutSemaphore_SetException(RAMReference self, RAMReference exception) {
  FieldsOf(self).SetException(exception);
}

void TimeoutSemaphore_Access(RAMReference self) {
  RaiseIfFailed(self);
  // Runs Semaphore's own Access; a plain Send would dispatch to this override again.
  InheritedObjectMethod(kTimeoutSemaphoreClass, self.Value(), kAccessOperation);
  // The exception may have been set while the actor waited.
  RaiseIfFailed(self);
}

uint32_t TimeoutSemaphore_Now() { return Now(); }

void TimeoutSemaphore_AccessUntil(RAMReference self, uint32_t deadline) {
  // When the count is already positive the deadline is not looked at, so even one long past
  // succeeds.
  if (Semaphore_Accessed(self)) {
    PollingPriority polling;
    while (Semaphore_Accessed(self)) {
      const uint32_t now = TimeoutSemaphore_Now();
      // With deadline 0x10, a clock at 0xFFFFFFF0 gives -32 and polling goes on; 0x10 gives 0 and
      // still goes on; 0x11 gives 1 and fails.
      if (int32_t(now - deadline) > 0) Fail(iSemaphoreTimeout);
      RunNext();
      // Outside an actor a RunNext that let no time pass found nothing that
      // could happen any more: waiting on would never end.
      if (currentActor.IsNil() && TimeoutSemaphore_Now() == now && Semaphore_Accessed(self)) Fail(iSemaphoreTimeout);
    }
  }
  Send(self, kAccessOperation);
}

void TimeoutSemaphore_AccessFor(RAMReference self, uint32_t milliseconds) {
  // The sum may wrap. Above 0x80000000 milliseconds the difference reads as positive, and a wait
  // would fail at its first check.
  TimeoutSemaphore_AccessUntil(self, TimeoutSemaphore_Now() + milliseconds);
}

void TimeoutSemaphore_ReleaseAndFail(RAMReference self, RAMReference exception) {
  // Stored before the release, so that the woken actor finds it in its second check.
  TimeoutSemaphore_SetException(self, exception);
  Send(self, kReleaseOperation);
}

void TimeoutSemaphore_ClearFail(RAMReference self) {
  // Cleared first, so that the waiters released next return as from an ordinary access.
  TimeoutSemaphore_SetException(self, nilObject);
  Send(self, kReleaseAllOperation);
  // From -2 the releases end at 0, and from 3 none is made; either way the count becomes 1.
  Semaphore_SetReleaseCount(self, 1);
}

namespace {

const Routine kRoutines[] = {
    {SemaphoreCode(20),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TimeoutSemaphore_Access(Ref(s));
       return 0;
     }},
    {SemaphoreCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TimeoutSemaphore_AccessUntil(Ref(s), W(a.words[0]));
       return 0;
     }},
    {SemaphoreCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TimeoutSemaphore_AccessFor(Ref(s), W(a.words[0]));
       return 0;
     }},
    {SemaphoreCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TimeoutSemaphore_ReleaseAndFail(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {SemaphoreCode(24),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TimeoutSemaphore_ClearFail(Ref(s));
       return 0;
     }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"TimeoutSemaphore_Access", SystemRoutineCode::SemaphoreCode(20)},
    {"TimeoutSemaphore_AccessUntil", SystemRoutineCode::SemaphoreCode(21)},
    {"TimeoutSemaphore_AccessFor", SystemRoutineCode::SemaphoreCode(22)},
    {"TimeoutSemaphore_ReleaseAndFail", SystemRoutineCode::SemaphoreCode(23)},
    {"TimeoutSemaphore_ClearFail", SystemRoutineCode::SemaphoreCode(24)},
};

void InstallTimeoutSemaphoreRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
