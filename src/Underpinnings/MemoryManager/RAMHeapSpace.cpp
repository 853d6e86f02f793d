// The heap's primitives over free blocks and subheaps: making and cutting
// free blocks, making, resizing, merging and removing subheaps. Each keeps
// the lookup table, the subheap tree and array, PreviousFree, LastBlockFree
// and the first-free-block cache in step with memory.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

using namespace BlockHeaderBits;

// Steps by the length in the block's header. LastBlockStart is the bound, so the last block yields
// nil instead of an address in the subheap's end.
Address RAMHeap::NextInSubheap(Subheap subheap, Address block) {
  Address next = block + Subheap::BlockLength(BlockHeader(block));
  return next <= subheap.LastBlockStart() ? next : kNilAddress;
}

// Makes a region free, or records that nothing is left of it. With length 0 there is no free block
// to create, but the neighbour must stop claiming one: the block at the address loses
// PreviousFree, or, past the last block, the subheap loses LastBlockFree.
void RAMHeap::FreeRegion(Subheap subheap, Address address, uint32_t length) const {
  if (length != 0) {
    NewFreeBlock(subheap, address, length);
    return;
  }
  if (address <= subheap.LastBlockStart())
    SetMovablePreviousFree(address, false);
  else
    subheap.SetLastBlockFree(false);
}

Address RAMHeap::NextTopLevelBlock(Address block) const {
  uint32_t length = BlockLength(block);
  // A zero length would return the same block again and keep a walk from ending, so it counts as
  // the end.
  if (length == 0) return kNilAddress;
  Address next = block + length;
  return next < HeapEnd() ? next : kNilAddress;
}

// At the top level, PreviousFree means that a subheap lies just before the block; PlanEndMerge
// relies on this. Subheaps and free blocks are passed over, as are nil and the heap's end, so
// callers can pass the address after the last subheap.
void RAMHeap::MarkPreviousSubheap(Address block, bool previousIsSubheap) const {
  if (block.IsNil() || block >= HeapEnd()) return;
  BlockKind kind = BlockHeader(block).Kind();
  if (kind == kSubheapBlockKind || kind == kFreeBlockKind) return;
  AllocatableBlock allocatable(block);
  BlockKind real = allocatable.RealKind();
  if (real != kMovableBlockKind && real != kNonrelocatableBlockKind) return;
  AllocatableBlockCommonHeader(allocatable.CommonHeaderAddress()).SetPreviousFree(previousIsSubheap);
}

// Slivers are in the array but not in the tree. Call this while the header still holds the length
// the subheap was filed under.
void RAMHeap::UnfileSubheap(Subheap subheap) const {
  Array().RemoveSubheap(subheap, -1);
  if (!subheap.IsSliver()) Subheaps().detachNode(subheap);
}

// The counterpart of UnfileSubheap. The length is read from the header, so SetUpBlock must have
// run.
void RAMHeap::FileSubheap(Subheap subheap) const {
  Array().AddSubheap(subheap, subheap.Length(), -1);
  if (!subheap.IsSliver()) Subheaps().insertNode(subheap);
}

// Turns raw top-level space into a subheap, files it and marks the block after it. A length of
// kSubheapOverhead + 64 gives 64 available bytes in one free block; exactly kSubheapOverhead gives
// a subheap with no blocks.
Subheap RAMHeap::NewSubheap(Address address, uint32_t length) const {
  Subheap subheap(address);
  subheap.SetUpBlock(length);
  // A shorter length is a sliver, which has no room for these fields, so they must not be written.
  if (length >= kSubheapOverhead) {
    subheap.SetFlags(0);
    subheap.SetReserve(0);
    subheap.SetAvailableSpace(length - kSubheapOverhead);
  }
  FileSubheap(subheap);
  if (length > kSubheapOverhead) NewFreeBlock(subheap, subheap.FirstBlock(), length - kSubheapOverhead);
  MarkPreviousSubheap(address + length, true);
  return subheap;
}

