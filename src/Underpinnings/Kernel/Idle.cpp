/*
 * Runs one idle step for the user actor and lets other code ask for one. Each step starts any
 * requested test tool and does the housekeeping, then compares the clock with nextIdleTime. If the
 * step is due, the current view is asked to idle and its delay sets the next time; either way the
 * screen is redrawn. PermitIdle clears that time, PermitRedraw redraws or leaves a flag, and both
 * may release the input semaphore.
 */
#include "Underpinnings/Kernel/Idle.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t nextIdleTime = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t abortIdle = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t initiateTestTool = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotContinueProcessing;

namespace {

TAVEL_SYSTEM_GLOBAL constinit SerialWatcherStarter gCreateSerialWatcher = nullptr;
TAVEL_SYSTEM_GLOBAL constinit MonkeyStarter gCreateMonkey = nullptr;

bool Bound(RAMReference object) { return Object_HasObject(object.Value()); }
// An object that is not there answers 0, which the idle step reads as a delay of none.
ArgumentWord SendIfBound(RAMReference object, OperationNumber operation) {
  return Bound(object) ? ObjectMethod(object.Value(), operation) : 0;
}
void RedrawNow() { IntrinsicIfEntered(system_services::kRedrawNowIntrinsic); }

// The idle step runs at every pass of the user actor's loop: its trace is
// written only when asked for.
bool LoggingIdle() { return kSimulatorBuild && DebugSwitchOn(kLogIdleSwitch); }

void StartRequestedTestTool() {
  const uint32_t request = initiateTestTool;
  if (request == 0) return;
  // Cleared before the starter runs, so a request made meanwhile is kept and this one is not
  // repeated.
  if (request != kStopTestTools) initiateTestTool = 0;
  // Only exactly 1 selects the watcher: 3 has the monkey's bit and starts the monkey with flags 3.
  // The stop value 16 lacks that bit and starts nothing.
  if (request == kStartSerialWatcher) {
    if (gCreateSerialWatcher != nullptr) gCreateSerialWatcher();
  } else if ((request & kStartMonkeyBit) != 0) {
    if (gCreateMonkey != nullptr) gCreateMonkey(0, request);
  }
}

void Housekeeping() {
  if (!iSystem.IsNil()) ClassMethod(kSystemClass, kCommitAllChangesOftenClassOperation);
  Semaphore_CheckPendingRun(true);
  IntrinsicIfEntered(kCheckRecoveryIntrinsic);
  SendIfBound(iSpeaker, kIdleOperation);
  IntrinsicIfEntered(kSendAllNoticesIntrinsic);
}

RAMReference IdleView() {
  const bool forOutOfMemory = Bound(iSystem) && ObjectMethod(iSystem.Value(), kBootingForOutOfMemoryWindowOperation) != 0;
  return forOutOfMemory ? iOutOfMemoryWindow : iScreen;
}

}  // namespace

void SetTestToolStarters(SerialWatcherStarter createSerialWatcher, MonkeyStarter createMonkey) {
  gCreateSerialWatcher = createSerialWatcher;
  gCreateMonkey = createMonkey;
}

uint32_t IdleNow() {
  // The user actor runs it, or the host's tick on its behalf (no actor
  // current then).
  TAVEL_CHECK(currentActor.IsNil() || Actor(currentActor).ForUser());
  StartRequestedTestTool();
  Housekeeping();
  // The signed difference keeps the order right when the 32-bit clock wraps: with Now at
  // 0xFFFFFFF0 and the next time at 0x10 it is -32, not yet due. This holds for times less than
  // 2^31 milliseconds apart.
  if (nextIdleTime != 0 && int32_t(Now() - nextIdleTime) < 0) {  // not due yet
    if (LoggingIdle()) DebugWarning("decided not to Idle (not time until %08X)", nextIdleTime);
    RedrawNow();
    return nextIdleTime;
  }
  const RAMReference failure = Try([] {
    const RAMReference view = IdleView();
    // Taken before the view idles, so the delay counts from the start of its work.
    const uint32_t now = Now();
    if (LoggingIdle()) DebugWarning("starting idle at %08X", now);
    const uint32_t delay = uint32_t(SendIfBound(view, kIdleOperation));
    // 0 is reserved for no idle time, so a sum that wraps to 0 becomes 1: 0xFFFFFF9C plus 100
    // gives 1.
    nextIdleTime = delay == 0 ? 0 : (now + delay == 0 ? 1 : now + delay);
    if (LoggingIdle()) {
      DebugWarning("idle interval is %08X", delay);
      if (delay == 0) {
        DebugWarning("decided not to Idle (no need to)");
      } else {
        DebugWarning("next idle time is %08X", nextIdleTime);
      }
    }
  });
  if (!failure.IsNil()) {
    // Two failures only end this step: the one that says to give up, and a missing object while no
    // current scene is bound. Others are raised again.
    const bool giveUp = (!iCannotContinueProcessing.IsNil() && failure == iCannotContinueProcessing) ||
                        (!iCannotFindObject.IsNil() && failure == iCannotFindObject && !Bound(CurrentScene()));
    if (!giveUp) Fail(failure);
    RedrawNow();
    // The failed step left nextIdleTime as it was; answering the present time tells the caller the
    // next step is due at once.
    return Now();
  }
  RedrawNow();
  return nextIdleTime;
}

void PermitIdle() {
  // With no time set, the next IdleNow counts as due.
  nextIdleTime = 0;
  if (Bound(inputSemaphore)) ObjectMethod(inputSemaphore.Value(), kReleaseOperation);
}

void PermitRedraw() {
  // Only the user actor redraws directly; any other caller, or none, leaves the flag and releases
  // the semaphore.
  if (!currentActor.IsNil() && Actor(currentActor).ForUser()) {
    RedrawNow();
    return;
  }
  abortIdle = 1;
  if (Bound(inputSemaphore)) ObjectMethod(inputSemaphore.Value(), kReleaseOperation);
}

void InstallIdleRoutines() {
  using native_routine_table::A;
  static const native_routine_table::Routine routines[] = {
      {SystemRoutineCode::kUtilities_IdleNow, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return IdleNow(); }},
      {SystemRoutineCode::kUtilities_PermitIdle,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         PermitIdle();
         return 0;
       }},
      {SystemRoutineCode::kUtilities_PermitRedraw,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         PermitRedraw();
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
}
