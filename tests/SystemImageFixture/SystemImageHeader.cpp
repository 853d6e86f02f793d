#include "SystemImageFixture/SystemImageHeader.h"

#include "Platform/Board/SimulatedMemory.h"

namespace {

// Appends big-endian words and halfwords from a start address.
class HeaderCursor {
 public:
  explicit HeaderCursor(Address at) : at_(at) {}
  void Halfword(uint16_t value) {
    Board::Store16(at_, value);
    at_ = at_ + 2;
  }
  void Word(uint32_t value) {
    Board::Store32(at_, value);
    at_ = at_ + 4;
  }
  void Words(uint32_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) Word(value);
  }

 private:
  Address at_;
};

}  // namespace

void WriteSystemImageHeader(Address volumeStart, const SystemImageHeader& h) {
  HeaderCursor out(volumeStart);
  out.Halfword(4);
  out.Halfword(SystemImageHeader::kVersionTag);
  out.Halfword(SystemImageHeader::kHeapInfoTag);
  out.Halfword(SystemImageHeader::kVolumeRootsTag);
  out.Halfword(SystemImageHeader::kROMLinkageTag);
  out.Halfword(0);  // to a multiple of 4
  out.Word(SystemImageHeader::kVersionOffset);
  out.Word(SystemImageHeader::kHeapInfoOffset);
  out.Word(SystemImageHeader::kVolumeRootsOffset);
  out.Word(SystemImageHeader::kROMLinkageOffset);
  // Version: required, offered.
  out.Halfword(SystemImageHeader::kVersion);
  out.Halfword(SystemImageHeader::kVersion);
  // Heap information: count, format, kind, the four bases, the sizes.
  out.Word(24);
  out.Word(0);
  out.Word(SystemImageHeader::kHeapInfoKind);
  out.Words(h.absoluteBase, 4);
  out.Word(h.volumeSize);
  out.Word(h.heapStart);
  out.Word(h.locatorsSize);
  out.Words(0, 13);  // locator compaction
  out.Word(h.blocksOffset);
  out.Word(h.heapSize);
  // Roots.
  out.Word(3);
  out.Word(h.pageDirectory);
  out.Word(h.storageVolumeCluster);
  out.Word(h.clusterList);
  // ROM linkage: count, eight counts of foreign and domestic IDs, then the
  // optimized components.
  out.Word(9);
  out.Words(0, 8);
  out.Word(h.optimizedDomesticComponents);
  for (uint32_t offset = SystemImageHeader::kEnd; offset < h.heapStart; offset += 4)
    Board::Store32(volumeStart + offset, 0);
}
