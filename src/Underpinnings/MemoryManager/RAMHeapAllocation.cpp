// Creating, destroying and resizing blocks. Relocatable blocks take the low
// end of a free block inside a subheap; nonrelocatable blocks are cut from
// the top of a subheap, and their space merges back into the neighbouring
// subheaps when they are destroyed.
#include "Platform/Board/ProcessorMode.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/Debugging/LeakFinder.h"
#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

using namespace BlockHeaderBits;

namespace {

bool IsSmallMovableLength(uint32_t physicalLength) { return physicalLength <= kLargestSmallMovablePhysicalLength; }

// A destroyed movable block merges with the free blocks on either side:
// their lines are asked for while the work before the merge runs.
void PrefetchNeighbours(Address header, uint32_t length) {
  Board::PrefetchForStore(header + length);
  if (MovableBlock(header).Header().PreviousFree()) Board::PrefetchForStore(Address(Board::Load32(header - 4)));
}

// The free block before a block whose header says one lies there: the
// word before the block points back at its start. A damaged pointer (one
// outside the subheap, at no free block, or at one that does not end where
// the block starts) gives none, so nothing is read or written through it.
FreeBlock PrecedingFreeBlock(Subheap subheap, Address block) {
  if (!MovableBlock(block).Header().PreviousFree()) return FreeBlock();
  const Address start(Board::Load32(block - 4));
  if (!(subheap.FirstBlock() <= start && start < block)) {
    TAVEL_CHECK_TEXT(false, "the free block before a block lies in its subheap");
    return FreeBlock();
  }
  const FreeBlock before(start);
  if (BlockHeader(start).Kind() != kFreeBlockKind || before.Length() != block.Value() - start.Value()) {
    TAVEL_CHECK_TEXT(false, "the free block before a block ends where it starts");
    return FreeBlock();
  }
  return before;
}

// The first subheap is never used up: the emergency buffer grows and
// shrinks through a subheap at firstBlock.
bool LeavesFirstSubheap(RAMHeap heap, Subheap subheap, uint32_t amount) {
  return !(subheap.GetAddress() == heap.FirstBlock()) || subheap.Length() - amount >= kSubheapOverhead;
}

// A free block that claims more than is left of its subheap (or less than
// it is asked for) is a damaged heap, say a store past an object's end:
// cutting it would write the header of its rest far outside the heap, so
// its space is refused.
bool FitsItsSubheap(Subheap subheap, Address block, uint32_t length, uint32_t physicalLength) {
  const uint32_t room = subheap.End().Value() - block.Value();
  const bool fits = length >= physicalLength && length <= room;
  TAVEL_CHECK_TEXT(fits, "a free block runs past its subheap");
  return fits;
}

}  // namespace

// Relocatable blocks ------------------------------------------------------------------------

Address RAMHeap::GetRelocatableSpace(uint32_t physicalLength, bool compactAllowed) const {
  FreeBlock block = compactAllowed ? FullCompactAndFreeBlockLookup(physicalLength)
                                   : LookupTable().Lookup(physicalLength);
  if (block.IsNil()) return kNilAddress;
  // The rest of the free block gets its header (or the next block its flag)
  // after the subheap and tree work below: its line is asked for now.
  Board::PrefetchForStore(block.GetAddress() + physicalLength);
  Subheap subheap = ContainingSubheap(block.GetAddress());
  if (subheap.IsNil() || !FitsItsSubheap(subheap, block.GetAddress(), block.Length(), physicalLength))
    return kNilAddress;
  SetFreeBlockLength(subheap, block, block.Length() - physicalLength);
  subheap.SetAvailableSpace(subheap.AvailableSpace() - physicalLength);
  return block.GetAddress();
}

