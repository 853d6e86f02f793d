/*
 * Writes a volume's header through record views set at fixed offsets, then clears the space
 * between the header and the heap. The attribute table comes first and gives the tag and offset of
 * each of the four records that follow. The sizes and references are taken from the caller as they
 * are, so the volume's layout must be final before the call.
 */
#include "SystemImageFixture/SystemImageHeader.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Volumes/VolumeAttributeTable.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeROMLinkage.h"
#include "Underpinnings/Volumes/VolumeRoots.h"

// Each record must start exactly where the one before it ends: 28 + 4 = 32, 32 + 100 = 132, 132 +
// 16 = 148, 148 + 40 = 188. A record that changes size stops the build here instead of overlapping
// its neighbour.
static_assert(SystemImageHeader::kVersionOffset == VolumeAttributeTable::Size(4));
static_assert(SystemImageHeader::kHeapInfoOffset == SystemImageHeader::kVersionOffset + VolumeVersionRecord::size);
static_assert(SystemImageHeader::kVolumeRootsOffset == SystemImageHeader::kHeapInfoOffset + VolumeHeapInfo::size);
static_assert(SystemImageHeader::kROMLinkageOffset == SystemImageHeader::kVolumeRootsOffset + VolumeRoots::size);
static_assert(SystemImageHeader::kEnd == SystemImageHeader::kROMLinkageOffset + VolumeROMLinkage::size);
static_assert(SystemImageHeader::kVersion == kVolumeFormatVersion);

void WriteSystemImageHeader(Address volumeStart, const SystemImageHeader& h) {
  VolumeAttributeTable table(volumeStart);
  table.SetAttributeCount(4);
  // Tags and offsets pair up by position, so both arrays must keep the same order.
  const uint16_t tags[] = {vaVersion, vaHeapInfo, vaVolumeRoots, vaROMLinkage};
  const uint32_t offsets[] = {SystemImageHeader::kVersionOffset, SystemImageHeader::kHeapInfoOffset,
                              SystemImageHeader::kVolumeRootsOffset, SystemImageHeader::kROMLinkageOffset};
  for (uint32_t i = 0; i < 4; ++i) {
    table.SetTag(i, tags[i]);
    table.SetRecordOffset(i, offsets[i]);
  }
  VolumeVersionRecord(volumeStart + SystemImageHeader::kVersionOffset)
      .SetVersion({SystemImageHeader::kVersion, SystemImageHeader::kVersion});

  VolumeHeapInfo info(volumeStart + SystemImageHeader::kHeapInfoOffset);
  info.SetCount(VolumeHeapInfo::kCurrentCount);
  info.SetFormat(0);
  info.SetKind(SystemImageHeader::kHeapInfoKind);
  Address base(h.absoluteBase);
  info.SetInternalBase1(base);
  info.SetInternalBase2(base);
  info.SetReferenceBase1(base);
  info.SetReferenceBase2(base);
  info.SetVolumeSize(h.volumeSize);
  info.SetHeapStart(h.heapStart);
  info.SetLocatorsSize(h.locatorsSize);
  for (uint32_t i = 0; i < VolumeHeapInfo::kLocatorCompactionInfoWords; ++i)
    info.SetWordAt(VolumeHeapInfo::locatorCompactionInfoWord + i, 0);
  info.SetBlocksOffset(h.blocksOffset);
  info.SetHeapSize(h.heapSize);

  VolumeRoots roots(volumeStart + SystemImageHeader::kVolumeRootsOffset);
  roots.SetCount(VolumeRoots::kCurrentCount);
  roots.SetPageDirectory(h.pageDirectory);
  roots.SetStorageVolumeCluster(h.storageVolumeCluster);
  roots.SetClusterList(h.clusterList);

  // No foreign references and no IDs of any kind.
  VolumeROMLinkage linkage(volumeStart + SystemImageHeader::kROMLinkageOffset);
  linkage.SetCount(VolumeROMLinkage::kCurrentCount);
  // The bound is inclusive: the word of the last count is cleared too.
  for (uint32_t word = VolumeROMLinkage::nForeignReferencesWord; word <= VolumeROMLinkage::nForeignIntrinsicIDsWord; ++word)
    linkage.SetWordAt(word, 0);
  linkage.SetOptimizedDomesticComponents(h.optimizedDomesticComponents);

  // Whole words are cleared, so heapStart has to be a multiple of 4. A heapStart of 200 would
  // clear the words at 188, 192 and 196.
  for (uint32_t offset = SystemImageHeader::kEnd; offset < h.heapStart; offset += 4)
    Board::Store32(volumeStart + offset, 0);
}
