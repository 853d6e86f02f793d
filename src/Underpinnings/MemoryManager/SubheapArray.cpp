/*
 * Files subheaps by length into ranges, each with a doubly linked list that runs from the highest
 * address down. Each range also carries the highest subheap found in it or in a longer range, so
 * Lookup can start from one entry instead of scanning them all. AddSubheap and RemoveSubheap keep
 * these propagated addresses in step with the lists, and CheckConsistency derives them again to
 * compare. SetUp must come first, and a subheap's length must not change while it is filed.
 */
#include "Underpinnings/MemoryManager/SubheapArray.h"

#include <array>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

// Range widths grow roughly geometrically, so that 50 ranges cover every
// length.
constexpr std::array<uint32_t, SubheapArray::kEntries> kMaxSizes = {
    48,    88,    128,   168,   208,                                    // step 40
    280,   352,   424,   496,   568,   640,   712,   784,                // step 72
    920,   1056,  1192,  1328,  1464,  1600,  1736,                      // step 136
    2000,  2264,  2528,  2792,  3056,  3320,  3584,                      // step 264
    4104,  4624,  5144,  5664,  6184,  6704,  7224,                      // step 520
    8256,  9288,  10320, 11352, 12384, 13416, 14448,                     // step 1032
    16504, 18560, 20616, 22672, 24728, 26784, 28840,                     // step 2056
    32944,                                                               // step 4104
    0xFFFFFFFF,
};

constexpr int32_t kLastRange = int32_t(SubheapArray::kEntries) - 1;

// Nil is below every subheap.
Subheap Higher(Subheap a, Subheap b) { return a.GetAddress() >= b.GetAddress() ? a : b; }

}  // namespace

// Lookups read the maxima from the entries written here, not from kMaxSizes, so no length can be
// sorted before this has run.
void SubheapArray::SetUp() const {
  for (uint32_t index = 0; index < kEntries; ++index) {
    SubheapArrayEntry entry = Entry(index);
    entry.SetMaxSize(kMaxSizes[index]);
    entry.SetPropagatedHighestAddress(Subheap());
    entry.SetList(Subheap());
  }
}

// Finds the first range whose maximum is not below the length. Throughout the search, lo is a
// range that is too small (or -1) and hi one that is large enough; the last maximum, 0xFFFFFFFF,
// makes the starting hi valid. For length 100, hi falls through 24, 11 and 5 to 2 (maximum 128),
// then lo rises to 0 and 1 (maximum 88), and the answer is 2.
int32_t SubheapArray::SizeRange(uint32_t length) const {
  if (length < kShortestFiledLength) return -1;
  int32_t lo = -1;
  int32_t hi = kLastRange;
  while (hi - lo >= 2) {
    int32_t mid = (lo + hi) / 2;
    if (Entry(uint32_t(mid)).MaxSize() < length)
      lo = mid;
    else
      hi = mid;
  }
  if constexpr (kSimulatorBuild) {
    int32_t linear = 0;
    while (linear < kLastRange && Entry(uint32_t(linear)).MaxSize() < length) ++linear;
    if (linear != hi) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("looking up size range for length %.8lx, linear and binary search produce different results, %d, %d",
                Long(length), int(linear), int(hi));
    }
  }
  return hi;
}

// The subheap must not be filed already: a second filing would link it to itself and make the list
// endless. Its old links do not matter, as both are overwritten.
void SubheapArray::AddSubheap(Subheap subheap, uint32_t length, int32_t index) const {
  if (length < kShortestFiledLength) return;
  index = RangeOf(length, index);
  SubheapArrayEntry entry = Entry(uint32_t(index));
  Subheap head = entry.List();
  if (head.IsNil() || subheap.GetAddress() > head.GetAddress()) {
    subheap.SetPrevious(Subheap());
    subheap.SetNext(head);
    if (!head.IsNil()) head.SetPrevious(subheap);
    entry.SetList(subheap);
    // If the entry already carries a higher address, it comes from a longer range, and the ranges
    // below carry that one or a higher one, so nothing needs to change.
    if (entry.PropagatedHighestAddress().GetAddress() < subheap.GetAddress()) Propagate(index, subheap);
    return;
  }
  // Below the head: after the last subheap above it; no range's highest
  // subheap changes.
  Subheap after = head;
  while (!after.Next().IsNil() && after.Next().GetAddress() > subheap.GetAddress()) after = after.Next();
  Subheap next = after.Next();
  subheap.SetPrevious(after);
  subheap.SetNext(next);
  if (!next.IsNil()) next.SetPrevious(subheap);
  after.SetNext(subheap);
}

