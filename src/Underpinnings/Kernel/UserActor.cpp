#include "Underpinnings/Kernel/UserActor.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

using SystemRoutineCode::UserActorCode;
using system_services::kDequeueInputOperation;
using system_services::kDispatchInputOperation;
using system_services::kReleaseInputOperation;

TAVEL_SYSTEM_GLOBAL constinit uint8_t idleTimerActive = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t idleTimerTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastIdleTime = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOutOfMemoryWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBootSound;

bool IntrinsicEntered(IntrinsicNumber number) {
  const IntrinsicTable table = IntrinsicList();
  return !table.IsNil() && number.Value() <= table.Count() &&
         table.Entry(number.Value()).code != DispatcherCode::kMethodNotFound;
}

ArgumentWord IntrinsicIfEntered(IntrinsicNumber number) { return IntrinsicEntered(number) ? Intrinsic(number) : 0; }

namespace {

// The input whose DispatchInput runs, nil otherwise: a failure in its
// handler leaves it to the recovery to give back to the queue.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gInputBeingDispatched;

constexpr CodeWord kIdleTimerFunctionCode = UserActorCode(3);
// RunAt takes the address of the function's transition vector.
constexpr TransitionVector kIdleTimerFunction{kIdleTimerFunctionCode, 0};


void SendIfBound(RAMReference object, OperationNumber operation) {
  if (Object_HasObject(object.Value())) ObjectMethod(object.Value(), operation);
}

void RedrawNow() { IntrinsicIfEntered(system_services::kRedrawNowIntrinsic); }
void CheckLowMemoryOften() { IntrinsicIfEntered(kCheckLowMemoryOftenIntrinsic); }
void CheckRecovery() { IntrinsicIfEntered(kCheckRecoveryIntrinsic); }

uint8_t SystemFlags() {
  return iSystem.IsNil() ? 0 : uint8_t(System_Word(iSystem, SystemFields::flagsOffset) >> 24);
}
bool SystemOutOfMemory() {
  return !iSystem.IsNil() && (System_Word(iSystem, SystemFields::memoryFlagsOffset) & SystemFields::kOutOfMemoryMask) != 0;
}

// The input semaphore for one more round: inputs that were left in the
// queue are then taken without waiting for the next release.
void WakeAgain() {
  if (Object_HasObject(inputSemaphore.Value())) ObjectMethod(inputSemaphore.Value(), kReleaseOperation);
}

// When the screen was never calibrated, the first thing the user sees and
// hears is the boot's own.
void PostBootActivities() {
  if ((SystemFlags() & SystemFields::kEverCalibratedBit) != 0) return;
  RedrawNow();
  SendIfBound(iBootSound, system_services::kPlaySoundOperation);
}

void FinishBootingAndRecover() {
  Intrinsic(kFinishBootingIntrinsic);
  PostBootActivities();
  SendIfBound(iOutOfMemoryWindow, kHideOperation);
  if (IntrinsicIfEntered(kBootAttemptRecoveryIntrinsic) != 0) ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
  CheckRecovery();
}

// The inputs queued, up to a change of the current scene: an input that
// arrives while a new scene is being drawn is dispatched only after the
// redraw. Answers whether the scene changed (inputs may be left).
bool DispatchInputs(RAMReference scene) {
  if (!Object_HasObject(iInputQueue.Value())) return false;
  while (CurrentScene() == scene) {
    const RAMReference input(uint32_t(ObjectMethod(iInputQueue.Value(), kDequeueInputOperation)));
    if (input.IsNil()) return false;
    RecycleActorEphemerals(currentActor);
    gInputBeingDispatched = input;
    ObjectMethod(input.Value(), kDispatchInputOperation);
    gInputBeingDispatched = nilObject;
    ObjectMethod(iInputQueue.Value(), kReleaseInputOperation, Arguments(input.Value()));
    CheckLowMemoryOften();
  }
  return true;
}

bool HigherPriorityActorReady() {
  if (iScheduler.IsNil() || list_support::CountOf(iScheduler) == 0) return false;
  return Actor(list_support::AtOf(iScheduler, 1)).Priority() > 0;
}

// The idle timer is armed for the next idle time unless it already is for
// an earlier one. The flag and the time are set first: a time already due
// fires while it is armed, and the firing clears the flag.
void ScheduleIdle(RAMReference idleTimer, uint32_t nextIdleTime) {
  if (nextIdleTime == 0) return;
  if (idleTimerActive != 0 && int32_t(nextIdleTime - idleTimerTime) >= 0) return;
  idleTimerActive = 1;
  idleTimerTime = nextIdleTime;
  ObjectMethod(idleTimer.Value(), kRunAtOperation, Arguments(nextIdleTime, &kIdleTimerFunction, 0u));
}

// One round of the loop, from the wait for the input semaphore to the yield.
void Round(RAMReference idleTimer, RAMReference& scene) {
  // The semaphore is the one CreateUserActor made: it is waited on directly,
  // so that a damaged class table cannot take the wait away and leave the
  // loop spinning without ever yielding.
  Semaphore_AccessAll(inputSemaphore);
  mustPowerDown = 0;
  const bool sceneChanged = DispatchInputs(scene);
  Semaphore_CheckPendingRun(true);
  CheckLowMemoryOften();
  if (CurrentScene() != scene) RedrawNow();
  CheckLowMemoryOften();
  scene = CurrentScene();
  if (sceneChanged) WakeAgain();
  if (HigherPriorityActorReady()) {
    CheckRecovery();
    SendIfBound(iSpeaker, kIdleOperation);
    IntrinsicIfEntered(kSendAllNoticesIntrinsic);
    RedrawNow();
  } else {
    ClassMethod(kSystemClass, kCommitAllChangesOftenClassOperation);
    CheckLowMemoryOften();
    const uint32_t nextIdleTime = uint32_t(IntrinsicIfEntered(kIdleNowIntrinsic));
    CheckLowMemoryOften();
    ScheduleIdle(idleTimer, nextIdleTime);
  }
  // The yield, like the wait, goes to the kernel's own scheduler directly.
  if (!iScheduler.IsNil()) Scheduler_SwitchTo(iScheduler, nilObject);
}

// After a failure in an input's handler the input is still the loop's: it
// goes back to the queue (which destroys it) as a handled one would, so
// that failing inputs do not pile up in memory.
void ReleaseInterruptedInput() {
  const RAMReference input = gInputBeingDispatched;
  gInputBeingDispatched = nilObject;
  if (input.IsNil() || !Object_HasObject(input.Value()) || !Object_HasObject(iInputQueue.Value())) return;
  Try([&] { ObjectMethod(iInputQueue.Value(), kReleaseInputOperation, Arguments(input.Value())); });
}

// The loop's start, again after every recovery.
[[noreturn]] void Serve(RAMReference idleTimer) {
  RedrawNow();
  if (!iSystem.IsNil()) ObjectMethod(iSystem.Value(), kSetBootingOperation, Arguments(0u));
  SendToScheduler(kSetSwitchingDisabledOperation, SystemOutOfMemory() ? 1u : 0u);
  RAMReference scene = CurrentScene();
  for (;;) Round(idleTimer, scene);
}

}  // namespace

