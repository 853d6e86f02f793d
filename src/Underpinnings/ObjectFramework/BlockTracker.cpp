/*
 * Lets an object's bytes be read and written while its block is being moved. A tracker holds the
 * old place, the new place and the boundary between copied and uncopied bytes; accesses are split
 * at that boundary, and the mover advances it one doubleword at a time. Trackers sit in one global
 * list, made by an object's first Begin call and destroyed by the End call that leaves no reader
 * or writer, so each Begin needs its End. Objects without a tracker are moved by the ordinary
 * routine.
 */
#include "Underpinnings/ObjectFramework/BlockTracker.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/TracksMemoryManagerMoves.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Utilities/ByteCopying.h"
#include "Utilities/Checksums.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t blockTrackerList = 0;

namespace {

TAVEL_SYSTEM_GLOBAL constinit TrackedMoveInterruptHook gInterruptHook = nullptr;
TAVEL_SYSTEM_GLOBAL constinit void* gInterruptHookContext = nullptr;

// Runs after a doubleword is copied but before the boundary passes it, the point where an
// interrupting access meets the move half done.
void RunInterruptHook() {
  if (gInterruptHook != nullptr) gInterruptHook(gInterruptHookContext);
}

// The split of [offset, offset + size) at the boundary: `below` bytes from
// the start lie below it.
struct Split {
  Address lower;
  Address higher;
  int32_t boundary;
  uint32_t below;
};

// One rule serves both directions. Moving up copies from the end, so bytes below the boundary are
// still at the old, lower place; moving down copies from the front, so they are already at the
// new, lower place. With boundary 16, an offset of 8 and a size of 20, below is 8: bytes 8 to 15
// are at the lower place and 16 to 27 at the higher.
Split SplitAt(BlockTracker tracker, uint32_t offset, uint32_t size) {
  Split split;
  split.lower = std::min(tracker.OriginalLocation(), tracker.NewLocation());
  split.higher = std::max(tracker.OriginalLocation(), tracker.NewLocation());
  // The offset is negative while the header is being copied; for accesses to the data that counts
  // as 0.
  split.boundary = std::max(tracker.CopiedOffset(), 0);
  // Signed 64-bit arithmetic keeps a range above the boundary from wrapping: boundary 16 and
  // offset 40 give -24, which is clamped to 0.
  int64_t below = int64_t(split.boundary) - int64_t(offset);
  split.below = uint32_t(std::clamp<int64_t>(below, 0, size));
  return split;
}

// The object's tracker and the one before it in the list (nil at the head).
struct Found {
  BlockTracker tracker;
  BlockTracker previous;
};

// Expects a direct reference, as that is what trackers store. The previous tracker is kept for
// CloseTracker, which needs it to unlink.
Found FindTrackerOf(RAMReference direct) {
  Found found;
  for (BlockTracker t{Address(blockTrackerList)}; !t.IsNil(); found.previous = t, t = t.NextTracker())
    if (t.TrackedObject() == direct) {
      found.tracker = t;
      return found;
    }
  // After a miss the loop has left the last tracker in previous.
  found.previous = BlockTracker();
  return found;
}

// A new tracker has both places equal and the boundary at 0, so accesses work whether or not a
// move ever starts. Its counts are 0, and the Begin call raises its own.
BlockTracker FindOrMakeBlockTracker(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  if (BlockTracker found = FindTracker(direct); !found.IsNil()) return found;
  BlockTracker tracker(NewLockedBufferWithoutReferences(BlockTracker::size));
  Address data = PeekFlavor(direct);
  tracker.SetNextTracker(BlockTracker(Address(blockTrackerList)));
  tracker.SetTrackedObject(direct);
  tracker.SetOriginalLocation(data);
  tracker.SetNewLocation(data);
  tracker.SetCopiedOffset(0);
  tracker.SetReadCount(0);
  tracker.SetModifyCount(0);
  Board::Store32(tracker.GetAddress() + BlockTracker::redoLastCopyLoopOffset, 0);
  // Linked in last, once the fields are filled, so that a search does not meet a half-made
  // tracker.
  blockTrackerList = tracker.GetAddress().Value();
  return tracker;
}

// Lowers one count; the tracker goes when both are 0.
void CloseTracker(RAMReference object, bool modify) {
  Found found = FindTrackerOf(Object_DirectID(object));
  BlockTracker tracker = found.tracker;
  if (tracker.IsNil()) {
    TAVEL_CHECK_TEXT(false, modify ? "EndModifyTrackedBytes without matching BeginModifyTrackedBytes"
                                   : "EndReadTrackedBytes without matching BeginReadTrackedBytes");
    return;
  }
  if (modify)
    tracker.SetModifyCount(tracker.ModifyCount() - 1);
  else
    tracker.SetReadCount(tracker.ReadCount() - 1);
  // One open reader or writer keeps the tracker: with 2 readers and 1 writer it goes at the third
  // End call.
  if (tracker.ReadCount() > 0 || tracker.ModifyCount() > 0) return;
  if (found.previous.IsNil())
    blockTrackerList = tracker.NextTracker().GetAddress().Value();
  else
    found.previous.SetNextTracker(tracker.NextTracker());
  DestroyLockedBuffer(tracker.GetAddress());
}

// The journal of an overlapping cooperative move: the overlapped-move
// record of the heap holding the block, so that a reset mid-move is
// finished by the next attach.
struct Journal {
  // Either one may be nil, when the move does not overlap or the heap has no such record. Advance
  // then does nothing, so the mover need not ask.
  OverlappedMoveTrackingRecord record;
  AtomicWriteState state;
  bool IsOn() const { return !record.IsNil() && !state.IsNil(); }
  void Advance(Address source, Address destination) const {
    if (!IsOn()) return;
    // The two pointers go in one call because they are of use only as a pair: a copy resumed with
    // one of them a step behind would shift the bytes.
    AtomicTwoWordWrite::AtomicWrite(state, record.GetAddress() + OverlappedMoveTrackingRecord::destinationPtrOffset,
                                    destination.Value(),
                                    record.GetAddress() + OverlappedMoveTrackingRecord::sourcePtrOffset,
                                    source.Value());
  }
};

Journal StartJournal(RAMReference object, Address source, Address destination, uint32_t n) {
  Journal journal;
  if (!MoveRangesOverlap(source, destination, n)) return journal;
  VolumeRoster roster = FindVolumeRosterByAddress(source);
  if (roster.IsNil()) return journal;
  RAMHeap heap(roster.GetHeap().GetAddress());
  journal.record = heap.OverlappedMoveTrackRec();
  journal.state = heap.AtomicWriteStateRecord();
  if (!journal.IsOn()) return journal;
  OverlappedMoveTrackingRecord record = journal.record;
  record.SetBackupFunction(NoBackupFunction);
  record.SetTrackRecord(record.GetAddress());
  record.SetNumBytes(n);
  record.SetObjectBeingMoved(object);
  record.SetNewBlockPointer(Locator::Of(object).BlockPointer() + (destination - source));
  bool up = source < destination;
  // Both pointers start at the edge where copying begins, and the end pointer is the opposite edge
  // of the destination. For 32 bytes moved from 0x1000 up to 0x1010 they start at 0x1020 and
  // 0x1030, and the end is 0x1010.
  record.SetSourcePtr(up ? source + n : source);
  record.SetDestinationPtr(up ? destination + n : destination);
  record.SetDestinationPtrEnd(up ? destination : destination + n);
  // Set last, so that the record counts as a move in progress only when its other fields are
  // filled.
  record.SetMoveInProgress(true);
  return journal;
}

// Copies the doubleword at data offset `at`; moving up the higher word is
// stored first, so that an overlapping copy never reads a word it wrote.
void CopyStep(Address source, Address destination, uint32_t at, bool up) {
  uint32_t high = Board::Load32(source + at + 4);
  uint32_t low = Board::Load32(source + at);
  if (up) {
    Board::Store32(destination + at + 4, high);
    Board::Store32(destination + at, low);
  } else {
    Board::Store32(destination + at, low);
    Board::Store32(destination + at + 4, high);
  }
}

}  // namespace

