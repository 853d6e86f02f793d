// Making space when the lookup table has none: the compactor list, sliding
// blocks together inside subheaps, ejecting blocks from a subheap, and the
// move of one block, which always rewrites its locator.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include <array>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/TracksMemoryManagerMoves.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"

using namespace BlockHeaderBits;

// While this is nonzero ObjectMovesItself answers false, so MoveBlockBytes copies the bytes itself
// and dispatches nothing to the object.
TAVEL_SYSTEM_GLOBAL constinit uint8_t inLocatorCompaction = 0;
// Counts the ring passes of CompactSubheapAfterBlock: one for a stretch whose blocks fit the ring,
// more for a longer one.
uint32_t compactAfterBlockStretchWalks = 0;

namespace {

// Indexed by compactor number; a null entry means no routine is set, and RunCompactor passes over
// it.
std::array<CompactorRoutine, kCompactorRoutineCapacity> gCompactorRoutines{};

// The compaction lock and runSoonDisabled for the length of a compaction;
// both are restored when it ends, also by a failure.
class CompactionScope {
 public:
  // Must not be opened while the compaction lock is held: runSoonDisabled gets its former value
  // back, but the lock is simply set to false at the end. That is why the users of this scope test
  // CompactionLock() first.
  explicit CompactionScope(RAMHeap heap) : heap_(heap), savedRunSoon_(runSoonDisabled) {
    heap_.SetCompactionLock(true);
    runSoonDisabled = 1;
  }
  // Releasing the lock is a store, at which a power loss may strike.
  ~CompactionScope() noexcept(false) {
    // Goes before the lock's store, so that a failure at that store finds the flag already
    // restored.
    runSoonDisabled = savedRunSoon_;
    heap_.SetCompactionLock(false);
  }
  CompactionScope(const CompactionScope&) = delete;
  CompactionScope& operator=(const CompactionScope&) = delete;

 private:
  RAMHeap heap_;
  uint8_t savedRunSoon_;
};

bool IsFree(Address block) { return BlockHeader(block).Kind() == kFreeBlockKind; }

// Through the compactor list the collector runs at most this often (ms).
constexpr uint32_t kGarbageCollectionSpacing = 5001;

}  // namespace

// Numbers up to kHeapPurger and numbers past the table are ignored without notice. Passing nullptr
// empties a slot.
void SetCompactorRoutine(uint32_t number, CompactorRoutine routine) {
  if (number < kCompactorRoutineCapacity && number > kHeapPurger) gCompactorRoutines[number] = routine;
}

CompactorRoutine GetCompactorRoutine(uint32_t number) {
  return number < kCompactorRoutineCapacity ? gCompactorRoutines[number] : nullptr;
}

// The escalation -----------------------------------------------------------------------------

FreeBlock RAMHeap::FullCompactAndFreeBlockLookup(uint32_t length) const {
  // Escalates in three steps: the lookup table as it stands, then the compactor list, and last the
  // release of a memory reserve followed by both again. Nil means that all of them fell short.
  HeapCheckScope check(*this);
  FreeBlock block = LookupTable().Lookup(length);
  if (!block.IsNil()) return block;
  block = RunCompactors(length, Subheap());
  if (!block.IsNil()) return block;
  return ReleaseReserveAndLookAgain(length);
}

// Gives up one reserve per call, the low-on-memory buffer before the out-of-memory one. The second
// goes only when the volume cluster is already out of memory and the buffer exceeds its slack.
// With nothing to release it returns nil without another compactor run, since nothing would have
// changed.
FreeBlock RAMHeap::ReleaseReserveAndLookAgain(uint32_t length) const {
  RAMReference container = HeapContainer();
  if (LowOnMemoryBufferAvailable()) {
    ReleaseLowOnMemoryBuffer();
    if (!container.IsNil()) SetVolumeClusterPendingLowOnMemory();
  } else if (!container.IsNil() && VolumeClusterOutOfMemory() && EmergencyBufferLength() > kEmergencyBufferSlack) {
    ReleaseOutOfMemoryBuffer();
  } else {
    return FreeBlock();
  }
  FreeBlock block = LookupTable().Lookup(length);
  if (!block.IsNil()) return block;
  return RunCompactors(length, Subheap());
}

// Unlike FullCompactAndFreeBlockLookup this touches no reserve. A subheap that is not nil names
// the one being worked on, and most built-in compactors then do nothing.
FreeBlock RAMHeap::CompactAndFreeBlockLookup(uint32_t length, Subheap subheap) const {
  FreeBlock block = LookupTable().Lookup(length);
  if (!block.IsNil()) return block;
  return RunCompactors(length, subheap);
}

