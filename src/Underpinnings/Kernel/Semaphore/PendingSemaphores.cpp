/*
 * Keeps interrupt-level releases in a fixed array used as a stack. ReleaseSoon adds to the top
 * entry, pushes a new one, or merges when the stack is full; CheckPendingSemaphore hands back one
 * release per call. Both, like ForgetPending, change the stack inside a masked section, while the
 * small helpers rely on their caller for it.
 */
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Semaphore/MaskedSection.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

TAVEL_SYSTEM_GLOBAL constinit PendingSemaphore semaphorePendingStack[kPendingSemaphoreSlots] = {};
TAVEL_SYSTEM_GLOBAL constinit uint16_t semaphorePendingSP = 0;

namespace {

// Slots are addressed as the stack pointer does, by byte offset.
PendingSemaphore& SlotAt(uint32_t offset) { return semaphorePendingStack[offset / kPendingSemaphoreEntrySize]; }
// An offset of 16 gives slot 2.
uint32_t TopSlot() { return semaphorePendingSP / kPendingSemaphoreEntrySize; }

// The caller makes sure there is room: the last push allowed goes from offset 104 to 112, slot 14.
void Push(RAMReference semaphore) {
  semaphorePendingSP = uint16_t(semaphorePendingSP + kPendingSemaphoreEntrySize);
  SlotAt(semaphorePendingSP) = PendingSemaphore{0, semaphore};
}

// Not for an empty stack: the 16-bit offset would wrap round.
void Pop() {
  SlotAt(semaphorePendingSP) = PendingSemaphore{};
  semaphorePendingSP = uint16_t(semaphorePendingSP - kPendingSemaphoreEntrySize);
}

// The full stack: the release joins an entry of its semaphore, or frees the
// lowest slot whose semaphore appears again higher up. False when neither.
bool Merge(RAMReference semaphore) {
  const uint32_t top = TopSlot();
  for (uint32_t slot = 1; slot <= top; ++slot) {
    if (semaphorePendingStack[slot].semaphore != semaphore) continue;
    ++semaphorePendingStack[slot].count;
    return true;
  }
  // Reached only when no entry has this semaphore. If slot 2 holds A with count 1 and slot 5 holds
  // A with count 0, slot 5 gets 0 + 1 + 1 = 2, still three releases in all, and slot 2 goes to the
  // new semaphore.
  for (uint32_t lower = 1; lower < top; ++lower) {
    PendingSemaphore& low = semaphorePendingStack[lower];
    for (uint32_t higher = lower + 1; higher <= top; ++higher) {
      PendingSemaphore& high = semaphorePendingStack[higher];
      if (high.semaphore != low.semaphore) continue;
      high.count += low.count + 1;
      low = PendingSemaphore{0, semaphore};
      return true;
    }
  }
  return false;
}

}  // namespace

// Only the top entry is compared while there is room, so releases of A, B, A take three slots;
// such repeats are what Merge can later fold together.
void Semaphore_ReleaseSoon(RAMReference semaphore) {
  MaskedSection masked(Board::HostSection::kPendingSemaphores);
  if (semaphorePendingSP == 0) {
    Push(semaphore);
  } else if (SlotAt(semaphorePendingSP).semaphore == semaphore) {
    ++SlotAt(semaphorePendingSP).count;
  } else if (semaphorePendingSP >= kPendingSemaphoreFullSP) {
    if (!Merge(semaphore) && kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "Too many pending semaphores to allow another ReleaseSoon %lX",
                      static_cast<unsigned long>(semaphore.Value()));
  } else {
    Push(semaphore);
  }
}

RAMReference Semaphore_CheckPendingSemaphore() {
  // Releases are pushed at interrupt points and under the host's lock: with
  // neither able to come, an empty stack stays empty through the section.
  if (semaphorePendingSP == 0 && PassedEmptySectionShortly()) return nilObject;
  MaskedSection masked(Board::HostSection::kPendingSemaphores);
  while (semaphorePendingSP != 0) {
    PendingSemaphore& top = SlotAt(semaphorePendingSP);
    // Copied out because top refers to the slot itself, which Pop clears.
    const RAMReference semaphore = top.semaphore;
    if (!IsSemaphore(semaphore)) {
      if constexpr (kSimulatorBuild)
        ReportComplaint(__FILE__, __LINE__, "CheckPendingSemaphore found a non-semaphore");
      // The whole entry goes, with its extra releases.
      Pop();
      continue;
    }
    // An entry with count 1 is answered twice: the count drops to 0 and the entry stays, then to
    // -1 and it is popped.
    if (--top.count < 0) Pop();
    return semaphore;
  }
  return nilObject;
}

// Read without masking, so the answer may be out of date as soon as an interrupt comes.
bool Semaphore_SomethingMadeRunableByInterrupt() { return semaphorePendingSP != 0 || !runSoonQueue.Empty(); }

void Semaphore_ForgetPending(RAMReference semaphore) {
  MaskedSection masked(Board::HostSection::kPendingSemaphores);
  uint32_t kept = 0;
  const uint32_t top = TopSlot();
  for (uint32_t slot = 1; slot <= top; ++slot) {
    if (semaphorePendingStack[slot].semaphore == semaphore) continue;
    // kept never passes slot, so no unread entry is overwritten. Forgetting A in A, B, A moves B
    // to slot 1, clears slots 2 and 3 and lowers the offset from 24 to 8.
    semaphorePendingStack[++kept] = semaphorePendingStack[slot];
  }
  for (uint32_t slot = kept + 1; slot <= top; ++slot) semaphorePendingStack[slot] = PendingSemaphore{};
  semaphorePendingSP = uint16_t(kept * kPendingSemaphoreEntrySize);
}

// Does no masking of its own.
void ResetPendingSemaphores() {
  for (PendingSemaphore& slot : semaphorePendingStack) slot = PendingSemaphore{};
  semaphorePendingSP = 0;
}
