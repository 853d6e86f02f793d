// The shipped board's own enforcement of the break module's write
// comparators (WriteBreaks.h). What ships has no store hook (StoreHook.h):
// its stores are plain host stores, so the board has the host refuse them.
// The host pages that hold a watched range are kept read-only; a store that
// faults there is let through on its own, one instruction, with the page
// open, and then looked at. A store the comparators refuse is undone at once
// (the page gets its bytes back), its triple is flagged, and its bus error is
// taken at the next interrupt point (InterruptPoints.h), where the model can
// enter an exception vector; any other store (the supervisor's, or one
// beside the range on the same page) stays. Reads never fault.
//
// This needs a host that can run one instruction and stop (x86-64 Linux);
// elsewhere nothing is guarded and the stores stay plain. The test harness
// does not use it: its store hook checks every store before it is made.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

namespace Board {

// Whether this host guards pages at all.
bool WriteBreakPagesGuarded();

// From now on exactly the pages that meet these ranges of the space
// (first and last byte, inclusive) are guarded, as far as they lie in
// committed memory the system stores to; pages guarded before and not now
// are plain again. The first call installs the board's fault handlers, which
// hand every fault that is not theirs to the handlers there were before.
struct GuardedRange {
  uint64_t first;
  uint64_t last;
};
void GuardWriteBreakPages(const GuardedRange* ranges, uint32_t count);

// Whether the byte's page is guarded now (for tests).
bool WriteBreakPageGuarded(Address address);

}  // namespace Board
