/*
 * Decodes, changes and writes the headers of heap blocks, and supplies the steps that heap walks
 * run on each block. The Init functions lay out a header from a logical length, and the views
 * later recover kind, length and data address from those words alone. The attach steps hand
 * previousFree from one block to the next through AttachHeapParameters, so they must run in
 * address order. The statistics steps only add to a shared record, which the caller has to set up
 * first. The walk steps here answer 0, so none of them ends a walk.
 */
#include "Underpinnings/MemoryManager/BlockHeader.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/ProcessorMode.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/BringupStage.h"

using namespace BlockHeaderBits;

// The mask is given unshifted and cuts the value to the field's width. Purge level 2 at position
// 12 clears 0x3000 and sets 0x2000, leaving the other bits as they were. A word that would not
// change is not stored.
void BlockHeader::SetField(uint32_t mask, uint32_t pos, uint32_t value) const {
  uint32_t word = FlagsAndLength();
  uint32_t changed = (word & ~(mask << pos)) | ((value & mask) << pos);
  if (changed != word) SetFlagsAndLength(changed);
}

void CommonHeader::SetSharingState(SharedStateType state) const {
  // Only simulator builds report a state that is too wide. Elsewhere SetField just cuts it, so 5
  // would be stored as 1.
  if constexpr (kSimulatorBuild) {
    if ((state & sharingStateM) != state)
      ReportFailedCheck(__FILE__, __LINE__, "(state & sharingStateM) == state");
  }
  SetField(sharingStateM, sharingStatePos, state);
}

void CommonHeader::SetPurgeLevel(PurgeLevelType purgeLevel) const {
  if constexpr (kSimulatorBuild) {
    if ((purgeLevel & purgeLevelM) != purgeLevel)
      ReportFailedCheck(__FILE__, __LINE__, "(purgeLevel & purgeLevelM) == purgeLevel");
  }
  SetField(purgeLevelM, purgeLevelPos, purgeLevel);
}

void CommonHeader::SetPurgeableBlock(bool purgeable) const {
  PurgeLevelType level = PurgeLevel();
  if (!purgeable) {
    SetPurgeLevel(kNotPurgeable);
  } else if (level != kHighPurgeable) {
    // The test above keeps level 3 from becoming 4, which the two-bit field would store as 0, not
    // purgeable.
    SetPurgeLevel(PurgeLevelType(level + 1));
  }
}

bool CommonHeader::IsValidConnectedBlock() const {
  RAMReference handle = Handle();
  // The handle must be usable before a locator is looked up through it.
  if (!IsUsableReference(handle)) return false;
  Locator locator = Locator::Of(handle);
  // This view starts at the last 8 header bytes, so the data lies 8 bytes on for small and large
  // headers alike.
  return locator.Kind() == Locator::kFastDispatchedRAM && locator.BlockPointer() == address_ + 8;
}

uint32_t MovableBlock::LogicalLength() const {
  // Undoes the rounding of InitMovableBlock. A logical length of 13 takes 24 bytes with a
  // correction of 3, and 24 - 8 - 3 gives 13 again.
  return PhysicalLength() - HeaderLength() - Header().LengthCorrection();
}

bool RelocatableBlock::IsValidConnectedBlock(Heap heap) const {
  uint32_t length = PhysicalLength();
  if (length == 0) return false;
  Address end = address_ + length;
  // The first comparison catches an end that wraps past the top of the address space. Since the
  // length is at least 8, passing both also means that the 16 bytes of a large header, read by the
  // tests below, lie below the heap's end.
  if (end < address_ || end > heap.HeapEnd() - 8) return false;
  if (RealKind() != kMovableBlockKind) return false;
  return Header().IsValidConnectedBlock();
}

uint32_t RelocatableBlock::PurgeableSpace(BlockHeader block, void* runningTotal) {
  RelocatableBlock relocatable(block.GetAddress());
  // Any level above kNotPurgeable counts, and the length added includes the header.
  if (relocatable.Header().PurgeLevel() != kNotPurgeable)
    *static_cast<uint32_t*>(runningTotal) += relocatable.PhysicalLength();
  return 0;
}