// Ranges at and below the index take the subheap as their highest, down to
// the first range whose own list head lies above it.
void SubheapArray::Propagate(int32_t index, Subheap subheap) const {
  for (int32_t range = index; range >= 0; --range) {
    SubheapArrayEntry entry = Entry(uint32_t(range));
    // That range and those below it already carry an address at least as high as its head. With
    // 0x5000 added to range 6 and a head of 0x7000 in range 4, ranges 6 and 5 take 0x5000 and
    // range 4 stays.
    if (range != index && entry.List().GetAddress() > subheap.GetAddress()) return;
    entry.SetPropagatedHighestAddress(subheap);
  }
}

// Without an index the range comes from the length in the header, so this must run before that
// length is changed; otherwise another range's list would be altered. The removed subheap keeps
// its old links.
void SubheapArray::RemoveSubheap(Subheap subheap, int32_t index) const {
  uint32_t length = subheap.Length();
  if (index < 0 && length < kShortestFiledLength) return;
  index = RangeOf(length, index);
  SubheapArrayEntry entry = Entry(uint32_t(index));
  if (entry.PropagatedHighestAddress() == subheap) {
    // A subheap that is its range's propagated highest is also the head of its list, so the
    // successor is either the next in the list or the highest of the longer ranges. If those are
    // 0x3000 and 0x4000, this range takes 0x4000.
    Subheap above = index < kLastRange ? Entry(uint32_t(index + 1)).PropagatedHighestAddress() : Subheap();
    Subheap running = Higher(above, subheap.Next());
    entry.SetPropagatedHighestAddress(running);
    for (int32_t range = index - 1; range >= 0; --range) {
      SubheapArrayEntry lower = Entry(uint32_t(range));
      running = Higher(running, lower.List());
      // A range that already has the right value did not depend on the removed subheap, and
      // neither did the ranges below it.
      if (lower.PropagatedHighestAddress() == running) break;
      lower.SetPropagatedHighestAddress(running);
    }
  }
  Subheap previous = subheap.Previous();
  Subheap next = subheap.Next();
  if (previous.IsNil())
    entry.SetList(next);
  else
    previous.SetNext(next);
  if (!next.IsNil()) next.SetPrevious(previous);
}

Subheap SubheapArray::Lookup(uint32_t length) const {
  // The sum is capped because it could wrap: 0xFFFFFFF0 + 48 would become 32 and pick a range of
  // short subheaps.
  int32_t index = length < kShortestFiledLength ? 0 : SizeRange(length > UINT32_MAX - 48 ? UINT32_MAX : length + 48);
  // The starting subheap may belong to a longer range, and is then long enough at once. Within its
  // own range the test is needed: length 300 searches range 6 (281 to 352), where a subheap of 288
  // is too short.
  for (Subheap subheap = Entry(uint32_t(index)).PropagatedHighestAddress(); !subheap.IsNil();
       subheap = subheap.Next())
    if (subheap.Length() >= length) return subheap;
  // Every subheap of a higher range is longer than this range's maximum.
  return index < kLastRange ? Entry(uint32_t(index + 1)).PropagatedHighestAddress() : Subheap();
}

// Compares the sum of the free blocks, not the largest one, so the space found may be scattered.
// Shorter ranges can be skipped, since 48 bytes of a subheap never hold blocks: length 100 starts
// at range 3, as range 2 ends at 128 bytes, which leaves 80 for blocks. Shorter ranges are tried
// before longer ones, and higher addresses first within each.
Subheap SubheapArray::CompactionCandidate(uint32_t length, Subheap excluded) const {
  int32_t first = SizeRange(length > UINT32_MAX - 48 ? UINT32_MAX : length + 48);
  for (int32_t index = first < 0 ? 0 : first; index <= kLastRange; ++index)
    for (Subheap subheap = Entry(uint32_t(index)).List(); !subheap.IsNil(); subheap = subheap.Next())
      if (subheap.AvailableSpace() >= length && !(subheap == excluded)) return subheap;
  return Subheap();
}

