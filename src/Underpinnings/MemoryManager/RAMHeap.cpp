// The heap as a whole: its identity, walks and statistics, growth at its
// end and the volume header words it keeps up to date.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

using namespace BlockHeaderBits;

bool RAMHeap::IsMainRAMHeap() const { return GetAddress() == MainRAMHeapHolder().GetAddress(); }

RAMReference RAMHeap::HeapContainer() const {
  ::VolumeRoster roster(Heap::VolumeRoster());
  return roster.IsNil() ? nilObject : roster.Container();
}

// The memory state kept in the volume cluster of the heap's roster. Both
// run inside a failing allocation: the flag is stored without a shadow.
bool RAMHeap::VolumeClusterOutOfMemory() const { return VolumeMemoryFlag(Heap::VolumeRoster(), kVolumeOutOfMemory); }
void RAMHeap::SetVolumeClusterPendingLowOnMemory() const {
  SetVolumeMemoryFlag(Heap::VolumeRoster(), kVolumePendingLowOnMemory, true);
}

// Walks -----------------------------------------------------------------------------------------

namespace {

enum class TopLevelKind { kMovable, kNonrelocatable, kSubheap, kOther };

TopLevelKind TopLevelKindOf(Address block) {
  switch (BlockHeader(block).Kind()) {
    case kMovableBlockKind:
      return TopLevelKind::kMovable;
    case kNonrelocatableBlockKind:
      return TopLevelKind::kNonrelocatable;
    case kSubheapBlockKind:
      return TopLevelKind::kSubheap;
    case kLargeBlockKind:
      switch (AllocatableBlock(block).RealKind()) {
        case kMovableBlockKind:
          return TopLevelKind::kMovable;
        case kNonrelocatableBlockKind:
          return TopLevelKind::kNonrelocatable;
        default:
          return TopLevelKind::kOther;
      }
    default:
      return TopLevelKind::kOther;
  }
}

}  // namespace

uint32_t RAMHeap::Walk(HeapWalkFunction function, void* passThru) const {
  Address end = HeapEnd();
  for (Address block = FirstBlock(); block < end;) {
    uint32_t length = BlockLength(block);
    if (uint32_t result = function(BlockHeader(block), passThru)) return result;
    if (length == 0) return block.Value();
    block += length;
  }
  return 0;
}

uint32_t RAMHeap::Walk(HeapWalkFunction relocatable, HeapWalkFunction nonrelocatable, HeapWalkFunction subheap,
                       void* passThru) const {
  Address end = HeapEnd();
  for (Address block = FirstBlock(); block < end;) {
    uint32_t length = BlockLength(block);
    HeapWalkFunction member = nullptr;
    switch (TopLevelKindOf(block)) {
      case TopLevelKind::kMovable:
        member = relocatable;
        break;
      case TopLevelKind::kNonrelocatable:
        member = nonrelocatable;
        break;
      case TopLevelKind::kSubheap:
        member = subheap;
        break;
      case TopLevelKind::kOther:
        return block.Value();
    }
    if (length == 0) return block.Value();
    if (member != nullptr)
      if (uint32_t result = member(BlockHeader(block), passThru)) return result;
    block += length;
  }
  return 0;
}

uint32_t RAMHeap::WalkFullSizeSubheaps(SubheapWalkFunction function, void* passThru, Subheap excluded) const {
  for (Address block = FirstBlock(); block < HeapEnd();) {
    uint32_t length = BlockLength(block);
    if (length == 0) return block.Value();
    Address next = block + length;
    // A damaged length that wraps the address space would walk again.
    if (next <= block) return block.Value();
    if (BlockHeader(block).Kind() == kSubheapBlockKind && length >= kFullSizeSubheapMinimum &&
        !(Subheap(block) == excluded)) {
      if (uint32_t result = function(Subheap(block), passThru)) return result;
      // The callee may have merged subheaps: go on after the one that holds
      // the position now.
      Subheap holder = ContainingSubheap(block);
      next = holder.IsNil() ? block + BlockLength(block) : holder.End();
      if (next <= block) return block.Value();
    }
    block = next;
  }
  return 0;
}

void RAMHeap::EachNonrelocatableBlock(void (*function)(NonrelocatableBlock block, void* passThru),
                                      void* passThru) const {
  EachNonrelocatableBlockWrapperParams params{passThru, function};
  Walk(nullptr, &NonrelocatableBlock::EachNonrelocatableBlockWrapper, nullptr, &params);
}

