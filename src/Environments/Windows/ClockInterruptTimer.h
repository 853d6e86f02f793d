// The host timer behind the board clock's interrupts.
//
// The board's clock follows the host's clock, but it only notices the time
// that has passed when somebody reads it; with every actor waiting, nobody
// does until the next tick. Once the system enables the clock's interrupts,
// one host timer runs for it: its handler, on the timer thread, touches
// neither the clock nor simulated memory, it only posts a wake-up to the main
// loop (one at a time). The loop then lets the clock catch up on the main
// thread, which latches what came due, and lets the system run when a clock
// interrupt is pending, so that it is delivered at the next safe point.
// Power-off removes every host timer; the next enabling adds it again.
#pragma once

#include <cstdint>

#include "Platform/Host/HostEventLoop.h"

// The user message of the wake-up (beside the splash program's 0xC100).
inline constexpr uint32_t kClockWakeMessage = 0xC101;
inline constexpr uint32_t kClockTimerInterval = 55;

// Hooks the board clock, posting to the loop; Remove unhooks it.
void InstallClockInterruptTimer(Host::EventLoop* loop);
void RemoveClockInterruptTimer();
// After power-off has removed every host timer.
void ForgetClockInterruptTimer();
bool ClockInterruptTimerAdded();

// The loop's part of a wake-up.
void ServeClockWake();