void CreateUserActor() {
  // Transient, whatever the current cluster is (none, during the boot).
  int32_t noReleases = 0;
  inputSemaphore = Object_NewTransient(kSemaphoreClass, ArgumentWord(reinterpret_cast<uintptr_t>(&noReleases)));
  iUserActor = Object_NewTransient(kUserActorClass, 0);
}

void UserActor_Init(RAMReference self) {
  NewActorParameters parameters{kUserActorStackSize, kUserActorPriority, 0};
  InheritedObjectMethod(kUserActorClass, self.Value(), kActorInitOperation, Arguments(&parameters));
}

void UserActor_Main(RAMReference self) {
  const RAMReference idleTimer = Object_NewTransient(kTimerClass, 0);
  lastIdleTime = Now();
  Actor(self).SetForUser(true);
  const RAMReference bootFailure = Try([] { FinishBootingAndRecover(); });
  if (!bootFailure.IsNil()) Intrinsic(kRecoverFromIntrinsic, bootFailure.Value());
  for (;;) {
    RAMReference failure = Try([&] { Serve(idleTimer); });
    Intrinsic(kRecoverFromIntrinsic, failure.Value());
    ReleaseInterruptedInput();
    // What the failure interrupted may have left inputs queued.
    WakeAgain();
  }
}

void UserActor_ResetClass() { idleTimerActive = 0; }

uint32_t UserActor_IdleTimerFired() {
  if (!inputSemaphore.IsNil()) Semaphore_ReleaseSoon(inputSemaphore);
  idleTimerActive = 0;
  return 0;
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {UserActorCode(0), [](ArgumentWord self, A, uint32_t) -> ArgumentWord { UserActor_Main(Ref(self)); }},
    {UserActorCode(1),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       UserActor_Init(Ref(self));
       return 0;
     }},
    {UserActorCode(2),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       UserActor_ResetClass();
       return 0;
     }},
    {kIdleTimerFunctionCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return UserActor_IdleTimerFired(); }},
};

}  // namespace

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"UserActor_Main", SystemRoutineCode::UserActorCode(0)},
    {"UserActor_Init", SystemRoutineCode::UserActorCode(1)},
    {"UserActor_ResetClass", SystemRoutineCode::UserActorCode(2)},
};

void InstallUserActorRoutines() {
  RegisterSystemRoutines(kRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