namespace {

// A subheap whose blocks are all free: detaches them. False, with nothing
// changed, when one is not free.
bool DetachFreeContents(RAMHeap heap, Subheap subheap) {
  // The first pass changes nothing, so a refusal leaves the lookup table whole; detaching starts
  // once all blocks are known to be free. A zero length is refused too, because the walk could not
  // advance past it.
  for (Address block = subheap.FirstBlock(); block <= subheap.LastBlockStart();
       block += Subheap::BlockLength(BlockHeader(block)))
    if (BlockHeader(block).Kind() != kFreeBlockKind || Subheap::BlockLength(BlockHeader(block)) == 0) return false;
  for (Address block = subheap.FirstBlock(); block <= subheap.LastBlockStart();
       block += Subheap::BlockLength(BlockHeader(block)))
    heap.LookupTable().DetachNode(FreeBlock(block));
  return true;
}

// The subheap's last block when it is free, else nil.
FreeBlock LastFreeBlock(Subheap subheap) {
  // The last word of a free block holds its start address. That word is meaningful only with
  // LastBlockFree set, and a sliver or a subheap of bare overhead has no last block to ask about.
  if (subheap.IsSliver() || !subheap.LastBlockFree() || subheap.Length() == kSubheapOverhead) return FreeBlock();
  return FreeBlock(Address(Board::Load32(subheap.BlocksEnd() - 4)));
}

}  // namespace

// Moves the subheap's end and returns the new end address, or nil when it cannot. When growing,
// the added bytes must already be the caller's to give, as they are overwritten unchecked. When
// shrinking, the bytes cut off are not filed here; the caller takes them over.
Address RAMHeap::SetSubheapLength(Subheap subheap, uint32_t newLength, bool noCompaction) const {
  uint32_t oldLength = subheap.Length();
  Address after = subheap.GetAddress() + newLength;
  if (newLength == oldLength) return after;
  if (newLength == 0) {
    if (!subheap.IsSliver()) {
      // Removing the subheap requires it to be empty. Without compaction that means its blocks are
      // all free already; otherwise EjectAll has to clear it. A sliver has no blocks and skips
      // this.
      bool vacated = noCompaction ? DetachFreeContents(*this, subheap) : EjectAll(subheap);
      if (!vacated) return kNilAddress;
    }
    UnfileSubheap(subheap);
    return subheap.GetAddress();
  }
  bool done;
  // From kFullSizeSubheapMinimum up, a shrinking subheap keeps its blocks and gives up space at
  // its top. Below that, its whole contents must leave.
  if (newLength > oldLength)
    done = GrowSubheapTop(subheap, newLength);
  else if (newLength >= kFullSizeSubheapMinimum)
    done = ShrinkSubheapTop(subheap, newLength, noCompaction);
  else
    done = !ShrinkSubheapToSliver(subheap, newLength, noCompaction).IsNil();
  return done ? after : kNilAddress;
}

bool RAMHeap::GrowSubheapTop(Subheap subheap, uint32_t newLength) const {
  uint32_t oldLength = subheap.Length();
  // A sliver has no fields or tree node to carry over, so it leaves the array and is set up again
  // as a new subheap.
  if (subheap.IsSliver()) {
    Array().RemoveSubheap(subheap, -1);
    Subheap grown = NewSubheap(subheap.GetAddress(), newLength);
    (void)grown;
    return true;
  }
  // The old last free block and the added bytes become one free block.
  Address top = subheap.BlocksEnd();
  if (FreeBlock last = LastFreeBlock(subheap); !last.IsNil()) {
    LookupTable().DetachNode(last);
    top = last.GetAddress();
  }
  SubheapArray array = Array();
  // The array entry is removed before SetUpBlock changes the length and added back under the new
  // one. The first-free-block cache is saved across that step.
  array.RemoveSubheap(subheap, -1);
  FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
  subheap.SetUpBlock(newLength);
  subheap.SetFirstSecondaryFreeBlockCache(cache);
  array.AddSubheap(subheap, newLength, -1);
  NewFreeBlock(subheap, top, subheap.BlocksEnd() - top);
  // The old last free block was already counted, so just the difference is added. Growing by 96
  // bytes behind a free block of 32 gives one free block of 128, with 96 more available.
  subheap.SetAvailableSpace(subheap.AvailableSpace() + (newLength - oldLength));
  return true;
}