FreeBlock RAMHeap::RunCompactors(uint32_t length, Subheap subheap) const {
  // An ejection inside a running compaction comes back here through CompactAndFreeBlockLookup. It
  // has already searched the table, so under the lock it gets only space that is free at that
  // moment, and the recursion ends here.
  if (CompactionLock()) {
    if constexpr (kSimulatorBuild)
      ReportComplaint(__FILE__, __LINE__, "reentered compaction while the compaction lock was true");
    return FreeBlock();
  }
  CompactionScope scope(*this);
  if (subheap.IsNil()) RightsizeEmergencyBuffer();
  HeapCompactionParams params{GetAddress(), length, subheap.GetAddress(), ResizedObject()};
  FreeBlockLookupTable table = LookupTable();
  FreeBlock block;
  uint32_t count = NumCompactionFunctions();
  // Each compactor gets at most one turn, beginning after the one that ran last, in this call or
  // an earlier one. With 5 entries and last index 3 the order is 4, 0, 1, 2, 3. The index is
  // stored before the run, and the loop ends as soon as the table can serve the length.
  for (uint32_t run = 0; run < count && block.IsNil(); ++run) {
    uint32_t index = LastCompactionFunctionIndex() + 1;
    if (index >= count) index = 0;
    SetLastCompactionFunctionIndex(index);
    RunCompactor(CompactionFunction(index), &params);
    block = table.Lookup(length);
  }
  // The heap has enough free space in total, only not in one piece. One chosen subheap is then
  // compacted with ejection allowed, which the list's own HeapCompactor does not do.
  if (block.IsNil() && FreeSpace() >= length) {
    Subheap candidate = Array().CompactionCandidate(length, subheap);
    if (!candidate.IsNil()) block = CompactSubheap(candidate, length, false, false);
  }
  return block;
}

void RAMHeap::RunCompactor(HeapCompactorNumber compactor, HeapCompactionParams* params) const {
  switch (compactor) {
    case kHeapCompactor:
      HeapCompactor(params);
      return;
    case kHeapPurger:
      HeapPurger(params);
      return;
    case kHeapExtraShadowDestroyer:
      HeapExtraShadowDestroyer(params);
      return;
    case kRunGarbageCollectorNotTooSoon:
      RunGarbageCollectorNotTooSoon(params);
      return;
    case kRunEphemeralRecycling:
      RunEphemeralRecycling(params);
      return;
    default:
      if (CompactorRoutine routine = GetCompactorRoutine(compactor)) routine(*this, params);
      return;
  }
}

void RAMHeap::HeapCompactor(HeapCompactionParams* params) const {
  WalkFullSizeSubheaps(&RAMHeap::CompactOneSubheap, params, Subheap(params->compactedSubheap));
}

uint32_t RAMHeap::CompactOneSubheap(Subheap subheap, void* params) {
  RAMHeap heap(static_cast<HeapCompactionParams*>(params)->heap);
  // No gathered space reaches kAllOnes, so the slide does not stop early, and noEject keeps every
  // block in its subheap.
  heap.CompactSubheap(subheap, kAllOnes, false, true);
  return 0;
}

void RAMHeap::HeapPurger(HeapCompactionParams* params) const {
  // A run for one particular subheap neither purges nor destroys shadows, collects garbage or
  // recycles ephemerals; the functions below begin with the same test.
  if (params->compactedSubheap) return;
  // Everything purgeable goes, whatever was asked for.
  HeapCompactionParams everything{params->heap, kAllOnes, kNilAddress, params->resizedObject};
  PurgeParams purge{&everything, kLowPurgeable};
  WalkFullSizeSubheaps(&Subheap::PurgeOneSubheap, &purge, Subheap());
}

void RAMHeap::HeapExtraShadowDestroyer(HeapCompactionParams* params) const {
  if (params->compactedSubheap) return;
  HeapCompactionParams everything{params->heap, kAllOnes, kNilAddress, params->resizedObject};
  ClassMethod(kPackageClusterClass, kEachClusterClassOperation,
              Arguments(HostWord(&DestroyOneExtraShadows), HostWord(&everything)));
}

