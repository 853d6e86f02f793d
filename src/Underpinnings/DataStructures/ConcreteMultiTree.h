// A balanced tree whose nodes several tree objects can share, copy-on-write.
//
// Copying or assigning a tree only links the new tree into the usage list of
// the node set; the first change through any user gives that user private
// nodes. The owner of a shared set (the target) heads the list; the other
// users (aliases) keep their own root empty and read the target's nodes.
// Trees are linked by address, so a tree is copied, never moved bytewise.
#pragma once

#include "Underpinnings/DataStructures/ConcreteTree.h"

class ConcreteMultiTree : public ConcreteTree {
 public:
  ConcreteMultiTree(CopyTreeNodeFunction copyFunction, DeleteTreeNodeFunction deleteFunction);
  ConcreteMultiTree(const ConcreteMultiTree& source);
  ConcreteMultiTree& operator=(const ConcreteMultiTree& source);
  ~ConcreteMultiTree();

  // Makes this (exclusive, empty) tree a user of the source's nodes.
  void makeTreeAlias(const ConcreteMultiTree& source);
  void unlinkFromUsageList();
  // Hands this target's nodes to its next user, which becomes the target.
  // This tree's own root and count are left for the caller to replace.
  void transferToNextUser();

  // Gives the tree private nodes if it shares them and returns the private
  // copy of the given node (null for null); on an exclusive tree, the node
  // itself. Other pointers into the old nodes then belong to other trees.
  ConcreteTreeNode* makeExclusive(ConcreteTreeNode* node);

  using ConcreteTree::copySubtree;
  ConcreteTreeNode* copySubtree(const ConcreteTreeNode* node, ConcreteTreeNode* parent,
                                TreeSide side, ConcreteTreeNode*& tracked) const;

  void clear();

  // Answered from the target, so every user sees the shared nodes.
  ConcreteTreeNode* rootNode() const { return targetTree->root; }
  ConcreteTreeNode* firstNode() const { return targetTree->ConcreteTree::firstNode(); }
  ConcreteTreeNode* lastNode() const { return targetTree->ConcreteTree::lastNode(); }
  bool empty() const { return !targetTree->root; }
  uint32_t nTreeNodes() const { return targetTree->nodeCount; }
  bool validate() const { return targetTree->ConcreteTree::validate(); }

  bool isSharedWith(const ConcreteMultiTree& other) const {
    return targetTree == other.targetTree;
  }
  bool isExclusive() const { return !prevUser && !nextUser; }

  // Changes act on this tree's own nodes and need an exclusive tree.
  void addNode(ConcreteTreeNode* newNode, ConcreteTreeNode* neighbour, TreeSide side);
  void attachNode(ConcreteTreeNode* newNode, ConcreteTreeNode* parent, TreeSide side);
  void detachNode(ConcreteTreeNode* node);
  void removeNode(ConcreteTreeNode* node);

 protected:
  ConcreteMultiTree* targetTree;
  ConcreteMultiTree* prevUser = nullptr;
  ConcreteMultiTree* nextUser = nullptr;
};
