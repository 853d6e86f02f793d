// PermitInput (Scheduler's intrinsic 0x3a5): long work of actors other than
// the user's lets input be handled by yielding now and then.
#pragma once

#include <cstdint>

// When it last yielded, in milliseconds of the system controller's clock.
extern uint32_t lastPermitInputUpdate;

// Yields (the pending semaphores dispatched, then RunNext) unless run-soon
// work is disabled, the system is not fully up, the running actor serves
// the user, switching is disabled, or fewer than 51 ms passed since it last
// yielded (a negative difference counts as fewer).
void Scheduler_PermitInput();

void InstallPermitInputRoutine();
