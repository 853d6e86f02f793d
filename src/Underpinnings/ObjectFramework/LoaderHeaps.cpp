// The bring-up's heaps: the main RAM heap made new or taken over, the heaps
// of card volumes taken over, the early deletion of what a restart does not
// keep, the transient cluster, and the storage volume clusters finished once
// their rosters exist.
#include "Underpinnings/ObjectFramework/Loader.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

// The transient cluster's record: the block cluster's fields and the object
// cluster's six words.
constexpr uint32_t kTransientClusterFieldsLength = BlockClusterFields::size + 6 * 4;
static_assert(kTransientClusterFieldsLength == 44);

// From now on a reset without a new orderly shutdown counts as abnormal.
// A commit that a reset cut off stays marked as under way on its volume
// until the boot has finished it (FinishCommitMarks): a reset before that
// must have the next boot finish the commit again, not abort what the cut
// boot had already committed.
void MarkVolumeRunning(RAMHeap heap, bool keepCommitUnderWay = false) {
  Address state = heap.ShutdownStateAddress();
  if (state.IsNil()) return;
  if (keepCommitUnderWay && Board::Load32(state) == kAbnormalShutdownDuringCommit) return;
  Board::Store32(state, kAbnormalShutdown);
}

}  // namespace

void CreateNewMainRAMHeap(Address volumeBase, uint32_t volumeSize, RAMReference* storageVolumeCluster,
                          Address heapStart, uint32_t heapSize) {
  RAMHeap heap =
      RAMHeap::NewVolumeHeap(MainRAMHeapHolder().GetAddress(), heapStart, heapSize, kNewMainRAMHeapLocatorPages);
  if (heap.IsNil()) TAVEL_FAIL_BOOT("mainRAMHeap != nil", "main RAM is too small for a new heap");
  SetMainRAMHeap(heap);
  RAMReference cluster = heap.NewRawVolumeCluster();
  if (cluster.IsNil())
    TAVEL_FAIL_BOOT("storageVolumeCluster != nilObject", "a new main RAM heap has no room for its volume cluster");
  InitRAMVolumeHeader(volumeBase, volumeSize, heap, cluster);
  MarkVolumeRunning(heap);
  *storageVolumeCluster = cluster;
}

void StartIntegratingExistingHeap(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary,
                                  Address storage) {
  PrimordialHeapProxy proxy(record.volumeBase);
  CheckVolumeShutdownState(proxy, summary);
  const bool repair = summary.RepairNeeded();
  const bool ownStorage = storage.IsNil();
  Address heapRecord = ownStorage ? Native::New(RAMHeap::size) : storage;
  bool ok = !heapRecord.IsNil();
  RAMHeap heap = ok ? RAMHeap::AttachedHeap(heapRecord, proxy, repair, &ok) : RAMHeap();
  if (!ok) {
    if (ownStorage && !heapRecord.IsNil()) Native::Delete(heapRecord);
    record.heap = RAMHeap();
    record.volumeOK = 0;
    return;
  }
  record.heap = heap;
  MarkVolumeRunning(heap, true);
  bool commitInProgress = summary.commitInProgress != 0;
  heap.EachHeapClusterIncludingVolumeCluster(&HandleKeepAfterCommitOne, &commitInProgress);
  heap.EachHeapCluster(&HandleActivityAfterCommitOne, &commitInProgress);
  // Native allocations never outlive a restart.
  heap.DeleteAllNonrelocatableBlocks();
  record.volumeOK = 1;
}

void StartIntegratingExistingMainRAMHeap(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary) {
  StartIntegratingExistingHeap(record, summary, MainRAMHeapHolder().GetAddress());
  SetMainRAMHeap(record.volumeOK ? record.heap : RAMHeap());
}

void TakeOverRestoredMainRAMHeap(IntegrationVolumeRecord& record) {
  PrimordialHeapProxy proxy(record.volumeBase);
  bool ok = false;
  RAMHeap heap = RAMHeap::AttachedHeap(MainRAMHeapHolder().GetAddress(), proxy, true, &ok);
  // A restored heap that cannot even be attached is no heap to run on.
  if (!ok) {
    record.heap = RAMHeap();
    record.volumeOK = 0;
    SetMainRAMHeap(RAMHeap());
    return;
  }
  SetMainRAMHeap(heap);
  record.heap = heap;
  MarkVolumeRunning(heap);
  record.volumeOK = 1;
}

void SetHeapFullBringupStage(RAMHeap heap) {
  heap.RegisterObjectCompactors(heap.GetAddress() == MainRAMHeap().GetAddress());
  BringupStage::SetVolumeStage(heap, VolumeBringupStage::kHeapIntegrated);
}

void FinishCommitMarks(const IntegrationVolumeRecord* records, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (records[i].volumeOK && !records[i].heap.IsNil()) MarkVolumeRunning(records[i].heap);
}

const MainRAMHeapMakers kMainRAMHeapMakers{&CreateNewMainRAMHeap, &StartIntegratingExistingMainRAMHeap,
                                           &TakeOverRestoredMainRAMHeap};

void EarlyDeleteTransientBlocksForOneVolume(const IntegrationVolumeRecord& record,
                                            const CheckShutdownStateParams& summary) {
  if (!record.volumeOK || record.heap.IsNil()) return;
  record.heap.EarlyDeleteNonKeepBlocks(summary.DeleteUncommitted());
}

RAMReference CreateEarlyTransientCluster() {
  RAMReference cluster = MainRAMHeap().NewRawCluster(kObjectClusterClass, kTransientClusterFieldsLength);
  if (cluster.IsNil())
    TAVEL_FAIL_BOOT("transientCluster != nilObject", "the main RAM heap has no room for the transient cluster");
  transientCluster = cluster;
  // Both may name a cluster whose locator a compaction at this boot moves.
  RegisterLocatorCompactionException(&transientCluster);
  RegisterLocatorCompactionException(&gCurrentCluster);
  return cluster;
}

void FinishInitializingStorageVolumeCluster(RAMReference cluster, RAMVolumeRoster roster, RAMHeap heap,
                                            bool existing) {
  PersistentClusterRecord record = BootClusterRecord(cluster);
  if (record.IsNil()) return;
  if (existing) {
    // Rosters are made anew at every boot.
    record.SetSourceRoster(roster.GetAddress());
    record.SetShadowRoster(roster.GetAddress());
    return;
  }
  InitStorageVolumeCluster(cluster, heap);
  record = BootClusterRecord(cluster);  // Init may have moved the record
  record.SetFlags(record.Flags() | BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit);
}

namespace {

uint32_t FinishCardStorageVolumeCluster(VolumeRoster roster, void*) {
  if (roster.GetAddress() == mainRAMVolumeRoster) return 0;
  RAMVolumeRoster ram(roster.GetAddress());
  FinishInitializingStorageVolumeCluster(ram.VolumeCluster(), ram, RAMHeap(ram.GetHeap().GetAddress()), true);
  return 0;
}

}  // namespace

void FinishInitializingCardStorageVolumeClusters() {
  [[maybe_unused]] uint32_t result = EachRAMVolumeRoster(&FinishCardStorageVolumeCluster, nullptr);
  TAVEL_CHECK_TEXT(result == 0, "((EachRAMVolumeRoster(FinishInitializingCardStorageVolumeClustersOne, 0))) == (0)");
}
