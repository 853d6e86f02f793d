// The roots of a volume image (attribute 17), a counted word array of 3
// references as the volume stores them (a RAM volume: handles for the base
// its heap was written for; a ROM volume: ROM references):
//   0 count   1 pageDirectory   2 storageVolumeCluster   3 clusterList
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/LimitedArray.h"

class VolumeRoots : public LimitedArray {
 public:
  static constexpr uint32_t pageDirectoryWord = 1;
  static constexpr uint32_t storageVolumeClusterWord = 2;
  static constexpr uint32_t clusterListWord = 3;
  static constexpr uint32_t kCurrentCount = 3;
  static constexpr uint32_t size = 4 * (kCurrentCount + 1);

  using LimitedArray::LimitedArray;

  uint32_t PageDirectory() const { return WordAt(pageDirectoryWord); }
  void SetPageDirectory(uint32_t reference) const { SetWordAt(pageDirectoryWord, reference); }
  uint32_t StorageVolumeCluster() const { return WordAt(storageVolumeClusterWord); }
  void SetStorageVolumeCluster(uint32_t reference) const { SetWordAt(storageVolumeClusterWord, reference); }
  uint32_t ClusterList() const { return WordAt(clusterListWord); }
  void SetClusterList(uint32_t reference) const { SetWordAt(clusterListWord, reference); }
};
