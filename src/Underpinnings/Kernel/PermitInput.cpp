/*
 * Lets long work give way to other actors at intervals: a series of tests returns early, and only
 * a call that passes them all dispatches semaphores and runs the next actor. The time of the last
 * yield is one global, shared by all callers.
 */
#include "Underpinnings/Kernel/PermitInput.h"

#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/Volumes/BringupStage.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t lastPermitInputUpdate = 0;

namespace {
constexpr int32_t kPermitInputInterval = 51;

// The millisecond clock, read from the system controller's counter.
uint32_t NowMilliseconds() { return uint32_t(Board::ClockMillisecondsOfTicks(Board::ClockTicks())); }
}  // namespace

void Scheduler_PermitInput() {
  if (runSoonDisabled != 0 || !BringupStage::FullyUp()) return;
  if (!currentActor.IsNil() && Actor(currentActor).ForUser()) return;
  if (SendToScheduler(kSwitchingDisabledOperation) != 0) return;
  const uint32_t now = NowMilliseconds();
  // The unsigned subtraction keeps working when the clock wraps: from 0xFFFFFFF0 to 0x30 is 64 ms,
  // enough to yield.
  if (int32_t(now - lastPermitInputUpdate) < kPermitInputInterval) return;
  if (!iScheduler.IsNil()) Intrinsic(kDispatchPendingSemaphoresIntrinsic, iScheduler.Value());
  RunNext();
  // Read again rather than reusing now, so that time spent in RunNext does not count towards the
  // next interval.
  lastPermitInputUpdate = NowMilliseconds();
}

namespace {
ArgumentWord PermitInputRoutine(ArgumentWord, const ArgumentWords&, uint32_t) {
  Scheduler_PermitInput();
  return 0;
}
}  // namespace

void InstallPermitInputRoutine() {
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kScheduler_PermitInput, &PermitInputRoutine);
}
