// Laying a heap record over memory: the common set-up, the heaps of a new
// volume and of a restore target, each one subheap over its blocks area,
// and the heap of an existing volume image taken over at a restart.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

constexpr uint32_t kLocatorArrayAlignment = 256;
constexpr uint32_t kCardHeapBufferLevel = 32768;
constexpr uint32_t kMainHeapBufferLevel = 65536;

}  // namespace

void RAMHeap::RegisterCompactor(HeapCompactorNumber compactor) const {
  uint32_t count = NumCompactionFunctions();
  TAVEL_CHECK_TEXT(count < kMaxCompactionFunctions, "numCompactionFunctions < kMaxCompactionFunctions");
  if (count >= kMaxCompactionFunctions) return;
  Address entry = address_ + compactionFunctionsOffset + kCompactionFunctionEntrySize * count;
  Board::Store32(entry, compactor);
  Board::Store32(entry + 4, 0);
  SetNumCompactionFunctions(count + 1);
}

void RAMHeap::SetUpCommon(Address heapBegin, uint32_t heapSize, uint32_t locatorArrayLength,
                          uint32_t locatorPageReserve, Address firstBlock) const {
  BringupStage::SetVolumeStage(*this, VolumeBringupStage::kHeapInitial);
  Address begin((heapBegin.Value() + kLocatorArrayAlignment - 1) & ~(kLocatorArrayAlignment - 1));
  uint32_t size = heapSize - (begin - heapBegin);
  SetFlags(0);
  SetVolumeRoster(kNilAddress);
  SetCompactionLock(false);
  SetResizedObject(nilObject);
  SetResizedBlock(nilObject);
  SetClusterList(nilObject);
  SetNumCompactionFunctions(0);
  SetLastCompactionFunctionIndex(0);
  SetRestartPurgingBlock(kNilAddress);

  SetLocatorArray(begin);
  SetLocatorArrayLength(locatorArrayLength);
  SetEmergencyBuffer(begin + locatorArrayLength);
  if (locatorPageReserve != 0) {
    uint32_t length = locatorPageReserve + kEmergencyBufferSlack + kCardHeapBufferLevel + ExtraReserve();
    SetEmergencyBufferLength(length);
    SetFirstBlock(EmergencyBuffer() + length);
  } else {
    SetFirstBlock(firstBlock.IsNil() ? EmergencyBuffer() : firstBlock);
    SetEmergencyBufferLength(FirstBlock() - EmergencyBuffer());
  }
  uint32_t length = EmergencyBufferLength();
  uint32_t level = IsMainRAMHeap() ? kMainHeapBufferLevel : kCardHeapBufferLevel;
  if (length >= level)
    SetMinimalEmergencyBufferLength(level);
  else if (IsMainRAMHeap() && length >= kCardHeapBufferLevel)
    SetMinimalEmergencyBufferLength(kCardHeapBufferLevel);
  else
    SetMinimalEmergencyBufferLength(0);

  SetHeapEnd(Address((begin.Value() + size) & ~7u));
  SetLocatorArraySizeVolumeHeaderAddress(kNilAddress);
  SetFirstBlockVolumeHeaderAddress(kNilAddress);
  SetLocatorCompactionInfoVolumeHeaderAddress(kNilAddress);

  RegisterCompactor(kHeapCompactor);
  TAVEL_CHECK_TEXT(NumCompactionFunctions() == 1, "numCompactionFunctions == 1");

  EmptyBlockIndexes();
  SetPageDirectory(LocatorPageDirectoryAddress());
  LocatorPageSupply(LocatorPageDirectoryAddress()).SetUp(*this, begin);
  SetEmergencyBufferInUse(false);
}

namespace {

// One subheap over the blocks area; the free space it has.
void CoverBlocksArea(RAMHeap heap) {
  Address first = heap.FirstBlock();
  uint32_t length = heap.HeapEnd() > first ? heap.HeapEnd() - first : 0;
  heap.NewSubheap(first, length);
  heap.SetFreeSpace(length > kSubheapOverhead ? length - kSubheapOverhead : 0);
  BringupStage::SetVolumeStage(heap, VolumeBringupStage::kReady);
}

// A new heap keeps no records of an earlier volume.
void ForgetVolumeRecords(RAMHeap heap) {
  heap.SetOverlappedTrackingRecordVolumeHeaderAddress(kNilAddress);
  heap.SetAtomicWriteStateRecordAddress(kNilAddress);
  heap.SetVolumeShutdownStateAddress(kNilAddress);
}

}  // namespace

RAMHeap RAMHeap::NewVolumeHeap(Address record, Address heapBegin, uint32_t heapSize, uint32_t locatorPages) {
  RAMHeap heap(record);
  heap.SetUpCommon(heapBegin, heapSize, 0, locatorPages * kLocatorArrayAlignment, kNilAddress);
  // The blocks area must hold at least a subheap's overhead.
  if (heap.HeapEnd() < heap.FirstBlock() || heap.HeapEnd() - heap.FirstBlock() < kSubheapOverhead) return RAMHeap();
  ForgetVolumeRecords(heap);
  CoverBlocksArea(heap);
  return heap;
}

