// The record at the start of a subheap, a block of kind 001 that holds a
// run of relocatable, free and reserve blocks. Its words, in order: the
// header word (bits 29-31 001, bits 0-28 the whole subheap's length / 8);
// previous and next, its neighbours in the subheap array's list of its
// size; the subheap tree's node (parent, two children, and the flags word:
// bit 31 red, bit 30 side, bit 27 LastBlockFree); availableSpace, the bytes
// of its free blocks with their headers; firstSecondaryFreeBlockCache, the
// lowest free block known, nil when none; and a reserve word.
// Its blocks follow the record; its last 8 bytes are an end mark 0 and the
// tail back pointer to the subheap.
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"

class Subheap : public BlockHeader, public HeapTreeNode<Subheap, 12> {
 public:
  // Each field follows the one before it; the tree node's four words lie
  // between the list links and availableSpace.
  static constexpr RecordField<Address> previousOffset{flagsAndLengthOffset.End()};
  static constexpr RecordField<Address> nextOffset{previousOffset.End()};
  static constexpr RecordField<uint32_t> availableSpaceOffset{flagsOffset.End()};
  static constexpr RecordField<Address> firstSecondaryFreeBlockCacheOffset{availableSpaceOffset.End()};
  static constexpr RecordField<uint32_t> reserveOffset{firstSecondaryFreeBlockCacheOffset.End()};
  // The record, and the record with the end mark and the tail: a subheap
  // this long or longer can hold blocks.
  static constexpr uint32_t recordSize = reserveOffset.End();
  static constexpr uint32_t overhead = recordSize + 8;
  static constexpr uint32_t lastBlockFreeMask = 1u << 27;

  using BlockHeader::BlockHeader;

  uint32_t Length() const { return (FlagsAndLength() & BlockHeaderBits::largeLengthMask) * 8; }
  Address End() const { return address_ + Length(); }

  Subheap Previous() const { return Subheap(AddressAt(previousOffset)); }
  void SetPrevious(Subheap subheap) const { SetAddressAt(previousOffset, subheap.GetAddress()); }
  Subheap Next() const { return Subheap(AddressAt(nextOffset)); }
  void SetNext(Subheap subheap) const { SetAddressAt(nextOffset, subheap.GetAddress()); }

  uint32_t Flags() const { return HeapTreeNode::Flags(); }
  void SetFlags(uint32_t flags) const { HeapTreeNode::SetFlags(flags); }
  bool LastBlockFree() const { return (Flags() & lastBlockFreeMask) != 0; }
  void SetLastBlockFree(bool on) const {
    uint32_t flags = Flags();
    uint32_t changed = on ? flags | lastBlockFreeMask : flags & ~lastBlockFreeMask;
    if (changed != flags) SetFlags(changed);
  }

  uint32_t AvailableSpace() const { return Word(availableSpaceOffset); }
  void SetAvailableSpace(uint32_t bytes) const { SetWord(availableSpaceOffset, bytes); }
  FreeBlock FirstSecondaryFreeBlockCache() const { return FreeBlock(AddressAt(firstSecondaryFreeBlockCacheOffset)); }
  void SetFirstSecondaryFreeBlockCache(FreeBlock block) const {
    SetAddressAt(firstSecondaryFreeBlockCacheOffset, block.GetAddress());
  }
  uint32_t Reserve() const { return Word(reserveOffset); }
  void SetReserve(uint32_t word) const { SetWord(reserveOffset, word); }

  // Whether a block starting at the address lies in this subheap.
  bool HoldsBlockAt(Address block) const { return address_ <= block && block < End() - 4; }

  // Shorter than 48 bytes: a sliver, with its header word and tail only.
  bool IsSliver() const { return Length() < overhead; }
  Address FirstBlock() const { return address_ + recordSize; }
  // Where the blocks end: the end mark.
  Address BlocksEnd() const { return End() - 8; }
  // The last position a block can start at.
  Address LastBlockStart() const { return End() - 16; }

  // Writes the header word and the tail back pointer; a subheap of 48 bytes
  // or more also gets a nil cache and its end mark. The other fields are the
  // caller's.
  void SetUpBlock(uint32_t length) const;
  // A block's length inside a subheap: (word & 0xFF) x 8 for a small movable
  // block, the low 29 bits x 8 for every other kind.
  static uint32_t BlockLength(BlockHeader block) {
    uint32_t word = block.FlagsAndLength();
    if (BlockKind(word >> BlockHeaderBits::kindPos) == kMovableBlockKind)
      return (word & BlockHeaderBits::smallMovableLengthMask) * 8;
    return (word & BlockHeaderBits::largeLengthMask) * 8;
  }
  // Relocatable: small movable, or large whose third word says movable.
  static bool IsRelocatable(BlockHeader block) {
    BlockKind kind = block.Kind();
    if (kind == kMovableBlockKind) return true;
    return kind == kLargeBlockKind && AllocatableBlock(block.GetAddress()).RealKind() == kMovableBlockKind;
  }
  // The next block, nil when it would start beyond end - 16.
  BlockHeader SafeNextBlock(BlockHeader block) const;

  // Walks the blocks from the first while they start at or before end - 16.
  // A non-zero result of the function stops the walk and is its result. In
  // safe mode a block that does not advance the walk by 8 bytes or more, or
  // that runs past the blocks' end, stops it with its address.
  uint32_t Walk(uint32_t (*function)(BlockHeader block, void* passThru), void* passThru, bool safe) const;
  // The same, calling the operation of the block's kind (an absent one skips
  // the block); a block of another kind stops the walk with its address.
  uint32_t Walk(uint32_t (*relocatable)(BlockHeader, void*), uint32_t (*free)(BlockHeader, void*),
                uint32_t (*reserve)(BlockHeader, void*), void* passThru, bool safe) const;

  // The sum of its free blocks' lengths (0 for 48 bytes or less), stored.
  void SetUpAvailableSpace() const;
  // Adds the purgeable space of its relocatable blocks.
  uint32_t PurgeableSpace(uint32_t* runningTotal) const;

  // Walk members of the heap (each answers 0 to go on).
  static uint32_t AttachBlock(Subheap subheap, void* attachHeapParameters);
  static uint32_t HeapStatistics(Subheap subheap, void* heapStatisticParams);
  static uint32_t PurgeOneSubheap(Subheap subheap, void* purgeParams);
  static uint32_t EjectOne(BlockHeader block, void* ejectOneParams);
  static uint32_t Scramble(Subheap subheap, void* heap);
};

inline constexpr uint32_t kSubheapRecordSize = Subheap::recordSize;
inline constexpr uint32_t kSubheapOverhead = Subheap::overhead;

// The fields in order, aligned and inside the record; the tree node right
// after the list links; and the stored offsets and size as they have been.
static_assert(RecordFieldsFit(Subheap::recordSize, Subheap::flagsAndLengthOffset, Subheap::previousOffset,
                              Subheap::nextOffset, Subheap::parentOffset, Subheap::childOffset,
                              Subheap::flagsOffset, Subheap::availableSpaceOffset,
                              Subheap::firstSecondaryFreeBlockCacheOffset, Subheap::reserveOffset));
static_assert(Subheap::parentOffset == Subheap::nextOffset.End());
static_assert(Subheap::previousOffset == 4 && Subheap::parentOffset == 12 && Subheap::flagsOffset == 24 &&
              Subheap::availableSpaceOffset == 28 && Subheap::reserveOffset == 36 && kSubheapRecordSize == 40 &&
              kSubheapOverhead == 48);
