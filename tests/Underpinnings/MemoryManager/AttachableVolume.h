// A RAM volume built by the heap code for the tests of taking a heap over:
// the volume's header at its start, a new volume's heap from 256 bytes on
// (its record outside the volume), the volume cluster, two block clusters
// holding objects whose words are a pattern of their index, and one
// nonrelocatable block. The emergency buffer is right-sized before the
// header is written, as every attach does it, so that an attached heap's
// layout and free space can be compared with the built one's.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "Utilities/ByteCopying.h"

namespace attachable {

inline constexpr uint32_t kHeapOffset = 256;
inline constexpr uint32_t kShutdownStateRecord = 148;
inline constexpr ClassNumber kObjectClass{1300};

// Word k of object i.
inline uint32_t PatternWord(uint32_t object, uint32_t word) { return 0xA5000000 | object << 12 | word; }
inline uint32_t ObjectLength(uint32_t object) { return 16 + 24 * (object % 4); }

inline uint32_t CountNonrelocatableBlocks(RAMHeap heap) {
  uint32_t count = 0;
  heap.EachNonrelocatableBlock([](NonrelocatableBlock, void* n) { ++*static_cast<uint32_t*>(n); }, &count);
  return count;
}

class AttachableVolume {
 public:
  AttachableVolume(Address base, uint32_t size, Address record, uint32_t objectCount = 12) : base(base), size(size) {
    FastenedObjects().Reset();
    heap = RAMHeap::NewVolumeHeap(record, base + kHeapOffset, size - kHeapOffset, 4);
    // The records the header will hold, from the start: moves go through them.
    VolumeShutdownState state = ShutdownState(base);
    heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
    heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
    heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
    volume = heap.NewRawVolumeCluster();
    for (int i = 0; i < 2; ++i) clusters.push_back(heap.NewRawCluster(kBlockClusterClass, 24));
    for (uint32_t i = 0; i < objectCount; ++i) {
      RAMReference object = heap.NewRelocatableBlock(ObjectLength(i), 0, clusters[i % 2], kObjectClass);
      Address data = Locator::Of(object).BlockPointer();
      for (uint32_t k = 0; k < ObjectLength(i) / 4; ++k) Board::Store32(data + 4 * k, PatternWord(i, k));
      objects.push_back(object);
    }
    nonrelocatable = heap.NewNonrelocatableBlock(200, 0, nilObject, ClassNumber(1));
    heap.RightsizeEmergencyBuffer();
    InitRAMVolumeHeader(base, size, heap, volume);
  }

  VolumeShutdownState ShutdownState(Address image) const { return VolumeShutdownState(image + kShutdownStateRecord); }
  // The block header of object i where the volume was built.
  Address HeaderOf(uint32_t i) const { return MovableBlock::FromData(Locator::Of(objects[i]).BlockPointer()).GetAddress(); }

  // Whether object i, moved by `delta` with its image, is found under its
  // moved reference with its class and its words.
  bool Intact(uint32_t i, uint32_t delta) const {
    Locator locator = Locator::Of(RAMReference(objects[i].Value() + delta));
    if (locator.Kind() != Locator::kFastDispatchedRAM) return false;
    if ((locator.FlagsAndClass() & Locator::classMask) != kObjectClass.Value()) return false;
    Address data = locator.BlockPointer();
    if (Board::Load32(data - 4) != locator.Reference().Value()) return false;
    for (uint32_t k = 0; k < ObjectLength(i) / 4; ++k)
      if (Board::Load32(data + 4 * k) != PatternWord(i, k)) return false;
    return true;
  }

  // The image now lies at `to`; the old place is overwritten.
  void MoveTo(Address to) const {
    CopyDoubleWordsWithoutDispatching(base, to, size);
    for (uint32_t offset = 0; offset < size; offset += 4) Board::Store32(base + offset, 0xEEEEEEEE);
  }

  Address base;
  uint32_t size;
  RAMHeap heap;
  RAMReference volume;
  std::vector<RAMReference> clusters;
  std::vector<RAMReference> objects;
  Address nonrelocatable;
};

}  // namespace attachable
