// The integration proxy of a RAM volume (the main RAM heap or a RAM
// card's heap): references are the volume's own handles, relocated by the
// header's two reference bases; the target heap's page directory knows the
// clusters' locator pages.
#pragma once

#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

class IntegrationRAMVolumeProxy : public IntegrationVolumeProxy {
 public:
  // With createClusterProxies, one proxy for each kept package cluster of
  // the target heap's cluster list.
  IntegrationRAMVolumeProxy(IntegrationVolumeRecord* record, bool createClusterProxies);

  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) override;
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) override;
  void EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                  EarlyGeneralReference& second) override;
  bool EarlyEachClusterLocatorRange(RAMReference cluster, ClusterLocatorRangeFunction function,
                                    void* parameters) override;
  // A RAM roster for the volume, in the record and the heap, linked.
  void InitVolumeRoster() override;
  // A fresh range from the world's allocator.
  void AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) override;

  // The proxy's two relocation bases into the header's reference bases.
  void WriteVolumeBases();

  // Import entries: stores each entry's numbering (quantity1, component,
  // component1, component2) back into its import, in table order, each
  // entry's words in one atomic write of the target heap. The quantity
  // and the old numberings are left as stored.
  void WriteImportEntries();

  // ---- Renumbering (Renumbering.cpp) --------------------------------------------------------
  // While the volume moves (relocation 2 present): the storage volume
  // cluster's references from base 2 onto base 1.
  void RenumberVolumeCluster(EarlyClassSummaryCache& classCache);
  // The class numbers that key the volume's abbreviated-class table, then
  // the table rehashed.
  void RenumberAbbreviatedClassHashTable(EarlyClassSummaryCache& classCache, const ComponentRangeMap& map);
  // An active package with activeMap; any other cluster with volumeMap and
  // its own defined components.
  void RenumberSinglePackage(EarlyClassSummaryCache& classCache, IntegrationClusterProxy* clusterProxy,
                             const ComponentRangeMap& activeMap, const ComponentRangeMap& volumeMap);
  // The table, the volume cluster, then every cluster proxy in order,
  // rebinding the out-of-memory indexical after each.
  void RenumberCommon(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap,
                      const ComponentRangeMap& volumeMap, const ComponentRangeMap& hashMap);

  // ---- Renumbering passes 1 and 4 (RenumberingPasses1And4.cpp) ------------------------------
  // The volume's step of each pass, with the map of every active package's
  // components and every cluster's own locator.
  void RenumberPass1(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activePackagesComponents);
  void RenumberPass4(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activePackagesComponents);

 private:
  void RenumberPass1Or4(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activePackagesComponents,
                        bool importsIntoActiveMap);
};
