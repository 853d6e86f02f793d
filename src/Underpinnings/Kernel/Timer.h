// Timer (class 14): a semaphore (initial count 0) that can be armed for a
// relative or an absolute time. When it fires it releases itself (an actor
// blocked in BlockFor wakes), queues run-soon work, or calls a function at
// interrupt level, again and again while the function answers a period.
// The queue behind it is TimerQueue.h.
//
// RTCRolloverWatcher (class 1143) keeps the system object's rollover count
// right across power-downs.
//
// Arguments: times and milliseconds are 32-bit words; a function is passed
// as the address of its transition vector (as RunSoon takes it), its
// parameters as a 32-bit word; NowHighLow takes the addresses of two words.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTimerClass{14};
inline constexpr ClassNumber kRTCRolloverWatcherClass{1143};

inline constexpr OperationNumber kTimerRemoveOperation{0x14};
inline constexpr OperationNumber kRunInOperation{0x2b};
inline constexpr OperationNumber kRunAtOperation{0x2c};
inline constexpr OperationNumber kRunSoonInOperation{0x3e5};
inline constexpr OperationNumber kRunSoonAtOperation{0x3e6};
inline constexpr OperationNumber kBlockForOperation{0x3e7};
inline constexpr OperationNumber kBlockUntilOperation{0x3e8};
inline constexpr OperationNumber kStopTimerOperation{0x8c6};
inline constexpr OperationNumber kPoweringUpOperation{0xa69};
inline constexpr OperationNumber kPoweringDownOperation{0xa6a};
inline constexpr ClassOperationNumber kWakeUpClassOperation{0xd};
inline constexpr IntrinsicNumber kAddTimerNowIntrinsic{0xd0};
inline constexpr IntrinsicNumber kStopTimerNowIntrinsic{0xd1};

// The wake-up event of the counter's rollover (SetWakeUpEventEnabled).
inline constexpr uint32_t kRolloverWakeUpEvent = 2;

void Timer_RunIn(RAMReference self, uint32_t milliseconds, TransitionVector function, uint32_t parameters);
void Timer_RunAt(RAMReference self, uint32_t time, TransitionVector function, uint32_t parameters);
void Timer_RunSoonIn(RAMReference self, uint32_t milliseconds, bool userLevel, TransitionVector function,
                     uint32_t parameters);
void Timer_RunSoonAt(RAMReference self, uint32_t time, bool userLevel, TransitionVector function,
                     uint32_t parameters);
void Timer_BlockFor(RAMReference self, uint32_t milliseconds);
void Timer_BlockUntil(RAMReference self, uint32_t time);
void Timer_StopTimer(RAMReference self);
void Timer_Remove(RAMReference self, RAMReference actor);
void Timer_AddTimerNow(RAMReference timer, uint32_t time, TransitionVector function, uint32_t parameters,
                       uint8_t type);

// The class's set-up at every boot: the rollover count from the system
// object, an empty queue, the clock's two handlers, and the hook that makes
// the next object dispatch deliver an interrupt that became pending.
void Timer_ReinitializeClass();
// Fires what is due, clears the alarm and enables both timer interrupts.
void Timer_ResetClass();

void RTCRolloverWatcher_PoweringUp();
void RTCRolloverWatcher_PoweringDown();
bool RTCRolloverWatcher_WakeUp();

// Points the object-dispatch slot at the run-soon check whenever a clock
// interrupt becomes pending (part of ReinitializeClass); nil removes it.
void InstallDispatchSafePoint(bool on);

void InstallTimerRoutines();
