// The header of a system image volume as the linker writes it: four
// attributes (version, heap information, roots, ROM linkage) at the
// offsets below, written through the volume header's record views, and
// zero bytes after them to the heap.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

struct SystemImageHeader {
  static constexpr uint16_t kVersionTag = 1;
  static constexpr uint16_t kHeapInfoTag = 16;
  static constexpr uint16_t kVolumeRootsTag = 17;
  static constexpr uint16_t kROMLinkageTag = 18;
  static constexpr uint32_t kVersionOffset = 28;
  static constexpr uint32_t kHeapInfoOffset = 32;
  static constexpr uint32_t kVolumeRootsOffset = 132;
  static constexpr uint32_t kROMLinkageOffset = 148;
  static constexpr uint32_t kEnd = 188;
  static constexpr uint16_t kVersion = 372;
  static constexpr uint32_t kHeapInfoKind = 2;  // a ROM volume

  uint32_t absoluteBase = 0;  // all four base words of the heap information
  uint32_t volumeSize = 0;
  uint32_t heapStart = 0;
  uint32_t locatorsSize = 0;
  uint32_t blocksOffset = 0;
  uint32_t heapSize = 0;
  // The roots, as the volume's references.
  uint32_t pageDirectory = 0;
  uint32_t storageVolumeCluster = 0;
  uint32_t clusterList = 0;
  uint32_t optimizedDomesticComponents = 0;
};

// Writes the header's bytes at the volume start and zeroes those after it
// up to `heapStart`.
void WriteSystemImageHeader(Address volumeStart, const SystemImageHeader& header);
