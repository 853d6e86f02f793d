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

void FreeBlockLookupTable::InsertNode(FreeBlock block) const {
  uint32_t length = block.Length();
  if (length < kSmallestFiledLength) return;
  if (length > LargestFreeBlockSize()) SetLargestFreeBlockSize(length);
  if (IsSecondaryFreeBlockLength(length)) {
    TAVEL_CHECK_TEXT(length >= kMinSecondaryFreeBlockSize, "length >= kMinSecondaryFreeBlockSize");
    Tree().insertNode(SecondaryFreeBlock(block.GetAddress()));
  } else {
    Push(SizeRange(length), SmallSecondaryFreeBlock(block.GetAddress()));
  }
}

void FreeBlockLookupTable::DetachNode(FreeBlock block) const {
  uint32_t length = block.Length();
  if (length < kSmallestFiledLength) return;
  if (IsSecondaryFreeBlockLength(length))
    DetachFromTree(SecondaryFreeBlock(block.GetAddress()));
  else
    Unlink(SizeRange(length), SmallSecondaryFreeBlock(block.GetAddress()));
  // Another block of the same length may still be filed; the scan finds it.
  if (length == LargestFreeBlockSize()) SetLargestFreeBlockSize(RecomputeLargest());
}

// A node without a parent must be the root; detaching any other such block
// would make its child the root and lose the rest of the tree.
void FreeBlockLookupTable::DetachFromTree(SecondaryFreeBlock block) const {
  FreeBlockTree tree = Tree();
  if (block.NodeParent().IsNil() && !(tree.rootNode() == block)) {
    TAVEL_CHECK_TEXT(false, "freeBlockTree->rootNode() == block");
    return;
  }
  tree.detachNode(block);
}

void FreeBlockLookupTable::Push(uint32_t index, SmallSecondaryFreeBlock block) const {
  SmallSecondaryFreeBlock head = ListHead(index);
  block.SetNext(head);
  if (!head.IsNil()) head.SetPrevious(block);
  block.SetPrevious(SmallSecondaryFreeBlock());
  SetListHead(index, block);
}

void FreeBlockLookupTable::Unlink(uint32_t index, SmallSecondaryFreeBlock block) const {
  SmallSecondaryFreeBlock previous = block.Previous();
  SmallSecondaryFreeBlock next = block.Next();
  // A block without a predecessor must be the head; anything else is not
  // in this list, and unlinking it would cut the list off.
  if (previous.IsNil() && !(ListHead(index) == block)) {
    TAVEL_CHECK_TEXT(false, "smallFreeBlockArray[index] == block");
    return;
  }
  if (!previous.IsNil())
    previous.SetNext(next);
  else
    SetListHead(index, next);
  if (!next.IsNil()) next.SetPrevious(previous);
}

uint32_t FreeBlockLookupTable::RecomputeLargest() const {
  FreeBlockTree tree = Tree();
  if (!tree.empty()) return tree.LargestNode().Length();
  for (uint32_t index = kFreeBlockArrayEntries; index-- > 0;)
    if (SmallSecondaryFreeBlock head = ListHead(index); !head.IsNil()) return head.Length();
  return 0;
}

FreeBlock FreeBlockLookupTable::Lookup(uint32_t length) const {
  if (LargestFreeBlockSize() < length) return FreeBlock();
  for (uint32_t index = SizeRange(length); index < kFreeBlockArrayEntries; ++index)
    if (SmallSecondaryFreeBlock head = ListHead(index); !head.IsNil()) return head;
  return Tree().Lookup(length);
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
