#include "Underpinnings/MemoryManager/FreeBlockLookupTable.h"

#include <algorithm>

#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

void FreeBlockLookupTable::SetUp() const {
  Address treeRecord = address_ + freeBlockTreeRootOffset;
  SetAddressAt(freeBlockTreeOffset, treeRecord);
  FreeBlockTree(treeRecord).initAbstractTree();
  for (uint32_t index = 0; index < kFreeBlockArrayEntries; ++index) SetListHead(index, SmallSecondaryFreeBlock());
  SetLargestFreeBlockSize(0);
}

FreeBlock FreeBlockLookupTable::Lookup(uint32_t length, Subheap subheap) const {
  if (LargestFreeBlockSize() < length) return FreeBlock();
  for (uint32_t index = SizeRange(length); index < kFreeBlockArrayEntries; ++index)
    for (SmallSecondaryFreeBlock block = ListHead(index); !block.IsNil(); block = block.Next())
      if (subheap.HoldsBlockAt(block.GetAddress())) return block;
  return Tree().Lookup(length, subheap);
}

void FreeBlockLookupTable::AssertEmpty() const {
  if constexpr (kSimulatorBuild) {
    TAVEL_CHECK_TEXT(Tree().empty(), "freeBlockTree->empty()");
    for (uint32_t index = 0; index < kFreeBlockArrayEntries; ++index)
      TAVEL_CHECK_TEXT(ListHead(index).IsNil(), "smallFreeBlockArray[index] == nil");
  }
}

void FreeBlockLookupTable::CheckConsistency(FreeBlockCheckParams* params) const {
  if constexpr (kSimulatorBuild) {
    params->largest = 0;
    Tree().CheckConsistency(params);
    for (uint32_t index = 0; index < kFreeBlockArrayEntries; ++index) CheckList(index, params);
    if (params->largest != LargestFreeBlockSize()) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("consistency check: free block tree largest block %.8lx, should be %.8lx",
                Long(LargestFreeBlockSize()), Long(params->largest));
      ++params->failures;
    }
  }
}

// Walks the list while its entries are sound; a bad entry ends the walk,
// since its links cannot be trusted.
void FreeBlockLookupTable::CheckList(uint32_t index, FreeBlockCheckParams* params) const {
  uint32_t expected = kSmallestFiledLength + 8 * index;
  SmallSecondaryFreeBlock previous;
  // A list longer than memory can hold blocks of this length has a cycle.
  uint32_t limit = kFreeBlockLengthLimit;
  for (SmallSecondaryFreeBlock block = ListHead(index); !block.IsNil(); block = block.Next()) {
    if (!FreeBlockIsReadable(block, SmallSecondaryFreeBlock::size) || !(block.Previous() == previous) ||
        limit-- == 0) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("consistency check: smallFreeBlockArray contains bad free block %.8lx at index %d",
                Long(block.GetAddress().Value()), int(index));
      ++params->failures;
      return;
    }
    if (block.Length() != expected) {
      NoteDebugMessageLocation(__FILE__, __LINE__);
      DebugNote("consistency check: smallFreeBlockArray contains bad free block %.8lx, length %.8lx at index %d",
                Long(block.GetAddress().Value()), Long(block.FlagsAndLength() * 8), int(index));
      ++params->failures;
      return;
    }
    if (!CheckFreeBlock(block, SmallSecondaryFreeBlock::size, params)) return;
    params->largest = std::max(params->largest, block.Length());
    previous = block;
  }
}