RAMHeap RAMHeap::RestoreTargetHeap(Address record, Address heapBegin, uint32_t heapSize, uint32_t locatorArrayLength,
                                   Address firstBlock) {
  RAMHeap heap(record);
  heap.SetUpCommon(heapBegin, heapSize, locatorArrayLength, 0, firstBlock);
  if (heap.HeapEnd() < heap.FirstBlock() || heap.HeapEnd() - heap.FirstBlock() < kSubheapOverhead) return RAMHeap();
  ForgetVolumeRecords(heap);
  CoverBlocksArea(heap);
  heap.SetEmergencyBufferInUse(false);
  return heap;
}

// Taking an existing heap over ----------------------------------------------------------------

namespace {

// The attach walk's record: the members' parameters and the end that no
// top-level block may pass (a damaged length would have them write beyond
// the heap).
struct AttachWalk {
  AttachHeapParameters parameters;
  Address heapEnd;
};

bool FitsInHeap(BlockHeader block, const AttachWalk& walk) {
  uint32_t length = BlockLength(block);
  return length != 0 && length <= walk.heapEnd - block.GetAddress();
}

uint32_t AttachRelocatable(BlockHeader block, void* raw) {
  auto& walk = *static_cast<AttachWalk*>(raw);
  if (!FitsInHeap(block, walk)) return block.GetAddress().Value();
  return RelocatableBlock::AttachBlock(block, &walk.parameters);
}

uint32_t AttachNonrelocatable(BlockHeader block, void* raw) {
  auto& walk = *static_cast<AttachWalk*>(raw);
  if (!FitsInHeap(block, walk)) return block.GetAddress().Value();
  return NonrelocatableBlock::AttachBlock(block, &walk.parameters);
}

uint32_t AttachSubheap(BlockHeader block, void* raw) {
  auto& walk = *static_cast<AttachWalk*>(raw);
  if (!FitsInHeap(block, walk)) return block.GetAddress().Value();
  return Subheap::AttachBlock(Subheap(block.GetAddress()), &walk.parameters);
}

// The proxy's layout as a heap can be laid over it: the locator array on a
// page boundary, whole pages, the first block 8-aligned after them with
// room for a subheap before the heap's end.
bool LayoutFits(const PrimordialHeapProxy& proxy) {
  Address locators = proxy.HeapLocatorsStart();
  uint32_t arrayLength = proxy.NHeapPages() * kLocatorArrayAlignment;
  Address first = proxy.FirstBlock();
  if (!locators.IsAligned(kLocatorArrayAlignment) || proxy.LocatorArrayLength() != arrayLength) return false;
  if (!first.IsAligned(8) || first < locators || first - locators < arrayLength) return false;
  uint32_t blocksOffset = first - locators;
  return blocksOffset <= proxy.HeapSize() && proxy.HeapSize() - blocksOffset >= kSubheapOverhead;
}

// The record of the volume's shutdown state, nil when the image has none
// with all its words.
VolumeShutdownState ShutdownStateOf(const PrimordialHeapProxy& proxy) {
  Address record = proxy.GetAttribute(vaVolumeShutdownState);
  if (SimpleVolumeProxy::GetLimitedArrayWord(record, 0) < VolumeShutdownState::kCurrentCount) return {};
  return VolumeShutdownState(record);
}

RAMHeap Refused(RAMHeap heap, bool* ok, HeapAttachFailure* failure, HeapAttachFailure why) {
  *ok = false;
  if (failure != nullptr) *failure = why;
  return heap;
}

}  // namespace

HeapAttachFailure RAMHeap::AttachHeap(PrimordialHeapProxy& proxy, bool repair) const {
  if (!LayoutFits(proxy)) return HeapAttachFailure::kLayoutDoesNotFit;
  uint32_t arrayLength = proxy.NHeapPages() * kLocatorArrayAlignment;
  SetUpCommon(proxy.HeapLocatorsStart(), proxy.HeapSize(), arrayLength, 0, proxy.FirstBlock());
  SetClusterList(RAMReference(proxy.ClusterList().Value()));

  LocatorPageSupply supply(LocatorPageDirectoryAddress());
  supply.AttachPageDirectory(*this, LocatorArray(), arrayLength, RAMReference(proxy.PageDirectory().Value()));
  if (!LocatorCompactionEarlyResetRecovery(*this, proxy)) return HeapAttachFailure::kLocatorCompactionInterrupted;
  // The pages of dead clusters are reclaimed, unless a cut-off compaction
  // has renumbered the clusters' references ahead of their moves.
  supply.RebuildFreePageTree(LocatorCompactionRenumberingInterrupted(proxy));

  SetFlags(Flags() & ~kRepairFlagsMask);
  if (repair) RepairHeap();

  if (!RebuildBlockIndexes()) return HeapAttachFailure::kDamagedBlocks;
  BringupStage::SetVolumeStage(*this, VolumeBringupStage::kReady);
  return HeapAttachFailure::kNone;
}

