// The free-block tree: the free blocks of 272 bytes or more, ordered by
// their header words (length / 8). A view over the tree record (root, node
// count) in simulated memory; the nodes are the free blocks themselves.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/AbstractSearchTree.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"
#include "Underpinnings/MemoryManager/SecondaryFreeBlock.h"
#include "Underpinnings/MemoryManager/Subheap.h"

// What a consistency check is asked to do and what it found (host record).
struct FreeBlockCheckParams {
  bool full = false;       // also check the tree's balance
  uint32_t failures = 0;   // findings reported, added to by each check
  uint32_t largest = 0;    // the longest block met, for the table's check
  // Lengths at or above this are insane. A heap larger than the fixed limit
  // (main RAM of 4 MB starts as one free block of nearly that) raises it to
  // what its blocks area can hold.
  uint32_t lengthLimit = 0x200000;
};

class FreeBlockTree : public AbstractSearchTree<FreeBlockTree, SecondaryFreeBlock, SecondaryFreeBlock,
                                                HeapTreeRecord<SecondaryFreeBlock>> {
 public:
  explicit FreeBlockTree(Address record) : AbstractSearchTree(HeapTreeRecord<SecondaryFreeBlock>(record)) {}
  Address GetAddress() const { return RecordAddress(); }

  // Equal lengths go left.
  InsertionPosition<SecondaryFreeBlock> findInsertionPosition(SecondaryFreeBlock node) const;

  // Best fit after rounding the request up to a length whose units end in
  // binary 111: the shortest block of at least that length, nil if none.
  SecondaryFreeBlock Lookup(uint32_t length) const;
  // The same, but only a block that lies in the subheap.
  SecondaryFreeBlock Lookup(uint32_t length, Subheap subheap) const;
  SecondaryFreeBlock LargestNode() const;

  // Simulator build only: reports every damaged node it meets, never
  // following a link it cannot trust.
  void CheckConsistency(FreeBlockCheckParams* params) const;

  // The search key of a request.
  static uint32_t SearchKey(uint32_t length);

 private:
  // One of two words by a condition without a branch: the walks' direction
  // follows lengths no predictor can guess.
  static uint32_t Choose(bool condition, uint32_t ifTrue, uint32_t ifFalse) {
    return ifFalse ^ ((ifTrue ^ ifFalse) & (0u - uint32_t(condition)));
  }
};

// The walks every allocation and free takes, inline so that the tree view
// and the node stay in registers across them.

// Both children are read with the node's header word, so that each step
// down waits for one load and no branch on the comparison.
inline InsertionPosition<SecondaryFreeBlock> FreeBlockTree::findInsertionPosition(SecondaryFreeBlock node) const {
  InsertionPosition<SecondaryFreeBlock> at{SecondaryFreeBlock(), leftSide};
  uint32_t key = node.FlagsAndLength();
  for (SecondaryFreeBlock visit = rootNode(); visit;) {
    uint32_t word = visit.FlagsAndLength();
    uint32_t left = visit.Child(leftSide).GetAddress().Value();
    uint32_t right = visit.Child(rightSide).GetAddress().Value();
    bool goRight = word < key;
    at.parent = visit;
    at.side = goRight ? rightSide : leftSide;
    visit = SecondaryFreeBlock(Address(Choose(goRight, right, left)));
  }
  return at;
}

inline uint32_t FreeBlockTree::SearchKey(uint32_t length) {
  // Units rounded up, so that a request between two multiples of 8 is never
  // answered with a block shorter than asked for.
  uint32_t units = (length >> 3) + ((length & 7) != 0);
  return units | 7;
}

inline SecondaryFreeBlock FreeBlockTree::Lookup(uint32_t length) const {
  uint32_t key = SearchKey(length);
  SecondaryFreeBlock candidate;
  SecondaryFreeBlock node = rootNode();
  while (node) {
    uint32_t word = node.FlagsAndLength();
    uint32_t left = node.Child(leftSide).GetAddress().Value();
    uint32_t right = node.Child(rightSide).GetAddress().Value();
    if (word == key) return node;
    bool goRight = word < key;
    candidate = SecondaryFreeBlock(Address(Choose(goRight, candidate.GetAddress().Value(), node.GetAddress().Value())));
    node = SecondaryFreeBlock(Address(Choose(goRight, right, left)));
  }
  return candidate;
}

inline SecondaryFreeBlock FreeBlockTree::LargestNode() const {
  SecondaryFreeBlock root = rootNode();
  return root ? extremeNode(root, rightSide) : root;
}
