/*
 * Adds and takes work in a fixed array whose fill level is a byte offset; neither call masks
 * interrupts or runs the work itself.
 */
#include "Underpinnings/Kernel/Semaphore/RunQueue.h"

#include "Underpinnings/Debugging/DebugLog.h"

namespace {
// Counts are left out: entries that differ only there are the same work.
bool Same(const RunQueueEntry& entry, TransitionVector proc, ArgumentWord parameters) {
  return entry.proc.code == proc.code && entry.proc.globalPointer == proc.globalPointer &&
         entry.parameters == parameters;
}
}  // namespace

bool RunQueue::Add(TransitionVector proc, ArgumentWord parameters) {
  uint32_t count = Count();
  if (count < kEntries) {
    entries[count] = RunQueueEntry{proc, parameters, 0};
    offset = uint16_t(offset + kEntrySize);
    return true;
  }
  // Full, at offset 192: an equal entry just gains a run.
  for (RunQueueEntry& entry : entries) {
    if (Same(entry, proc, parameters)) {
      ++entry.count;
      return true;
    }
  }
  // An entry that repeats an earlier one gives up its slot: the earlier one
  // takes over its runs.
  for (uint32_t later = kEntries - 1; later >= 1; --later) {
    for (uint32_t earlier = 0; earlier < later; ++earlier) {
      if (!Same(entries[earlier], entries[later].proc, entries[later].parameters)) continue;
      // With counts 1 and 0 the earlier entry gets 1 + 0 + 1 = 2, so its three runs are kept.
      entries[earlier].count += entries[later].count + 1;
      entries[later] = RunQueueEntry{proc, parameters, 0};
      return true;
    }
  }
  if constexpr (kSimulatorBuild) ReportComplaint(__FILE__, __LINE__, "Not enough entries in RunQueue");
  return false;
}

bool RunQueue::TakeNext(RunQueueEntry& next) {
  uint32_t count = Count();
  if (count == 0) return false;
  RunQueueEntry& last = entries[count - 1];
  // Copied before the count is lowered; the caller runs the copy once per take, whatever its count
  // says.
  next = last;
  if (last.count > 0) {
    --last.count;
  } else {
    offset = uint16_t(offset - kEntrySize);
  }
  return true;
}
