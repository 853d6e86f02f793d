#include "Underpinnings/DataStructures/ConcreteMultiTree.h"

ConcreteMultiTree::ConcreteMultiTree(CopyTreeNodeFunction copyFunction,
                                     DeleteTreeNodeFunction deleteFunction)
    : ConcreteTree(copyFunction, deleteFunction), targetTree(this) {}

ConcreteMultiTree::ConcreteMultiTree(const ConcreteMultiTree& source)
    : ConcreteTree(source.copyTreeNode, source.deleteTreeNode), targetTree(this) {
  makeTreeAlias(source);
}

ConcreteMultiTree& ConcreteMultiTree::operator=(const ConcreteMultiTree& source) {
  if (isSharedWith(source)) return *this;
  clear();
  // Nodes of the shared set were made by the source's functions.
  copyTreeNode = source.copyTreeNode;
  deleteTreeNode = source.deleteTreeNode;
  makeTreeAlias(source);
  return *this;
}

ConcreteMultiTree::~ConcreteMultiTree() { clear(); }

void ConcreteMultiTree::makeTreeAlias(const ConcreteMultiTree& source) {
  ConcreteMultiTree* target = source.targetTree;
  targetTree = target;
  prevUser = target;
  nextUser = target->nextUser;
  if (nextUser) nextUser->prevUser = this;
  target->nextUser = this;
}

void ConcreteMultiTree::unlinkFromUsageList() {
  if (!DATA_STRUCTURE_CHECK(prevUser && prevUser->nextUser == this,
                            "prevUser && prevUser->nextUser==this"))
    return;
  prevUser->nextUser = nextUser;
  if (nextUser) nextUser->prevUser = prevUser;
  prevUser = nullptr;
  nextUser = nullptr;
  targetTree = this;
}

void ConcreteMultiTree::transferToNextUser() {
  ConcreteMultiTree* newTarget = nextUser;
  if (!newTarget) return;
  if (!DATA_STRUCTURE_CHECK(newTarget->root == nullptr, "newTarget->root == 0") ||
      !DATA_STRUCTURE_CHECK(newTarget->prevUser == this && prevUser == nullptr,
                            "newTarget->prevUser==this && prevUser==0"))
    return;
  newTarget->root = root;
  newTarget->nodeCount = nodeCount;
  for (ConcreteMultiTree* user = newTarget; user; user = user->nextUser) user->targetTree = newTarget;
  newTarget->prevUser = nullptr;
  nextUser = nullptr;
  targetTree = this;
}

ConcreteTreeNode* ConcreteMultiTree::makeExclusive(ConcreteTreeNode* node) {
  if (isExclusive()) return node;
  // The copy comes first: when it fails, the tree still shares its nodes.
  ConcreteMultiTree* target = targetTree;
  ConcreteTreeNode* tracked = node;
  ConcreteTreeNode* copy = copySubtree(target->root, nullptr, leftSide, tracked);
  uint32_t count = target->nodeCount;
  if (prevUser)
    unlinkFromUsageList();
  else
    transferToNextUser();
  root = copy;
  nodeCount = count;
  return tracked;
}

ConcreteTreeNode* ConcreteMultiTree::copySubtree(const ConcreteTreeNode* node,
                                                 ConcreteTreeNode* parent, TreeSide side,
                                                 ConcreteTreeNode*& tracked) const {
  return copyTracked(node, parent, side, &tracked);
}

void ConcreteMultiTree::clear() {
  if (prevUser) {
    // An alias never owns nodes; if one does, they are left alone rather
    // than freed under another user.
    DATA_STRUCTURE_CHECK(root == nullptr, "root == 0");
    unlinkFromUsageList();
  } else if (nextUser) {
    transferToNextUser();
  } else {
    disposeSubtree(root);
  }
  initAbstractTree();
}

void ConcreteMultiTree::addNode(ConcreteTreeNode* newNode, ConcreteTreeNode* neighbour,
                                TreeSide side) {
  if (DATA_STRUCTURE_CHECK(isExclusive(), "isExclusive()"))
    ConcreteTree::addNode(newNode, neighbour, side);
}

void ConcreteMultiTree::attachNode(ConcreteTreeNode* newNode, ConcreteTreeNode* parent,
                                   TreeSide side) {
  if (DATA_STRUCTURE_CHECK(isExclusive(), "isExclusive()"))
    ConcreteTree::attachNode(newNode, parent, side);
}

void ConcreteMultiTree::detachNode(ConcreteTreeNode* node) {
  if (DATA_STRUCTURE_CHECK(isExclusive(), "isExclusive()")) ConcreteTree::detachNode(node);
}

void ConcreteMultiTree::removeNode(ConcreteTreeNode* node) {
  if (DATA_STRUCTURE_CHECK(isExclusive(), "isExclusive()")) ConcreteTree::removeNode(node);
}
