/*
 * Walks down from the root by address and reports the empty slot, parent and side, where a node
 * belongs.
 */
#include "Underpinnings/MemoryManager/SubheapTree.h"

InsertionPosition<Subheap> SubheapTree::findInsertionPosition(Subheap node) const {
  InsertionPosition<Subheap> at{Subheap(), leftSide};
  for (Subheap visit = rootNode(); visit && !(visit == node); visit = visit.Child(at.side)) {
    at.parent = visit;
    at.side = visit.GetAddress() < node.GetAddress() ? rightSide : leftSide;
  }
  return at;
}