void RAMHeap::RunGarbageCollectorNotTooSoon(HeapCompactionParams* params) const {
  // The test is strict: a difference of exactly kGarbageCollectionSpacing lets the collector run,
  // which RunAllCompactors relies on.
  if (Now() - lastGarbageCollectionTime < kGarbageCollectionSpacing) return;
  RunGarbageCollector(params);
}

void RAMHeap::RunGarbageCollector(HeapCompactionParams* params) const {
  if (params->compactedSubheap) return;
  Intrinsic(kDeallocateGarbageIntrinsic);
}

void RAMHeap::RunEphemeralRecycling(HeapCompactionParams* params) const {
  if (params->compactedSubheap) return;
  Intrinsic(kRecycleUnusedEphemeralsIntrinsic);
}

void RAMHeap::RunAllCompactors() const {
  // Backdating the last collection by the full spacing makes the test in
  // RunGarbageCollectorNotTooSoon pass. As no free block has kAllOnes bytes, the run then goes
  // through the whole list instead of stopping at a success.
  lastGarbageCollectionTime = Now() - kGarbageCollectionSpacing;
  RunCompactors(kAllOnes, Subheap());
}

// Calls the housekeepers directly, so neither the compactor list nor the collector's spacing
// applies. It does nothing when a compaction is already under way.
void RAMHeap::RunHousekeepersOnHeap() const {
  if (CompactionLock()) return;
  CompactionScope scope(*this);
  HeapCompactionParams params{GetAddress(), kAllOnes, kNilAddress, nilObject};
  HeapExtraShadowDestroyer(&params);
  RunGarbageCollector(&params);
  RunEphemeralRecycling(&params);
}

void RAMHeap::RegisterObjectCompactors(bool mainHeap) const {
  RegisterCompactor(kHeapPurger);
  RegisterCompactor(kHeapExtraShadowDestroyer);
  RegisterCompactor(kRunGarbageCollectorNotTooSoon);
  if (mainHeap) RegisterCompactor(kRunEphemeralRecycling);
}

uint32_t RAMHeap::PurgeHeap(uint32_t length) const {
  // With the lock held, or before the volume has reached kHeapIntegrated, nothing is purged and
  // the present free space is the answer.
  if (CompactionLock() || BringupStage::VolumeStage(*this) < VolumeBringupStage::kHeapIntegrated) return FreeSpace();
  CompactionScope scope(*this);
  // The length does not limit the purge: HeapPurger replaces these parameters with its own, which
  // ask for kAllOnes.
  HeapCompactionParams params{GetAddress(), length, kNilAddress, nilObject};
  HeapPurger(&params);
  return FreeSpace();
}

// Sliding blocks inside a subheap -------------------------------------------------------------