// Cuts the bytes from the last free block. If that block is missing or too short, compaction may
// gather a larger one, unless the caller forbids it.
bool RAMHeap::ShrinkSubheapTop(Subheap subheap, uint32_t newLength, bool noCompaction) const {
  uint32_t cut = subheap.Length() - newLength;
  FreeBlock top = LastFreeBlock(subheap);
  if (top.IsNil() || top.Length() < cut) {
    if (noCompaction) return false;
    top = HeavyCompact(subheap, cut);
    // The compacted block must also reach the end of the blocks, because the cut comes off the
    // top; a large enough block elsewhere is no use.
    if (top.IsNil() || top.Length() < cut || top.GetAddress() + top.Length() != subheap.BlocksEnd()) return false;
  }
  LookupTable().DetachNode(top);
  uint32_t remaining = top.Length() - cut;
  SubheapArray array = Array();
  array.RemoveSubheap(subheap, -1);
  FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
  subheap.SetUpBlock(newLength);
  // When the cut uses up the whole block and the cache pointed at it, restoring the cache would
  // leave it naming a block that is gone. If part remains, the block keeps its start address and
  // the cache holds.
  if (!(remaining == 0 && cache == top)) subheap.SetFirstSecondaryFreeBlockCache(cache);
  array.AddSubheap(subheap, newLength, -1);
  // A last free block of 64 with a cut of 40 leaves a free block of 24; a cut of 64 leaves none,
  // so LastBlockFree must be cleared.
  if (remaining != 0)
    NewFreeBlock(subheap, top.GetAddress(), remaining);
  else
    subheap.SetLastBlockFree(false);
  subheap.SetAvailableSpace(subheap.AvailableSpace() - cut);
  return true;
}

// Empties the subheap before cutting it down. Below kSubheapOverhead it also leaves the tree; at
// exactly that length it stays there with no blocks and nothing available.
Address RAMHeap::ShrinkSubheapToSliver(Subheap subheap, uint32_t newLength, bool noCompaction) const {
  if (!subheap.IsSliver()) {
    bool vacated = noCompaction ? DetachFreeContents(*this, subheap) : EjectAll(subheap);
    if (!vacated) return kNilAddress;
    if (newLength < kSubheapOverhead) Subheaps().detachNode(subheap);
  }
  SubheapArray array = Array();
  array.RemoveSubheap(subheap, -1);
  subheap.SetUpBlock(newLength);
  if (newLength == kSubheapOverhead) {
    subheap.SetLastBlockFree(false);
    subheap.SetAvailableSpace(0);
  }
  array.AddSubheap(subheap, newLength, -1);
  return subheap.GetAddress();
}

