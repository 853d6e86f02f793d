// The temporary representative of one volume while volumes are integrated
// (at boot, and for a RAM card when it is inserted): it reads the volume's
// header, roots, cluster list and locator pages through the volume's own
// references, translates those references, and owns one cluster proxy per
// package cluster of the volume. Proxies are made from an array of volume
// records, chained through `next`, and destroyed when integration ends.
// Construction never raises: a defect shows as a null proxy and a cleared
// volumeOK in the record.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/ImportRenumberingEntry.h"
#include "Underpinnings/Volumes/IntegrationClusterProxy.h"

enum IntegrationVolumeProxyKind : uint8_t { kRAMVolumeProxy = 0, kROMVolumeProxy = 1 };

// One volume offered for integration, in an array the caller supplies.
struct IntegrationVolumeRecord {
  Address volumeBase = kNilAddress;  // the image's first byte (its header)
  RAMHeap heap = RAMHeap();          // where its objects are integrated
  Address volumeRoster = kNilAddress;  // the roster made for it; cleared by the proxy
  uint8_t volumeOK = 1;         // cleared when the volume is rejected
  int32_t volumeCardSlotNumber = 0;
};

// A walk over a cluster's locator runs: (first locator's usable reference,
// number of locators, parameters); false ends the walk.
class EarlyClassSummaryCache;

using ClusterLocatorRangeFunction = bool (*)(RAMReference first, uint32_t count, void* parameters);

class IntegrationVolumeProxy : public EarlyVolumeProxy {
 public:
  // Reads the header (version and relocation checks), takes the target heap
  // from the record and clears its roster; initOK ends false when the heap
  // information gives no heapStart.
  explicit IntegrationVolumeProxy(IntegrationVolumeRecord* record);
  // Deletes every cluster proxy.
  ~IntegrationVolumeProxy() override;