FreeBlock RAMHeap::CompactSubheap(Subheap subheap, uint32_t length, bool toEnd, bool noEject) const {
  // Walks upward, collecting free blocks into one gap and sliding relocatable blocks down across
  // it. While the gap is not empty, gathered + gatheredLength equals the position of the walk.
  // With toEnd the walk goes on after length is reached, though a reserve block above a sufficient
  // gap still ends it.
  FreeBlockLookupTable table = LookupTable();
  // Blocks have to leave only when the subheap's own free space cannot cover the request: with 600
  // bytes available a request for 480 is met by sliding, one for 800 needs ejection.
  bool ejecting = !noEject && subheap.AvailableSpace() < length;
  Address block = subheap.FirstBlock();
  // Below the first free block there is no gap to slide into, so a pure slide may start there. An
  // ejecting pass starts at the first block, since blocks below can leave too.
  if (!ejecting && !subheap.FirstSecondaryFreeBlockCache().IsNil())
    block = subheap.FirstSecondaryFreeBlockCache().GetAddress();
  Address last = subheap.LastBlockStart();
  Address gathered;  // where the gathered space starts
  uint32_t gatheredLength = 0;
  while (block <= last) {
    BlockHeader header(block);
    uint32_t blockLength = Subheap::BlockLength(header);
    // No sound block runs past the subheap's last one: a damaged length
    // would wrap the address space and walk the subheap again.
    if (blockLength == 0 || block + blockLength <= block) break;
    if (header.Kind() == kFreeBlockKind) {
      // Detached before anything slides, because the blocks moved down write over the free block's
      // header and links.
      table.DetachNode(FreeBlock(block));
      if (gatheredLength == 0) gathered = block;
      gatheredLength += blockLength;
      block += blockLength;
      if (gatheredLength >= length && !toEnd) break;
      continue;
    }
    if (!Subheap::IsRelocatable(header)) {
      // A reserve block does not move: the space gathered stays below it.
      if (gatheredLength != 0) {
        NewFreeBlock(subheap, gathered, gatheredLength);
        if (gatheredLength >= length) return FreeBlock(gathered);
        gatheredLength = 0;
      }
      block += blockLength;
      continue;
    }
    // A result of 0 counts as well: the block went elsewhere in this same subheap, and its old
    // place is vacant all the same. If the ejection fails, the block is slid down below like any
    // other.
    if (ejecting && EjectMovableBlock(subheap, block) >= 0) {
      if (gatheredLength == 0) gathered = block;
      gatheredLength += blockLength;
      // Once the available space exceeds the request, the remaining blocks are only slid.
      if (subheap.AvailableSpace() > length) ejecting = false;
      block += blockLength;
      continue;
    }
    if (gatheredLength != 0) {
      // The gap keeps its length and moves up past the block. With 64 free bytes at 1000 and a
      // 40-byte block at 1064, the block goes to 1000 and the gap to 1040, ending at 1104 where
      // the next block starts.
      MoveBlockTo(block, gathered);
      // The header was copied with its mark from the old place, where free space lay below it; at
      // the new place a block or the subheap's record does.
      MovableBlock(gathered).Header().SetPreviousFree(false);
      gathered += blockLength;
    }
    block += blockLength;
  }
  if (gatheredLength == 0) return FreeBlock();
  // Space vacated by the last ejection may border a free block not walked.
  for (Address next = gathered + gatheredLength; next <= last && IsFree(next);) {
    uint32_t nextLength = Subheap::BlockLength(BlockHeader(next));
    if (nextLength == 0 || next + nextLength <= next) break;
    table.DetachNode(FreeBlock(next));
    gatheredLength += nextLength;
    next += nextLength;
  }
  NewFreeBlock(subheap, gathered, gatheredLength);
  subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(gathered));
  // A gap that is too short has still been filed as a free block; nil says only that length was
  // not reached.
  return gatheredLength >= length ? FreeBlock(gathered) : FreeBlock();
}

FreeBlock RAMHeap::HeavyCompact(Subheap subheap, uint32_t length) const {
  if (CompactionLock()) return FreeBlock();
  // With toEnd set the gap keeps growing past length. Nil covers both no gap and one shorter than
  // length, and in the second case the blocks have moved nonetheless.
  FreeBlock block = CompactSubheap(subheap, length, true, false);
  if (block.IsNil()) return block;
  // Whatever still lies above the free space comes down, so that the free
  // space ends at the top.
  FreeBlockLookupTable table = LookupTable();
  // The free block is about to change its start and perhaps its length, so it leaves the table
  // until it is filed again at its final place.
  table.DetachNode(block);
  Address start = block.GetAddress();
  uint32_t gathered = block.Length();
  Address position = start + gathered;
  while (position <= subheap.LastBlockStart()) {
    BlockHeader header(position);
    uint32_t blockLength = Subheap::BlockLength(header);
    if (blockLength == 0) break;
    if (header.Kind() == kFreeBlockKind) {
      table.DetachNode(FreeBlock(position));
      gathered += blockLength;
    } else if (Subheap::IsRelocatable(header)) {
      MoveBlockTo(position, start);
      MovableBlock(start).Header().SetPreviousFree(false);
      start += blockLength;
    } else {
      // A reserve block cannot be passed, so the free space then ends just below it and not at the
      // subheap's top.
      break;
    }
    position += blockLength;
  }
  NewFreeBlock(subheap, start, gathered);
  subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(start));
  return FreeBlock(start);
}

FreeBlock RAMHeap::CompactSubheapBeforeBlock(Subheap subheap, Address stop) const {
  // Slides the blocks below stop downward, so that the free space collects directly under it. The
  // stop must be the start of a block, as the walk advances by whole block lengths. Nil does not
  // prove that nothing is free below: space under a reserve block is filed there and not returned.
  if (CompactionLock()) return FreeBlock();
  FreeBlockLookupTable table = LookupTable();
  Address gathered;
  uint32_t gatheredLength = 0;
  bool lowest = true;  // no free space is left below the gathered space
  for (Address block = subheap.FirstBlock(); block < stop;) {
    BlockHeader header(block);
    uint32_t blockLength = Subheap::BlockLength(header);
    if (blockLength == 0) break;
    if (header.Kind() == kFreeBlockKind) {
      table.DetachNode(FreeBlock(block));
      if (gatheredLength == 0) gathered = block;
      gatheredLength += blockLength;
    } else if (Subheap::IsRelocatable(header)) {
      if (gatheredLength != 0) {
        MoveBlockTo(block, gathered);
        MovableBlock(gathered).Header().SetPreviousFree(false);
        gathered += blockLength;
      }
    } else if (gatheredLength != 0) {
      // Nothing moves past a reserve block.
      NewFreeBlock(subheap, gathered, gatheredLength);
      gatheredLength = 0;
      lowest = false;
    }
    block += blockLength;
  }
  if (gatheredLength == 0) return FreeBlock();
  NewFreeBlock(subheap, gathered, gatheredLength);
  // All the free space below the block is here now: the lowest there is.
  if (lowest) subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(gathered));
  return FreeBlock(gathered);
}

