/*
 * Holds what RAM and ROM volume proxies share, and creates, chains and destroys the proxies. The
 * factory reads the heap kind from the volume header, constructs the matching proxy and rejects
 * the record if that fails. Each proxy owns its cluster proxies; SecondaryInit completes them
 * after the storage volume cluster's tables have been located. Lookups of clusters and of
 * early-deleted objects work on references in the form the derived proxy's conversions give.
 */
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Packages/SystemPackageClusterFields.h"
#include "Underpinnings/Volumes/IntegrationRAMVolumeProxy.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

IntegrationVolumeProxy::IntegrationVolumeProxy(IntegrationVolumeRecord* record)
    : EarlyVolumeProxy(record->volumeBase), targetHeap(record->heap), volumeRecord(record) {
  // Cleared before the initOK test, so a rejected volume does not leave an old roster address in
  // its record.
  record->volumeRoster = kNilAddress;
  if (!initOK) return;
  heapLocatorsOffset = GetLimitedArrayWord(GetAttribute(vaHeapInfo), VolumeHeapInfo::heapStartWord);
  // Offset 0 would be the image's own header, so it counts as missing heap information.
  if (heapLocatorsOffset == 0)
    initOK = false;
  else
    heapLocatorsStart = volumeImage + heapLocatorsOffset;
}

IntegrationVolumeProxy::~IntegrationVolumeProxy() {
  for (IntegrationClusterProxy* proxy : clusterProxies) delete proxy;
}

// Takes ownership either way: the caller must not use the pointer afterwards unless it is found in
// clusterProxies.
void IntegrationVolumeProxy::AdoptClusterProxy(IntegrationClusterProxy* proxy) {
  if (proxy->InitOK())
    clusterProxies.push_back(proxy);
  else
    delete proxy;
}

uint32_t IntegrationVolumeProxy::EarlyClusterListCount(RAMReference list) {
  ObjectExtraListFormat format;
  EarlyExtraListFormat(*this, list, 0, format);
  return format.numElements;
}

uint32_t IntegrationVolumeProxy::EarlyClusterListElement(RAMReference list, uint32_t index) {
  return EarlyListWordAt(*this, list, 0, index);
}

void IntegrationVolumeProxy::ReadHighestFixedComponents(RAMReference cluster) {
  systemPackageCluster = cluster;
  // Until this has run all counts are 0, so every range from 1 up lies above the cutoff. With a
  // count of 100, a range of 3 from 99 ends at 101 and is above it as well.
  for (uint32_t k = 0; k < nNonObjectComponentKinds; ++k)
    highestFixedComponent[k] =
        EarlyReadWordField(cluster, SystemPackageClusterFields::MainROMCountOffset(CodeComponentKind(k)));
}

void IntegrationVolumeProxy::SecondaryInit() {
  // Without a storage volume cluster both tables stay nil, but the cluster proxies are still
  // completed.
  if (IsUsableReference(storageVolumeCluster)) {
    auto field = [&](uint32_t offset) {
      RAMReference stored = EarlyMakeSlowUsableReference(
          EarlyGeneralReference(EarlyReadWordField(storageVolumeCluster, offset)));
      // The field may name an object that was early-deleted; its old generation is then used, or
      // nil when neither shadow table knows it.
      return ResolveIfEarlyDeletedInStorageVolumeCluster(stored);
    };
    volumeImportTable = field(StorageVolumeClusterFields::volumeImportTableOffset);
    classSummaryList = field(StorageVolumeClusterFields::abbreviatedClassHashTableOffset);
  }
  for (IntegrationClusterProxy* proxy : clusterProxies) proxy->SecondaryInit();
}

IntegrationClusterProxy* IntegrationVolumeProxy::LookupClusterProxy(RAMReference cluster) {
  if (cluster.IsNil()) return nullptr;
  if (cluster == clusterProxyCacheKey) return clusterProxyCacheValue;
  // The key is stored before the scan, so a miss is cached too. A proxy adopted after a miss for
  // its cluster stays unseen until another cluster is looked up, so lookups belong after the
  // adoption of proxies.
  clusterProxyCacheKey = cluster;
  clusterProxyCacheValue = nullptr;
  ++clusterProxyScans;
  for (IntegrationClusterProxy* proxy : clusterProxies)
    if (proxy->SlowCluster() == cluster) {
      clusterProxyCacheValue = proxy;
      break;
    }
  return clusterProxyCacheValue;
}

bool IntegrationVolumeProxy::IsPackage(RAMReference object) {
  return EarlyClassSelectorOfObject(object).Value() == kPackageClusterClass.Value() || IsCodePackage(object);
}

bool IntegrationVolumeProxy::IsCodePackage(RAMReference object) {
  uint32_t c = EarlyClassSelectorOfObject(object).Value();
  return c == kCodePackageClusterClass.Value() || c == kSystemPackageClusterClass.Value() ||
         c == kPatchPackageClusterClass.Value();
}

