// What the kernel asks of the power manager, and what it does where the
// power manager's object (iPower) is not made: whether it may doze, a doze
// that returns after an interrupt or at once, whether the device is
// powering down, and the wake-up events it is asked to keep enabled.
// Once bring-up has made iPower, the idle doze, the power events, the
// registrations for them, postponing sleep, the timed collection's reset,
// the wake-up sources asked for and the requests for sleep go to it by
// number (the counts and records here still keep them).
//
// On this host the processor's halt is ProcessorHalt (ProcessorDoze.h):
// when nothing can happen any more, TryToDoze says so, and the scheduler
// hands control back to the host context.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "SystemNumbers.h"

// The power manager's object, bound by the power subsystem (nil until
// then), and the operations other subsystems send it.
extern RAMReference iPower;
inline constexpr OperationNumber kTryToSleepOperation{0x16d};        // (power off)
inline constexpr OperationNumber kSetWakeUpTimeOperation{0x595};     // (time in Now milliseconds, 0)
inline constexpr OperationNumber kTotalSleepCountOperation{0x8a9};
inline constexpr OperationNumber kSetGarbageCollectIntervalOperation{0x8fc};  // (milliseconds)
inline constexpr OperationNumber kTryToDozeOperation = operation_TryToDoze;   // true: something may be ready
inline constexpr OperationNumber kPowerUpOperation = operation_PowerUp;
inline constexpr OperationNumber kPowerDownOperation = operation_PowerDown;
inline constexpr OperationNumber kPostponeSleepOperation = operation_PostponeSleep;
inline constexpr OperationNumber kRegisterForPowerEventsOperation = operation_RegisterForPowerEvents;  // (object, add)
inline constexpr OperationNumber kResetTimedGarbageCollectionOperation = operation_ResetTimedGarbageCollection;
inline constexpr OperationNumber kSetWakeUpEventEnabledOperation = operation_SetWakeUpEventEnabled;  // (index, enabled, class)

namespace PowerStandIn {

bool CanDoze();
// True when an interrupt was delivered, false when nothing can happen.
bool TryToDoze();
// The scheduler's doze when no actor can run: iPower's TryToDoze once it
// is made, else TryToDoze above. True when something may be ready now.
bool DozeWhenIdle();
// The processor halt's wait and horizon (ProcessorDoze.h), set through
// here by the hosts and runs that set them.
using DozeWait = bool (*)();
void SetDozeWait(DozeWait wait);
inline constexpr uint64_t kNoHorizon = UINT64_MAX;
uint64_t SetDozeHorizon(uint64_t lastTick);
// How many dozes delivered an interrupt since the last Reset.
uint32_t DozeCount();

// SetWakeUpEventEnabled(event, enabled, class number): asks the power
// manager to let the event wake the device (or not), and which class to
// tell when it did; nothing without the power manager.
void SetWakeUpEventEnabled(uint32_t event, bool enabled, uint32_t requester);

// PostponeSleep: user activity keeps the device awake. The stand-in keeps
// the power manager's lastPostponeSleepTime (Now at the last call) and
// counts the calls.
void PostponeSleep();
uint32_t LastPostponeSleepTime();
uint32_t PostponeSleepCount();

// The objects that want power events, in the order they asked (asking
// again changes nothing; add false takes one out). The list is transient:
// the objects of every boot ask again. Nil while nobody asked.
void RegisterForPowerEvents(RAMReference object, bool add);
RAMReference PowerEventClients();

// What the boot asks of the power manager as it finishes: PowerUp and
// EveryPowerUp (counted), the post-reset flag, a reset of the timed garbage
// collection (counted), and TryToSleep(powerOff), which with powerOff set
// records "POFF" as the shutdown reason as the power manager does, and asks
// for sleep (counted: nothing here puts the device to sleep). PowerUp
// sends PoweringUp to every object that wants power events, dropping on
// the way those that no longer exist.
void PowerUp();
void EveryPowerUp();
uint32_t PowerUpCount();
// PowerDown powers the peripherals down (counted since the last boot),
// sending PoweringDown as PowerUp sends PoweringUp.
void PowerDown();
uint32_t PowerDownCount();
uint32_t EveryPowerUpCount();
void ResetTimedGarbageCollection();
uint32_t TimedGarbageCollectionResets();
void TryToSleep(bool powerOff);
uint32_t SleepRequests();

// No dozes, no postponements, none of the boot's
// requests and nobody who wants power events; and the power manager's
// globals (Hardware/Power/PowerGlobals.h) clear: awake, not powering down,
// not past a boot.
void Reset();

}  // namespace PowerStandIn
