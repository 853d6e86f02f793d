/*
 * Makes a caller wait a number of milliseconds, either by spinning on the clock or by blocking on
 * a timer. Both ways measure from a start time read on entry. The blocking way shares one timer
 * between calls, with a guard byte marking it as taken. The routines registered at the end also
 * expose the random number functions.
 */
#include "Underpinnings/Kernel/Delays.h"

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Utilities/Random.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference delayTimer;
TAVEL_SYSTEM_GLOBAL constinit uint8_t delayTimerGuard = 0;

namespace {

constexpr uint32_t kOneMinute = 60000;

// A virtual clock that nobody drives would never advance: it is moved
// along by the smallest step the counter shows.
void BusyWait(uint32_t start, uint32_t milliseconds) {
  // Compares elapsed time with the length of the delay, so a delay of 0 returns at once.
  while (Now() - start < milliseconds)
    if (!Board::ClockDrivenFromHost()) Board::AdvanceClock(1);
}

// The order matters: the scheduler is asked through the dispatcher only once user mode and a
// scheduler object are established.
bool CanBlock() {
  const bool userMode = InUserMode();
  return userMode && !iScheduler.IsNil() && ObjectMethod(iScheduler.Value(), kSchedulerEnabledOperation) != 0;
}

RAMReference NewTimer() { return Object_NewTransient(kTimerClass, 0); }

}  // namespace

void SyncDelayMilliseconds(uint32_t milliseconds) { BusyWait(Now(), milliseconds); }

void DelayMilliseconds(uint32_t milliseconds) {
  TAVEL_CHECK(milliseconds <= kOneMinute);
  // Read before anything else, so time spent asking the scheduler or making a timer counts towards
  // the delay: a start of 1000 and a delay of 250 end at 1250 either way.
  const uint32_t start = Now();
  if (!CanBlock()) {
    BusyWait(start, milliseconds);
    return;
  }
  if (delayTimerGuard == 0) {
    // Made on first use, and again if the kept reference no longer has an object.
    if (!Object_HasObject(delayTimer.Value())) delayTimer = NewTimer();
    delayTimerGuard = 1;
    Timer_BlockUntil(delayTimer, start + milliseconds);
    delayTimerGuard = 0;
    return;
  }
  // The shared timer is taken, and setting it to another time would disturb the delay waiting on
  // it.
  const RAMReference own = NewTimer();
  Timer_BlockUntil(own, start + milliseconds);
  DestroyClusterObject(own);
}

void InstallDelayRoutines() {
  using native_routine_table::A;
  using native_routine_table::W;
  using namespace SystemRoutineCode;
  static const native_routine_table::Routine routines[] = {
      {kUtilities_DelayMilliseconds,
       [](ArgumentWord ms, A, uint32_t) -> ArgumentWord {
         DelayMilliseconds(W(ms));
         return 0;
       }},
      {kUtilities_SyncDelayMilliseconds,
       [](ArgumentWord ms, A, uint32_t) -> ArgumentWord {
         SyncDelayMilliseconds(W(ms));
         return 0;
       }},
      {kUtilities_ShortRandom, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(int32_t(ShortRandom())); }},
      {kUtilities_InclusiveRandomBetween,
       [](ArgumentWord low, A a, uint32_t) -> ArgumentWord {
         // The lower bound arrives in the self word and the upper one in the first argument.
         return uint32_t(InclusiveRandomBetween(int32_t(W(low)), int32_t(W(a.words[0]))));
       }},
      {kUtilities_ReseedRandom,
       [](ArgumentWord seed, A, uint32_t) -> ArgumentWord {
         ReseedRandom(W(seed));
         return 0;
       }},
      {kUtilities_RandomBelow,
       [](ArgumentWord n, A, uint32_t) -> ArgumentWord { return uint32_t(RandomBelow(int32_t(W(n)))); }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
}
