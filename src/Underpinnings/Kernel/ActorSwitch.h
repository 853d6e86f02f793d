// Switching the host's one thread between actors, and the host's own context.
//
// Every actor runs on its own stack segment of the actor-stack arena. An
// actor that stops running leaves a state record on its own stack
// (CPUStateSwitch.h) whose address its `state` field holds; the record's
// first 28 bytes are its high-level state, the six per-actor globals
// (HighLevelActorState.h), saved and loaded by the hook this module
// installs in the switch.
//
// The host context. Code that runs with no current actor (a test, the
// simulator's main loop, the boot) is the host. The first switch it makes
// saves its context in the host record, which is in no list of the
// scheduler's; Actor_SwitchToHost resumes it. A C++ exception that leaves an
// actor's stack for the host (a restart, a power loss, anything the actor
// did not catch) is carried over and thrown again in the host's switch, so
// that the host sees it as if the call had run on its own stack. A switch
// that the power fails in before it is made (the state hook stores) is not
// made: the loss unwinds the context that began it, its kernel globals as
// they were, and the host's record stays saved until the host runs again.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

// The actor being switched away from (nil: the host).
extern RAMReference gFromActor;

// SwitchTo (operation 0xd), receiver the actor stopping: from nil (the host
// or the boot) or the running actor, to `to`, which must have a saved state.
// A switch from an actor to itself saves nothing and keeps running. Returns
// when `from` runs again; a dead from-actor is left for good and buried by
// the switch's far side.
void Actor_SwitchTo(RAMReference from, RAMReference to);
// From the running actor back to the host context (nothing happens when the
// host has no saved context). Returns when the actor runs again.
void Actor_SwitchToHost();
// Whether the host context is saved (the host is waiting in a switch).
bool Actor_HostContextSaved();
// The far side of every switch: the stopped actor's state is recorded (the
// host's in the host record), a dead one buried; the run-soon nesting level
// goes back to 0.
void Actor_FinishSwitch(void* previousRecord);

// Lays out the start of a new actor below `top`, the end of its first
// segment, and answers the address of its state record: the first switch to
// it runs its start routine, which sends Main(mainParameter) and, when Main
// returns, destroys the actor (DestroyCurrentActor, then DestroyActor); with
// no scheduler to take the processor away, the dead actor's last switch goes
// to the host context.
Address Actor_PrepareStart(RAMReference actor, ArgumentWord mainParameter, Address top);

// Enters the high-level state hook into the switch.
void InstallActorSwitch();
// Forgets the host record (a new boot: no context is waiting).
void ResetActorSwitch();