Address RAMHeap::NewUnlocatedRelocatableBlock(uint32_t length, uint32_t flags) const {
  HeapCheckScope check(*this);
  uint32_t physical = MovablePhysicalLength(length);
  if (length > kLargestMovableBlock) return kNilAddress;
  Address space = GetRelocatableSpace(physical, true);
  if (space.IsNil()) return kNilAddress;
  InitMovableBlock(space, length, flags & callerFlagsMask, nilObject);
  SetFreeSpace(FreeSpace() - physical);
  return space;
}

RAMReference RAMHeap::NewRelocatableBlock(Locator locator, uint32_t length, uint32_t flags,
                                          ClassNumber classNumber) const {
  Address header = NewUnlocatedRelocatableBlock(length, flags);
  if (header.IsNil()) return nilObject;
  MovableBlock block(header);
  block.Header().SetHandle(locator.Reference());
  locator.MakeNewRAMObject(classNumber, block.Data());
  return locator.Reference();
}

RAMReference RAMHeap::NewLargestRelocatableBlockWithoutMoving(Locator locator, uint32_t flags,
                                                              ClassNumber classNumber) const {
  HeapCheckScope check(*this);
  SecondaryFreeBlock largest = LookupTable().LookupLargestSecondaryFreeBlock();
  // A block too short for a large header is left where it is, untouched.
  if (largest.IsNil() || largest.Length() <= kLargestSmallMovablePhysicalLength) return nilObject;
  Subheap subheap = ContainingSubheap(largest.GetAddress());
  if (subheap.IsNil() || !FitsItsSubheap(subheap, largest.GetAddress(), largest.Length(), 0)) return nilObject;
  uint32_t length = largest.Length();
  SetFreeBlockLength(subheap, largest, 0);
  subheap.SetAvailableSpace(subheap.AvailableSpace() - length);
  Address block = largest.GetAddress();
  Board::Store32(block, (uint32_t(kLargeBlockKind) << kindPos) | length / 8);
  Board::Store32(block + 4, 0);
  Board::Store32(block + 8, (flags & callerFlagsMask) | (uint32_t(kMovableBlockKind) << kindPos));
  Board::Store32(block + 12, locator.Reference().Value());
  locator.MakeNewRAMObject(classNumber, block + kLargeHeaderSize);
  SetFreeSpace(FreeSpace() - length);
  return locator.Reference();
}

namespace {

// The locator's two words change together (deleted or early-deleted):
// between them it would read as a free locator (unattached, its data still
// an aligned block pointer), and a reset there would lose the object from
// the next boot's abort. The masked section keeps a power loss out of it.
void ChangeIndivisibly(Locator locator, void (Locator::*change)() const) {
  ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  (locator.*change)();
  RestoreMode(previous);
}
void MakeEarlyDeletedIndivisibly(Locator locator) { ChangeIndivisibly(locator, &Locator::MakeEarlyDeleted); }
void MakeDeletedIndivisibly(Locator locator) { ChangeIndivisibly(locator, &Locator::MakeDeleted); }

}  // namespace

uint32_t RAMHeap::DestroyMovableBlock(Address header, uint32_t length) const {
  if (length == 0) length = Subheap::BlockLength(BlockHeader(header));
  PrefetchNeighbours(header, length);
  Subheap subheap = ContainingSubheap(header);
  TAVEL_CHECK_TEXT(!subheap.IsNil(), "subheap != nil");
  if (subheap.IsNil()) return 0;
  FreeBlockLookupTable table = LookupTable();
  Address start = header;
  uint32_t total = length;
  if (FreeBlock before = PrecedingFreeBlock(subheap, header); !before.IsNil()) {
    uint32_t beforeLength = before.Length();
    table.DetachNode(before, beforeLength);
    start = before.GetAddress();
    total += beforeLength;
  }
  Address next = header + length;
  if (next <= subheap.LastBlockStart()) {
    // A free block's header word is its kind (000) over its length.
    FreeBlock after(next);
    // A damaged header may read as a free block running past the subheap:
    // that one is no neighbour to merge with.
    if (uint32_t word = after.FlagsAndLength();
        word >> kindPos == kFreeBlockKind && uint64_t(word) * 8 <= uint64_t(subheap.End().Value() - next.Value())) {
      table.DetachNode(after, word * 8);
      total += word * 8;
    }
  }
  NewFreeBlock(subheap, start, total);
  subheap.SetAvailableSpace(subheap.AvailableSpace() + length);
  if (RestartPurgingBlock() == header) SetRestartPurgingBlock(kNilAddress);
  return length;
}

