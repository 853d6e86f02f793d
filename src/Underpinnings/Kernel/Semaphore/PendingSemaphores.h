// The pending-semaphore stack: releases recorded at interrupt level, turned
// into real releases by the scheduler at actor level.
//
// Fifteen slots {count, semaphore}; slot 0 is never used, so at most 14
// entries are pending. semaphorePendingSP is the byte offset of the top
// entry (0: empty, 8: slot 1, ..., 112: slot 14). An entry stands for
// count + 1 releases. Recording never allocates: a full stack merges
// releases into existing entries and drops what it cannot place.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kCheckPendingSemaphoreIntrinsic{0x41};
inline constexpr IntrinsicNumber kReleaseSoonIntrinsic{0x44};
inline constexpr IntrinsicNumber kSomethingMadeRunableByInterruptIntrinsic{0x63};

struct PendingSemaphore {
  int32_t count = 0;  // extra releases
  RAMReference semaphore;
};

inline constexpr uint32_t kPendingSemaphoreSlots = 15;
inline constexpr uint32_t kPendingSemaphoreEntrySize = 8;
inline constexpr uint16_t kPendingSemaphoreFullSP = (kPendingSemaphoreSlots - 1) * kPendingSemaphoreEntrySize;

extern PendingSemaphore semaphorePendingStack[kPendingSemaphoreSlots];
extern uint16_t semaphorePendingSP;

// Records a release of the semaphore; callable at interrupt level. On a
// full stack the release joins an entry of the same semaphore, or takes the
// slot of an entry whose semaphore appears again higher up (that one takes
// over its releases); otherwise it is dropped, and a debug build says so.
void Semaphore_ReleaseSoon(RAMReference semaphore);
// The next semaphore to release, the most recent first (an entry yields
// its semaphore count + 1 times); entries whose object is no longer a
// semaphore are skipped. Nil when nothing is pending.
RAMReference Semaphore_CheckPendingSemaphore();
// Whether the pending stack or the system-level run-soon queue holds work.
bool Semaphore_SomethingMadeRunableByInterrupt();
// Takes every entry of the semaphore off the stack (it is going away).
void Semaphore_ForgetPending(RAMReference semaphore);
// An empty stack.
void ResetPendingSemaphores();
