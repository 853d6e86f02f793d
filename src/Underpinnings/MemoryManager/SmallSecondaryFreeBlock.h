// A free block of 16 to 264 bytes, kept in the lookup table's list of its
// exact length:
//   +0 header word (length / 8, kind 000)
//   +4 previous   nil for the head of its list
//   +8 next       nil for the last
#pragma once

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"

class SmallSecondaryFreeBlock : public FreeBlock {
 public:
  static constexpr RecordField<Address> previousOffset{flagsAndLengthOffset.End()};
  static constexpr RecordField<Address> nextOffset{previousOffset.End()};
  static constexpr uint32_t size = nextOffset.End();

  using FreeBlock::FreeBlock;

  SmallSecondaryFreeBlock Previous() const { return Link(previousOffset); }
  void SetPrevious(SmallSecondaryFreeBlock block) const { SetLink(previousOffset, block); }
  SmallSecondaryFreeBlock Next() const { return Link(nextOffset); }
  void SetNext(SmallSecondaryFreeBlock block) const { SetLink(nextOffset, block); }

 private:
  SmallSecondaryFreeBlock Link(uint32_t offset) const { return SmallSecondaryFreeBlock(AddressAt(offset)); }
  void SetLink(uint32_t offset, SmallSecondaryFreeBlock block) const { SetAddressAt(offset, block.GetAddress()); }
};
static_assert(RecordFieldsFit(SmallSecondaryFreeBlock::size, SmallSecondaryFreeBlock::flagsAndLengthOffset,
                              SmallSecondaryFreeBlock::previousOffset, SmallSecondaryFreeBlock::nextOffset));
static_assert(SmallSecondaryFreeBlock::previousOffset == 4 && SmallSecondaryFreeBlock::nextOffset == 8 &&
              SmallSecondaryFreeBlock::size == 12);
