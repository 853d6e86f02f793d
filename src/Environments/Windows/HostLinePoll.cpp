/*
 * Runs the installed hook, then steps a clock the host does not drive to its next millisecond.
 */
#include "Environments/Windows/HostLinePoll.h"

#include "Platform/Board/SystemControllerClock.h"

namespace {
LineIdleHook gHook = nullptr;
}

void SetLineIdleHook(LineIdleHook hook) { gHook = hook; }

void PassLineIdleTime() {
  if (gHook != nullptr) gHook();
  if (!Board::ClockDrivenFromHost()) Board::AdvanceClock(Board::ClockTicksToNextMillisecond(Board::ClockTicks()));
}
