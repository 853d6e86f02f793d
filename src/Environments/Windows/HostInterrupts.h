// The host's stand-ins for the device's timer interrupts: a list of
// periodic functions served by one host timer thread, a mask count that
// keeps a tick from walking the list while it changes, and the host's
// millisecond count as the system's time base.
//
// The period is decided on the first start: max(the host timer's minimum,
// 1 ms here, and 55 ms); the thread ticks every two periods, and a function
// added for an interval runs every (interval + period) / (2 × period) ticks,
// at least 1. When the host refuses the thread, the ticks come from a
// 110 ms timer of the main loop instead (HostTimerFallbackId).
//
// Handlers run on the timer thread and do only what an interrupt handler
// does: they never enter the system's dispatcher.
#pragma once

#include <cstdint>

#include "Platform/Host/HostEventLoop.h"

struct HostTimerEntry;
using HostTimerFunction = void (*)();

// The entry of the function, or null when no host timer can run.
HostTimerEntry* AddHostTimer(uint32_t intervalMilliseconds, HostTimerFunction function);
// One entry, or kAllHostTimers for every one; stops the thread with the last.
inline HostTimerEntry* const kAllHostTimers = reinterpret_cast<HostTimerEntry*>(-1);
void RemoveHostTimer(HostTimerEntry* entry);

// Serves the list once: every handler whose countdown runs out. A tick that
// finds the list busy (the mask count above 0 or the timer section taken)
// is lost, as a masked interrupt is.
void HostTimerTick();

// The host holding its timer off, as the device masks interrupts.
void RaiseHostTimerMask();
void LowerHostTimerMask();
int32_t HostTimerMaskCount();

uint32_t HostTimerPeriod();                 // 0 until the first start
uint32_t HostTimerReload(const HostTimerEntry* entry);
bool HostTimerThreadRunning();
// The main loop that runs the fallback timer, and its timer id (0: none).
void SetHostTimerLoop(Host::EventLoop* loop);
uint32_t HostTimerFallbackId();
// The host refusing a new thread (its limits reached); tests provoke it.
void SetHostTimerThreadRefused(bool refused);

// The kernel's two sections that interrupt-level work also enters: from
// InitHostCriticalSections to CloseHostCriticalSections the kernel's masked
// sections over the run-soon queues and the pending semaphores hold them.
void InitHostCriticalSections();
void CloseHostCriticalSections();
void EnterRunQueueSection();
void LeaveRunQueueSection();
void EnterPendingSemaphoreSection();
void LeavePendingSemaphoreSection();

// Milliseconds since the host started.
uint32_t HostTickCount();

// As at the program's start: no entries, no thread, no period.
void ResetHostTimers();
