// Block headers and blocks: the views over the heap's blocks.
//
// Every block starts 8-byte aligned with a header word whose top three bits
// give its kind and whose length is measured from that word:
//   000 free block         the whole word counts 8-byte units
//   001 subheap            low 29 bits x 8
//   010 large allocatable  low 29 bits x 8; the real kind (100 or 110) is in
//                          the top bits of the header's third word
//   100 small movable      bits 0-7 x 8 (at most 2040)
//   110 small nonrelocatable  bits 0-11 x 8 (at most 32760)
// An allocatable header is 8 bytes (small) or 16 bytes (large):
//   small movable          flagsAndLength, handle
//   large movable          flagsAndLength (010), reserve 0, flags (100, length 0), handle
//   small nonrelocatable   flagsAndLength, classNumber
//   large nonrelocatable   flagsAndLength (010), cluster, flags (110, length 0), classNumber
// The last 8 bytes of every allocatable header, right before the data, are
// its CommonHeader: the flags word and the handle (or class number) word.
//
// Flag bits of the CommonHeader flags word:
//   28 PreviousFree   27 HasReferences  26 Incomplete  25 LittleEndian
//   24 Named          23 Tracked        22 Locked      21 Ephemeral
//   20 ExtraIsList    19 Modifying      18 (kept 0)    17 ProhibitWrites
//   16 Observed       15-14 SharingState  13-12 PurgeLevel
//   11-8 length correction (movable: physical - header - logical, 0..7)
//   7-0 small length (small movable blocks; 0 in a large header's flags word)
//
// Views hold a simulated address and read and write through the memory API.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace BlockHeaderBits {
inline constexpr uint32_t kindPos = 29;
inline constexpr uint32_t kindMask = 0xE0000000;
inline constexpr uint32_t previousFreeMask = 1u << 28;
inline constexpr uint32_t hasReferencesMask = 1u << 27;
inline constexpr uint32_t incompleteMask = 1u << 26;
inline constexpr uint32_t littleEndianMask = 1u << 25;
inline constexpr uint32_t namedMask = 1u << 24;
inline constexpr uint32_t trackedMask = 1u << 23;
inline constexpr uint32_t lockedMask = 1u << 22;
inline constexpr uint32_t ephemeralMask = 1u << 21;
inline constexpr uint32_t extraIsListMask = 1u << 20;
inline constexpr uint32_t modifyingMask = 1u << 19;
inline constexpr uint32_t prohibitWritesMask = 1u << 17;
inline constexpr uint32_t observedMask = 1u << 16;
inline constexpr uint32_t sharingStatePos = 14;
inline constexpr uint32_t sharingStateM = 3;
inline constexpr uint32_t purgeLevelPos = 12;
inline constexpr uint32_t purgeLevelM = 3;
inline constexpr uint32_t lengthCorrectionPos = 8;
inline constexpr uint32_t lengthCorrectionMask = 0x00000F00;
inline constexpr uint32_t smallMovableLengthMask = 0x000000FF;
inline constexpr uint32_t smallNonrelocatableLengthMask = 0x00000FFF;
inline constexpr uint32_t largeLengthMask = 0x1FFFFFFF;
// The flags a caller may give a new movable block; the memory manager alone
// sets PreviousFree, Locked, the purge level, the correction and the length.
inline constexpr uint32_t callerFlagsMask = 0x0FBBC000;
inline constexpr uint32_t flagsFieldMask = 0x1FFFFF00;

static_assert(callerFlagsMask == (hasReferencesMask | incompleteMask | littleEndianMask | namedMask | trackedMask |
                                  ephemeralMask | extraIsListMask | modifyingMask | prohibitWritesMask |
                                  observedMask | (sharingStateM << sharingStatePos)));
static_assert(flagsFieldMask == (previousFreeMask | lockedMask | (1u << 18) | callerFlagsMask |
                                 (purgeLevelM << purgeLevelPos) | lengthCorrectionMask));
static_assert((kindMask | flagsFieldMask | smallMovableLengthMask) == 0xFFFFFFFF);
}  // namespace BlockHeaderBits

enum BlockKind : uint32_t {
  kFreeBlockKind = 0,
  kSubheapBlockKind = 1,
  kLargeBlockKind = 2,
  kMovableBlockKind = 4,
  kNonrelocatableBlockKind = 6,
};

enum SharedStateType : uint32_t {
  objectIsModifiable = 0,
  objectIsShared = 1,
  objectIsOwnedByShared = 2,
};

enum PurgeLevelType : uint32_t {
  kNotPurgeable = 0,
  kLowPurgeable = 1,
  kMidPurgeable = 2,
  kHighPurgeable = 3,
};