void RAMHeap::EmptyBlockIndexes() const {
  Array().SetUp();
  LookupTable().SetUp();
  Address treeRecord = address_ + subheapTreeRootOffset;
  SetAddressAt(subheapTreeOffset, treeRecord);
  SubheapTree(treeRecord).initAbstractTree();
}

bool RAMHeap::RebuildBlockIndexes() const {
  EmptyBlockIndexes();
  AttachWalk walk{};
  walk.parameters.subheapTree = AddressAt(subheapTreeOffset);
  walk.parameters.subheapArray = Array().GetAddress();
  walk.parameters.freeBlockLookupTable = LookupTable().GetAddress();
  walk.parameters.slowAttach = 1;
  walk.heapEnd = HeapEnd();
  uint32_t stopped = Walk(&AttachRelocatable, &AttachNonrelocatable, &AttachSubheap, &walk);
  SetFreeSpace(walk.parameters.freeSpace);
  return stopped == 0;
}

HeapAttachFailure RAMHeap::FinishInterruptedWork(PrimordialHeapProxy& proxy) {
  // What a reset interrupted, where the image lies now: the atomic write
  // first (a move records its steps through it), then the move.
  if (!proxy.InitOK()) return HeapAttachFailure::kProxyRefused;
  VolumeShutdownState state = ShutdownStateOf(proxy);
  if (state.IsNil()) return HeapAttachFailure::kNoShutdownState;
  AtomicWriteState atomicWrite(state.AtomicWriteStateRecord());
  if (FinishPendingAtomicWrite(atomicWrite, proxy) != 1) return HeapAttachFailure::kAtomicWriteNotFinished;
  OverlappedMoveTrackingRecord tracking(state.TrackingRecord());
  if (!CompleteOverlappedMove(tracking, atomicWrite, proxy)) return HeapAttachFailure::kOverlappedMoveNotFinished;
  return HeapAttachFailure::kNone;
}

RAMHeap RAMHeap::AttachedHeap(Address record, PrimordialHeapProxy& proxy, bool repair, bool* ok,
                              HeapAttachFailure* failure) {
  RAMHeap heap(record);
  *ok = true;
  if (failure != nullptr) *failure = HeapAttachFailure::kNone;
  if (!proxy.InitOK()) return Refused(heap, ok, failure, HeapAttachFailure::kProxyRefused);

  HeapAttachFailure finished = RAMHeap::FinishInterruptedWork(proxy);
  if (finished != HeapAttachFailure::kNone) return Refused(heap, ok, failure, finished);
  VolumeShutdownState state = ShutdownStateOf(proxy);
  AtomicWriteState atomicWrite(state.AtomicWriteStateRecord());
  OverlappedMoveTrackingRecord tracking(state.TrackingRecord());
  heap.SetAtomicWriteStateRecordAddress(atomicWrite.GetAddress());
  heap.SetOverlappedTrackingRecordVolumeHeaderAddress(tracking.GetAddress());

  proxy.Renumber();
  if (!proxy.InitOK()) return Refused(heap, ok, failure, HeapAttachFailure::kProxyRefused);

  Address info = proxy.GetAttribute(vaHeapInfo);
  // A second round, with repair, always unlocks: the repair clears every
  // Locked flag.
  for (int round = 0; round < 2; ++round) {
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
    // From now on a reset without a new scheduled shutdown is abnormal.
    if (state.ShutdownState() == kScheduledShutdown) state.SetShutdownState(kAbnormalShutdown);
    HeapAttachFailure attached = heap.AttachHeap(proxy, repair);
    if (attached == HeapAttachFailure::kDamagedBlocks && !repair) {
      repair = true;
      continue;
    }
    if (attached != HeapAttachFailure::kNone) return Refused(heap, ok, failure, attached);
    heap.SetLocatorArraySizeVolumeHeaderAddress(
        SimpleVolumeProxy::GetLimitedArrayWordAddress(info, VolumeHeapInfo::locatorsSizeWord));
    heap.SetFirstBlockVolumeHeaderAddress(
        SimpleVolumeProxy::GetLimitedArrayWordAddress(info, VolumeHeapInfo::blocksOffsetWord));
    heap.SetLocatorCompactionInfoVolumeHeaderAddress(
        SimpleVolumeProxy::GetLimitedArrayWordAddress(info, VolumeHeapInfo::locatorCompactionInfoWord));
    if (heap.UnlockBlocksAndClearObservedBits()) break;
    TAVEL_CHECK_TEXT(!repair, "UnlockBlocksAndClearObservedBits() after RepairHeap()");
    if (repair) return Refused(heap, ok, failure, HeapAttachFailure::kDamagedBlocks);
    repair = true;
  }
  heap.RightsizeEmergencyBuffer();
  return heap;
}