namespace {

bool IsReadableSubheap(Subheap subheap) {
  // The order matters: the kind is read from memory only after the address has proved aligned and
  // committed.
  return !subheap.IsNil() && subheap.GetAddress().IsAligned(8) &&
         Board::AddressSpace::IsCommittedRange(subheap.GetAddress(), kSubheapRecordSize) &&
         subheap.Kind() == kSubheapBlockKind;
}

}  // namespace

// Goes from the longest range down, so that the highest subheap of the longer ranges is known at
// each step. Each fault adds to params->failures; outside simulator builds nothing is checked.
void SubheapArray::CheckConsistency(uint32_t expectedCount, FreeBlockCheckParams* params) const {
  if constexpr (kSimulatorBuild) {
    auto report = [params] { ++params->failures; };
    uint32_t found = 0;
    // A list longer than the heap could hold subheaps has a cycle.
    uint32_t limit = expectedCount + 1;
    Subheap above;  // the highest subheap of the ranges above the current one
    for (int32_t index = kLastRange; index >= 0; --index) {
      SubheapArrayEntry entry = Entry(uint32_t(index));
      uint32_t minimum = index == 0 ? kShortestFiledLength - 1 : Entry(uint32_t(index - 1)).MaxSize();
      Subheap previous;
      Subheap highest;
      bool sound = true;
      for (Subheap subheap = entry.List(); !subheap.IsNil(); subheap = subheap.Next()) {
        if (!IsReadableSubheap(subheap) || found > limit) {
          NoteDebugMessageLocation(__FILE__, __LINE__);
          DebugNote("consistency check: subheap array, element %.8lx at index %d does not reference a valid subheap, "
                    "found %.8lx",
                    Long((previous.IsNil() ? entry.GetAddress() + SubheapArrayEntry::listOffset
                                           : previous.GetAddress() + Subheap::nextOffset)
                             .Value()),
                    int(index), Long(subheap.GetAddress().Value()));
          report();
          sound = false;
          break;
        }
        if (!(subheap.Previous() == previous) ||
            (!previous.IsNil() && !(subheap.GetAddress() < previous.GetAddress()))) {
          NoteDebugMessageLocation(__FILE__, __LINE__);
          DebugNote("consistency check: subheap array, element %.8lx at index %d bad previous link, found %.8lx",
                    Long(subheap.GetAddress().Value()), int(index), Long(subheap.Previous().GetAddress().Value()));
          report();
        }
        uint32_t length = subheap.Length();
        if (length <= minimum || length > entry.MaxSize()) {
          NoteDebugMessageLocation(__FILE__, __LINE__);
          DebugNote("consistency check: subheap array, element %.8lx at index %d length %.8lx, expected > %.8lx",
                    Long(subheap.GetAddress().Value()), int(index), Long(length), Long(minimum));
          report();
        }
        if (highest.IsNil()) highest = subheap;
        previous = subheap;
        ++found;
      }
      // A broken link hides the rest of the list, so the later checks and the final count would
      // mean nothing.
      if (!sound) return;
      Subheap expected = Higher(highest, above);
      if (!(entry.PropagatedHighestAddress() == expected)) {
        NoteDebugMessageLocation(__FILE__, __LINE__);
        DebugNote("consistency check: subheap array, bad propagated maximum at index %d, %.8lx vers %.8lx", int(index),
                  Long(entry.PropagatedHighestAddress().GetAddress().Value()), Long(expected.GetAddress().Value()));
        report();
      }
      // The derived value is carried on, not the stored one, so one wrong entry is not reported
      // again for the ranges below it.
      above = expected;
    }
    if (found != expectedCount) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("consistency check: subheap array contains %d subheaps, found %d linkable subheaps", int(found),
                int(expectedCount));
      report();
    }
  }
}

// Tests the propagated addresses as well as the lists, since a stale one would still make Lookup
// return a removed subheap.
void SubheapArray::AssertEmpty() const {
  if constexpr (kSimulatorBuild) {
    for (uint32_t index = 0; index < kEntries; ++index) {
      TAVEL_CHECK_TEXT(Entry(index).List().IsNil(), "subheapListArray[index].list == nil");
      TAVEL_CHECK_TEXT(Entry(index).PropagatedHighestAddress().IsNil(),
                       "subheapListArray[index].propagatedHighestAddress == nil");
    }
  }
}