inline constexpr uint32_t kSmallHeaderSize = 8;
inline constexpr uint32_t kLargeHeaderSize = 16;
inline constexpr uint32_t kLargestSmallMovableLogicalLength = 2032;
inline constexpr uint32_t kLargestSmallNonrelocatableLogicalLength = 32752;
inline constexpr uint32_t kLargestSmallMovablePhysicalLength = 2040;

// Physical lengths for a logical length.
constexpr uint32_t MovablePhysicalLength(uint32_t logicalLength) {
  return logicalLength <= kLargestSmallMovableLogicalLength ? (logicalLength + 15) & ~7u
                                                            : (logicalLength + 23) & ~7u;
}
constexpr uint32_t NonrelocatablePhysicalLength(uint32_t logicalLength) {
  return logicalLength <= kLargestSmallNonrelocatableLogicalLength ? (logicalLength + 15) & ~7u
                                                                   : (logicalLength + 23) & ~7u;
}

static_assert(MovablePhysicalLength(0) == 8 && MovablePhysicalLength(2032) == 2040 &&
              MovablePhysicalLength(2033) == 2056);
static_assert(NonrelocatablePhysicalLength(32752) == 32760 && NonrelocatablePhysicalLength(32753) == 32776);

// The header word of any block.
class BlockHeader : public RecordView {
 public:
  static constexpr RecordField<uint32_t> flagsAndLengthOffset{0};

  using RecordView::RecordView;
  friend constexpr bool operator==(BlockHeader a, BlockHeader b) { return a.GetAddress() == b.GetAddress(); }

  uint32_t FlagsAndLength() const { return Word(flagsAndLengthOffset); }
  void SetFlagsAndLength(uint32_t word) const { SetWord(flagsAndLengthOffset, word); }
  BlockKind Kind() const { return BlockKind(FlagsAndLength() >> BlockHeaderBits::kindPos); }

 protected:
  // Sets or clears bits of the header word, storing only when it changes.
  void SetBits(uint32_t mask, bool on) const {
    uint32_t word = FlagsAndLength();
    uint32_t changed = on ? word | mask : word & ~mask;
    if (changed != word) SetFlagsAndLength(changed);
  }
  void SetField(uint32_t mask, uint32_t pos, uint32_t value) const;
};

// The physical length of a block in bytes, by its kind; 0 for the codes that
// are never written (011, 101, 111), at which a heap walk stops. Inline:
// every free and every resize asks it of the block's header.
inline uint32_t BlockLength(BlockHeader block) {
  uint32_t word = block.FlagsAndLength();
  switch (block.Kind()) {
    case kFreeBlockKind:
      return word * 8;
    case kSubheapBlockKind:
    case kLargeBlockKind:
      return (word & BlockHeaderBits::largeLengthMask) * 8;
    case kMovableBlockKind:
      return (word & BlockHeaderBits::smallMovableLengthMask) * 8;
    case kNonrelocatableBlockKind:
      return (word & BlockHeaderBits::smallNonrelocatableLengthMask) * 8;
    default:
      return 0;
  }
}

// The two words before an allocatable block's data: the flags word and a
// second word (a handle, a class number, ...).
class AllocatableBlockCommonHeader : public BlockHeader {
 public:
  static constexpr RecordField<uint32_t> secondWordOffset{4};
  static constexpr uint32_t size = 8;

  using BlockHeader::BlockHeader;

  uint32_t Flags() const { return FlagsAndLength(); }
  uint32_t SecondWord() const { return Word(secondWordOffset); }
  void SetSecondWord(uint32_t word) const { SetWord(secondWordOffset, word); }
  Address Data() const { return address_ + 8; }

  bool HasReferencesBlock() const { return (Flags() & BlockHeaderBits::hasReferencesMask) != 0; }
  void SetHasReferencesBlock(bool on) const { SetBits(BlockHeaderBits::hasReferencesMask, on); }
  bool PreviousFree() const { return (Flags() & BlockHeaderBits::previousFreeMask) != 0; }
  void SetPreviousFree(bool on) const { SetBits(BlockHeaderBits::previousFreeMask, on); }
};

static_assert(RecordFieldsFit(AllocatableBlockCommonHeader::size, AllocatableBlockCommonHeader::flagsAndLengthOffset,
                              AllocatableBlockCommonHeader::secondWordOffset) &&
              AllocatableBlockCommonHeader::secondWordOffset.End() == AllocatableBlockCommonHeader::size);

class MovableBlockCommonHeader : public AllocatableBlockCommonHeader {
 public:
  using AllocatableBlockCommonHeader::AllocatableBlockCommonHeader;

