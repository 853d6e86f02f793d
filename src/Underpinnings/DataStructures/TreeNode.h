// A tree node carrying a value.
#pragma once

#include "Underpinnings/DataStructures/ConcreteTreeNode.h"

template <class T>
struct TreeNode : ConcreteTreeNode {
  // The links are left for the tree to set.
  explicit TreeNode(const T& initial) : value(initial) {}

  TreeNode* getChild(TreeSide which) const { return static_cast<TreeNode*>(Child(which)); }
  TreeNode* nextNode() { return static_cast<TreeNode*>(ConcreteTreeNode::nextNode()); }
  TreeNode* previousNode() { return static_cast<TreeNode*>(ConcreteTreeNode::previousNode()); }
  const TreeNode* nextNode() const {
    return static_cast<const TreeNode*>(ConcreteTreeNode::nextNode());
  }
  const TreeNode* previousNode() const {
    return static_cast<const TreeNode*>(ConcreteTreeNode::previousNode());
  }

  T value;
};