uint32_t RelocatableBlock::AttachBlock(BlockHeader block, void* attachHeapParameters) {
  auto& parameters = *static_cast<AttachHeapParameters*>(attachHeapParameters);
  // The flag is rebuilt from what the previous step left, whatever the header held before. It has
  // to be used before it is cleared for the next block.
  RelocatableBlock(block.GetAddress()).Header().SetPreviousFree(parameters.previousFree != 0);
  parameters.previousFree = 0;
  parameters.subheapLastIsFree = 0;
  return 0;
}

namespace {

// NearTransient (0xff): whether the object lives in the transient cluster.
// Before operations can be dispatched no object counts as transient.
bool NearTransient(RAMReference object) {
  if (!BringupStage::LimitedDispatchingOn()) return false;
  return Intrinsic(IntrinsicNumber(0xff), object.Value()) != 0;
}

}  // namespace

uint32_t RelocatableBlock::HeapStatistics(BlockHeader block, void* heapStatisticParams) {
  auto& parameters = *static_cast<HeapStatisticParams*>(heapStatisticParams);
  RelocatableBlock relocatable(block.GetAddress());
  uint32_t length = relocatable.PhysicalLength();
  // In a large block the lock, purge level and handle belong to the second half of the header,
  // which Header() finds; the first word has only kind and length.
  CommonHeader header = relocatable.Header();
  parameters.relocatableSize += length;
  if (header.LockedBlock()) {
    parameters.lockedRelocatableSize += length;
    // Zero means that none was found yet, so the first locked or nonrelocatable block met is kept.
    // That is the lowest one only if the walk goes upwards.
    if (parameters.lowestNonrelocatableBlock == 0) parameters.lowestNonrelocatableBlock = block.GetAddress().Value();
    return 0;
  }
  RAMReference object = header.Handle();
  // A block without a usable handle has no locator to ask, so it counts in relocatableSize alone.
  if (!IsUsableReference(object)) return 0;
  // A transient block goes on to the generation switch as well. The sizes therefore overlap and do
  // not add up to relocatableSize.
  if (NearTransient(object)) {
    parameters.transientSize += length;
    if (header.PurgeLevel() != kNotPurgeable) parameters.purgeableSize += length;
  }
  switch (Locator::Of(object).Generation()) {
    case Locator::kGenerationUncommitted:
      parameters.uncommittedShadowSize += length;
      break;
    case Locator::kGenerationCommitted:
      parameters.committedShadowSize += length;
      break;
    case Locator::kGenerationNone:
      parameters.noGenerationSize += length;
      break;
    default:
      break;
  }
  return 0;
}

NonrelocatableBlock NonrelocatableBlock::FromData(Address data) {
  // A small block has at least 1 unit in these 12 bits, even when its logical length is 0. A large
  // header keeps its length in its first word and leaves them zero here.
  bool small = (Board::Load32(data - 8) & smallNonrelocatableLengthMask) != 0;
  return NonrelocatableBlock(small ? data - kSmallHeaderSize : data - kLargeHeaderSize);
}

RAMReference NonrelocatableBlock::Cluster() const {
  // In a small block the word at offset 4 is the class number, which must not be taken for a
  // cluster reference.
  return IsLarge() ? RAMReference(Board::Load32(address_ + 4)) : nilObject;
}

uint32_t NonrelocatableBlock::HeapStatistics(BlockHeader block, void* heapStatisticParams) {
  auto& parameters = *static_cast<HeapStatisticParams*>(heapStatisticParams);
  if (parameters.lowestNonrelocatableBlock == 0)
    parameters.lowestNonrelocatableBlock = block.GetAddress().Value();
  parameters.nonrelocatableSize += BlockLength(block);
  return 0;
}

uint32_t NonrelocatableBlock::AttachBlock(BlockHeader block, void* attachHeapParameters) {
  auto& parameters = *static_cast<AttachHeapParameters*>(attachHeapParameters);
  // Header() leads to the flags word next to the data, so a large block gets the flag in its third
  // word, not its first.
  NonrelocatableBlock(block.GetAddress()).Header().SetPreviousFree(parameters.previousFree != 0);
  parameters.previousFree = 0;
  return 0;
}