  // The handle word: the reference of the block's locator, 0 when unlocated.
  RAMReference Handle() const { return RAMReference(SecondWord()); }
  void SetHandle(RAMReference handle) const { SetSecondWord(handle.Value()); }
  uint32_t LengthCorrection() const {
    return (Flags() & BlockHeaderBits::lengthCorrectionMask) >> BlockHeaderBits::lengthCorrectionPos;
  }
};

class NonrelocatableCommonHeader : public AllocatableBlockCommonHeader {
 public:
  using AllocatableBlockCommonHeader::AllocatableBlockCommonHeader;

  ClassNumber GetClassNumber() const { return ClassNumber(SecondWord()); }
  void SetClassNumber(ClassNumber classNumber) const { SetSecondWord(classNumber.Value()); }
};

// The header flags that objects carry.
class CommonHeader : public MovableBlockCommonHeader {
 public:
  using MovableBlockCommonHeader::MovableBlockCommonHeader;

  // The CommonHeader is always the 8 bytes before the data.
  static constexpr CommonHeader OfData(Address data) { return CommonHeader(data - 8); }

  bool LockedBlock() const { return Has(BlockHeaderBits::lockedMask); }
  void SetLockedBlock(bool on) const { SetBits(BlockHeaderBits::lockedMask, on); }
  bool Ephemeral() const { return Has(BlockHeaderBits::ephemeralMask); }
  void SetEphemeral(bool on) const { SetBits(BlockHeaderBits::ephemeralMask, on); }
  bool Observed() const { return Has(BlockHeaderBits::observedMask); }
  void SetObserved(bool on) const { SetBits(BlockHeaderBits::observedMask, on); }
  bool Incomplete() const { return Has(BlockHeaderBits::incompleteMask); }
  void SetIncomplete(bool on) const { SetBits(BlockHeaderBits::incompleteMask, on); }
  bool ExtraIsListBlock() const { return Has(BlockHeaderBits::extraIsListMask); }
  void SetExtraIsListBlock(bool on) const { SetBits(BlockHeaderBits::extraIsListMask, on); }
  bool ModifyingBlock() const { return Has(BlockHeaderBits::modifyingMask); }
  void SetModifyingBlock(bool on) const { SetBits(BlockHeaderBits::modifyingMask, on); }
  bool Tracked() const { return Has(BlockHeaderBits::trackedMask); }
  void SetTracked(bool on) const { SetBits(BlockHeaderBits::trackedMask, on); }
  bool NamedBlock() const { return Has(BlockHeaderBits::namedMask); }
  void SetNamedBlock(bool on) const { SetBits(BlockHeaderBits::namedMask, on); }
  bool ProhibitWrites() const { return Has(BlockHeaderBits::prohibitWritesMask); }
  void SetProhibitWrites(bool on) const { SetBits(BlockHeaderBits::prohibitWritesMask, on); }
  bool LittleEndian() const { return Has(BlockHeaderBits::littleEndianMask); }

  SharedStateType SharingState() const {
    return SharedStateType((Flags() >> BlockHeaderBits::sharingStatePos) & BlockHeaderBits::sharingStateM);
  }
  void SetSharingState(SharedStateType state) const;
  PurgeLevelType PurgeLevel() const {
    return PurgeLevelType((Flags() >> BlockHeaderBits::purgeLevelPos) & BlockHeaderBits::purgeLevelM);
  }
  void SetPurgeLevel(PurgeLevelType level) const;
  // True raises the purge level by one, to at most kHighPurgeable; false
  // makes the block not purgeable.
  void SetPurgeableBlock(bool purgeable) const;

  // The handle is a locator reference, the locator is fast RAM, and its block
  // pointer leads back to this header.
  bool IsValidConnectedBlock() const;

 private:
  bool Has(uint32_t mask) const { return (Flags() & mask) != 0; }
};

// Blocks, viewed from their first header word.
class AllocatableBlock : public BlockHeader {
 public:
  using BlockHeader::BlockHeader;

  bool IsLarge() const { return Kind() == kLargeBlockKind; }
  uint32_t HeaderLength() const { return IsLarge() ? kLargeHeaderSize : kSmallHeaderSize; }
  // 100 or 110, from the third word of a large header.
  BlockKind RealKind() const {
    if (!IsLarge()) return Kind();
    return BlockKind(Board::Load32(address_ + 8) >> BlockHeaderBits::kindPos);
  }
  Address CommonHeaderAddress() const { return address_ + HeaderLength() - 8; }
  Address Data() const { return address_ + HeaderLength(); }
  uint32_t PhysicalLength() const { return BlockLength(*this); }
};

class MovableBlock : public AllocatableBlock {
 public:
  using AllocatableBlock::AllocatableBlock;

