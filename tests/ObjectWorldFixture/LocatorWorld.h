// A RAM heap with locator pages: a test heap whose emergency buffer can give
// pages, its volume cluster made (the first heap page, the page directory
// and the cluster list), and raw clusters made on request. Helpers read a
// cluster's chain the way the tests compare it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"

// The page indices of the cluster's chain, first to last (bounded by the
// directory, so that a chain with a cycle ends).
inline std::vector<int32_t> ClusterChain(LocatorPageDirectory directory, RAMReference cluster) {
  std::vector<int32_t> chain;
  for (int32_t index = BlockClusterFields(cluster).FirstPageIndex();
       index != nullPageIndex && chain.size() <= directory.NumLocatorPages();
       index = directory.PageDirectoryEntryFromIndex(index).NextClusterPageIndex())
    chain.push_back(index);
  return chain;
}

class LocatorWorld {
 public:
  static constexpr uint32_t kClusterFieldsLength = 24;

  explicit LocatorWorld(uint32_t heapSize = 0x80000, uint32_t emergencyBuffer = 0x10000)
      : test(TestHeap::Options{.size = heapSize, .emergencyBuffer = emergencyBuffer}),
        heap(test.heap),
        directory(DirectoryOf(heap)) {
    FastenedObjects().Reset();
    volume = heap.NewRawVolumeCluster();
    if (volume.IsNil()) throw std::length_error("locator world: no volume cluster");
  }
  ~LocatorWorld() { FastenedObjects().Reset(); }
  LocatorWorld(const LocatorWorld&) = delete;
  LocatorWorld& operator=(const LocatorWorld&) = delete;

  RAMReference NewCluster(ClassNumber classNumber = kBlockClusterClass) {
    RAMReference cluster = heap.NewRawCluster(classNumber, kClusterFieldsLength);
    if (cluster.IsNil()) throw std::length_error("locator world: no cluster");
    return cluster;
  }

  // The page indices of the cluster's chain, first to last.
  std::vector<int32_t> Chain(RAMReference cluster) const { return ClusterChain(directory, cluster); }
  PageDirectoryEntry Entry(int32_t index) const { return directory.PageDirectoryEntryFromIndex(index); }
  LocatorPage Page(int32_t index) const { return directory.LocatorFromPageIndex(index); }
  int32_t PageOf(Locator locator) const { return directory.PageIndexFromLocator(locator); }
  uint32_t SlotOf(Locator locator) const { return Page(PageOf(locator)).SlotOf(locator); }

  TestHeap test;
  RAMHeap heap;
  LocatorPageDirectory directory;
  RAMReference volume;
};
