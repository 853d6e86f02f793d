// The subheap tree: every subheap of 48 bytes or more, ordered by address,
// so that the heap can tell which subheap holds an address. A view over the
// tree record (root, node count) in simulated memory; the nodes are the
// subheap records. The heap files a subheap with findInsertionPosition and
// attachNode (or insertNode), unfiles it with detachNode, and uses
// spliceNode when a subheap's record moves to a new address.
#pragma once

#include "Underpinnings/DataStructures/AbstractSearchTree.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"
#include "Underpinnings/MemoryManager/Subheap.h"

class SubheapTree
    : public AbstractSearchTree<SubheapTree, Subheap, Subheap, HeapTreeRecord<Subheap>> {
 public:
  explicit SubheapTree(Address record) : AbstractSearchTree(HeapTreeRecord<Subheap>(record)) {}
  Address GetAddress() const { return RecordAddress(); }

  // A subheap already in the tree answers the slot reached on the way to it.
  InsertionPosition<Subheap> findInsertionPosition(Subheap node) const;

  // Nil for an address outside every filed subheap: in a nonrelocatable
  // block, outside the heap, or in a sliver under 48 bytes.
  Subheap ContainingSubheap(Address address) const;
};

// Every allocation and free asks it: inline, so that the walk stays in
// registers.
inline Subheap SubheapTree::ContainingSubheap(Address address) const {
  Subheap node = rootNode();
  while (node) {
    if (address < node.GetAddress())
      node = node.Child(leftSide);
    else if (address < node.End())
      return node;
    else
      node = node.Child(rightSide);
  }
  return node;
}
