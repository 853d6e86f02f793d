// A queue of work to run soon: up to 16 entries {proc, parameters, count},
// where an entry runs count + 1 times. Interrupt-level code adds to it, so
// it never allocates: a full queue merges a request into an equal entry, or
// frees the slot of an entry that duplicates an earlier one, or drops it.
// Drained last-in first-out.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

struct RunQueueEntry {
  TransitionVector proc;   // a routine taking the parameter as its receiver
  ArgumentWord parameters = 0;
  uint32_t count = 0;      // extra runs
};

struct RunQueue {
  static constexpr uint32_t kEntries = 16;
  static constexpr uint32_t kEntrySize = 12;  // as stored on the device: proc, parameters, count

  uint16_t offset = 0;  // bytes in use
  RunQueueEntry entries[kEntries];

  uint32_t Count() const { return offset / kEntrySize; }
  bool Empty() const { return offset == 0; }
  // Interrupts must be masked by the caller. False when the request was dropped.
  bool Add(TransitionVector proc, ArgumentWord parameters);
  // Takes the entry to run next (interrupts masked by the caller): the last
  // one, which stays with its count lowered while it has extra runs.
  bool TakeNext(RunQueueEntry& next);
};
