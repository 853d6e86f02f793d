// Utilities' delays. SyncDelayMilliseconds busy-waits on the clock.
// DelayMilliseconds blocks only the calling actor on a timer when the
// scheduler runs and the processor is in user mode, and busy-waits
// otherwise (boot, interrupt level, scheduler off). One transient timer is
// kept for it; a delay that starts while that one is in use (another
// actor's delay, or a nested one) gets a timer of its own for the call.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

extern RAMReference delayTimer;
extern uint8_t delayTimerGuard;

void SyncDelayMilliseconds(uint32_t milliseconds);
void DelayMilliseconds(uint32_t milliseconds);

// With the random numbers' intrinsics (Utilities/Random.h).
void InstallDelayRoutines();
