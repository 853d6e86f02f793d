// The locator page directory: the pages of a heap's locator array, as
// clusters own them. Each cluster's pages form a doubly linked chain through
// the directory entries, from the cluster's firstPageIndex to its
// lastPageIndex; the pages before its firstUncrowdedPageIndex are exactly
// those marked crowded, and none of them has a free locator, so finding a
// page with room costs nothing in the common case. Within a page the free
// locators form a stack (the entry's firstFree, each free locator's data
// word the next index × 8), so the locator released last is reused first.
//
// A page emptied by a release is given back to the supply at once, unless
// it is immovable, or its cluster is fastened (a walk over the cluster is
// running): then the refusal is counted, and the walk sweeps the cluster's
// empty pages when it ends.
//
// Derived from the supply (LocatorPageSupply.h) with no field of its own.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"

// Refused deletions of empty pages of fastened clusters (a system global).
extern uint32_t pageFreeAttemptCounter;

// The garbage collector's say in finding a page for the transient
// cluster: whether it should run to reclaim locators, and the run. Until
// the collector installs them, nothing is collected.
struct LocatorReclaimHooks {
  bool (*shouldGarbageCollectToReclaimLocators)();
  void (*deallocateGarbage)();
};
void SetLocatorReclaimHooks(LocatorReclaimHooks hooks);

// Whether a locator may be handed out now: never while locator compaction
// runs, and on a boot that took a kept heap over only once the bring-up
// has dealt with a locator compaction a reset may have cut
// (kLocatorAllocationReady): until then the heap's free-locator chains may
// still be half rebuilt. The simulator build checks it before every
// allocation.
bool LocatorAllocationAllowed();
// The bring-up says whether this boot took a kept heap over; every new
// boot (the bring-up stage back at kInitial) starts without one.
void SetBootTookKeptHeap(bool kept);

// Callbacks of the locator walks: non-zero stops the walk and is its result.
using EachLocatorFunction = uint32_t (*)(RAMReference reference, void* params);
// The callback of a locator-run walk: true to go on.
using EachLocatorRangeFunction = bool (*)(Locator firstLocator, uint32_t count, void* params);

struct EachInClusterParams {
  Address pageDirectory;
  EachLocatorFunction function;
  void* params;
  uint32_t result;
};

// The caller's memory of the last shadow page found.
struct FindShadowPageCache {
  uint32_t sourceRef = 0;  // 0: empty
  int32_t index = nullPageIndex;
};

class LocatorPageDirectory : public LocatorPageSupply {
 public:
  using LocatorPageSupply::LocatorPageSupply;

  // Pages and entries ------------------------------------------------------------------------------
  void SetUpLocatorPageRange(int32_t pageIndex, uint32_t nPages, RAMReference cluster,
                             Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation, int32_t prevIndex,
                             int32_t nextIndex) const;
  // A brand-new heap's first page: locator 0 for the volume cluster (its
  // handle is answered), locator 1 for the directory block. Nil when the
  // page or the block cannot be had.
  RAMReference CreateFirstHeapPage();
  // A page for a new cluster, its locator 0 taken for the cluster object;
  // the entry's cluster stays 0 until SetFirstPageCluster.
  RAMReference CreateFirstClusterPage();
  void SetFirstPageCluster(RAMReference cluster) const;
  int32_t AddClusterPages(RAMReference cluster, uint32_t nPages, Locator::UnattachedLocatorKind kind,
                          Locator::GenerationKind generation);
  // Unlinks the page and gives it back; false when its cluster is fastened.
  bool DeleteClusterPage(int32_t pageIndex);
  void DeleteUnusedClusterPages(RAMReference cluster);
  void DeleteCluster(int32_t firstPageIndex);

  // Locators --------------------------------------------------------------------------------------
  int32_t FindUncrowdedPage(RAMReference cluster);
  // The first page of the cluster's chain with a free locator; nullPageIndex
  // when none has one, kDamagedPageChain when the chain loops or leaves the
  // directory.
  int32_t FindExistingUncrowdedPage(RAMReference cluster) const;
  static constexpr int32_t kDamagedPageChain = -2;
  // Pops the page's first free locator as a new RAM object of the class
  // (its data word is the caller's); nil when the page is full.
  Locator AllocateLocator(int32_t pageIndex, ClassNumber classNumber) const;
  Locator AllocateReservedLocator(int32_t pageIndex, Locator::GenerationKind generation) const;
  // True when the page became empty and was deleted.
  bool ReleaseLocator(Locator locator);

  int32_t LocatorIndex(Locator locator) const;
  int32_t LocatorIndexInCluster(Locator locator, RAMReference cluster) const;
  Locator LocatorFromIndexInCluster(int32_t index, RAMReference cluster) const;

  // Walks -------------------------------------------------------------------------------------------
  bool EachPageInCluster(RAMReference cluster, bool fasten, EachPageFunction function, void* params);
  bool EachClusterLocatorRange(RAMReference cluster, bool fasten, EachLocatorRangeFunction function, void* params);
  // Every locator that is not free.
  uint32_t EachLocatorInCluster(EachLocatorFunction function, RAMReference cluster, void* params);
  // Every object: a class, no archive bit, and a RAM object's block complete.
  uint32_t EachObjectInCluster(EachLocatorFunction function, RAMReference cluster, void* params);
  // Every locator, free ones included, of every page that has a cluster.
  uint32_t EachLocatorInHeap(EachLocatorFunction function, void* params) const;

  int32_t FindShadowPage(RAMReference cluster, uint32_t romReference, FindShadowPageCache* cache) const;

  // Early deletion at boot ------------------------------------------------------------------------
  void EarlyDeleteTransient(bool deleteUncommitted) const;
  // A page of no listed cluster that still holds objects (a cluster's
  // making cut by a reset): its objects destroyed, the page freed. Answers
  // whether it was.
  bool ReleaseOwnerlessPage(int32_t index) const;
  // Releases the early-deleted locators, then deletes the raw clusters
  // without keep (but the transient and the volume cluster).
  void FinishEarlyDeletingTransient();

  // Repair at a restart -----------------------------------------------------------------------------
  // Makes each page's free list and count agree with its free locators
  // again: a reset while a locator was taken from the list or given back
  // leaves the count behind the list, or a free locator off it.
  void RelinkFreeLocators() const;
  // Sets every chain's crowded flags and first uncrowded page from the
  // pages' free counts again: a reset can cut a release between the two.
  void RepairCrowdedFlags() const;

  // Statistics and checks ---------------------------------------------------------------------------
  // Counts each free locator once (the page statistics count it; the
  // entries' numFree is checked against them, not added).
  void LocatorStatistics(LocatorStatisticParams* params) const;
  void HeapDump(uint32_t level) const;
  bool HandleConsistencyCheck(RAMReference handle) const;
  // Simulator build: reports every inconsistency of the directory, the
  // pages' free lists, the free-page tree and the clusters' chains;
  // answers the number of findings.
  uint32_t CheckConsistency() const;

 private:
  // The walk over a cluster's chain, fastening it when asked; `visit`
  // answers false to stop.
  template <class Visit>
  bool WalkCluster(RAMReference cluster, bool fasten, Visit visit);
  // The locator walks: every locator of the chain that `pick` takes.
  template <class Pick>
  uint32_t EachPickedLocatorInCluster(RAMReference cluster, Pick pick, EachLocatorFunction function, void* params);
  Locator PopFreeLocator(int32_t pageIndex) const;
};

// The directory of a heap.
inline LocatorPageDirectory DirectoryOf(RAMHeap heap) {
  return LocatorPageDirectory(heap.LocatorPageDirectoryAddress());
}