void SetTrackedMoveInterruptHook(TrackedMoveInterruptHook hook, void* context) {
  gInterruptHook = hook;
  gInterruptHookContext = context;
}

BlockTracker FindTracker(RAMReference object) {
  return FindTrackerOf(Object_DirectID(object)).tracker;
}

// The buffer receives the bytes in order, as if the object lay in one piece. A size of 0 copies
// nothing.
void BlockTracker::ReadTrackedBytes(uint32_t offset, uint32_t size, Address buffer) const {
  Split split = SplitAt(*this, offset, size);
  if (split.below != 0) CopyBytesWithoutDispatching(split.lower + offset, buffer, split.below);
  if (split.below != size)
    CopyBytesWithoutDispatching(split.higher + offset + split.below, buffer + split.below, size - split.below);
}

// Bytes on the uncopied side go to the old place and are carried along when their doubleword is
// copied.
void BlockTracker::WriteTrackedBytes(uint32_t offset, uint32_t size, Address buffer) const {
  TAVEL_CHECK_TEXT(ModifyCount() > 0, "WriteTrackedBytes called without first calling BeginModifyTrackedBytes");
  Split split = SplitAt(*this, offset, size);
  if (split.below != 0) CopyBytesWithoutDispatching(buffer, split.lower + offset, split.below);
  if (split.below != size)
    CopyBytesWithoutDispatching(buffer + split.below, split.higher + offset + split.below, size - split.below);
  // A write next to the boundary may have met the doubleword just copied.
  int64_t end = int64_t(offset) + split.below;
  // With boundary 24, four bytes written at 16 end at 20, which is within 8 below it, and ask for
  // a repeat; four bytes at 0 end at 4 and do not. With boundary 16, four bytes at 20 are within 8
  // above it and ask for one too.
  bool nearBelow = split.below != 0 && end >= int64_t(split.boundary) - 8;
  bool nearAbove = split.below != size && end <= int64_t(split.boundary) + 8;
  if (nearBelow || nearAbove) SetRedoLastCopyLoop(true);
}

