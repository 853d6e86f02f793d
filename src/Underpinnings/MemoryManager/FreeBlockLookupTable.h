// The free-block lookup table: finds a free block of at least a requested
// length, anywhere or inside one subheap, and always knows the length of the
// largest free block. A view over the table record in simulated memory:
//   +0   freeBlockTreeRoot     the tree record (root, node count)
//   +8   freeBlockTree         address of the tree record in use
//   +12  smallFreeBlockArray   32 list heads; list i: blocks of 16 + 8i bytes
//   +140 largestFreeBlockSize  bytes, 0 when the table is empty
// 8-byte blocks are never filed; 16 to 264 bytes go to the lists (last in,
// first out), longer ones to the tree. Filing never allocates memory.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/FreeBlockTree.h"
#include "Underpinnings/MemoryManager/SecondaryFreeBlock.h"
#include "Underpinnings/MemoryManager/SmallSecondaryFreeBlock.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

inline constexpr uint32_t kFreeBlockArrayEntries = 32;

class FreeBlockLookupTable : public RecordView {
 public:
  static constexpr RecordField<uint32_t, 2> freeBlockTreeRootOffset{0};  // root, node count
  static constexpr RecordField<Address> freeBlockTreeOffset{8};
  static constexpr RecordField<Address, kFreeBlockArrayEntries> smallFreeBlockArrayOffset{12};
  static constexpr RecordField<uint32_t> largestFreeBlockSizeOffset{smallFreeBlockArrayOffset.End()};
  static constexpr uint32_t size = largestFreeBlockSizeOffset.End();

  // The shortest block filed, and the longest kept in a list.
  static constexpr uint32_t kSmallestFiledLength = 16;
  static constexpr uint32_t kLongestSmallLength = kSmallestFiledLength + 8 * (kFreeBlockArrayEntries - 1);

  using RecordView::RecordView;

  void SetUp() const;
  void InsertNode(FreeBlock block) const { InsertNode(block, block.Length()); }
  void DetachNode(FreeBlock block) const { DetachNode(block, block.Length()); }
  // The same, given the length the block's header reads as: a caller that
  // has just written or read the header saves reading it again.
  void InsertNode(FreeBlock block, uint32_t length) const;
  void DetachNode(FreeBlock block, uint32_t length) const;
  FreeBlock Lookup(uint32_t length) const;
  FreeBlock Lookup(uint32_t length, Subheap subheap) const;
  SecondaryFreeBlock LookupLargestSecondaryFreeBlock() const { return Tree().LargestNode(); }
  uint32_t LargestFreeBlockSize() const { return Word(largestFreeBlockSizeOffset); }

  // Whether blocks (or requests) of the length belong to the tree.
  static constexpr bool IsSecondaryFreeBlockLength(uint32_t length) { return length > kLongestSmallLength; }
  // The first list whose blocks are at least `length` long (0 for lengths up
  // to 16); kFreeBlockArrayEntries for tree lengths.
  static constexpr uint32_t SizeRange(uint32_t length) {
    if (IsSecondaryFreeBlockLength(length)) return kFreeBlockArrayEntries;
    return length <= kSmallestFiledLength ? 0 : (length - kSmallestFiledLength + 7) / 8;
  }
  // Simulator build: reports a tree or a list that still holds blocks.
  void AssertEmpty() const;

  FreeBlockTree Tree() const { return FreeBlockTree(AddressAt(freeBlockTreeOffset)); }
  SmallSecondaryFreeBlock ListHead(uint32_t index) const {
    return SmallSecondaryFreeBlock(AddressAt(ListHeadOffset(index)));
  }

  // Simulator build: the tree's checks, every list entry, and the largest
  // size against the blocks met.
  void CheckConsistency(FreeBlockCheckParams* params) const;

 private:
  static constexpr uint32_t ListHeadOffset(uint32_t index) { return smallFreeBlockArrayOffset.At(index); }
  void SetListHead(uint32_t index, SmallSecondaryFreeBlock block) const {
    SetAddressAt(ListHeadOffset(index), block.GetAddress());
  }
  void SetLargestFreeBlockSize(uint32_t length) const { SetWord(largestFreeBlockSizeOffset, length); }
  void DetachFromTree(SecondaryFreeBlock block) const;
  void Push(uint32_t index, SmallSecondaryFreeBlock block) const;
  void Unlink(uint32_t index, SmallSecondaryFreeBlock block) const;
  uint32_t RecomputeLargest() const;
  void CheckList(uint32_t index, FreeBlockCheckParams* params) const;
};

// Filing, unfiling and the lookup run on every allocation and free:
// inline, so that the table view stays in registers across them.