  // From the data address: the byte 5 before it (the low byte of the flags
  // word) is non-zero for a small block.
  static MovableBlock FromData(Address data) {
    return MovableBlock(Board::Load8(data - 5) != 0 ? data - kSmallHeaderSize : data - kLargeHeaderSize);
  }

  CommonHeader Header() const { return CommonHeader(CommonHeaderAddress()); }
  uint32_t LogicalLength() const;
};

class RelocatableBlock : public MovableBlock {
 public:
  using MovableBlock::MovableBlock;

  // Non-zero length, ending at least 8 bytes before the heap's end, of a
  // movable kind, and connected to its locator; tested in that order.
  bool IsValidConnectedBlock(Heap heap) const;

  // Heap-walk members: each answers 0 to go on.
  static uint32_t PurgeableSpace(BlockHeader block, void* runningTotal);
  static uint32_t AttachBlock(BlockHeader block, void* attachHeapParameters);
  // Adds the block to the relocatable (and locked, transient, purgeable and
  // generation) sizes of a HeapStatisticParams record.
  static uint32_t HeapStatistics(BlockHeader block, void* heapStatisticParams);
};

class NonrelocatableBlock : public AllocatableBlock {
 public:
  using AllocatableBlock::AllocatableBlock;

  // From the data address: the low 12 bits of the word 8 bytes before it are
  // non-zero for a small block.
  static NonrelocatableBlock FromData(Address data);

  NonrelocatableCommonHeader Header() const { return NonrelocatableCommonHeader(CommonHeaderAddress()); }
  // The cluster word of a large header; nil for a small block, which has none.
  RAMReference Cluster() const;
  uint32_t LogicalLength() const { return PhysicalLength() - HeaderLength(); }

  static uint32_t HeapStatistics(BlockHeader block, void* heapStatisticParams);
  static uint32_t AttachBlock(BlockHeader block, void* attachHeapParameters);
  static uint32_t EachNonrelocatableBlockWrapper(BlockHeader block, void* wrapperParams);
  // Destroys the block in the heap (a RAMHeap record's address) passed, and
  // stops the walk: the heap's blocks have changed under it.
  static uint32_t DeleteOneNonrelocatableBlock(BlockHeader block, void* heap);
};

// A free block: the length in its header word, the address of its header in
// its last word (the tail back pointer).
class FreeBlock : public BlockHeader {
 public:
  using BlockHeader::BlockHeader;

  // The header word counts 8-byte units; its kind bits are 000.
  uint32_t Length() const { return FlagsAndLength() * 8; }
  Address TailBackPointer() const { return AddressAt(BlockLength(*this) - 4); }

  static uint32_t SetUpAvailableSpace(BlockHeader block, void* runningTotal);
  // The free block's step of a subheap's attach walk: tail rewritten, filed
  // in the lookup table, counted as available space.
  static uint32_t AttachBlock(BlockHeader block, void* attachHeapParameters);
};

// Header writers. Flags given are ORed in after masking with
// callerFlagsMask. Each answers the data address.
Address InitMovableBlock(Address block, uint32_t logicalLength, uint32_t flags, RAMReference handle);
Address InitNonrelocatableBlock(Address block, uint32_t logicalLength, uint32_t flags, RAMReference cluster,
                                ClassNumber classNumber);
// A free block of the given physical length with its tail back pointer.
// Answers the length its header now reads as (FreeBlock::Length).
inline uint32_t InitFreeBlock(Address block, uint32_t physicalLength) {
  Board::Store32(block, physicalLength / 8);
  Board::Store32(block + physicalLength - 4, block.Value());
  return physicalLength / 8 * 8;
}

// Records of the heap walks (host records passed by pointer).
struct HeapStatisticParams {
  uint32_t heapStart;
  uint32_t heapEnd;
  uint32_t freeSpace;
  uint32_t contiguousFreeSpace;
  uint32_t nonrelocatableSize;
  uint32_t relocatableSize;
  uint32_t purgeableSize;
  uint32_t transientSize;
  uint32_t lockedRelocatableSize;
  uint32_t lowestNonrelocatableBlock;
  uint32_t subheapCount;
  uint32_t uncommittedShadowSize;
  uint32_t committedShadowSize;
  uint32_t noGenerationSize;
};

struct AttachHeapParameters {
  Address subheapTree;
  Address subheapArray;
  Address freeBlockLookupTable;
  uint32_t freeSpace;
  uint32_t subheapAvailableSpace;
  Address subheapFirstFreeBlockCache;
  uint8_t subheapLastIsFree;
  uint8_t slowAttach;
  uint8_t previousFree;
};

struct EachNonrelocatableBlockWrapperParams {
  void* passThru;
  void (*func)(NonrelocatableBlock block, void* passThru);
};
