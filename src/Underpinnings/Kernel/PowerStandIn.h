// What the scheduler asks of the power manager while no actor can run, until
// the power manager exists: whether it may doze, and a doze that returns
// after an interrupt or at once.
//
// On this host a doze is the virtual clock's: a clock interrupt already
// latched and enabled is delivered at once; otherwise, with the alarm
// interrupt enabled, the clock is advanced to the alarm and that interrupt
// delivered. Delivering means calling the handler registered for the clock,
// then clearing what it left latched, so that one interrupt is delivered
// once. With neither, nothing can happen any more: TryToDoze says so, and
// the scheduler hands control back to the host context.
#pragma once

#include <cstdint>

namespace PowerStandIn {

using InterruptHandler = void (*)();

// The clock's interrupt handler (nil: none; the interrupt is only cleared).
void SetClockInterruptHandler(InterruptHandler handler);
// Delivers a pending clock interrupt now (a safe point): whether there was one.
bool DeliverPendingInterrupt();

bool CanDoze();
// True when an interrupt was delivered, false when nothing can happen.
bool TryToDoze();
// How many dozes delivered an interrupt since the last Reset.
uint32_t DozeCount();

// 2 while the device sleeps; the scheduler is disabled then.
uint8_t SleepState();
void SetSleepState(uint8_t state);

// No handler, no dozes, awake.
void Reset();

}  // namespace PowerStandIn