BlockTracker CanAccessWhileMoving_BeginReadTrackedBytes(RAMReference object) {
  BlockTracker tracker = FindOrMakeBlockTracker(object);
  tracker.SetReadCount(tracker.ReadCount() + 1);
  TAVEL_CHECK_TEXT(tracker.ReadCount() <= kMaxConcurrentReaders, "tracker->readCount <= kMaxConcurrentReaders");
  return tracker;
}

BlockTracker CanAccessWhileMoving_BeginModifyTrackedBytes(RAMReference object) {
  // A writer holds the object's change notices back for the whole time it
  // writes through the tracker.
  TAVEL_CHECK_TEXT(CommonHeader::OfData(PeekFlavor(Object_DirectID(object))).ModifyingBlock(),
                   "must do BeginModifyMultiple before BeginModifyTrackedBytes");
  BlockTracker tracker = FindOrMakeBlockTracker(object);
  tracker.SetModifyCount(tracker.ModifyCount() + 1);
  TAVEL_CHECK_TEXT(tracker.ModifyCount() <= kMaxConcurrentModifiers, "tracker->modifyCount <= kMaxConcurrentModifiers");
  return tracker;
}

void CanAccessWhileMoving_EndReadTrackedBytes(RAMReference object) { CloseTracker(object, false); }

void CanAccessWhileMoving_EndModifyTrackedBytes(RAMReference object) { CloseTracker(object, true); }

// The source, destination and n describe the whole block with its header, while the tracker counts
// from the data. The length must be a multiple of 8, because the loop ends only when the offset
// meets its last value exactly.
void CanAccessWhileMoving_MoveMemoryBlock(RAMReference object, Address source, Address destination, uint32_t n) {
  if (n == 0) return;
  BlockTracker tracker = FindTracker(object);
  if (tracker.IsNil()) {
    TracksMemoryManagerMoves_MoveMemoryBlock(object, source, destination, n);
    return;
  }
  // With a source of 0x1000 and data at 0x1008 this is 8, so a destination of 0x2000 puts the new
  // data at 0x2008.
  const int32_t headerOffset = int32_t(tracker.OriginalLocation() - source);
  const Address from = tracker.OriginalLocation();
  const Address to = destination + uint32_t(headerOffset);
  tracker.SetNewLocation(to);
  const Journal journal = StartJournal(Object_DirectID(object), source, destination, n);
  const bool up = source < destination;
  // The direction keeps an overlapping copy from overwriting bytes it has still to read. For 32
  // bytes and a header offset of 8, moving up runs from 24 to -8 and moving down from -8 to 24.
  const int32_t first = up ? int32_t(n) - headerOffset : -headerOffset;
  const int32_t last = up ? -headerOffset : int32_t(n) - headerOffset;
  const int32_t step = up ? -8 : 8;
  tracker.SetCopiedOffset(first);
  // The simulator build checks that a move nobody wrote through came out
  // as the bytes it started from.
  uint32_t crcBefore = 0;
  bool modified = tracker.ModifyCount() > 0;
  if constexpr (kSimulatorBuild) {
    if (!modified) crcBefore = CalcCRC32(source, n);
  }
  for (int32_t copied = first; copied != last;) {
    // The doubleword next to the boundary, on the side not yet copied.
    const int32_t at = up ? copied - 8 : copied;
    CopyStep(from, to, uint32_t(at), up);
    RunInterruptHook();
    modified = modified || tracker.ModifyCount() > 0;
    // A write near the boundary may have changed the old place after it was copied, so the same
    // doubleword is copied again with the boundary unmoved. The flag is cleared first, so that a
    // write during the repeat can raise it anew.
    if (tracker.RedoLastCopyLoop()) {
      tracker.SetRedoLastCopyLoop(false);
      continue;
    }
    copied += step;
    // From here on accesses to this doubleword go to the new place, which is why its copy has to
    // be finished first.
    tracker.SetCopiedOffset(copied);
    journal.Advance(from + uint32_t(up ? at : at + 8), to + uint32_t(up ? at : at + 8));
  }
  // The places are made equal before the boundary returns to 0. In the other order, a move down
  // would for a moment send accesses to the higher, old place.
  tracker.SetOriginalLocation(to);
  tracker.SetCopiedOffset(0);
  TAVEL_CHECK_TEXT(modified || CalcCRC32(destination, n) == crcBefore,
                   "the moved bytes have the CRC-32 of the bytes before the move");
}

