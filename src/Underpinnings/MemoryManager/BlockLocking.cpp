// Locking blocks: a locked relocatable block keeps its address, so it never
// stays inside a subheap (compaction slides subheap contents). A small block
// is copied into nonrelocatable space and back; a large one is copied once
// between two fillers, so that unlocking turns the fillers and the block
// into a subheap where they lie:
//   front filler  40 bytes (a subheap record's room)  0xC0000005, 0
//   the block
//   back filler   8 bytes (a subheap end mark's room) 0xC0000001, 0
// Which family locked a block follows from its length, which a locked block
// cannot change.
//
// When no space can be had for a framed copy, a large block is locked in
// place instead: its subheap is split around it,
//   [subheap, shortened][front filler][block][back filler][trailing subheap]
// where the trailing part takes over the old subheap's end mark and the
// blocks beyond the free space gathered after the block.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

using namespace BlockHeaderBits;

namespace {

// From this physical length on a block is locked between fillers.
constexpr uint32_t kLockInPlaceLength = 20480;
constexpr uint32_t kFrontFillerLength = kSubheapRecordSize;
constexpr uint32_t kBackFillerLength = 8;
constexpr uint32_t kFillersLength = kFrontFillerLength + kBackFillerLength;
// The least free space a split can be made with: two fillers, a trailing
// subheap's record and the shortened subheap's new end mark.
constexpr uint32_t kSplitOverhead = kFillersLength + kSubheapOverhead;
// A trailing part over the old end mark alone: a sliver of 8 bytes.
constexpr uint32_t kSliverLength = 8;

MovableBlock BlockOf(RAMReference handle) { return MovableBlock::FromData(Locator::Of(handle).BlockPointer()); }

void WriteFiller(Address at, uint32_t length) {
  Board::Store32(at, (uint32_t(kNonrelocatableBlockKind) << kindPos) | (length / 8));
  Board::Store32(at + 4, 0);
}

}  // namespace

bool RAMHeap::SetBlockLocked(RAMReference handle, bool lock) const {
  MovableBlock block = BlockOf(handle);
  if (block.Header().LockedBlock() == lock) return true;
  if (block.PhysicalLength() < kLockInPlaceLength) return lock ? LockBlockByCopying(handle) : UnlockBlockByCopying(handle);
  if (lock) return LockBlockByCopyingAllowUnlockInPlace(handle) || LockBlockInPlaceAllowUnlockInPlace(handle);
  UnlockBlockInPlace(handle);
  return true;
}

bool RAMHeap::LockBlockByCopying(RAMReference handle) const {
  HeapCheckScope check(*this);
  uint32_t length = BlockOf(handle).PhysicalLength();
  uint32_t found = 0;
  uint32_t consumed = 0;
  Address space = GetNonrelocatableSpace(length, &found, &consumed, true);
  if (space.IsNil()) {
    FullCompactAndFreeBlockLookup(length);
    space = GetNonrelocatableSpace(length, &found, &consumed, true);
    if (space.IsNil()) return false;
  }
  // Compaction may have moved the block.
  MovableBlock block = BlockOf(handle);
  MoveBlockBytes(handle, block.GetAddress(), space, length, space + block.HeaderLength());
  MovableBlock copy(space);
  copy.Header().SetPreviousFree(found != length);
  MarkPreviousSubheap(NextTopLevelBlock(space), false);
  DestroyMovableBlock(block.GetAddress(), length);
  SetFreeSpace(FreeSpace() + length - consumed);
  copy.Header().SetLockedBlock(true);
  return true;
}

bool RAMHeap::UnlockBlockByCopying(RAMReference handle) const {
  HeapCheckScope check(*this);
  MovableBlock block = BlockOf(handle);
  uint32_t length = block.PhysicalLength();
  Address space = GetRelocatableSpace(length, false);
  if (space.IsNil()) space = GetRelocatableSpace(length, true);
  if (space.IsNil()) return false;
  // A locked block is no subheap's: compaction left it where it was.
  MoveBlockBytes(handle, block.GetAddress(), space, length, space + block.HeaderLength());
  MovableBlock copy(space);
  // The low end of a free block never follows a free block.
  copy.Header().SetPreviousFree(false);
  uint32_t gain = ReleaseNonrelocatableSpace(block.GetAddress(), length);
  SetFreeSpace(FreeSpace() - length + gain);
  copy.Header().SetLockedBlock(false);
  return true;
}

bool RAMHeap::LockBlockByCopyingAllowUnlockInPlace(RAMReference handle) const {
  HeapCheckScope check(*this);
  uint32_t length = BlockOf(handle).PhysicalLength();
  uint32_t framed = length + kFillersLength;
  uint32_t found = 0;
  uint32_t consumed = 0;
  Address space = GetNonrelocatableSpace(framed, &found, &consumed, false);
  if (space.IsNil()) {
    if (LowOnMemoryBufferAvailable())
      FullCompactAndFreeBlockLookup(framed);
    else
      CompactAndFreeBlockLookup(framed, Subheap());
    space = GetNonrelocatableSpace(framed, &found, &consumed, false);
    if (space.IsNil()) return false;
  }
  MovableBlock block = BlockOf(handle);
  Address copyAt = space + kFrontFillerLength;
  Address backFiller = copyAt + length;
  WriteFiller(space, kFrontFillerLength);
  MoveBlockBytes(handle, block.GetAddress(), copyAt, length, copyAt + block.HeaderLength());
  WriteFiller(backFiller, kBackFillerLength);
  NonrelocatableBlock(space).Header().SetPreviousFree(found != framed);
  MovableBlock copy(copyAt);
  copy.Header().SetPreviousFree(false);
  MarkPreviousSubheap(NextTopLevelBlock(backFiller), false);
  DestroyMovableBlock(block.GetAddress(), length);
  SetFreeSpace(FreeSpace() + length - consumed);
  copy.Header().SetLockedBlock(true);
  return true;
}

