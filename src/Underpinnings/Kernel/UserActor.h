// The user actor (class UserActor, 1116, an Actor with no fields of its
// own; the one object iUserActor): it finishes the boot, then serves the
// user for ever: it takes the inputs of the input queue and dispatches
// them, redraws, runs the user-level run-soon work, commits now and then
// and schedules the idle work. Whoever has something for it releases the
// input semaphore; it waits there with AccessAll, so that any number of
// releases made while it was busy wake it once.
//
// It is the one forUser actor (it runs while switching is disabled) and is
// never destroyed (destroying it restarts the device). A failure that
// escapes an input handler or the idle work goes to RecoverFrom and the
// loop goes on.
//
// What the loop asks of the subsystems above it (views, sound, notices,
// low-memory handling, the idle step) goes by intrinsic or operation
// number, and only once the owner has entered it: until then that step is
// skipped (an intrinsic that answers is taken as answering 0).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kUserActorClass{1116};
inline constexpr uint32_t kUserActorStackSize = 16384;
inline constexpr int16_t kUserActorPriority = 0;

// UserActor's own: Main (0x3e4) and Init (0x10de) are Actor's numbers;
// its class operation ResetClass (0x17).
inline constexpr ClassOperationNumber kUserActorResetClassOperation{0x17};

// What the loop calls by number.
inline constexpr IntrinsicNumber kFinishBootingIntrinsic{0x38f};
inline constexpr IntrinsicNumber kCheckLowMemoryOftenIntrinsic{0x426};
inline constexpr IntrinsicNumber kBootAttemptRecoveryIntrinsic{0x24b};
inline constexpr IntrinsicNumber kCheckRecoveryIntrinsic{0x10b};
inline constexpr IntrinsicNumber kSendAllNoticesIntrinsic{0x5c};
inline constexpr IntrinsicNumber kIdleNowIntrinsic{0x110};
// Sent to the speaker (its idle-time work) and to the out-of-memory window;
// the boot sound gets PlaySound (SystemServices.h).
inline constexpr OperationNumber kIdleOperation{0xff1};
inline constexpr OperationNumber kHideOperation{0x103c};

// Set while the idle timer is armed, and the time it is armed for
// (milliseconds of Now). The timer's function clears the flag.
extern uint8_t idleTimerActive;
extern uint32_t idleTimerTime;
// When the user actor started serving (Now at the start of Main).
extern uint32_t lastIdleTime;

// The objects the loop shows and plays, bound with the system image's
// indexicals; nil until then (nothing is hidden or played).
extern RAMReference iOutOfMemoryWindow;
extern RAMReference iBootSound;

// Whether the owner of the intrinsic has entered it yet, and its answer
// once it has (0 until then): the steps above a layer not yet there.
bool IntrinsicEntered(IntrinsicNumber number);
ArgumentWord IntrinsicIfEntered(IntrinsicNumber number);

// The input semaphore (release count 0) and the user actor, which Init
// makes ready: it runs at the first switch.
void CreateUserActor();

// The inherited Init with a 16,384-byte stack, priority 0 and no main
// parameter, whatever it is given.
void UserActor_Init(RAMReference self);
// Never returns.
[[noreturn]] void UserActor_Main(RAMReference self);
// Clears the idle-timer flag.
void UserActor_ResetClass();

// The idle timer's function, run at interrupt level: wakes the user actor
// and clears the flag; answers 0 (no repetition).
uint32_t UserActor_IdleTimerFired();

// Enters the routines of UserActor's operations, its class operation and
// the idle timer's function.
void InstallUserActorRoutines();
