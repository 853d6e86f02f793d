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
};
