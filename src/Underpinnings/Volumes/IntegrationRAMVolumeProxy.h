// The integration proxy of a RAM volume (the main RAM heap or a RAM
// card's heap): references are the volume's own handles, relocated by the
// header's two reference bases; the target heap's page directory knows the
// clusters' locator pages.
#pragma once

#include <vector>

#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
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

  // Finishing a renumbering a reset cut short (RenumberingState.cpp).
  // Adds what the cluster proxies may still find in objects, each mapped
  // to the numbering it is headed for.
  void AddInterruptedRenumberingToMap(ComponentRangeMap& map);
  // Adds, for each import whose objects may still hold the numbers of its
  // two pieces, those pieces onto its single range. These numbers are the
  // volume's own: another volume may store the same numbers for another
  // import, so they never go into a map shared by volumes.
  void AddInterruptedImportRenumberingToMap(ComponentRangeMap& map) const;
  // Whether any import still has pieces its objects may hold.
  bool HasInterruptedImportRenumbering() const;
  void FinishInterruptedRenumbering(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& map);
  void ForgetInterruptedRenumbering();

  // Renumbering passes 2 and 3 (RenumberingPasses2And3.cpp).
  // Adds every number the volume's objects hold now and every number they
  // are to hold: addresses when the volume moved, defined components and
  // non-locator imports.
  void AnalyzeRenumberingPass2(ComponentRangeSet& oldSet, ComponentRangeSet& newSet);
  // Chooses where the volume's references and its clusters' components go
  // in pass 2: straight to their new numbers, or to fresh interim ones when
  // the move collides. True when anything is to move.
  bool SetUpRenumberingPass2ForPackages(const ComponentRangeSet& oldSet, const ComponentRangeSet& newSet,
                                        ComponentRangeMap& interimMap, ComponentRangeSet& combinedSet);
  // The same for each import entry; fails with iVolumeConflict (reason:
  // the interchange kind) when a colliding import would move one of the
  // system package's own components.
  bool SetUpRenumberingPass2ForInterfaces(const ComponentRangeSet& oldSet, const ComponentRangeSet& newSet,
                                          ComponentRangeMap& interimMap, ComponentRangeSet& combinedSet);
  // Renumbers the volume's objects for pass 2; true when pass 3 is needed.
  bool RenumberPass2(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap);
  void RenumberPass3(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activeMap);

  // ---- Renumbering passes 1 and 4 (RenumberingPasses1And4.cpp) ------------------------------
  // The volume's step of each pass, with the map of every active package's
  // components and every cluster's own locator; every package, active or
  // closed, keeps the numbers the volume imports.
  void RenumberPass1(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activePackagesComponents);
  void RenumberPass4(IntegrationVolumeProxy* mainROM, const ComponentRangeMap& activePackagesComponents);
  // Every locator range of the volume's lasting clusters, each to its base
  // 1 form: what no package defines and no package's closing takes away.
  void AddLastingClustersToMap(ComponentRangeMap& map);

 private:
  // The kept clusters of the target heap that are no packages (the storage
  // volume cluster, plain persistent clusters).
  std::vector<RAMReference> lastingClusters;
};
