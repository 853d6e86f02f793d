// The typed face of the shared trees: a ConcreteMultiTree of TreeNode<T>
// whose nodes are allocated and freed with new and delete.
#pragma once

#include "Underpinnings/DataStructures/ConcreteMultiTree.h"
#include "Underpinnings/DataStructures/TreeNode.h"

template <class T>
class MultiTree : public ConcreteMultiTree {
 public:
  using Node = TreeNode<T>;

  MultiTree() : ConcreteMultiTree(defaultCopyTreeNode, defaultDeleteTreeNode) {}

  Node* rootNode() const { return static_cast<Node*>(ConcreteMultiTree::rootNode()); }
  Node* firstNode() const { return static_cast<Node*>(ConcreteMultiTree::firstNode()); }
  Node* lastNode() const { return static_cast<Node*>(ConcreteMultiTree::lastNode()); }
  Node* makeExclusive(Node* node) {
    return static_cast<Node*>(ConcreteMultiTree::makeExclusive(node));
  }
  Node* copySubtree(const Node* node, Node* parent, TreeSide side, Node*& tracked) const {
    ConcreteTreeNode* follow = tracked;
    Node* copy = static_cast<Node*>(ConcreteMultiTree::copySubtree(node, parent, side, follow));
    tracked = static_cast<Node*>(follow);
    return copy;
  }

  static ConcreteTreeNode* defaultCopyTreeNode(const ConcreteTreeNode* node) {
    return new Node(static_cast<const Node*>(node)->value);
  }
  static void defaultDeleteTreeNode(ConcreteTreeNode* node) { delete static_cast<Node*>(node); }
};
