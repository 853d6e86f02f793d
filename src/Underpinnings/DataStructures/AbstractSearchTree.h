// An intrusive red-black tree that places new nodes by its own order.
//
// The derived tree (Tree) supplies findInsertionPosition(node), answering
// the empty slot where the node belongs; insertNode links it there and
// rebalances. Everything else is the AbstractTree's.
#pragma once

#include "Underpinnings/DataStructures/AbstractTree.h"
#include "Underpinnings/DataStructures/TreeSide.h"

// An empty slot: the side of the parent (null parent: the root).
template <class NodeRef>
struct InsertionPosition {
  NodeRef parent;
  TreeSide side;
};

template <class Tree, class Node, class NodeRef = Node*, class Record = TreeRecord<NodeRef>>
class AbstractSearchTree : public AbstractTree<Node, NodeRef, Record> {
 public:
  using AbstractTree<Node, NodeRef, Record>::AbstractTree;

  void insertNode(NodeRef node) {
    InsertionPosition<NodeRef> at = static_cast<Tree*>(this)->findInsertionPosition(node);
    this->attachNode(node, at.parent, at.side);
  }
};
