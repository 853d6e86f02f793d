#include "Underpinnings/DataStructures/ConcreteTreeNode.h"

#include "Underpinnings/DataStructures/AbstractTree.h"

using NodeTree = AbstractTree<ConcreteTreeNode>;

void ConcreteTreeNode::CopyTreeLinks(const ConcreteTreeNode* other) {
  parent = other->parent;
  child[leftSide] = other->child[leftSide];
  child[rightSide] = other->child[rightSide];
  side = other->side;
  red = other->red;
}

ConcreteTreeNode* ConcreteTreeNode::nextNode() { return NodeTree::nextNode(this); }

ConcreteTreeNode* ConcreteTreeNode::previousNode() { return NodeTree::previousNode(this); }

// Walking never changes a node, so the const forms share the walk.
const ConcreteTreeNode* ConcreteTreeNode::nextNode() const {
  return NodeTree::nextNode(const_cast<ConcreteTreeNode*>(this));
}

const ConcreteTreeNode* ConcreteTreeNode::previousNode() const {
  return NodeTree::previousNode(const_cast<ConcreteTreeNode*>(this));
}