uint32_t NonrelocatableBlock::EachNonrelocatableBlockWrapper(BlockHeader block, void* wrapperParams) {
  auto& parameters = *static_cast<EachNonrelocatableBlockWrapperParams*>(wrapperParams);
  // The function answers nothing, so it cannot stop the walk.
  parameters.func(NonrelocatableBlock(block.GetAddress()), parameters.passThru);
  return 0;
}

uint32_t FreeBlock::SetUpAvailableSpace(BlockHeader block, void* runningTotal) {
  *static_cast<uint32_t*>(runningTotal) += BlockLength(block);
  return 0;
}

uint32_t FreeBlock::AttachBlock(BlockHeader block, void* attachHeapParameters) {
  auto& parameters = *static_cast<AttachHeapParameters*>(attachHeapParameters);
  uint32_t length = BlockLength(block);
  // The length was read before this rewrites the header. Header and tail pointer are both in place
  // before the block is filed in the lookup table.
  InitFreeBlock(block.GetAddress(), length);
  FreeBlockLookupTable(parameters.freeBlockLookupTable).InsertNode(FreeBlock(block.GetAddress()));
  parameters.subheapAvailableSpace += length;
  // Only the first free block of the walk is cached; later ones find the field set.
  if (parameters.subheapFirstFreeBlockCache.IsNil()) parameters.subheapFirstFreeBlockCache = block.GetAddress();
  parameters.subheapLastIsFree = 1;
  // Tells the next block's attach step to set its PreviousFree flag.
  parameters.previousFree = 1;
  return 0;
}

Address InitMovableBlock(Address block, uint32_t logicalLength, uint32_t flags, RAMReference handle) {
  uint32_t physical = MovablePhysicalLength(logicalLength);
  uint32_t units = physical / 8;
  // The mask drops PreviousFree, Locked and the purge level, so a new header starts with them
  // clear and they have to be set afterwards.
  uint32_t objectFlags = (flags & callerFlagsMask) | (kMovableBlockKind << kindPos);
  // 2032 logical bytes take 2040, or 255 units, the most that the 8-bit length holds. For 100
  // bytes the physical length is 112, which gives 14 units and a correction of 4.
  if (logicalLength <= kLargestSmallMovableLogicalLength) {
    uint32_t correction = physical - kSmallHeaderSize - logicalLength;
    Board::Store32(block, objectFlags | (correction << lengthCorrectionPos) | units);
    Board::Store32(block + 4, handle.Value());
    return block + kSmallHeaderSize;
  }
  uint32_t correction = physical - kLargeHeaderSize - logicalLength;
  // Masked: a large header cut after its first word would leave the old
  // contents as its real kind, a block no walk of the heap can pass (a
  // restore taken up again rebuilds its indexes by such a walk).
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  Board::Store32(block, (kLargeBlockKind << kindPos) | units);
  Board::Store32(block + 4, 0);
  // The low byte stays zero, by which MovableBlock::FromData knows a large header. For 2033 bytes
  // the physical length is 2056 and the correction 7.
  Board::Store32(block + 8, objectFlags | (correction << lengthCorrectionPos));
  Board::Store32(block + 12, handle.Value());
  RestoreMode(previous);
  return block + kLargeHeaderSize;
}

Address InitNonrelocatableBlock(Address block, uint32_t logicalLength, uint32_t flags, RAMReference cluster,
                                ClassNumber classNumber) {
  // No correction is kept for this kind, so LogicalLength later answers the rounded size: 20 bytes
  // take 32 and read back as 24.
  uint32_t physical = NonrelocatablePhysicalLength(logicalLength);
  uint32_t units = physical / 8;
  uint32_t objectFlags = (flags & callerFlagsMask) | (kNonrelocatableBlockKind << kindPos);
  // 32752 logical bytes take 32760, or 4095 units, which fills the 12-bit length. A small header
  // has no room for the cluster, so the argument is dropped there.
  if (logicalLength <= kLargestSmallNonrelocatableLogicalLength) {
    Board::Store32(block, objectFlags | units);
    Board::Store32(block + 4, classNumber.Value());
    return block + kSmallHeaderSize;
  }
  Board::Store32(block, (kLargeBlockKind << kindPos) | units);
  Board::Store32(block + 4, cluster.Value());
  Board::Store32(block + 8, objectFlags);
  Board::Store32(block + 12, classNumber.Value());
  return block + kLargeHeaderSize;
}