void RAMHeap::DestroyRelocatableBlock(RAMReference handle) const {
  HeapCheckScope check(*this);
  Locator locator = Locator::Of(handle);
  MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
  // The locator lets go of the block before the block is freed: a reset
  // in between leaves a block that no locator leads to, which the next
  // attach's repair frees, never a locator leading into free space.
  MakeDeletedIndivisibly(locator);
  uint32_t gain = block.Header().LockedBlock() ? ReleaseNonrelocatableSpace(block.GetAddress(), 0)
                                               : DestroyMovableBlock(block.GetAddress(), 0);
  SetFreeSpace(FreeSpace() + gain);
}

uint32_t RAMHeap::DestroyUnlocatedRelocatableBlock(Address header) const {
  HeapCheckScope check(*this);
  MovableBlock block(header);
  uint32_t gain = block.Header().LockedBlock() ? ReleaseNonrelocatableSpace(header, 0) : DestroyMovableBlock(header, 0);
  SetFreeSpace(FreeSpace() + gain);
  return FreeSpace();
}

void RAMHeap::EarlyDestroyRelocatableBlock(Locator locator) const {
  switch (locator.Kind()) {
    case Locator::kIndirect:
      MakeEarlyDeletedIndivisibly(locator);
      break;
    case Locator::kUnattached:
      // A free locator's data word is its free-list link (low bits 0).
      if ((locator.Data() & 7) != uint32_t(Locator::kFree)) MakeEarlyDeletedIndivisibly(locator);
      break;
    case Locator::kFastDispatchedRAM: {
      // The locator first, then its block: a reset between the two leaves a
      // block that no locator leads to, which the next attach's repair
      // frees; the other order would leave a locator leading to free space.
      MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
      MakeEarlyDeletedIndivisibly(locator);
      uint32_t gain = block.Header().LockedBlock() ? ReleaseNonrelocatableSpace(block.GetAddress(), 0)
                                                   : DestroyMovableBlock(block.GetAddress(), 0);
      SetFreeSpace(FreeSpace() + gain);
      break;
    }
    default:
      break;
  }
}

// Resizing ----------------------------------------------------------------------------------

bool RAMHeap::SetRelocatableBlockLength(RAMReference handle, uint32_t length) const {
  HeapCheckScope check(*this);
  Locator locator = Locator::Of(handle);
  if (locator.WriteHitch() && locator.DereferenceForModification().IsNil()) return false;
  Address data = locator.BlockPointer();
  MovableBlock block = MovableBlock::FromData(data);
  if (block.Header().LockedBlock()) return false;
  if (length > kLargestMovableBlock) return false;
  uint32_t physical = MovablePhysicalLength(length);
  SetResizedBlock(handle);
  if (physical != block.PhysicalLength()) {
    SetResizedObject(handle);
    data = SetMovableBlockLength(block.GetAddress(), locator, physical);
    if (data.IsNil()) {
      FullCompactAndFreeBlockLookup(physical);
      block = MovableBlock::FromData(locator.BlockPointer());
      data = SetMovableBlockLength(block.GetAddress(), locator, physical);
    }
    SetResizedObject(nilObject);
    OverlappedMoveTrackingRecord record = OverlappedMoveTrackRec();
    if (data.IsNil()) {
      SetResizedBlock(nilObject);
      if (!record.IsNil()) record.ClearMoveInProgress();
      return false;
    }
    locator.SetData(data.Value());
    if (!record.IsNil()) record.ClearMoveInProgress();
  }
  // The block's data is where the locator now leads: its flags word is
  // the one before it, whichever header the block has.
  CommonHeader header = CommonHeader::OfData(data);
  uint32_t correction = (0u - 8 - length) & 7;
  uint32_t flags = header.Flags();
  uint32_t changed = (flags & ~lengthCorrectionMask) | (correction << lengthCorrectionPos);
  if (changed != flags) header.SetFlagsAndLength(changed);
  SetResizedBlock(nilObject);
  return true;
}

