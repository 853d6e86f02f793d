// A proxy on a RAM volume image for work on its heap before the heap is
// attached: the relocation of RelocationVolumeProxy plus the heap's place in
// the image. The replay of a pending atomic write checks its destinations
// against these bounds.
//
// The heap fields are taken from the image's heap information (words 8, 9,
// 23 and 24) by the volume header reader; until that reader exists the
// boot's caller sets them. The completion of an interrupted overlapped move
// checks its pointers against the locator array and the blocks area.
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

class PrimordialHeapProxy : public RelocationVolumeProxy {
 public:
  explicit PrimordialHeapProxy(Address image) : RelocationVolumeProxy(image, true) {}

  void SetHeapBounds(Address heapLocatorsStartNow, uint32_t heapSizeInBytes) {
    heapLocatorsStart = heapLocatorsStartNow;
    heapSize = heapSizeInBytes;
  }

  // The heap's locator array and its first block, where they lie now.
  void SetHeapLayout(uint32_t locatorArrayLengthInBytes, Address firstBlockNow) {
    locatorArrayLength = locatorArrayLengthInBytes;
    firstBlock = firstBlockNow;
  }

  Address HeapLocatorsStart() const { return heapLocatorsStart; }
  uint32_t HeapSize() const { return heapSize; }
  uint32_t LocatorArrayLength() const { return locatorArrayLength; }
  Address FirstBlock() const { return firstBlock; }

  // Whether [address, address + length) lies in the locator array.
  bool InsideLocatorArray(Address address, uint32_t length) const {
    return heapLocatorsStart <= address && length <= locatorArrayLength &&
           address - heapLocatorsStart <= locatorArrayLength - length;
  }
  // Whether [address, address + length) lies in the blocks area: from the
  // first block to the end of the image.
  bool InsideBlocksArea(Address address, uint32_t length) const {
    Address end = VolumeImageEnd();
    return firstBlock <= address && address <= end && length <= end - address;
  }

  // Whether [address, address + length] lies inside the heap as it is now:
  // [heapLocatorsStart, heapLocatorsStart + heapSize].
  bool InsideHeap(Address address, uint32_t length) const {
    Address end = heapLocatorsStart + heapSize;
    return heapLocatorsStart <= address && address <= end && length <= end - address;
  }

 private:
  Address heapLocatorsStart;
  uint32_t heapSize = 0;
  uint32_t locatorArrayLength = 0;
  Address firstBlock;
};
