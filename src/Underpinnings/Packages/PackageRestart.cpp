/*
 * Restarts the device in two stages: RestartSoon queues a code word as run-soon work, and
 * RestartNow later waits for the sound, commits and resets. The code words reach their functions
 * only through the native routine table, so InstallPackageRestartRoutines has to run before either
 * the queued restart or the wait's timer can call back.
 */
#include "Underpinnings/Packages/PackageRestart.h"

#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"  // kSilentShutdown
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"  // kDriveBusyCursorIntrinsic

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashSound;

namespace {

// Set at interrupt level by the wait's timer.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gTrashSoundTookTooLong = 0;

// A nil sound counts as not playing, which ends the wait at its first test.
bool TrashSoundPlaying() {
  return !iTrashSound.IsNil() && ObjectMethod(iTrashSound.Value(), kIsThisPlayingOperation) != 0;
}

void DriveBusyCursor() { IntrinsicIfEntered(kDriveBusyCursorIntrinsic); }

}  // namespace

void RestartSoon() {
  IntrinsicIfEntered(system_services::kShowCenteredBusyCursorIntrinsic);
  Semaphore_RunSoon(true, TransitionVector{kRestartNowCode, 0}, 0);
}

void WaitForTrashSound() {
  // Cleared before the timer starts: an earlier wait may have left it set, and clearing it later
  // could wipe out this timer's signal.
  gTrashSoundTookTooLong = 0;
  const RAMReference timer = Object_NewTransient(kTimerClass, 0);
  Timer_RunIn(timer, kTrashSoundWaitMilliseconds, TransitionVector{kTrashSoundTookTooLongCode, 0}, 0);
  // Ends when the sound stops or the timer's routine sets the flag, whichever is first. Counting
  // from 1 puts the first cursor call on pass 16, the next on 32.
  for (uint32_t pass = 1; TrashSoundPlaying() && gTrashSoundTookTooLong == 0; ++pass) {
    Semaphore_CheckPendingRun(false);
    if (pass % 16 == 0) DriveBusyCursor();
  }
  Object_Destroy(timer);
}

void RestartNow() {
  WaitForTrashSound();
  DriveBusyCursor();
  // The commit and the shutdown marks must precede WellKnownReset, as nothing after the reset
  // runs.
  System_CommitAllChanges(kSystemClass);
  System_ScheduledShutdown(kSystemClass);
  SetShutdownReason(kSilentShutdown);
  WellKnownReset(0);
}

void InstallPackageRestartRoutines() {
  using native_routine_table::A;
  static const native_routine_table::Routine routines[] = {
      {kRestartNowCode, [](ArgumentWord, A, uint32_t) -> ArgumentWord { RestartNow(); }},
      // Called once, at interrupt level: answering 0 ends the timer.
      {kTrashSoundTookTooLongCode,
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         gTrashSoundTookTooLong = 1;
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
}