Address RAMHeap::SafeNextBlock(Address header) const {
  uint32_t length = BlockLength(header);
  if (length == 0) return kNilAddress;
  Address next = header + length;
  return next < HeapEnd() ? next : kNilAddress;
}

// Statistics ------------------------------------------------------------------------------------

namespace {

uint32_t SubheapStatistics(BlockHeader block, void* params) { return Subheap::HeapStatistics(Subheap(block.GetAddress()), params); }

uint32_t SubheapPurgeableSpace(BlockHeader block, void* total) {
  Subheap(block.GetAddress()).PurgeableSpace(static_cast<uint32_t*>(total));
  return 0;
}

}  // namespace

void RAMHeap::HeapStatistics(HeapStatisticParams* params) const {
  *params = HeapStatisticParams{};
  params->heapStart = FirstBlock().Value();
  params->heapEnd = HeapEnd().Value();
  Walk(&RelocatableBlock::HeapStatistics, &NonrelocatableBlock::HeapStatistics, &SubheapStatistics, params);
  params->freeSpace = FreeSpace();
  params->contiguousFreeSpace = LookupTable().LargestFreeBlockSize();
}

uint32_t RAMHeap::PurgeableSpace() const {
  uint32_t total = 0;
  Walk(&RelocatableBlock::PurgeableSpace, nullptr, &SubheapPurgeableSpace, &total);
  return total;
}

namespace {

void DumpRelocatable(Address block, const char* indent) {
  MovableBlock movable(block);
  CommonHeader header = movable.Header();
  RAMReference handle = header.Handle();
  uint32_t classNumber = IsUsableReference(handle) ? Locator::Of(handle).FlagsAndClass() & Locator::classMask : 0;
  DebugWarning("%s %c rel  %.8lx, class %.4ld, %s %s %s %s length %.8lx, %c%c%c object %.8lx", indent,
               header.PreviousFree() ? 'p' : ' ', Long(block.Value()), long(classNumber),
               header.Tracked() ? "Trk," : "", header.LockedBlock() ? "Lck," : "",
               header.ModifyingBlock() ? "Mfy," : "", header.Observed() ? "Obs," : "",
               Long(movable.PhysicalLength()), char('0' + header.PurgeLevel()), char('0' + header.SharingState()),
               header.HasReferencesBlock() ? 'r' : ' ', Long(handle.Value()));
}

uint32_t DumpTopLevelRelocatable(BlockHeader block, void*) {
  DumpRelocatable(block.GetAddress(), "#");
  return 0;
}

uint32_t DumpNonrelocatable(BlockHeader block, void*) {
  NonrelocatableBlock nonrelocatable(block.GetAddress());
  DebugWarning("#   %c nrel %.8lx, length %.8lx, %c first word %.8lx",
               nonrelocatable.Header().PreviousFree() ? 'p' : ' ', Long(block.GetAddress().Value()),
               Long(nonrelocatable.PhysicalLength()), nonrelocatable.IsLarge() ? 'L' : ' ',
               Long(Board::Load32(nonrelocatable.Data())));
  return 0;
}

uint32_t DumpRelocatableInSubheap(BlockHeader block, void*) {
  DumpRelocatable(block.GetAddress(), " ");
  return 0;
}

uint32_t DumpFree(BlockHeader block, void*) {
  DebugWarning("    free %.8lx, length %.8lx", Long(block.GetAddress().Value()), Long(BlockLength(block)));
  return 0;
}

uint32_t DumpSubheap(BlockHeader block, void* level) {
  Subheap subheap(block.GetAddress());
  DebugWarning("# subheap %.8lx, length %.8lx, available %.8lx", Long(subheap.GetAddress().Value()),
               Long(subheap.Length()), Long(subheap.IsSliver() ? 0 : subheap.AvailableSpace()));
  if (*static_cast<uint32_t*>(level) > 1 && !subheap.IsSliver())
    subheap.Walk(&DumpRelocatableInSubheap, &DumpFree, nullptr, nullptr, true);
  return 0;
}

}  // namespace

void RAMHeap::HeapDump(uint32_t level) const {
  if constexpr (kSimulatorBuild) {
    if (level == 0) return;
    DebugWarning("heap %.8lx: first block %.8lx, end %.8lx, free space %.8lx", Long(GetAddress().Value()),
                 Long(FirstBlock().Value()), Long(HeapEnd().Value()), Long(FreeSpace()));
    Walk(&DumpTopLevelRelocatable, &DumpNonrelocatable, &DumpSubheap, &level);
  }
}