namespace {

// The stack of CompactSubheapAfterBlock: the emergency buffer when it can be
// lent and holds more than 32 entries, else 32 local entries; a ring, whose
// oldest entries are overwritten when a stretch holds more blocks.
class BlockRing {
 public:
  static constexpr uint32_t kLocalEntries = 32;

  explicit BlockRing(RAMHeap heap) : heap_(heap) {
    uint32_t entries = heap.EmergencyBufferLength() / 4;
    if (entries > kLocalEntries && !heap.EmergencyBufferInUse()) {
      buffer_ = heap.GrabEmergencyBuffer(heap.EmergencyBufferLength());
      // The capacity grows only once the buffer is really lent; otherwise it stays at 32, the size
      // of the local array that Put and Get then use.
      if (!buffer_.IsNil()) capacity_ = entries;
    }
  }
  ~BlockRing() noexcept(false) {
    // Only a ring that obtained the buffer gives it back, so another holder's use is not ended
    // here.
    if (!buffer_.IsNil()) heap_.SetEmergencyBufferInUse(false);
  }
  BlockRing(const BlockRing&) = delete;
  BlockRing& operator=(const BlockRing&) = delete;

  uint32_t Capacity() const { return capacity_; }
  // The index must be below Capacity(); the caller reduces it modulo the capacity.
  void Put(uint32_t index, Address block) {
    if (buffer_.IsNil())
      local_[index] = block;
    else
      Board::Store32(buffer_ + 4 * index, block.Value());
  }
  Address Get(uint32_t index) const {
    return buffer_.IsNil() ? local_[index] : Address(Board::Load32(buffer_ + 4 * index));
  }

 private:
  RAMHeap heap_;
  Address buffer_;
  uint32_t capacity_ = kLocalEntries;
  std::array<Address, kLocalEntries> local_{};
};

}  // namespace