// Empties the list without destroying the buffers; a tracker opened earlier is no longer found by
// its End call.
void CanAccessWhileMoving_ReinitializeClass() { blockTrackerList = 0; }

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kCanAccessWhileMoving_BeginReadTrackedBytes,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       return CanAccessWhileMoving_BeginReadTrackedBytes(Ref(o)).GetAddress().Value();
     }},
    {kCanAccessWhileMoving_EndReadTrackedBytes,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       CanAccessWhileMoving_EndReadTrackedBytes(Ref(o));
       return 0;
     }},
    {kCanAccessWhileMoving_BeginModifyTrackedBytes,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       return CanAccessWhileMoving_BeginModifyTrackedBytes(Ref(o)).GetAddress().Value();
     }},
    {kCanAccessWhileMoving_EndModifyTrackedBytes,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       CanAccessWhileMoving_EndModifyTrackedBytes(Ref(o));
       return 0;
     }},
    {kCanAccessWhileMoving_MoveMemoryBlock,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       CanAccessWhileMoving_MoveMemoryBlock(Ref(o), Address(W(a.words[0])), Address(W(a.words[1])), W(a.words[2]));
       return 0;
     }},
    {kCanAccessWhileMoving_ReinitializeClass,
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       CanAccessWhileMoving_ReinitializeClass();
       return 0;
     }},
    {kObject_ReadTrackedBytes,
     [](ArgumentWord tracker, A a, uint32_t) -> ArgumentWord {
       // The first word is the tracker address that a Begin call answered, not an object
       // reference.
       BlockTracker(Address(W(tracker))).ReadTrackedBytes(W(a.words[0]), W(a.words[1]), Address(W(a.words[2])));
       return 0;
     }},
    {kObject_WriteTrackedBytes,
     [](ArgumentWord tracker, A a, uint32_t) -> ArgumentWord {
       BlockTracker(Address(W(tracker))).WriteTrackedBytes(W(a.words[0]), W(a.words[1]), Address(W(a.words[2])));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"CanAccessWhileMoving_BeginReadTrackedBytes", kCanAccessWhileMoving_BeginReadTrackedBytes},
    {"CanAccessWhileMoving_EndReadTrackedBytes", kCanAccessWhileMoving_EndReadTrackedBytes},
    {"CanAccessWhileMoving_BeginModifyTrackedBytes", kCanAccessWhileMoving_BeginModifyTrackedBytes},
    {"CanAccessWhileMoving_EndModifyTrackedBytes", kCanAccessWhileMoving_EndModifyTrackedBytes},
    {"CanAccessWhileMoving_MoveMemoryBlock", kCanAccessWhileMoving_MoveMemoryBlock},
    {"CanAccessWhileMoving_ReinitializeClass", kCanAccessWhileMoving_ReinitializeClass},
    {"CanAccessWhileMoving_ReadTrackedBytes", kObject_ReadTrackedBytes},
    {"CanAccessWhileMoving_WriteTrackedBytes", kObject_WriteTrackedBytes},
};

}  // namespace

void InstallBlockTrackerRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