void RAMHeap::Scramble() const {
  Address heap = GetAddress();
  WalkFullSizeSubheaps(&Subheap::Scramble, &heap, Subheap());
}

// Growth ----------------------------------------------------------------------------------------

namespace {

uint32_t RememberBlock(BlockHeader block, void* last) {
  *static_cast<Address*>(last) = block.GetAddress();
  return 0;
}

}  // namespace

void RAMHeap::AddFreeMemoryToHeap(Address address, uint32_t length) const {
  if (address != HeapEnd()) return;
  length &= ~7u;
  if (length < 8) return;
  // PreviousFree only when the heap ends with a subheap.
  Address last;
  Walk(&RememberBlock, &last);
  bool afterSubheap = !last.IsNil() && BlockHeader(last).Kind() == kSubheapBlockKind;
  uint32_t logical = length - (length <= kLargestSmallNonrelocatableLogicalLength + kSmallHeaderSize
                                   ? kSmallHeaderSize
                                   : kLargeHeaderSize);
  InitNonrelocatableBlock(address, logical, 0, nilObject, ClassNumber());
  NonrelocatableBlock(address).Header().SetPreviousFree(afterSubheap);
  AddNonEmptyPrimaryBlockToHeapAndDelete(address);
}

bool RAMHeap::AddNonEmptyPrimaryBlockToHeap(Address header) const {
  if (header != HeapEnd()) return false;
  AllocatableBlock block(header);
  BlockKind kind = block.RealKind();
  bool locked = kind == kMovableBlockKind && MovableBlock(header).Header().LockedBlock();
  if (kind != kNonrelocatableBlockKind && !locked) return false;
  uint32_t length = block.PhysicalLength();
  if (length == 0) return false;
  SetHeapEnd(HeapEnd() + length);
  return true;
}

void RAMHeap::AddNonEmptyPrimaryBlockToHeapAndDelete(Address header) const {
  if (!AddNonEmptyPrimaryBlockToHeap(header)) return;
  if (AllocatableBlock(header).RealKind() == kNonrelocatableBlockKind)
    DestroyNonrelocatableHeader(header);
  else
    DestroyUnlocatedRelocatableBlock(header);
}

// Volume header words ---------------------------------------------------------------------------

void RAMHeap::SetLocatorArraySizeVolumeHeaderAddress(Address word) const {
  SetAddressAt(locatorArraySizeVolumeHeaderAddressOffset, word);
}
void RAMHeap::SetFirstBlockVolumeHeaderAddress(Address word) const {
  SetAddressAt(firstBlockVolumeHeaderAddressOffset, word);
}
void RAMHeap::SetLocatorCompactionInfoVolumeHeaderAddress(Address word) const {
  SetAddressAt(locatorCompactionInfoVolumeHeaderAddressOffset, word);
}
void RAMHeap::SetOverlappedTrackingRecordVolumeHeaderAddress(Address record) const {
  SetAddressAt(overlappedMoveTrackRecOffset, record);
}
void RAMHeap::SetAtomicWriteStateRecordAddress(Address record) const { SetAddressAt(atomicWriteStateOffset, record); }
void RAMHeap::SetVolumeShutdownStateAddress(Address word) const { SetAddressAt(shutdownStateAddressOffset, word); }

Address RAMHeap::GetLocatorCompactionInfoInVolumeHeader() const {
  return AddressAt(locatorCompactionInfoVolumeHeaderAddressOffset);
}

void RAMHeap::UpdateLocatorArraySizeInVolumeHeader() const {
  Address word = AddressAt(locatorArraySizeVolumeHeaderAddressOffset);
  if (!word.IsNil()) Board::Store32(word, LocatorArrayLength());
}

void RAMHeap::UpdateFirstBlockOffsetInVolumeHeader() const {
  Address word = AddressAt(firstBlockVolumeHeaderAddressOffset);
  if (!word.IsNil()) Board::Store32(word, FirstBlock() - LocatorArray());
}

void RAMHeap::SetVolumeShutdownState(uint32_t state) const {
  Address word = ShutdownStateAddress();
  if (!word.IsNil()) Board::Store32(word, state);
}
