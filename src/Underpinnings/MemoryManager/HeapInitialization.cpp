// Laying a heap record over memory: the common set-up, and the heaps of a
// new volume and of a restore target, each one subheap over its blocks area.
// (Taking over the image of an existing volume comes with the attach.)
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"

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

  Array().SetUp();
  LookupTable().SetUp();
  Address treeRecord = address_ + subheapTreeRootOffset;
  SetAddressAt(subheapTreeOffset, treeRecord);
  SubheapTree(treeRecord).initAbstractTree();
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