FreeBlock RAMHeap::CompactSubheapAfterBlock(Subheap subheap, uint32_t length, Address block) const {
  // Leaves the given block where it is and opens a gap right after it by pushing later blocks up
  // into free space. It stops gathering at length, at a reserve block or at the subheap's end, so
  // the result may be shorter than length and callers check it.
  if (CompactionLock()) return FreeBlock();
  FreeBlockLookupTable table = LookupTable();
  Address start = block + Subheap::BlockLength(BlockHeader(block));
  // a. Gather free blocks, each chained to the one found before it.
  Address lastFree;
  uint32_t gatheredLength = 0;
  bool moved = false;
  Address position = start;
  while (position <= subheap.LastBlockStart() && gatheredLength < length) {
    BlockHeader header(position);
    uint32_t blockLength = Subheap::BlockLength(header);
    if (blockLength == 0) break;
    if (header.Kind() == kFreeBlockKind) {
      table.DetachNode(FreeBlock(position));
      // The block is out of the table, so its second word is free to hold the chain. The header in
      // the first word must stay intact, as the second pass reads the length from it.
      Board::Store32(position + 4, lastFree.Value());
      lastFree = position;
      gatheredLength += blockLength;
      // The blocks pushed up will reach the subheap's end, so its last block is no longer a free
      // one.
      if (position + blockLength == subheap.BlocksEnd()) subheap.SetLastBlockFree(false);
    } else if (Subheap::IsRelocatable(header)) {
      MovableBlock(position).Header().SetPreviousFree(false);
      moved = true;
    } else {
      break;
    }
    position += blockLength;
  }
  if (gatheredLength == 0) return FreeBlock();
  // b. Push every stretch up, highest block first, by the free space above.
  BlockRing ring(*this);
  uint32_t shift = 0;
  for (Address free = lastFree; !free.IsNil();) {
    // Read, like the length below, before any block moves: the stretch pushed up may overwrite
    // this free block.
    Address previous(Board::Load32(free + 4));
    // The shift adds up on the way down. Take A of 40 bytes at 0, 24 free, B of 16 at 64 and 32
    // free: B moves by 32 to 96, then A by 32 + 24 = 56 to 56, ending where B starts. The gap is 0
    // to 56.
    shift += Subheap::BlockLength(BlockHeader(free));
    Address stretchStart = previous.IsNil() ? start : previous + Subheap::BlockLength(BlockHeader(previous));
    Address stretchEnd = free;
    // Headers allow walking only upward, yet the highest block must move first or it would be
    // overwritten. So each pass walks up, remembers the last blocks in the ring and moves those. A
    // stretch of 80 blocks with 32 entries takes three passes, moving 32, 32 and 16.
    while (stretchStart < stretchEnd) {
      ++compactAfterBlockStretchWalks;
      uint32_t count = 0;
      for (Address walk = stretchStart; walk < stretchEnd; walk += Subheap::BlockLength(BlockHeader(walk)))
        ring.Put(count++ % ring.Capacity(), walk);
      uint32_t kept = count < ring.Capacity() ? count : ring.Capacity();
      Address lowest = stretchEnd;
      for (uint32_t i = 0; i < kept; ++i) {
        // Newest entry first: count - 1 is the highest block of the stretch, and the modulo finds
        // it after the ring has wrapped.
        lowest = ring.Get((count - 1 - i) % ring.Capacity());
        MoveBlockBy(lowest, int32_t(shift));
      }
      // What the ring could not hold lies below the blocks just moved.
      stretchEnd = lowest;
    }
    free = previous;
  }
  // c. The gathered space, right after the given block.
  if (moved) FreeRegion(subheap, position, 0);
  NewFreeBlock(subheap, start, gatheredLength);
  return FreeBlock(start);
}

// Raises the subheap's start by delta bytes, clearing the space behind its record by detaching
// free blocks, ejecting others or pushing one up. Returns the subheap at its new address, after
// which the old one is invalid, or nil when it keeps its start. The record and end mark must still
// fit, hence the upper limit on delta.
Subheap RAMHeap::MoveSubheapTop(Subheap subheap, uint32_t delta) const {
  if (delta < 1 || subheap.IsSliver() || delta > subheap.Length() - kSubheapOverhead) return Subheap();
  FreeBlockLookupTable table = LookupTable();
  uint32_t counted = 0;
  Address block = subheap.FirstBlock();
  while (counted < delta && block <= subheap.LastBlockStart()) {
    BlockHeader header(block);
    uint32_t blockLength = Subheap::BlockLength(header);
    if (blockLength == 0) break;
    if (header.Kind() == kFreeBlockKind) {
      table.DetachNode(FreeBlock(block));
      counted += blockLength;
    } else if (Subheap::IsRelocatable(header) && EjectMovableBlock(subheap, block) >= 0) {
      counted += blockLength;
    } else if (Subheap::IsRelocatable(header) && subheap.AvailableSpace() >= delta) {
      // A block that cannot leave moves up into space gathered after it.
      FreeBlock room = CompactSubheapAfterBlock(subheap, delta - counted, block);
      if (room.IsNil()) break;
      // Kept now, because moving the block up writes over the free block's header.
      uint32_t roomLength = room.Length();
      table.DetachNode(room);
      // Moving the block up by the room turns the room into space below it. With delta 96, 40
      // counted and a room of 64, the count becomes 104, and the 8 bytes over are freed in the
      // moved subheap.
      MoveBlockBy(block, int32_t(roomLength));
      MovableBlock(block + roomLength).Header().SetPreviousFree(false);
      FreeRegion(subheap, block + roomLength + blockLength, 0);
      counted += roomLength;
      // The walk must end here: the block is no longer at this position, and the room was all that
      // could be gathered after it.
      break;
    } else {
      break;
    }
    block += blockLength;
  }
  // The space counted may end at a free block not walked yet.
  for (Address next = subheap.FirstBlock() + counted; counted >= delta && next <= subheap.LastBlockStart() &&
                                                      IsFree(next);) {
    uint32_t nextLength = Subheap::BlockLength(BlockHeader(next));
    if (nextLength == 0) break;  // a damaged header would hold the walk in place
    table.DetachNode(FreeBlock(next));
    counted += nextLength;
    next += nextLength;
  }
  if (counted < delta) {
    // The subheap keeps its start; what was counted is its first free block.
    if (counted != 0) {
      NewFreeBlock(subheap, subheap.FirstBlock(), counted);
      subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(subheap.FirstBlock()));
    }
    return Subheap();
  }
  // These fields are read before the new record is written, since with a delta smaller than the
  // record the two overlap.
  uint32_t oldLength = subheap.Length();
  bool lastBlockFree = subheap.LastBlockFree();
  uint32_t available = subheap.AvailableSpace();
  UnfileSubheap(subheap);
  Subheap moved(subheap.GetAddress() + delta);
  moved.SetUpBlock(oldLength - delta);
  moved.SetFlags(0);
  moved.SetReserve(0);
  // The delta bytes leave the subheap, and they were all free or vacated space.
  moved.SetAvailableSpace(available - delta);
  moved.SetLastBlockFree(lastBlockFree && moved.Length() > kSubheapOverhead);
  FileSubheap(moved);
  // What was cleared beyond delta becomes the first free block of the moved subheap.
  FreeRegion(moved, moved.FirstBlock(), counted - delta);
  return moved;
}

