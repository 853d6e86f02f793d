// A RAM volume made by the heap code itself, for the tests of its header and
// of renumbering: the header at the volume's start, the heap from 256 bytes
// on (its record kept outside the volume), the volume cluster and three
// block clusters with objects on several pages, locators of every kind that
// does not lead to a RAM block (their second words in the volume's range),
// a freed page in the middle of the array with a locator word in it that
// looks like a RAM object's, and the cluster list. Everything is placed the
// same way whatever the base, so volumes built at two bases differ only by
// the base.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace heap_image {

inline constexpr Address kRecord = Board::kMainRAM.base + 0x3C0000;
inline constexpr uint32_t kHeapOffset = 256;
inline constexpr uint32_t kEmergencyBuffer = 0x10000;
inline constexpr ClassNumber kObjectClass{1300};

inline std::vector<uint8_t> Bytes(Address from, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(from, bytes.data(), count);
  return bytes;
}
inline void StoreBytes(Address to, const std::vector<uint8_t>& bytes) {
  for (uint32_t i = 0; i < bytes.size(); i += 4)
    Board::Store32(to + i, uint32_t(bytes[i]) << 24 | uint32_t(bytes[i + 1]) << 16 | uint32_t(bytes[i + 2]) << 8 |
                               bytes[i + 3]);
}

class HeapImage {
 public:
  // Clears main RAM and builds the volume over [base, base + size).
  HeapImage(Address base, uint32_t size) : base(base), size(size) {
    Board::AddressSpace::Clear(Board::kMainRAM);
    FastenedObjects().Reset();
    Address heapBegin = base + kHeapOffset;
    heap = RAMHeap::RestoreTargetHeap(kRecord, heapBegin, size - kHeapOffset, 0, heapBegin + kEmergencyBuffer);
    volume = heap.NewRawVolumeCluster();
    for (int i = 0; i < 3; ++i) clusters.push_back(heap.NewRawCluster(kBlockClusterClass, 24));
    RAMReference doomed = heap.NewRawCluster(kBlockClusterClass, 24);
    clusters.push_back(heap.NewRawCluster(kBlockClusterClass, 24));
    for (uint32_t i = 0; i < 90; ++i) {
      RAMReference object = heap.NewRelocatableBlock(16 + 8 * (i % 5), 0, clusters[i % 3], kObjectClass);
      Board::Store32(Locator::Of(object).BlockPointer(), 0xD0000000 | i);
      objects.push_back(object);
    }
    // Second words in the volume's range that no move may touch.
    const Locator::ObjectKind kinds[] = {Locator::kUnattached,     Locator::kIndirect,    Locator::kFastDispatchedROM,
                                         Locator::kUnattachedSlow, Locator::kIndirectSlow, Locator::kUnused6,
                                         Locator::kFastDispatchedROMSlow};
    for (uint32_t k = 0; k < 7; ++k) {
      Locator locator = heap.AllocateLocator(kObjectClass, clusters[k % 2]);
      locator.SetFlagsAndClass((uint32_t(kinds[k]) << Locator::kindPos) | kObjectClass.Value());
      locator.SetData(Locator::Of(objects[k]).Data());
      otherKinds.push_back(locator);
    }
    // The freed page keeps whatever its locators held.
    LocatorPageDirectory directory = DirectoryOf(heap);
    freePage = directory.LocatorFromPageIndex(directory.PageIndexFromLocator(Locator::Of(doomed))).GetAddress();
    heap.DeleteRawCluster(doomed);
    Locator stray(freePage + 8 * 10);
    stray.SetFlagsAndClass(Locator::kNewRAMObjectKind | kObjectClass.Value());
    stray.SetData(Locator::Of(objects[0]).Data());
    InitRAMVolumeHeader(base, size, heap, volume);
  }

  // The bytes of the words that no move may change, in image order.
  std::vector<uint8_t> UntouchedWords(Address image) const {
    std::vector<uint8_t> bytes;
    for (Locator locator : otherKinds) {
      std::vector<uint8_t> words = Bytes(image + (locator.GetAddress() - base), Locator::size);
      bytes.insert(bytes.end(), words.begin(), words.end());
    }
    std::vector<uint8_t> page = Bytes(image + (freePage - base), kLocatorPageSize);
    bytes.insert(bytes.end(), page.begin(), page.end());
    return bytes;
  }

  Address base;
  uint32_t size;
  RAMHeap heap;
  RAMReference volume;
  std::vector<RAMReference> clusters;
  std::vector<RAMReference> objects;
  std::vector<Locator> otherKinds;
  Address freePage;
};

// The stored pointers of a heap image at rest where it lies, read word by
// word from the header's offsets.
struct HeapPointers {
  std::vector<uint32_t> blockPointers;   // of the RAM-object locators of used pages
  std::vector<uint32_t> backReferences;  // the word before each of their blocks
  std::vector<uint32_t> directoryClusters;
  std::vector<uint32_t> roots;
  std::vector<uint32_t> clusterList;
  uint32_t internalBase1 = 0, internalBase2 = 0;

  bool operator==(const HeapPointers&) const = default;

  // Read from an image whose pointers hold addresses of `at` (its own
  // address once at rest).
  static HeapPointers Read(Address image, Address at) {
    auto now = [&](uint32_t word) { return image + (word - at.Value()); };
    HeapPointers p;
    Address info = image + 32;
    p.internalBase1 = Board::Load32(info + 12);
    p.internalBase2 = Board::Load32(info + 16);
    Address locators = image + Board::Load32(info + 32);
    uint32_t nPages = Board::Load32(info + 36) / kLocatorPageSize;
    for (uint32_t i = 1; i <= 3; ++i) p.roots.push_back(Board::Load32(image + 132 + 4 * i));
    Address directory = now(Board::Load32(now(p.roots[0])));
    for (uint32_t page = 0; page < nPages; ++page) {
      uint32_t cluster = Board::Load32(directory + 16 * page);
      p.directoryClusters.push_back(cluster);
      if (cluster == 0) continue;
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator(locators + kLocatorPageSize * page + Locator::size * slot);
        if (locator.Kind() != Locator::kFastDispatchedRAM) continue;
        p.blockPointers.push_back(locator.Data());
        p.backReferences.push_back(Board::Load32(now(locator.Data()) - 4));
      }
    }
    Address list = now(Board::Load32(now(p.roots[2])));
    uint32_t count = Board::Load32(list) & 0x00FFFFFF;
    for (uint32_t i = 1; i <= count; ++i) p.clusterList.push_back(Board::Load32(list + 4 * i));
    return p;
  }

  // Every non-zero pointer moved by `delta`.
  HeapPointers Shifted(uint32_t delta) const {
    HeapPointers p = *this;
    for (std::vector<uint32_t>* words :
         {&p.blockPointers, &p.backReferences, &p.directoryClusters, &p.roots, &p.clusterList})
      for (uint32_t& word : *words)
        if (word != 0) word += delta;
    p.internalBase1 += delta;
    p.internalBase2 += delta;
    return p;
  }
};

}  // namespace heap_image