bool RAMHeap::LockBlockInPlaceAllowUnlockInPlace(RAMReference handle) const {
  HeapCheckScope check(*this);
  Address oldBlock = BlockOf(handle).GetAddress();
  Subheap subheap = ContainingSubheap(oldBlock);
  if (subheap.IsNil() || subheap.AvailableSpace() < kSplitOverhead) return false;
  FreeBlock gathered = CompactSubheapAfterBlock(subheap, subheap.Length(), oldBlock);
  if (gathered.IsNil() || gathered.Length() < kSplitOverhead) return false;

  const uint32_t length = BlockOf(handle).PhysicalLength();
  const Address gatheredEnd = gathered.GetAddress() + gathered.Length();
  const bool gatheredIsLast = gatheredEnd == subheap.BlocksEnd();
  const Address subheapEnd = subheap.End();
  const bool lastBlockFree = subheap.LastBlockFree();
  // At the subheap's end the trailing part is a sliver over the end mark;
  // otherwise the top of the gathered space becomes a subheap record.
  const Address trailing = gatheredIsLast ? subheap.BlocksEnd() : gatheredEnd - kSubheapRecordSize;
  const uint32_t overhead = gatheredIsLast ? kFillersLength + kSliverLength : kSplitOverhead;
  const Address newBlock = trailing - kBackFillerLength - length;
  const Address front = newBlock - kFrontFillerLength;

  // A free block just below the old place joins the shortened subheap's top.
  Address topFree = oldBlock;
  if (MovableBlock(oldBlock).Header().PreviousFree()) {
    FreeBlock below(Address(Board::Load32(oldBlock - 4)));
    LookupTable().DetachNode(below);
    topFree = below.GetAddress();
  }
  LookupTable().DetachNode(gathered);
  MoveBlockBytes(handle, oldBlock, newBlock, length, newBlock + MovableBlock(oldBlock).HeaderLength());
  MovableBlock moved(newBlock);
  moved.Header().SetLockedBlock(true);
  moved.Header().SetPreviousFree(false);

  ShortenSubheapBelow(subheap, front, topFree);
  WriteFiller(front, kFrontFillerLength);
  MarkPreviousSubheap(front, true);
  WriteFiller(newBlock + length, kBackFillerLength);
  SetUpTrailingSubheap(Subheap(trailing), subheapEnd - trailing, lastBlockFree && !gatheredIsLast);
  SetFreeSpace(FreeSpace() - overhead);
  return true;
}

void RAMHeap::ShortenSubheapBelow(Subheap subheap, Address end, Address topFree) const {
  FreeBlock cache = subheap.FirstSecondaryFreeBlockCache();
  Array().RemoveSubheap(subheap, -1);
  subheap.SetUpBlock(end - subheap.GetAddress());
  if (!cache.IsNil() && cache.GetAddress() < topFree) subheap.SetFirstSecondaryFreeBlockCache(cache);
  Array().AddSubheap(subheap, subheap.Length(), -1);
  FreeRegion(subheap, topFree, subheap.BlocksEnd() - topFree);
  subheap.SetUpAvailableSpace();
}

void RAMHeap::SetUpTrailingSubheap(Subheap trailing, uint32_t length, bool lastBlockFree) const {
  trailing.SetUpBlock(length);
  if (length >= kSubheapOverhead) {
    trailing.SetFlags(0);
    trailing.SetReserve(0);
    trailing.SetLastBlockFree(lastBlockFree);
    // The first block follows a subheap record now, not free space.
    FreeRegion(trailing, trailing.FirstBlock(), 0);
    trailing.SetUpAvailableSpace();
  }
  FileSubheap(trailing);
}

void RAMHeap::UnlockBlockInPlace(RAMReference handle) const {
  HeapCheckScope check(*this);
  MovableBlock block = BlockOf(handle);
  uint32_t length = block.PhysicalLength();
  Address front = block.GetAddress() - kFrontFillerLength;
  bool subheapBefore = NonrelocatableBlock(front).Header().PreviousFree();
  // Front filler, block and back filler become one subheap holding the block.
  Subheap subheap(front);
  subheap.SetUpBlock(length + kFillersLength);
  subheap.SetFlags(0);
  subheap.SetReserve(0);
  subheap.SetAvailableSpace(0);
  FileSubheap(subheap);
  block.Header().SetLockedBlock(false);
  block.Header().SetPreviousFree(false);

  uint32_t gain = 0;
  Address next = subheap.End();
  if (next < HeapEnd() && BlockHeader(next).Kind() == kSubheapBlockKind)
    gain += CoalesceSubheaps(subheap, Subheap(next), next, 0);
  else
    MarkPreviousSubheap(next, true);
  if (subheapBefore) {
    Subheap before(Address(Board::Load32(front - 4)));
    gain += CoalesceSubheaps(before, subheap, front, 0);
  }
  SetFreeSpace(FreeSpace() + gain);
}