  virtual bool EarlyEachClusterLocatorRange(RAMReference cluster, ClusterLocatorRangeFunction function,
                                            void* parameters) = 0;
  virtual void InitVolumeRoster() = 0;
  virtual void AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) = 0;

  // Reads the storage volume cluster's import table and class summary list,
  // then lets every cluster proxy finish its set-up.
  void SecondaryInit();

  IntegrationVolumeProxy* Next() const { return next; }
  IntegrationVolumeProxyKind Kind() const { return volumeProxyKind; }
  RAMHeap TargetHeap() const { return targetHeap; }
  Address HeapLocatorsStart() const { return heapLocatorsStart; }
  uint32_t HeapLocatorsOffset() const { return heapLocatorsOffset; }
  RAMReference StorageVolumeCluster() const { return storageVolumeCluster; }
  RAMReference VolumeImportTable() const { return volumeImportTable; }
  RAMReference ClassSummaryList() const { return classSummaryList; }
  // The system package cluster the proxy read its fixed counts from, or nil.
  RAMReference SystemPackageCluster() const { return systemPackageCluster; }
  IntegrationVolumeRecord* VolumeRecord() const { return volumeRecord; }
  uint32_t NClusterProxies() const { return uint32_t(clusterProxies.size()); }
  IntegrationClusterProxy* ClusterProxy(uint32_t index) const { return clusterProxies[index]; }
  // One entry per import of the volume import table, in table order.
  std::vector<ImportRenumberingEntry>& ImportEntries() { return importEntries; }

  // The proxy whose slow cluster is `cluster`, or null; the last answer is
  // cached, null included.
  IntegrationClusterProxy* LookupClusterProxy(RAMReference cluster);
  // How many times LookupClusterProxy scanned the proxies.
  uint32_t ClusterProxyScans() const { return clusterProxyScans; }

  bool IsPackage(RAMReference object);
  bool IsCodePackage(RAMReference object);
  // The reference, or for an early-deleted locator the old generation the
  // cluster's committed or pristine shadow table gives it (0 for none).
  RAMReference ResolveIfEarlyDeleted(RAMReference reference, RAMReference cluster);
  RAMReference EarlyFindOldGeneration(RAMReference table, RAMReference reference);
  RAMReference ResolveIfEarlyDeletedInStorageVolumeCluster(RAMReference reference) {
    return ResolveIfEarlyDeleted(reference, storageVolumeCluster);
  }
  // Through the storage volume cluster's shadow tables; a reference they
  // do not know is kept, so that reading it fails as before.
  RAMReference EarlyResolveDeleted(RAMReference reference) override {
    RAMReference saved = ResolveIfEarlyDeletedInStorageVolumeCluster(reference);
    return saved.IsNil() ? reference : saved;
  }

  Address GetVolumeRoster() const { return volumeRecord->volumeRoster; }
  uint32_t HighestFixedComponent(NonObjectComponentKind kind) const { return highestFixedComponent[kind]; }
  uint32_t GetHighestFixedClass() const { return highestFixedComponent[ckClass]; }
  uint32_t GetHighestFixedOperation() const { return highestFixedComponent[ckOperation]; }
  uint32_t GetHighestFixedClassOperation() const { return highestFixedComponent[ckClassOperation]; }
  uint32_t GetHighestFixedIntrinsic() const { return highestFixedComponent[ckIntrinsic]; }
  bool RangeAboveFixedCutoffPoint(NonObjectComponentKind kind, uint32_t first, uint32_t count) const {
    return first + count - 1 > highestFixedComponent[kind];
  }
  bool IsMainRAMVolumeProxy() const;

  // Import entries. Reads one entry per import of the volume import table,
  // in table order, replacing the entry array. Without resolveImaginary
  // the entries only copy what the table stores; with it each import is
  // resolved: against a closed package of this volume (its defined
  // components, old to new), else against the main interchange table's
  // export of the clique, the part no export covers getting imaginary
  // numbers. A table whose walk yields more imports than its entry count
  // fails the volume with iCannotIntegrateVolume.
  void GetImportEntries(bool resolveImaginary);

  // ---- Renumbering (Renumbering.cpp) --------------------------------------------------------
  // Rewrites the numbers stored in every object of the cluster (a cluster
  // of this volume) with the map; an identity map walks nothing. True.
  bool RenumberComponents(const ComponentRangeMap& map, EarlyClassSummaryCache& classCache, RAMReference cluster);
  // `count` locators from the usable `first` onto themselves as this volume
  // stores them: from base 1 and from base 2 onto base 1 (a ROM volume's
  // usable form onto itself).
  void AddLocatorsToMapBases1And2ToBase1(ComponentRangeMap& map, RAMReference first, uint32_t count);

 protected:
  friend void DestroyIntegrationProxies(IntegrationVolumeProxy* head);
  friend IntegrationVolumeProxy* CreateIntegrationProxies(uint32_t n, IntegrationVolumeRecord* records);

  // The system package cluster tells the main ROM's own component counts.
  void ReadHighestFixedComponents(RAMReference systemPackageCluster);
  // Keeps the proxy when its initOK held, deletes it otherwise.
  void AdoptClusterProxy(IntegrationClusterProxy* proxy);
  // The cluster list's count and element i (1-based) as stored.
  uint32_t EarlyClusterListCount(RAMReference list);
  uint32_t EarlyClusterListElement(RAMReference list, uint32_t index);

  IntegrationVolumeProxy* next = nullptr;
  IntegrationVolumeProxyKind volumeProxyKind = kRAMVolumeProxy;
  RAMHeap targetHeap;
  uint32_t heapLocatorsOffset = 0;
  Address heapLocatorsStart;
  std::vector<IntegrationClusterProxy*> clusterProxies;
  std::vector<ImportRenumberingEntry> importEntries;
  RAMReference storageVolumeCluster;
  RAMReference volumeImportTable;
  RAMReference classSummaryList;
  RAMReference systemPackageCluster;
  IntegrationVolumeRecord* volumeRecord;
  uint32_t highestFixedComponent[nNonObjectComponentKinds] = {};
  RAMReference clusterProxyCacheKey;
  IntegrationClusterProxy* clusterProxyCacheValue = nullptr;
  uint32_t clusterProxyScans = 0;
};

// Makes a proxy for each record in order and chains the non-null ones;
// the head, or null when none.
IntegrationVolumeProxy* CreateIntegrationProxies(uint32_t n, IntegrationVolumeRecord* records);
// Null when the record is not OK already, or its header, heap kind or
// proxy fails; the record's volumeOK is then cleared.
IntegrationVolumeProxy* CreateIntegrationVolumeProxy(IntegrationVolumeRecord* record);
void DestroyIntegrationProxies(IntegrationVolumeProxy* head);
IntegrationVolumeProxy* FindMainROMIntegrationVolumeProxy(IntegrationVolumeProxy* head);
