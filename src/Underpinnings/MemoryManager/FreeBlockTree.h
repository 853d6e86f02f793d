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
