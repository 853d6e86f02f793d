// Running a function where there is enough stack for it, and the safety
// stack on which new stack segments are allocated.
//
// CallWithStack calls the function on the running stack when that has the
// bytes asked for (or before the system is fully up, or outside an actor);
// otherwise it chains a new segment on top of the actor's stack, runs the
// function there and frees the segment afterwards.
//
// Allocating a segment needs stack itself, so it runs on the safety stack:
// one stack of 6,151 bytes for the whole system, which callWithStackSemaphore
// (a transient semaphore, count 1) gives to one actor at a time,
// callWithStackOwner. The collector's walk of that actor covers the safety
// stack as well (ProcessorStack.h). On this host the safety stack is a
// segment of the actor-stack arena, since host code runs on it.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kCallWithStackIntrinsic{0x120};
inline constexpr uint32_t kSafetyStackSize = 6151;
// A new segment for a large request is rounded up to this many bytes.
inline constexpr uint32_t kStackSegmentGranule = 1024;

extern RAMReference callWithStackSemaphore;
extern RAMReference callWithStackOwner;
// The safety stack's segment and its end rounded down to 8, where work run
// on it starts; nil before the class is initialised.
extern Address safetyStack;
extern Address safetyStackEnd;

// The per-boot state: a new call-with-stack semaphore and safety stack.
void CallWithStack_ReinitializeClass();
// Gives the safety stack back and forgets both (a test's new world).
void CallWithStack_Reset();

// Calls function(parameter) with at least bytesNeeded of stack and answers
// its result; a failure inside passes on to the caller, the extra segment
// freed.
ArgumentWord Actor_CallWithStack(TransitionVector function, ArgumentWord parameter, uint32_t bytesNeeded);

// Runs work(parameter) on the safety stack, holding callWithStackSemaphore
// (waiting for it when another actor has it), with the top segment's
// unusedStackBytes recorded so that the collector still sees the stack
// left behind. The semaphore is released before a failure inside is raised
// again. An actor that already owns the semaphore, or code outside an actor
// or before the class is initialised, runs the work where it is.
void Actor_RunOnSafetyStack(void (*work)(void* parameter), void* parameter);
// A new segment chained onto `next`, allocated on the safety stack
// (NewStackSegment, intrinsic 0x3a2).
Address Actor_NewStackSegmentSafely(uint32_t size, Address next);

// Runs work(parameter) on the stack that ends at `top` (8-byte aligned) and
// returns there when it is done; a C++ exception it throws is thrown again
// on the caller's stack.
void RunOnStack(Address top, void (*work)(void* parameter), void* parameter);

void InstallCallWithStackRoutines();
