// The integration proxy of a ROM volume (the system image or a ROM card):
// the volume stores ROM references (top bit and bit 0 set, bits 3 to 30 the
// locator's byte offset in the locator area) and reads its page directory
// and cluster list from the image. The image may be damaged: a walk of a
// cluster's page chain never goes further than the volume has pages.
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"

// The RAM pages standing for the second page run of the main ROM, which
// hold the system package cluster's locators; nil until integrated.
extern Address systemRAMLocators;

class IntegrationROMVolumeProxy : public IntegrationVolumeProxy {
 public:
  // With createClusterProxies, one proxy for each package cluster of the
  // volume's cluster list.
  IntegrationROMVolumeProxy(IntegrationVolumeRecord* record, bool createClusterProxies);

  RAMReference EarlyMakeSlowUsableReference(EarlyGeneralReference reference) override;
  RAMReference EarlyMakeFastUsableReference(EarlyGeneralReference reference) override;
  void EarlyMakeDomesticReference(RAMReference reference, EarlyGeneralReference& first,
                                  EarlyGeneralReference& second) override;
  // Consecutive pages of the cluster's chain form one run. A chain longer
  // than the volume's pages, or leaving them, ends the walk with false and
  // clears initOK.
  bool EarlyEachClusterLocatorRange(RAMReference cluster, ClusterLocatorRangeFunction function,
                                    void* parameters) override;
  // A ROM roster with the maps the ROM linkage asks for.
  void InitVolumeRoster() override;
  void AllocateDomesticComponentNumbers(NonObjectComponentKind kind, ComponentBases& bases) override;

  static int32_t PageIndexFromROMReference(uint32_t reference) {
    return reference == 0 ? -1 : int32_t((reference & 0x7FFFFFFFu) / 256);
  }
  static uint32_t ROMReferenceFromPageIndex(int32_t index) {
    return index == -1 ? 0 : 0x80000001u | (uint32_t(index) * 256);
  }
  int32_t PageIndexFromUsableReference(RAMReference reference) const;
  RAMReference FastUsableReferenceFromPageIndex(int32_t index) {
    return EarlyMakeFastUsableReference(EarlyGeneralReference(ROMReferenceFromPageIndex(index)));
  }
  int32_t TranslatePageIndex(int32_t index);

  uint32_t NumLocatorPages() const { return nHeapPages; }
  uint32_t HeapSize() const { return heapSize; }
  uint32_t OptimizedDomesticComponents() const { return optimizedDomesticComponents; }
  RAMReference PageDirectory() const { return pageDirectory; }
  RAMReference ClusterList() const { return clusterList; }
  // The bytes of the volume's page directory (nil when it has none).
  Address EarlyBeginReadPageDirectory() { return EarlyPeekBytes(pageDirectory); }
  void EarlyEndReadPageDirectory() {}

  // Gives RAM locator pages to the runs of pages of package clusters that
  // may change (their shadow clusters own them); a run of a cluster without
  // proxy stays in ROM, a reintegrated one takes the pages its surviving
  // RAM cluster has.
  void AllocateRAMLocators();

  // The first kept changes cluster of the target heap with the ROM
  // cluster's two unique integration identifiers, or nil.
  RAMReference FindCorrespondingRAMCluster(RAMReference romCluster);
  bool HoldsReadableRAMObject(RAMReference reference);

  // Component IDs: gives the volume's roster, for each import entry whose
  // stored number is still an ID of the volume, the run-time numbers the
  // import resolved to (IDs beyond its valid quantity reserved but
  // unmapped), then the run-time numbers of the classes each cluster
  // defines under class IDs.
  void SetUpComponentIDs();

 protected:
  // Whether every locator of the volume's locator pages names a block that
  // lies in the image: after integration the system reads the volume's
  // objects through their locators without the early accessors' checks.
  bool LocatorsNameSoundBlocks();

  uint32_t nHeapPages = 0;
  uint32_t heapSize = 0;
  uint32_t optimizedDomesticComponents = 0;
  RAMReference pageDirectory;
  RAMReference clusterList;
};