// Joins the released space with the subheaps on either side, each of which may be nil or a sliver,
// and returns how many bytes became available. The old lengths, counts and flags are read first,
// since the merged header and free block overwrite them.
uint32_t RAMHeap::CoalesceSubheaps(Subheap before, Subheap after, Address space, uint32_t length) const {
  SubheapArray array = Array();
  SubheapTree tree = Subheaps();
  bool beforeFull = !before.IsNil() && !before.IsSliver();
  bool afterFull = !after.IsNil() && !after.IsSliver();
  uint32_t beforeLength = before.IsNil() ? 0 : before.Length();
  uint32_t afterLength = after.IsNil() ? 0 : after.Length();
  uint32_t beforeAvailable = beforeFull ? before.AvailableSpace() : 0;
  uint32_t afterAvailable = afterFull ? after.AvailableSpace() : 0;
  bool afterLastBlockFree = afterFull && after.LastBlockFree();
  FreeBlock beforeCache = beforeFull ? before.FirstSecondaryFreeBlockCache() : FreeBlock();

  // The free space that comes together: from the before subheap's last free
  // block (or its end mark) to the after subheap's first block (past it when
  // that is free).
  Subheap merged(before.IsNil() ? space : before.GetAddress());
  uint32_t total = beforeLength + length + afterLength;
  // Without a full subheap before, free space starts right after the merged subheap's record.
  Address regionStart = merged.GetAddress() + kSubheapRecordSize;
  if (beforeFull) {
    regionStart = before.BlocksEnd();
    if (FreeBlock last = LastFreeBlock(before); !last.IsNil()) {
      LookupTable().DetachNode(last);
      regionStart = last.GetAddress();
    }
  }
  Address regionEnd = merged.GetAddress() + total - 8;
  if (afterFull) {
    regionEnd = after.FirstBlock();
    // The length test comes first because a subheap of bare overhead has no first block whose kind
    // could be read.
    if (after.Length() > kSubheapOverhead && BlockHeader(regionEnd).Kind() == kFreeBlockKind) {
      FreeBlock first(regionEnd);
      LookupTable().DetachNode(first);
      regionEnd += first.Length();
    }
  }

  if (!before.IsNil()) array.RemoveSubheap(before, -1);
  if (!after.IsNil()) {
    array.RemoveSubheap(after, -1);
    if (afterFull) tree.detachNode(after);
  }
  // A full before subheap lends the merged one its tree node, flags and reserve. Otherwise these
  // are set up below.
  bool mergedInTree = beforeFull;
  merged.SetUpBlock(total);
  uint32_t gain = 0;
  if (total >= kSubheapOverhead) {
    // What was overhead of the two subheaps, and the released space, is
    // free now; the merged subheap has one overhead.
    uint32_t overhead = (before.IsNil() ? 0 : (beforeFull ? kSubheapOverhead : beforeLength)) +
                        (after.IsNil() ? 0 : (afterFull ? kSubheapOverhead : afterLength));
    // Between two full subheaps, releasing 40 bytes gains kSubheapOverhead + 40: two overheads go
    // and one is needed again. With no neighbours, the gain is the length less one overhead.
    gain = overhead + length - kSubheapOverhead;
    if (!mergedInTree) {
      merged.SetFlags(0);
      merged.SetReserve(0);
      tree.insertNode(merged);
    }
    merged.SetFirstSecondaryFreeBlockCache(beforeCache);
    merged.SetLastBlockFree(afterLastBlockFree);
    merged.SetAvailableSpace(beforeAvailable + afterAvailable + gain);
    if (regionEnd > regionStart) NewFreeBlock(merged, regionStart, regionEnd - regionStart);
  }
  array.AddSubheap(merged, total, -1);
  MarkPreviousSubheap(merged.GetAddress() + total, true);
  return gain;
}

// Works out, without changing memory, where the merged subheap and its free space will start once
// the block at the heap's end is released. Bit 0 of freeStart marks the case with no full subheap
// before, where flags and reserve must be written afresh.
RAMHeap::EndMerge RAMHeap::PlanEndMerge(Address header) const {
  // As ReleaseNonrelocatableSpace and CoalesceSubheaps will merge it.
  AllocatableBlockCommonHeader common(AllocatableBlock(header).CommonHeaderAddress());
  Subheap before = common.PreviousFree() ? Subheap(Address(Board::Load32(header - 4))) : Subheap();
  if (before.IsNil() || before.IsSliver()) {
    Address start = before.IsNil() ? header : before.GetAddress();
    return {start, (start + kSubheapRecordSize).Value() | 1};
  }
  FreeBlock last = LastFreeBlock(before);
  Address freeStart = last.IsNil() ? before.BlocksEnd() : last.GetAddress();
  return {before.GetAddress(), freeStart.Value()};
}

// Writes the planned result into memory: a subheap reaching to HeapEnd and its last free block. It
// does not touch the array, tree, lookup table or available space.
void RAMHeap::RedoEndMerge(EndMerge merge) const {
  Subheap subheap(merge.subheap);
  uint32_t total = HeapEnd() - merge.subheap;
  subheap.SetUpBlock(total);
  if ((merge.freeStart & 1) != 0) {
    subheap.SetFlags(0);
    subheap.SetReserve(0);
  }
  // Clears the mark in bit 0 along with the other low bits. The free block ends 8 bytes before the
  // subheap does, as in CoalesceSubheaps.
  Address freeStart(merge.freeStart & ~7u);
  Address freeEnd = merge.subheap + total - 8;
  if (freeEnd > freeStart) InitFreeBlock(freeStart, freeEnd - freeStart);
}
