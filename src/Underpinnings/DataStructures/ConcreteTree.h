// The general balanced tree: a tree of ConcreteTreeNode that owns its nodes
// and copies and frees them through two functions given at construction, so
// that whole trees can be copied and cleared.
#pragma once

#include "Underpinnings/DataStructures/AbstractTree.h"
#include "Underpinnings/DataStructures/ConcreteTreeNode.h"

class ConcreteTree : public AbstractTree<ConcreteTreeNode> {
 public:
  // Returns a newly allocated node holding a copy of the node's payload (the
  // tree sets its links), or throws when there is no memory.
  using CopyTreeNodeFunction = ConcreteTreeNode* (*)(const ConcreteTreeNode* node);
  using DeleteTreeNodeFunction = void (*)(ConcreteTreeNode* node);

  ConcreteTree(CopyTreeNodeFunction copyFunction, DeleteTreeNodeFunction deleteFunction);
  ConcreteTree(const ConcreteTree& other);
  ConcreteTree& operator=(const ConcreteTree& other);
  ~ConcreteTree();

  // A copy of the subtree with its exact shape and colours, hung on the
  // parent's side; null for a null node. Nothing is left allocated when a
  // copy fails.
  ConcreteTreeNode* copySubtree(const ConcreteTreeNode* node, ConcreteTreeNode* parent,
                                TreeSide side) const;
  // Frees the subtree, children before their parent.
  void disposeSubtree(ConcreteTreeNode* node) const;

  ConcreteTreeNode* firstNode() const;
  ConcreteTreeNode* lastNode() const;

  // Detaches the node and frees it.
  void removeNode(ConcreteTreeNode* node);
  void clear();

 protected:
  // The copy that also follows one node: when the node being copied is
  // *tracked, *tracked becomes its copy.
  ConcreteTreeNode* copyTracked(const ConcreteTreeNode* node, ConcreteTreeNode* parent,
                                TreeSide side, ConcreteTreeNode** tracked) const;

  CopyTreeNodeFunction copyTreeNode;
  DeleteTreeNodeFunction deleteTreeNode;
};