bool RAMHeap::SetRelocatableBlockLength(Address header, uint32_t length) const {
  HeapCheckScope check(*this);
  MovableBlock block(header);
  if (block.Header().LockedBlock() || length > kLargestMovableBlock) return false;
  uint32_t physical = MovablePhysicalLength(length);
  Address data = block.Data();
  if (physical != block.PhysicalLength()) {
    data = SetMovableBlockLength(header, Locator(), physical);
    if (data.IsNil()) {
      FullCompactAndFreeBlockLookup(physical);
      data = SetMovableBlockLength(header, Locator(), physical);
    }
    if (data.IsNil()) return false;
  }
  CommonHeader common = CommonHeader::OfData(data);
  uint32_t correction = (0u - 8 - length) & 7;
  uint32_t flags = common.Flags();
  uint32_t changed = (flags & ~lengthCorrectionMask) | (correction << lengthCorrectionPos);
  if (changed != flags) common.SetFlagsAndLength(changed);
  return true;
}

Address RAMHeap::SetMovableBlockLength(Address header, Locator, uint32_t physicalLength) const {
  MovableBlock block(header);
  uint32_t oldLength = block.PhysicalLength();
  if (physicalLength == oldLength) return block.Data();
  if (physicalLength > kLargestMovableBlock) return kNilAddress;
  Subheap subheap = ContainingSubheap(header);
  if (subheap.IsNil()) return kNilAddress;
  Address data = physicalLength > oldLength ? GrowMovableBlock(subheap, header, physicalLength)
                                            : ShrinkMovableBlock(subheap, header, physicalLength);
  if (!data.IsNil()) SetFreeSpace(FreeSpace() - (physicalLength - oldLength));
  return data;
}

Address RAMHeap::RewriteMovableHeader(Address block, uint32_t oldLength, uint32_t newLength) const {
  bool wasSmall = IsSmallMovableLength(oldLength);
  bool isSmall = IsSmallMovableLength(newLength);
  uint32_t units = newLength / 8;
  if (isSmall) {
    // Small to small, or large whose flags word has come down to the first
    // word: the length goes into bits 0-7.
    uint32_t word = Board::Load32(block);
    Board::Store32(block, (word & ~smallMovableLengthMask) | units);
    return block + kSmallHeaderSize;
  }
  if (wasSmall) {
    // The small header has gone up to the third and fourth words.
    uint32_t flags = Board::Load32(block + 8);
    Board::Store32(block + 8, flags & ~smallMovableLengthMask);
    Board::Store32(block + 4, 0);
  }
  Board::Store32(block, (uint32_t(kLargeBlockKind) << kindPos) | units);
  return block + kLargeHeaderSize;
}

Address RAMHeap::FinishGrowth(Address block, uint32_t oldLength, uint32_t newLength) const {
  if (IsSmallMovableLength(oldLength) && !IsSmallMovableLength(newLength)) {
    // The data follows the longer header: the whole block moves up by 8.
    RAMReference handle = MovableBlock(block).Header().Handle();
    MoveBlockBytes(handle, block, block + 8, oldLength, block + kLargeHeaderSize);
  }
  return RewriteMovableHeader(block, oldLength, newLength);
}

