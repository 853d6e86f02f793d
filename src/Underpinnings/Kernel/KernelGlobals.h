// The kernel's globals that the object runtime reads and sets. System
// globals (Platform/Board/SystemGlobals.h): every boot starts them afresh.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

// While non-zero, run-soon work deferred by interrupt handlers is not run at
// the next dispatch. Those who set it restore the previous value; try frames
// save it, and an uncaught failure clears it.
extern uint8_t runSoonDisabled;
// Notices are not delivered while set; an uncaught failure clears it.
extern uint8_t noticeDisabled;
// The device powers down at the next chance; recovery clears it.
extern uint8_t mustPowerDown;
// Drawing is suspended while above 0; recovery clears it. Part of each
// actor's high-level state.
extern uint32_t dontDrawLevel;
// Set while the scheduler switches actors.
extern bool waitingForSomeone;

// The running actor, nil before the first actor runs.
extern RAMReference currentActor;
// The user actor (the indexical iUserActor's target), nil until it exists.
extern RAMReference iUserActor;
// The scheduler (the indexical iScheduler's target), nil until it exists.
extern RAMReference iScheduler;
// The exception reason while no actor can hold it (booting, or no scheduler).
extern uint32_t bootExceptionReason;

// The running actor's try stack: its first frame, the end of its room and
// the next free frame. Swapped with the actor's exceptionStack and
// exceptionStackPointer fields at every actor switch.
extern Address currentExceptionStackPtr;
extern Address currentExceptionStackRight;
extern Address currentCheckpoint;

// The per-actor copies of these make up the high-level actor state
// (HighLevelActorState.h).
extern RAMReference gCurrentCluster;
extern RAMReference firstDestroySet;
extern uint32_t firstCollectionIndex;
extern RAMReference gCurrentCanvas;
extern RAMReference gCurrentClip;
