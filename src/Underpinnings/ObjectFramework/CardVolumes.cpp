#include "Underpinnings/ObjectFramework/CardVolumes.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Packages/DeletedReferences.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeAttributeTable.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"
#include "Underpinnings/Volumes/VolumeRoots.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// The heap record lives in main memory while the card is in use; it goes
// with the card.
void DeleteHeapRecord(RAMHeap heap) {
  if (!heap.IsNil()) Native::Delete(heap.GetAddress());
}

}  // namespace

bool SetUpSystemStructuresOnRAMCard(Address start, uint32_t size) {
  if (!start.IsAligned(8) || size <= kCardVolumeHeapOffset) return false;
  const Address record = Native::New(RAMHeap::size);
  if (record.IsNil()) return false;
  // Until the last store the memory is no volume: a header without
  // attributes is refused by every reader, so a card cut off while it is
  // formatted (or reformatted over an old volume) never links half made.
  const VolumeAttributeTable header(start);
  const uint16_t before = Board::Load16(start + VolumeAttributeTable::countOffset);
  Board::Store16(start + VolumeAttributeTable::countOffset, 0);
  bool formatted = false;
  Native::DeleteIfFails(record, [&] {
    RAMHeap heap = RAMHeap::NewVolumeHeap(record, start + kCardVolumeHeapOffset, size - kCardVolumeHeapOffset,
                                          kCardVolumeLocatorPages);
    if (heap.IsNil()) {
      // Nothing of the memory was written but the count.
      Board::Store16(start + VolumeAttributeTable::countOffset, before);
      return;
    }
    RAMReference cluster = heap.NewRawVolumeCluster();
    if (cluster.IsNil()) return;
    {
      // Lookups by address find the card's heap while it is set up.
      TemporaryRAMVolumeRoster temporary(heap, start, start + size, cluster);
      heap.SetVolumeRoster(temporary.Roster().GetAddress());
      InitRAMVolumeHeader(start, size, heap, cluster);
      const uint16_t attributes = uint16_t(header.AttributeCount());
      Board::Store16(start + VolumeAttributeTable::countOffset, 0);
      InitStorageVolumeCluster(cluster, heap);
      for (int pass = 0; pass < 2; ++pass) Send(cluster, operation_CollectImports, Arguments(0u));
      // A reset inside the commit leaves the volume marked as being
      // committed, so that linking it finishes the commit.
      heap.SetVolumeShutdownState(kAbnormalShutdownDuringCommit);
      Send(cluster, kCommitChangesOperation, Arguments(0u));
      heap.SetVolumeShutdownState(kAbnormalShutdown);
      heap.SetVolumeRoster(kNilAddress);
      Board::Store16(start + VolumeAttributeTable::countOffset, attributes);
    }
    formatted = true;
  });
  Native::Delete(record);
  return formatted;
}

uint32_t EachClusterInContainer(RAMReference device, ClassNumber classNumber,
                                uint32_t (*function)(RAMReference cluster, void* parameters), void* parameters) {
  if (!Object_HasObject(device.Value())) return 0;
  const VolumeRoster roster(Address(Send(device, kVolumeRosterAddressOperation)));
  if (roster.IsNil()) return 0;
  struct Walk {
    ClassNumber classNumber;
    uint32_t (*function)(RAMReference, void*);
    void* parameters;
  } walk{classNumber, function, parameters};
  return RAMHeap(roster.GetHeap().GetAddress())
      .EachHeapCluster(
          [](RAMReference cluster, void* p) -> uint32_t {
            const Walk& w = *static_cast<const Walk*>(p);
            if (!Object_HasObject(cluster.Value()) || !Object_Implements(cluster, w.classNumber)) return 0;
            return w.function(cluster, w.parameters);
          },
          &walk);
}