Address RAMHeap::MoveMovableBlockTo(Subheap subheap, Address block, FreeBlock target, uint32_t physicalLength) const {
  uint32_t oldLength = Subheap::BlockLength(BlockHeader(block));
  Subheap targetSubheap = ContainingSubheap(target.GetAddress());
  if (targetSubheap.IsNil()) return kNilAddress;
  SetFreeBlockLength(targetSubheap, target, target.Length() - physicalLength);
  targetSubheap.SetAvailableSpace(targetSubheap.AvailableSpace() - physicalLength);
  Address destination = target.GetAddress();
  MovableBlock moving(block);
  MoveBlockBytes(moving.Header().Handle(), block, destination, oldLength, destination + moving.HeaderLength());
  // Nothing free lies before the low end of a free block.
  MovableBlock(destination).Header().SetPreviousFree(false);
  DestroyMovableBlock(block, oldLength);
  (void)subheap;
  return FinishGrowth(destination, oldLength, physicalLength);
}

Address RAMHeap::GrowMovableBlock(Subheap subheap, Address block, uint32_t physicalLength) const {
  FreeBlockLookupTable table = LookupTable();
  bool ejected = false;
  bool compactedBefore = false;
  for (uint32_t attempt = 0; attempt < 4; ++attempt) {
    uint32_t oldLength = Subheap::BlockLength(BlockHeader(block));
    uint32_t delta = physicalLength - oldLength;
    Address next = NextInSubheap(subheap, block);
    FreeBlock after = !next.IsNil() && BlockHeader(next).Kind() == kFreeBlockKind ? FreeBlock(next) : FreeBlock();
    // a. Stretch into the free block after it.
    if (!after.IsNil() && after.Length() >= delta) {
      SetFreeBlockLength(subheap, after, after.Length() - delta);
      subheap.SetAvailableSpace(subheap.AvailableSpace() - delta);
      return FinishGrowth(block, oldLength, physicalLength);
    }
    // b. A long block that grows by at most a quarter: make room after it.
    if (!ejected && physicalLength >= 1024 && physicalLength / 4 >= delta) {
      ejected = true;
      if (!EjectAfter(subheap, block, delta + 128).IsNil()) continue;
    }
    // c. Slide down into the free block before it.
    FreeBlock before = PrecedingFreeBlock(subheap, block);
    uint32_t around = (before.IsNil() ? 0 : before.Length()) + (after.IsNil() ? 0 : after.Length());
    if (!before.IsNil() && around >= delta) {
      table.DetachNode(before);
      if (!after.IsNil()) table.DetachNode(after);
      // The cache may name a block that is no longer free: a search starts
      // at the first block instead.
      subheap.SetFirstSecondaryFreeBlockCache(FreeBlock());
      Address destination = before.GetAddress();
      MovableBlock moving(block);
      MoveBlockBytes(moving.Header().Handle(), block, destination, oldLength, destination + moving.HeaderLength());
      MovableBlock(destination).Header().SetPreviousFree(false);
      FreeRegion(subheap, destination + physicalLength, around - delta);
      subheap.SetAvailableSpace(subheap.AvailableSpace() - delta);
      return FinishGrowth(destination, oldLength, physicalLength);
    }
    // d. Move to a free block that has room, with slack when there is one.
    if (FreeSpace() >= physicalLength) {
      FreeBlock target = table.Lookup(physicalLength + 128);
      if (target.IsNil()) target = table.Lookup(physicalLength);
      if (!target.IsNil()) { return MoveMovableBlockTo(subheap, block, target, physicalLength);}
    }
    // e. Gather the free space before it.
    if (!compactedBefore && subheap.AvailableSpace() >= delta) {
      compactedBefore = true;
      FreeBlock gathered = CompactSubheapBeforeBlock(subheap, block);
      if (!gathered.IsNil() && gathered.Length() >= delta) continue;
    }
    // f. Compact the rest of the heap for a place to move to.
    FreeBlock target = CompactAndFreeBlockLookup(physicalLength, subheap);
    before = PrecedingFreeBlock(subheap, block);
    if (!target.IsNil() && !(target == before)) return MoveMovableBlockTo(subheap, block, target, physicalLength);
    // g. Gather the subheap's free space around the block.
    if (subheap.AvailableSpace() < delta) return kNilAddress;
    CompactSubheapBeforeBlock(subheap, block);
    before = PrecedingFreeBlock(subheap, block);
    uint32_t beforeLength = before.IsNil() ? 0 : before.Length();
    if (beforeLength >= delta) continue;
    FreeBlock gathered = CompactSubheapAfterBlock(subheap, delta - beforeLength, block);
    if (gathered.IsNil() || beforeLength + gathered.Length() < delta) return kNilAddress;
  }
  return kNilAddress;
}

