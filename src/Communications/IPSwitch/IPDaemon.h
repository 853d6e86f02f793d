// IPDaemon (provisional class 2377, an Actor): runs the IP layer's periodic
// work while a data link is attached (stack 4096 bytes, priority 0).
//   Init                 the actor; ipTimer := a new timer near it
//   Main                 ipMonitor, then a wait of 500 ms less the pass's
//                        time, never under 200 ms, on ipTimer; any failure
//                        ends it with ipFlushServers
// The IP switch's daemon field holds it; the IP layer starts one when the
// first link is attached and destroys it when the last one goes.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "IPDaemon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kIPDaemonClass{2377};  // provisional
inline constexpr uint32_t kIPDaemonTimerOffset = _IPDaemon_ipTimer_fixedOffset_;
inline constexpr uint32_t kIPDaemonFixedWords = (_IPDaemon_fixedOffset_ + _IPDaemon_leafSize_) / 4;
inline constexpr uint32_t kIPDaemonStackSize = 4096;
inline constexpr int16_t kIPDaemonPriority = 0;

// The wait after a pass of the periodic work that took `elapsed` ms.
uint32_t IPDaemonWait(uint32_t elapsed);

// How the daemon waits between passes: its timer's BlockFor unless a
// test world without a running scheduler gives another (nullptr: the timer).
using IPDaemonBlock = void (*)(RAMReference timer, uint32_t milliseconds);
void SetIPDaemonBlock(IPDaemonBlock block);

void IPDaemon_Init(RAMReference self);
void IPDaemon_Main(RAMReference self);

// The IP layer's hooks: a new daemon unless one exists, and its end.
void IPDaemon_Start();
void IPDaemon_Stop();
void IPDaemon_Forget();

void InstallIPDaemonRoutines();
