// Work deferred from interrupt level to run soon, and the hook that makes the
// next object dispatch run it.
//
// System-level work goes on runSoonQueue; RunSoon then points slot 9 of the
// dispatch vector block at the dispatcher's CheckRunSoon, so that the next
// operation dispatched by anyone runs CheckPendingRun first; the check points
// the slot back before it drains the queue.
//
// User-level work goes on the user-level run list (userRunList, a growable
// transient data list), or on the fixed userRunQueue when it is requested at
// interrupt level or while the list is detached for a change (or does not
// exist yet); either way the input semaphore is released soon, to wake the
// user actor, whose CheckPendingRun(true) runs the list, then the queue.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunQueue.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

inline constexpr IntrinsicNumber kRunSoonIntrinsic{0x49};
inline constexpr IntrinsicNumber kCheckPendingRunIntrinsic{0x4a};
inline constexpr IntrinsicNumber kRunningSoonIntrinsic{0x2c1};

extern RunQueue runSoonQueue;
extern RunQueue userRunQueue;
// Non-zero while the system-level queue is being run; every actor switch
// resets it.
extern uint16_t runSoonFalseLevel;
// The user-level run list: entries of kUserRunListStride bytes, four 32-bit
// words (proc's code word and global pointer, the parameter, a count); nil
// until Semaphore_CreateUserRunList and while it is being changed.
extern RAMReference userRunList;
inline constexpr uint32_t kUserRunListStride = 16;
// What the user actor waits on for input and user-level work; nil until the
// input queue sets it.
extern RAMReference inputSemaphore;
// runSoonDisabled and mustPowerDown, which hold the deferred work back, are
// kernel globals (KernelGlobals.h).

// Rewrites the object-dispatch slot (9) to the code word unless it already
// holds it: one word, written in supervisor mode with interrupts masked.
void ChangeOperationVector(CodeWord code);

// Makes the user-level run list (the boot does it once methods are installed).
void Semaphore_CreateUserRunList();
// Queues proc(parameters) to run soon; callable at interrupt level. The
// parameter is a 32-bit value of the system's (a reference, a number, an
// address in its space), as every caller's is: the user-level list keeps it
// in simulated memory. The intrinsic refuses a wider word with
// iCannotUseParameters.
void Semaphore_RunSoon(bool userLevel, TransitionVector proc, uint32_t parameters);
// Runs the queued work of the level: nothing while run-soon work is disabled
// or the device must power down. At system level an entry's failure waits
// until the rest of the queue has run, and the nesting level is back to
// what it was, then goes on to the frame that catches it.
void Semaphore_CheckPendingRun(bool userLevel);
bool Semaphore_RunningSoon();

// Enters RunSoon, CheckPendingRun and RunningSoon under their system code
// words (as intrinsics 0x49, 0x4a and 0x2c1 name them).
void InstallRunSoonRoutines();
