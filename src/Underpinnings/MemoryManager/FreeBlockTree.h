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
};

// The walks every allocation and free takes, inline so that the tree view
// and the node stay in registers across them.

inline InsertionPosition<SecondaryFreeBlock> FreeBlockTree::findInsertionPosition(SecondaryFreeBlock node) const {
  InsertionPosition<SecondaryFreeBlock> at{SecondaryFreeBlock(), leftSide};
  uint32_t key = node.FlagsAndLength();
  for (SecondaryFreeBlock visit = rootNode(); visit; visit = visit.Child(at.side)) {
    at.parent = visit;
    at.side = visit.FlagsAndLength() < key ? rightSide : leftSide;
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
    if (word == key) return node;
    if (word < key) {
      node = node.Child(rightSide);
    } else {
      candidate = node;
      node = node.Child(leftSide);
    }
  }
  return candidate;
}

inline SecondaryFreeBlock FreeBlockTree::LargestNode() const {
  SecondaryFreeBlock root = rootNode();
  return root ? extremeNode(root, rightSide) : root;
}