namespace {

void EachPersistentClusterOf(RAMReference device, uint32_t (*function)(RAMReference, void*)) {
  EachClusterInContainer(device, kPersistentClusterClass, function, nullptr);
}

// The steps of the integration proper, once the heap has been taken over.
RAMVolumeRoster IntegrateCardVolume(IntegrationVolumeRecord& record, const CheckShutdownStateParams& summary,
                                    RAMReference device) {
  {
    IntegrationProxies integration(CreateIntegrationProxies(1, &record));
    IntegrationVolumeProxy* const proxy = integration.Head();
    if (proxy == nullptr) Fail(iCannotIntegrateVolume);
    // A compaction the card was cut off in that cannot be finished would
    // fail a boot; it fails only this card's integration.
    bool compactionFinished = true;
    try {
      LocatorCompactionLateResetRecovery(proxy);
    } catch (const BootFailure&) {
      compactionFinished = false;
    }
    if (!compactionFinished) Fail(iCannotIntegrateVolume);
    EarlyDeleteTransientBlocksForOneVolume(record, summary);

    proxy->SecondaryInit();
    // A card's packages come in closed, whatever they were when it left.
    EachActiveClusterInVolumeProxy(
        proxy,
        [](IntegrationClusterProxy* cluster, void*) -> uint32_t {
          cluster->ClearPackageActive();
          return 0;
        },
        nullptr);
    AssignDefinedComponentsAndCreateShadowClusters(proxy);
    IntegrateStorageVolumes(proxy);
    if (!proxy->InitOK()) Fail(iCannotIntegrateVolume);
  }

  RAMVolumeRoster roster(record.volumeRoster);
  AttachRosterWithContainer(device, roster);
  record.heap.EachHeapCluster(&FindOnePackage, nullptr);

  EachPersistentClusterOf(device, &FinishDeletingChangesOne);
  if (summary.commitInProgress) {
    EachPersistentClusterOf(device, &FinishCommittingOne);
    FinishCommitMarks(&record, 1);
  } else if (summary.abortingChangesNeeded) {
    EachPersistentClusterOf(device, &FinishAbortingChangesOne);
  }

  const RAMReference volumeCluster = roster.VolumeCluster();
  if (Send(device, kMemoryDeviceLowOnMemoryOperation) == 0) Send(volumeCluster, kRemoveUnusedClassesOperation);
  if (!RetrieveAllAbbreviatedClassesFromVolume(volumeCluster)) Fail(iVolumeConflict);
  if (summary.abortingChangesNeeded) EachPersistentClusterOf(device, &FinishAbortingSharedObjectChangesOne);

  CleanReferencesToDeleted(RAMReference(record.heap.GetAddress().Value()));
  SetHeapFullBringupStage(record.heap);
  EachPersistentClusterOf(device, &RenumberOne);
  AnnounceHeapRepairs(record.heap, nullptr);
  return roster;
}

// Takes a card that could not be integrated back out of the system: its
// packages leave gAllPackagesList, the device forgets the roster, the
// roster and the heap record go.
void RevertCardIntegration(IntegrationVolumeRecord& record, RAMReference device) {
  if (!record.heap.IsNil() && Object_HasObject(gAllPackagesList.Value())) {
    record.heap.EachHeapCluster(
        [](RAMReference cluster, void*) -> uint32_t {
          if (Object_HasObject(cluster.Value()) && Object_Implements(cluster, kPackageClusterClass))
            Send(gAllPackagesList, kRemoveOperation, Arguments(cluster.Value()));
          return 0;
        },
        nullptr);
  }
  if (!record.volumeRoster.IsNil()) {
    if (Object_HasObject(device.Value())) {
      if (Address(Send(device, kVolumeRosterAddressOperation)) == record.volumeRoster)
        Send(device, kSetVolumeRosterAddressOperation, Arguments(0u));
      if (Object_HasObject(iStorageCards.Value())) Send(iStorageCards, kRemoveOperation, Arguments(device.Value()));
    }
    DeleteRoster(VolumeRoster(record.volumeRoster));
    record.volumeRoster = kNilAddress;
  }
  DeleteHeapRecord(record.heap);
  record.heap = RAMHeap();
}

// A volume whose formatting was cut off can carry a header that reads as
// sound over a volume cluster that was never set up: only a volume cluster
// that its first commit made a kept one belongs to a finished volume.
bool VolumeClusterKept(Address start, RAMHeap heap) {
  const SimpleVolumeProxy header(start, true);
  if (!header.InitOK()) return false;
  const Address roots = header.GetAttribute(vaVolumeRoots);
  if (roots.IsNil()) return false;
  const RAMReference cluster(SimpleVolumeProxy::GetLimitedArrayWord(roots, VolumeRoots::storageVolumeClusterWord));
  if (!IsUsableReference(cluster)) return false;
  const Address locator = LocatorAddressOf(cluster);
  if (locator < heap.LocatorArray() || locator + Locator::size > heap.FirstBlock()) return false;
  if (Locator::Of(cluster).Kind() != Locator::kFastDispatchedRAM) return false;
  const Address block = Locator::Of(cluster).BlockPointer();
  if (block < heap.FirstBlock() || block >= heap.HeapEnd()) return false;
  return BlockClusterFields(cluster).Keep();
}

// Main memory ran out when the failure is the out-of-memory exception and
// the container that could not make room is another than the card's. Until
// the card's roster is attached to the device its heap has no container: a
// failure naming none is the card's own.
bool MainMemoryRanOut(RAMReference failure, RAMReference device) {
  if (!IsOutOfMemoryException(failure)) return false;
  const RAMReference container(Send(failure, kFailingContainerOperation));
  return !container.IsNil() && container != device;
}

}  // namespace

RAMVolumeRoster LinkRAMVolumeIntoSystem(Address start, RAMReference device) {
  IntegrationVolumeRecord record;
  record.volumeBase = start;
  record.volumeOK = 1;
  CheckShutdownStateParams summary;
  StartIntegratingExistingHeap(record, summary, kNilAddress);
  if (!record.volumeOK) Fail(iCannotIntegrateVolume);
  if (!VolumeClusterKept(start, record.heap)) {
    DeleteHeapRecord(record.heap);
    Fail(iCannotIntegrateVolume);
  }

  RAMVolumeRoster roster;
  const RAMReference failure = CatchByClass(ClassNumber(0), [&] { roster = IntegrateCardVolume(record, summary, device); });
  if (failure.IsNil()) return roster;
  if (MainMemoryRanOut(failure, device)) Fail(failure);
  RevertCardIntegration(record, device);
  Fail(failure == iVolumeConflict ? iVolumeConflict : iCannotIntegrateVolume);
}

void LinkROMVolumeIntoSystem(Address, RAMReference) { Fail(iCannotIntegrateVolume); }