// Ejection --------------------------------------------------------------------------------------

int32_t RAMHeap::EjectMovableBlock(Subheap subheap, Address block) const {
  // Returns -1 when no place was found and the block stays, 0 when it moved within its own
  // subheap, and otherwise its length. On success the old place is neither filed nor marked here;
  // the caller has to count it into a gap and file that.
  uint32_t length = Subheap::BlockLength(BlockHeader(block));
  FreeBlock target = CompactAndFreeBlockLookup(length, subheap);
  if (target.IsNil()) return -1;
  Subheap targetSubheap = ContainingSubheap(target.GetAddress());
  if (targetSubheap.IsNil()) return -1;
  // Done before the move, which writes the block over the low end of the free block and so over
  // its header and links.
  SetFreeBlockLength(targetSubheap, target, target.Length() - length);
  MoveBlockTo(block, target.GetAddress());
  MovableBlock(target.GetAddress()).Header().SetPreviousFree(false);
  if (targetSubheap == subheap) return 0;
  // The two subheaps merely exchange length bytes of free space, so the heap's total stays as it
  // is. Within one subheap nothing needs booking.
  targetSubheap.SetAvailableSpace(targetSubheap.AvailableSpace() - length);
  subheap.SetAvailableSpace(subheap.AvailableSpace() + length);
  return int32_t(length);
}

bool RAMHeap::EjectAll(Subheap subheap) const {
  EjectOneParams params{GetAddress(), subheap.GetAddress(), kNilAddress, 0};
  uint32_t stopped = subheap.Walk(&Subheap::EjectOne, &params, false);
  // True means that the walk ran through. The vacated space is then not filed here, so the caller
  // has to dispose of it.
  if (stopped == 0) return true;
  if (params.ejectedLength != 0) {
    NewFreeBlock(subheap, subheap.FirstBlock(), params.ejectedLength);
    subheap.SetFirstSecondaryFreeBlockCache(FreeBlock(subheap.FirstBlock()));
  }
  return false;
}

FreeBlock RAMHeap::EjectAfter(Subheap subheap, Address block, uint32_t length) const {
  // Opens a gap right after the block by ejection alone; nothing slides. The first block that
  // cannot leave ends it, so the result may be shorter than length.
  FreeBlockLookupTable table = LookupTable();
  Address start = block + Subheap::BlockLength(BlockHeader(block));
  uint32_t gathered = 0;
  Address position = start;
  while (position <= subheap.LastBlockStart() && gathered < length) {
    BlockHeader header(position);
    uint32_t blockLength = Subheap::BlockLength(header);
    if (blockLength == 0) break;
    if (header.Kind() == kFreeBlockKind)
      table.DetachNode(FreeBlock(position));
    else if (!Subheap::IsRelocatable(header) || EjectMovableBlock(subheap, position) < 0)
      break;
    gathered += blockLength;
    position += blockLength;
  }
  if (gathered == 0) return FreeBlock();
  // Takes in the free blocks that follow, so that the new one does not border another.
  while (position <= subheap.LastBlockStart() && IsFree(position)) {
    uint32_t blockLength = Subheap::BlockLength(BlockHeader(position));
    table.DetachNode(FreeBlock(position));
    gathered += blockLength;
    position += blockLength;
  }
  NewFreeBlock(subheap, start, gathered);
  // Free space may also lie below the given block, so the gap cannot stand as the first free
  // block. With a nil cache CompactSubheap starts at the first block.
  subheap.SetFirstSecondaryFreeBlockCache(FreeBlock());
  return FreeBlock(start);
}

