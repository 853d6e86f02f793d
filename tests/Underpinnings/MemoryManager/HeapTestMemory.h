// Hand-made heap memory for the tests of the heap's indexes: main RAM
// cleared, a lookup table and a subheap tree record near its start, and
// free blocks and subheap records written where a test asks.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/MemoryManager/SubheapTree.h"

class HeapTestMemory {
 public:
  static constexpr Address kTable = Board::kMainRAM.base + 0x100;
  static constexpr Address kSubheapTreeRecord = Board::kMainRAM.base + 0x200;
  static constexpr Address kBlocks = Board::kMainRAM.base + 0x10000;

  HeapTestMemory() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    table.SetUp();
    subheaps.initAbstractTree();
  }

  // A free block with its tail back pointer.
  static FreeBlock Free(Address at, uint32_t length) {
    InitFreeBlock(at, length);
    return FreeBlock(at);
  }
  // A subheap's header word and tail back pointer; the rest of its record 0.
  static Subheap MakeSubheap(Address at, uint32_t length) {
    Board::Store32(at, (uint32_t(kSubheapBlockKind) << BlockHeaderBits::kindPos) | length / 8);
    Board::Store32(at + length - 4, at.Value());
    return Subheap(at);
  }

  FreeBlockLookupTable table{kTable};
  SubheapTree subheaps{kSubheapTreeRecord};
};
