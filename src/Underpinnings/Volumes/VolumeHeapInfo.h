// The heap information of a volume image (attribute 16), a counted word
// array of 24 fields in current images, big-endian:
//   0 count            1 format           2 kind (0 RAM heap, 1 or 2 ROM)
//   3 internalBase1    4 internalBase2    the bases the heap's own pointers
//                                         are being written for and were
//                                         written for (equal at rest)
//   5 referenceBase1   6 referenceBase2   the same for the references
//                                         stored in the volume's objects
//   7 volumeSize       bytes
//   8 heapStart        the locator area's offset from the image's start
//   9 locatorsSize     bytes of locator pages
//   10..22 locatorCompactionInfo (13 words, the memory manager's)
//   23 blocksOffset    the first block's offset from the locator area
//   24 heapSize        bytes from the locator area to the heap's end
#pragma once

#include <cstdint>

#include "Underpinnings/Volumes/LimitedArray.h"

enum VolumeKind : uint32_t {
  kRAMHeapVolume = 0,
  kROMVolume = 1,
  kROMVolumeAlternate = 2,
};

class VolumeHeapInfo : public LimitedArray {
 public:
  static constexpr uint32_t formatWord = 1;
  static constexpr uint32_t kindWord = 2;
  static constexpr uint32_t internalBase1Word = 3;
  static constexpr uint32_t internalBase2Word = 4;
  static constexpr uint32_t referenceBase1Word = 5;
  static constexpr uint32_t referenceBase2Word = 6;
  static constexpr uint32_t volumeSizeWord = 7;
  static constexpr uint32_t heapStartWord = 8;
  static constexpr uint32_t locatorsSizeWord = 9;
  static constexpr uint32_t locatorCompactionInfoWord = 10;
  static constexpr uint32_t kLocatorCompactionInfoWords = 13;
  static constexpr uint32_t blocksOffsetWord = 23;
  static constexpr uint32_t heapSizeWord = 24;
  static constexpr uint32_t kCurrentCount = 24;
  // The fewest fields that still give the relocation (up to volumeSize).
  static constexpr uint32_t kRelocationCount = volumeSizeWord;
  static constexpr uint32_t size = 4 * (kCurrentCount + 1);

  using LimitedArray::LimitedArray;

  uint32_t Format() const { return WordAt(formatWord); }
  void SetFormat(uint32_t format) const { SetWordAt(formatWord, format); }
  uint32_t Kind() const { return WordAt(kindWord); }
  void SetKind(uint32_t kind) const { SetWordAt(kindWord, kind); }
  Address InternalBase1() const { return Address(WordAt(internalBase1Word)); }
  void SetInternalBase1(Address base) const { SetWordAt(internalBase1Word, base.Value()); }
  Address InternalBase2() const { return Address(WordAt(internalBase2Word)); }
  void SetInternalBase2(Address base) const { SetWordAt(internalBase2Word, base.Value()); }
  Address ReferenceBase1() const { return Address(WordAt(referenceBase1Word)); }
  void SetReferenceBase1(Address base) const { SetWordAt(referenceBase1Word, base.Value()); }
  Address ReferenceBase2() const { return Address(WordAt(referenceBase2Word)); }
  void SetReferenceBase2(Address base) const { SetWordAt(referenceBase2Word, base.Value()); }
  uint32_t VolumeSize() const { return WordAt(volumeSizeWord); }
  void SetVolumeSize(uint32_t bytes) const { SetWordAt(volumeSizeWord, bytes); }
  uint32_t HeapStart() const { return WordAt(heapStartWord); }
  void SetHeapStart(uint32_t offset) const { SetWordAt(heapStartWord, offset); }
  uint32_t LocatorsSize() const { return WordAt(locatorsSizeWord); }
  void SetLocatorsSize(uint32_t bytes) const { SetWordAt(locatorsSizeWord, bytes); }
  Address LocatorCompactionInfo() const { return WordAddress(locatorCompactionInfoWord); }
  uint32_t BlocksOffset() const { return WordAt(blocksOffsetWord); }
  void SetBlocksOffset(uint32_t offset) const { SetWordAt(blocksOffsetWord, offset); }
  uint32_t HeapSize() const { return WordAt(heapSizeWord); }
  void SetHeapSize(uint32_t bytes) const { SetWordAt(heapSizeWord, bytes); }
};

static_assert(VolumeHeapInfo::locatorCompactionInfoWord + VolumeHeapInfo::kLocatorCompactionInfoWords ==
              VolumeHeapInfo::blocksOffsetWord);
static_assert(VolumeHeapInfo::size == 100);