Address RAMHeap::ShrinkMovableBlock(Subheap subheap, Address block, uint32_t physicalLength) const {
  uint32_t oldLength = Subheap::BlockLength(BlockHeader(block));
  if (!IsSmallMovableLength(oldLength) && IsSmallMovableLength(physicalLength)) {
    // The data follows the shorter header: down by 8, keeping only what the
    // shorter block holds.
    RAMReference handle = MovableBlock(block).Header().Handle();
    MoveBlockBytes(handle, block + 8, block, physicalLength, block + kSmallHeaderSize);
  }
  Address data = RewriteMovableHeader(block, oldLength, physicalLength);
  uint32_t freed = oldLength - physicalLength;
  Address next = block + oldLength;
  if (next <= subheap.LastBlockStart() && BlockHeader(next).Kind() == kFreeBlockKind) {
    FreeBlock after(next);
    LookupTable().DetachNode(after);
    freed += after.Length();
  }
  NewFreeBlock(subheap, block + physicalLength, freed);
  subheap.SetAvailableSpace(subheap.AvailableSpace() + (oldLength - physicalLength));
  return data;
}

// Nonrelocatable blocks ---------------------------------------------------------------------

Address RAMHeap::TakeSubheapTop(Subheap subheap, uint32_t amount, uint32_t* foundLength, uint32_t* consumed) const {
  if (subheap.Length() < amount || !LeavesFirstSubheap(*this, subheap, amount)) return kNilAddress;
  uint32_t length = subheap.Length();
  uint32_t available = length >= kSubheapOverhead ? length - kSubheapOverhead : 0;
  Address space = SetSubheapLength(subheap, length - amount, false);
  if (space.IsNil()) return kNilAddress;
  *foundLength = length;
  *consumed = amount < available ? amount : available;
  return space;
}

Address RAMHeap::GetNonrelocatableSpace(uint32_t physicalLength, uint32_t* foundLength, uint32_t* consumed,
                                        bool atEnd) const {
  if (FreeSpace() < physicalLength && PurgeHeap(physicalLength) < physicalLength) return kNilAddress;
  SubheapArray array = Array();
  for (bool purgedAll = false;; purgedAll = true) {
    uint32_t amount = physicalLength;
    Subheap subheap = array.Lookup(amount);
    bool endOfHeap = false;
    if (atEnd && !subheap.IsNil() && subheap.End() == HeapEnd()) {
      // Room for an 8-byte subheap after the block, so that the heap still
      // ends with a subheap.
      amount += 8;
      if (subheap.Length() < amount) subheap = array.Lookup(amount);
      endOfHeap = !subheap.IsNil() && subheap.End() == HeapEnd();
      if (!endOfHeap) amount = physicalLength;
    }
    Address space = subheap.IsNil() ? kNilAddress : TakeSubheapTop(subheap, amount, foundLength, consumed);
    if (!space.IsNil()) {
      if (endOfHeap) NewSubheap(space + physicalLength, 8);
      return space;
    }
    if (purgedAll) return kNilAddress;
    PurgeHeap(kAllOnes);
  }
}

Address RAMHeap::DressNonrelocatableBlock(Address space, uint32_t length, uint32_t flags, RAMReference cluster,
                                          ClassNumber classNumber, uint32_t foundLength, uint32_t consumed) const {
  Address data = InitNonrelocatableBlock(space, length, flags, cluster, classNumber);
  NonrelocatableBlock block(space);
  block.Header().SetPreviousFree(foundLength != block.PhysicalLength());
  MarkPreviousSubheap(NextTopLevelBlock(space), false);
  SetFreeSpace(FreeSpace() - consumed);
  return data;
}