inline void FreeBlockLookupTable::InsertNode(FreeBlock block, uint32_t length) const {
  if (length < kSmallestFiledLength) return;
  if (length > LargestFreeBlockSize()) SetLargestFreeBlockSize(length);
  if (IsSecondaryFreeBlockLength(length)) {
    TAVEL_CHECK_TEXT(length >= kMinSecondaryFreeBlockSize, "length >= kMinSecondaryFreeBlockSize");
    Tree().insertNode(SecondaryFreeBlock(block.GetAddress()));
  } else {
    Push(SizeRange(length), SmallSecondaryFreeBlock(block.GetAddress()));
  }
}

inline void FreeBlockLookupTable::DetachNode(FreeBlock block, uint32_t length) const {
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
inline void FreeBlockLookupTable::DetachFromTree(SecondaryFreeBlock block) const {
  FreeBlockTree tree = Tree();
  if (block.NodeParent().IsNil() && !(tree.rootNode() == block)) {
    TAVEL_CHECK_TEXT(false, "freeBlockTree->rootNode() == block");
    return;
  }
  tree.detachNode(block);
}

// Whether a list link can be followed: nil, or a block in committed memory
// whose link back names `from` (through `backOffset`). A damaged list (a
// wild word where a link should be) is never read or written through.
inline bool FreeListLinkHolds(SmallSecondaryFreeBlock link, SmallSecondaryFreeBlock from, bool linkIsNext) {
  if (link.IsNil()) return true;
  if ((link.GetAddress().Value() & 7) != 0 ||
      !Board::AddressSpace::IsCommittedRange(link.GetAddress(), SmallSecondaryFreeBlock::size))
    return false;
  return (linkIsNext ? link.Previous() : link.Next()) == from;
}

inline void FreeBlockLookupTable::Push(uint32_t index, SmallSecondaryFreeBlock block) const {
  SmallSecondaryFreeBlock head = ListHead(index);
  // A head that is no free block of this list (damaged) is let go: the
  // blocks behind it are no longer found, and nothing is written there.
  if (!FreeListLinkHolds(head, SmallSecondaryFreeBlock(), true)) {
    TAVEL_CHECK_TEXT(false, "smallFreeBlockArray[index] is a free block");
    head = SmallSecondaryFreeBlock();
  }
  block.SetNext(head);
  if (!head.IsNil()) head.SetPrevious(block);
  block.SetPrevious(SmallSecondaryFreeBlock());
  SetListHead(index, block);
}

inline void FreeBlockLookupTable::Unlink(uint32_t index, SmallSecondaryFreeBlock block) const {
  SmallSecondaryFreeBlock previous = block.Previous();
  SmallSecondaryFreeBlock next = block.Next();
  // A block without a predecessor must be the head; anything else is not
  // in this list, and unlinking it would cut the list off.
  if (previous.IsNil() && !(ListHead(index) == block)) {
    TAVEL_CHECK_TEXT(false, "smallFreeBlockArray[index] == block");
    return;
  }
  // Damaged links are not followed: a predecessor that does not link back
  // loses the list from its head (its blocks are no longer found), a
  // successor that does not ends the list at the block.
  if (!FreeListLinkHolds(previous, block, false)) {
    TAVEL_CHECK_TEXT(false, "block->previous->next == block");
    SetListHead(index, SmallSecondaryFreeBlock());
    return;
  }
  if (!FreeListLinkHolds(next, block, true)) {
    TAVEL_CHECK_TEXT(false, "block->next->previous == block");
    next = SmallSecondaryFreeBlock();
  }
  if (!previous.IsNil())
    previous.SetNext(next);
  else
    SetListHead(index, next);
  if (!next.IsNil()) next.SetPrevious(previous);
}

inline uint32_t FreeBlockLookupTable::RecomputeLargest() const {
  FreeBlockTree tree = Tree();
  if (!tree.empty()) return tree.LargestNode().Length();
  for (uint32_t index = kFreeBlockArrayEntries; index-- > 0;)
    if (SmallSecondaryFreeBlock head = ListHead(index); !head.IsNil()) return head.Length();
  return 0;
}

inline FreeBlock FreeBlockLookupTable::Lookup(uint32_t length) const {
  if (LargestFreeBlockSize() < length) return FreeBlock();
  for (uint32_t index = SizeRange(length); index < kFreeBlockArrayEntries; ++index)
    if (SmallSecondaryFreeBlock head = ListHead(index); !head.IsNil()) return head;
  return Tree().Lookup(length);
}

static_assert(RecordFieldsFit(FreeBlockLookupTable::size, FreeBlockLookupTable::freeBlockTreeRootOffset,
                              FreeBlockLookupTable::freeBlockTreeOffset,
                              FreeBlockLookupTable::smallFreeBlockArrayOffset,
                              FreeBlockLookupTable::largestFreeBlockSizeOffset) &&
              FreeBlockLookupTable::largestFreeBlockSizeOffset == 140 && FreeBlockLookupTable::size == 144);
static_assert(FreeBlockLookupTable::kLongestSmallLength == 264);
