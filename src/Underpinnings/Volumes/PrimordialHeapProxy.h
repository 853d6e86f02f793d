// A proxy on a RAM volume image for work on its heap before the heap is
// attached: the relocation of RelocationVolumeProxy plus the heap's place in
// the image. The replay of a pending atomic write checks its destinations
// against these bounds.
//
// The heap fields are taken from the image's heap information (words 8, 9,
// 23 and 24) by the volume header reader; until that reader exists the
// boot's caller sets them.
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

class PrimordialHeapProxy : public RelocationVolumeProxy {
 public:
  using RelocationVolumeProxy::RelocationVolumeProxy;

  void SetHeapBounds(Address heapLocatorsStartNow, uint32_t heapSizeInBytes) {
    heapLocatorsStart = heapLocatorsStartNow;
    heapSize = heapSizeInBytes;
  }

  Address HeapLocatorsStart() const { return heapLocatorsStart; }
  uint32_t HeapSize() const { return heapSize; }

  // Whether [address, address + length] lies inside the heap as it is now:
  // [heapLocatorsStart, heapLocatorsStart + heapSize].
  bool InsideHeap(Address address, uint32_t length) const {
    Address end = heapLocatorsStart + heapSize;
    return heapLocatorsStart <= address && address <= end && length <= end - address;
  }

 private:
  Address heapLocatorsStart;
  uint32_t heapSize = 0;
};