Address RAMHeap::NewNonrelocatableBlock(uint32_t length, uint32_t flags, RAMReference cluster,
                                        ClassNumber classNumber) const {
  HeapCheckScope check(*this);
  if (length > kLargestMovableBlock) return kNilAddress;
  uint32_t physical = NonrelocatablePhysicalLength(length);
  uint32_t found = 0;
  uint32_t consumed = 0;
  Address space = GetNonrelocatableSpace(physical, &found, &consumed, false);
  if (space.IsNil()) {
    FullCompactAndFreeBlockLookup(physical);
    space = GetNonrelocatableSpace(physical, &found, &consumed, false);
    if (space.IsNil()) return kNilAddress;
  }
  const Address data = DressNonrelocatableBlock(space, length, flags, cluster, classNumber, found, consumed);
  if constexpr (kSimulatorBuild) {
    if (GetAddress() == MainRAMHeap().GetAddress()) LeakFinderNoteBlock(data.Value());
  }
  return data;
}

Address RAMHeap::NewNonrelocatableBlockIn(Subheap subheap, uint32_t length, uint32_t flags, RAMReference cluster,
                                          ClassNumber classNumber) const {
  HeapCheckScope check(*this);
  if (length > kLargestMovableBlock || subheap.IsNil()) return kNilAddress;
  uint32_t found = 0;
  uint32_t consumed = 0;
  Address space = TakeSubheapTop(subheap, NonrelocatablePhysicalLength(length), &found, &consumed);
  if (space.IsNil()) return kNilAddress;
  return DressNonrelocatableBlock(space, length, flags, cluster, classNumber, found, consumed);
}

uint32_t RAMHeap::ReleaseNonrelocatableSpace(Address header, uint32_t length) const {
  AllocatableBlock block(header);
  if (length == 0) length = block.PhysicalLength();
  AllocatableBlockCommonHeader common(block.CommonHeaderAddress());
  Subheap before = common.PreviousFree() ? Subheap(Address(Board::Load32(header - 4))) : Subheap();
  Address next = header + length;
  Subheap after = next < HeapEnd() && BlockHeader(next).Kind() == kSubheapBlockKind ? Subheap(next) : Subheap();
  if (!before.IsNil() || !after.IsNil()) return CoalesceSubheaps(before, after, header, length);
  NewSubheap(header, length);
  return length > kSubheapOverhead ? length - kSubheapOverhead : 0;
}

uint32_t RAMHeap::DestroyNonrelocatableHeader(Address header) const {
  HeapCheckScope check(*this);
  uint32_t gain = ReleaseNonrelocatableSpace(header, 0);
  SetFreeSpace(FreeSpace() + gain);
  return gain;
}

uint32_t RAMHeap::DestroyNonrelocatableBlock(Address data) const {
  if constexpr (kSimulatorBuild) LeakFinderForgetBlock(data.Value());
  return DestroyNonrelocatableHeader(NonrelocatableBlock::FromData(data).GetAddress());
}

uint32_t NonrelocatableBlock::DeleteOneNonrelocatableBlock(BlockHeader block, void* heap) {
  // Only a block whose real kind is nonrelocatable: a block of no known kind
  // stops the member walk too.
  if (AllocatableBlock(block.GetAddress()).RealKind() != kNonrelocatableBlockKind) return 0;
  RAMHeap(*static_cast<Address*>(heap)).DestroyNonrelocatableHeader(block.GetAddress());
  return 1;
}

void RAMHeap::DeleteAllNonrelocatableBlocks() const {
  Address heap = GetAddress();
  while (Walk(nullptr, &NonrelocatableBlock::DeleteOneNonrelocatableBlock, nullptr, &heap) == 1) {
  }
}