// Moving one block ------------------------------------------------------------------------------

namespace {

// The object moves its own block: it tracks its moves, its class can be
// dispatched, it is not being archived, and no locator compaction runs.
bool ObjectMovesItself(RAMReference handle) {
  if (!BringupStage::LimitedDispatchingOn() || inLocatorCompaction != 0 || !IsUsableReference(handle)) return false;
  Locator locator = Locator::Of(handle);
  if (!MovableBlock::FromData(locator.BlockPointer()).Header().Tracked()) return false;
  uint32_t flags = locator.FlagsAndClass();
  if ((flags & (1u << Locator::archivePos)) != 0) return false;
  int32_t selector = Locator::ClassSelectorOf(flags);
  return selector > 0 && ClassReadyForDispatching(ClassNumber(uint32_t(selector)));
}

}  // namespace

// The byte count must be a multiple of 8: the descending loop counts down an unsigned offset and
// would step past zero otherwise.
void RAMHeap::OverlappingCopyDoubleWords(RAMReference reference, Address source, Address destination,
                                         uint32_t bytes) const {
  OverlappedMoveTrackingRecord record = OverlappedMoveTrackRec();
  AtomicWriteState state = AtomicWriteStateRecord();
  if (!record.IsNil() && !state.IsNil()) {
    AtomicCopyDoublewordsForBackup(record, state, reference, source, destination, bytes, NoBackupFunction);
    return;
  }
  // A heap without a volume record moves unjournaled, in the safe direction.
  TAVEL_CHECK_TEXT(false, "overlappedMoveTrackRec != nil");
  // The copy starts at the end that lies toward the destination. Going from 1064 down to 1000, the
  // word at 1064 is read before a later step writes there; an upward move needs the reverse order.
  if (source > destination) {
    for (uint32_t offset = 0; offset < bytes; offset += 8) Board::CopyDoubleWord(source + offset, destination + offset);
  } else {
    for (uint32_t offset = bytes; offset > 0; offset -= 8)
      Board::CopyDoubleWord(source + offset - 8, destination + offset - 8);
  }
}

void RAMHeap::MoveBlockBytes(RAMReference handle, Address source, Address destination, uint32_t length,
                             Address newData) const {
  // Nothing moved, so the locator is left as it is and newData is not used.
  if (source == destination || length == 0) return;
  if (ObjectMovesItself(handle)) {
    uint8_t saved = runSoonDisabled;
    runSoonDisabled = 1;
    // The object copies the bytes itself; the locator is still rewritten below, as for the other
    // two ways.
    ObjectMethod(handle.Value(), kMoveMemoryBlockOperation, Arguments(source.Value(), destination.Value(), length));
    runSoonDisabled = saved;
  } else if (MoveRangesOverlap(source, destination, length)) {
    OverlappingCopyDoubleWords(handle, source, destination, length);
  } else {
    // Apart, the ranges copy in one pass; watched stores still go one word
    // after the other, first word first.
    Board::CopyWords(source, destination, length / 4);
  }
  // Only now, with the bytes in place, does the locator point to them. A block without a handle
  // has no locator to change.
  if (!handle.IsNil()) Locator::Of(handle).SetData(newData.Value());
  // Comes last, so that the record marks the move as in progress until the locator has changed
  // too.
  if (OverlappedMoveTrackingRecord record = OverlappedMoveTrackRec(); !record.IsNil()) record.ClearMoveInProgress();
}

// Handle and lengths are taken from the old header before the copy, which may overwrite it when
// the ranges overlap. The callers file the vacated space and correct the previous-free marks.
Address RAMHeap::MoveBlockTo(Address block, Address destination) const {
  MovableBlock movable(block);
  uint32_t length = Subheap::BlockLength(BlockHeader(block));
  MoveBlockBytes(movable.Header().Handle(), block, destination, length, destination + movable.HeaderLength());
  return destination;
}

// A negative delta works through unsigned wraparound: -16 becomes 0xFFFFFFF0, and adding it lowers
// the address by 16.
Address RAMHeap::MoveBlockBy(Address block, int32_t delta) const { return MoveBlockTo(block, block + uint32_t(delta)); }