// Returns the reference unchanged unless its locator is readable and marked as early-deleted. Nil
// therefore means a deleted object without a saved generation, which EarlyResolveDeleted turns
// back into the original reference.
RAMReference IntegrationVolumeProxy::ResolveIfEarlyDeleted(RAMReference reference, RAMReference cluster) {
  if (!IsUsableReference(reference) || !EarlyBytesAccessible(LocatorAddressOf(reference), 8)) return reference;
  Locator locator = Locator::Of(reference);
  if (locator.Kind() != Locator::kUnattached || (locator.Data() & 7) != uint32_t(Locator::kEarlyDeleted))
    return reference;
  // The committed table is asked first, and the pristine one only when the former is unusable or
  // has no old generation for the reference.
  for (uint32_t offset : {PersistentClusterFields::committedTableOffset, PersistentClusterFields::pristineTableOffset}) {
    RAMReference table = EarlyMakeSlowUsableReference(EarlyGeneralReference(EarlyReadWordField(cluster, offset)));
    if (!IsUsableReference(table)) continue;
    RAMReference old = EarlyFindOldGeneration(table, reference);
    if (!old.IsNil()) return old;
  }
  return nilObject;
}

RAMReference IntegrationVolumeProxy::EarlyFindOldGeneration(RAMReference table, RAMReference reference) {
  // The table holds entries 1 to firstFreeEntry - 1 after its two words;
  // a count a reset or a damaged volume left too large stops at the
  // capacity and at the block.
  using F = ShadowTableFields;
  const uint32_t objectSize = EarlyObjectSize(*this, table);
  // An object smaller than the table's fixed fields counts as having no entries, which keeps the
  // unsigned subtraction from wrapping.
  const uint32_t inBlock = objectSize < F::size ? 0 : (objectSize - F::size) / ShadowTableEntry::size;
  const uint32_t firstFree = EarlyReadWordField(table, F::firstFreeEntryOffset);
  // The smallest limit wins: firstFree 5, a capacity of 3 and room for 10 give 3 entries. A
  // firstFree of 0 gives none instead of wrapping to a huge count.
  const uint32_t used = std::min({firstFree == 0 ? 0 : firstFree - 1, EarlyReadWordField(table, F::numEntriesOffset), inBlock});
  // Entries are compared in fast form; for a ROM volume that equals the slow form as long as its
  // roster does not exist.
  auto word = [&](uint32_t entry, uint32_t offset) {
    return EarlyMakeFastUsableReference(
        EarlyGeneralReference(EarlyReadWordField(table, F::size + entry * ShadowTableEntry::size + offset)));
  };
  for (uint32_t i = 0; i < used; ++i)
    if (word(i, ShadowTableEntry::newGenerationOffset) == reference)
      return word(i, ShadowTableEntry::oldGenerationOffset);
  return nilObject;
}

bool IntegrationVolumeProxy::IsMainRAMVolumeProxy() const {
  return !targetHeap.IsNil() && targetHeap.IsMainRAMHeap();
}

IntegrationVolumeProxy* CreateIntegrationVolumeProxy(IntegrationVolumeRecord* record) {
  if (!record->volumeOK) return nullptr;
  // This short-lived proxy serves only to find the heap kind, which decides the class of the real
  // one.
  SimpleVolumeProxy header(record->volumeBase, true);
  Address heapInfo = header.InitOK() ? header.GetAttribute(vaHeapInfo) : kNilAddress;
  IntegrationVolumeProxy* proxy = nullptr;
  if (!heapInfo.IsNil()) {
    uint32_t kind = SimpleVolumeProxy::GetLimitedArrayWord(heapInfo, VolumeHeapInfo::kindWord);
    if (kind == kRAMHeapVolume)
      proxy = new IntegrationRAMVolumeProxy(record, true);
    else if (kind == kROMVolume || kind == kROMVolumeAlternate)
      proxy = new IntegrationROMVolumeProxy(record, true);
  }
  // A kind not handled above also ends with a null proxy, so both cases clear volumeOK below.
  if (proxy != nullptr && !proxy->InitOK()) {
    delete proxy;
    proxy = nullptr;
  }
  if (proxy == nullptr) record->volumeOK = 0;
  return proxy;
}

// Rejected records leave no gap: if the second of three fails, the first proxy's next is the
// third's.
IntegrationVolumeProxy* CreateIntegrationProxies(uint32_t n, IntegrationVolumeRecord* records) {
  IntegrationVolumeProxy* head = nullptr;
  IntegrationVolumeProxy* tail = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    IntegrationVolumeProxy* proxy = CreateIntegrationVolumeProxy(&records[i]);
    if (proxy == nullptr) continue;
    (tail == nullptr ? head : tail->next) = proxy;
    tail = proxy;
  }
  return head;
}

void DestroyIntegrationProxies(IntegrationVolumeProxy* head) {
  while (head != nullptr) {
    // Read before the delete, because the link is stored in the proxy being destroyed.
    IntegrationVolumeProxy* next = head->next;
    delete head;
    head = next;
  }
}

// Returns the first ROM proxy in chain order, which is record order, so the main ROM's record has
// to come before those of other ROM volumes.
IntegrationVolumeProxy* FindMainROMIntegrationVolumeProxy(IntegrationVolumeProxy* head) {
  for (; head != nullptr; head = head->Next())
    if (head->Kind() == kROMVolumeProxy) return head;
  return nullptr;
}
