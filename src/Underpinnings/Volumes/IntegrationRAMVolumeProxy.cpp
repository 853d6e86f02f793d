/*
 * Builds cluster proxies from a RAM volume's cluster list and converts references between the
 * domestic form stored in the volume and the form usable now. Both directions of the conversion
 * rest on the same two inherited displacements, one for each relocation, so they have to agree.
 * The constructor finds the storage volume cluster, which InitVolumeRoster later hands to the new
 * roster, so that order is fixed. A failed step is reported by clearing initOK, which callers have
 * to test.
 */
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMClusterProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeRoots.h"

namespace {

constexpr uint32_t kKeepBit = 4;  // BlockClusterFields::kKeep

}  // namespace

IntegrationRAMVolumeProxy::IntegrationRAMVolumeProxy(IntegrationVolumeRecord* record, bool createClusterProxies)
    : IntegrationVolumeProxy(record) {
  volumeProxyKind = kRAMVolumeProxy;
  if (!initOK) return;
  storageVolumeCluster =
      RAMReference(GetLimitedArrayWord(GetAttribute(vaVolumeRoots), VolumeRoots::storageVolumeClusterWord));
  // A missing heap or cluster list is not a failure: initOK stays true, and the constructor simply
  // makes no cluster proxies and records no lasting clusters.
  if (!createClusterProxies || targetHeap.IsNil()) return;
  RAMReference list = targetHeap.ClusterList();
  if (!IsUsableReference(list) || EarlyPeekBytes(list).IsNil()) return;
  uint32_t count = EarlyClusterListCount(list);
  clusterProxies.reserve(count);
  // The list counts from 1, so a count of 3 visits elements 1, 2 and 3. Unusable entries are
  // skipped, which makes the reserved size an upper bound.
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference cluster(EarlyClusterListElement(list, i));
    if (!IsUsableReference(cluster)) continue;
    uint32_t c = EarlyClassSelectorOfObject(cluster).Value();
    IntegrationClusterProxy* proxy = nullptr;
    // Only kept clusters take part; the storage volume cluster's proxy
    // rejects its class and goes at once.
    bool keep = EarlyReadBitFieldLSB0(cluster, BlockClusterFields::flagsOffset, kKeepBit) != 0;
    if (!keep) continue;
    if (c == kPackageClusterClass.Value()) {
      proxy = new IntegrationRAMPersistentClusterProxy(this, cluster);
    } else if (c == kCodePackageClusterClass.Value() || c == kPatchPackageClusterClass.Value() ||
               c == kSystemPackageClusterClass.Value()) {
      if (c == kSystemPackageClusterClass.Value()) ReadHighestFixedComponents(cluster);
      proxy = new IntegrationRAMCodePackageClusterProxy(this, cluster);
    } else if (c == kStorageVolumeClusterClass.Value()) {
      proxy = new IntegrationRAMClusterProxy(this, cluster);
    }
    // This depends on the cluster's kind, not on whether it got a proxy: a kept cluster of a class
    // not named above has a null proxy but is still recorded here.
    if (!IsPackage(cluster)) lastingClusters.push_back(cluster);
    if (proxy != nullptr) AdoptClusterProxy(proxy);
  }
}

// Adds the displacement of the range that holds the value. With a displacement of 0x1000, domestic
// 0x20000 becomes 0x21000; a negative displacement works too, since unsigned addition wraps. Zero
// and values outside both ranges give nil.
RAMReference IntegrationRAMVolumeProxy::EarlyMakeSlowUsableReference(EarlyGeneralReference reference) {
  uint32_t value = reference.Value();
  if (value == 0) return nilObject;
  // Range 2 is tested first, so it decides for a value that lies in both ranges.
  if (InRange2(Address(value))) return RAMReference(value + uint32_t(volumeDisplacement2));
  if (InRange1(Address(value))) return RAMReference(value + uint32_t(volumeDisplacement1));
  return nilObject;
}

RAMReference IntegrationRAMVolumeProxy::EarlyMakeFastUsableReference(EarlyGeneralReference reference) {
  return EarlyMakeSlowUsableReference(reference);
}

void IntegrationRAMVolumeProxy::EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                                           EarlyGeneralReference& second) {
  // Nil must stay zero in both forms; subtracting a displacement would turn it into a nonzero
  // value that looks like a reference.
  if (reference.IsNil()) {
    first = second = EarlyGeneralReference(0);
    return;
  }
  // The inverse of EarlyMakeSlowUsableReference: with displacement 1 at 0x1000, usable 0x21000
  // goes back to 0x20000. The second form is zero unless relocation 2 is present.
  first = EarlyGeneralReference(reference.Value() - uint32_t(volumeDisplacement1));
  second = EarlyGeneralReference(Relocation2Present() ? reference.Value() - uint32_t(volumeDisplacement2) : 0);
}

namespace {

struct RangeAdapter {
  ClusterLocatorRangeFunction function;
  void* parameters;
};

// Turns the directory's Locator into the reference the caller's function expects, and passes that
// function's result back unchanged.
bool ForwardRange(Locator first, uint32_t count, void* p) {
  RangeAdapter& adapter = *static_cast<RangeAdapter*>(p);
  return adapter.function(first.Reference(), count, adapter.parameters);
}

}  // namespace

bool IntegrationRAMVolumeProxy::EarlyEachClusterLocatorRange(RAMReference cluster, ClusterLocatorRangeFunction function,
                                                             void* parameters) {
  // The adapter lives in this stack frame, so it is valid only while the directory call below
  // runs.
  RangeAdapter adapter{function, parameters};
  return DirectoryOf(targetHeap).EachClusterLocatorRange(cluster, false, ForwardRange, &adapter);
}

void IntegrationRAMVolumeProxy::InitVolumeRoster() {
  RAMVolumeRoster roster = RAMVolumeRoster::New({.heap = targetHeap,
                                                 .volumeBase = volumeImage,
                                                 .volumeEnd = volumeImageEnd,
                                                 .heapBegin = targetHeap.LocatorArray(),
                                                 .heapEnd = targetHeap.HeapEnd(),
                                                 .container = nilObject,
                                                 .volumeCluster = storageVolumeCluster});
  // Tested before anything is stored, so a failed allocation leaves the record and the heap with
  // the roster addresses they had.
  if (roster.IsNil()) {
    initOK = false;
    return;
  }
  volumeRecord->volumeRoster = roster.GetAddress();
  targetHeap.SetVolumeRoster(roster.GetAddress());
  roster.LinkNewRoster();
}

// Needs bases.count filled in beforehand. Only newBase changes; base1 and base2 still describe the
// numbers in use until now.
void IntegrationRAMVolumeProxy::AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) {
  bases.newBase = AllocateComponentNumberRange(kind, bases.count).Value();
}

// Stores the two bases separately, skipping either word whose address is nil.
void IntegrationRAMVolumeProxy::WriteVolumeBases() {
  Address heapInfo = GetAttribute(vaHeapInfo);
  Address base1 = GetLimitedArrayWordAddress(heapInfo, VolumeHeapInfo::referenceBase1Word);
  Address base2 = GetLimitedArrayWordAddress(heapInfo, VolumeHeapInfo::referenceBase2Word);
  // Base 2 first: a reset between the two words then leaves the old base
  // 1 in both, which still names what the references hold.
  if (!base2.IsNil()) Board::Store32(base2, volumeBase2.Value());
  if (!base1.IsNil()) Board::Store32(base1, volumeBase1.Value());
}
