#include "Underpinnings/DataStructures/ConcreteTree.h"

#include <initializer_list>
#include <new>

ConcreteTree::ConcreteTree(CopyTreeNodeFunction copyFunction,
                           DeleteTreeNodeFunction deleteFunction)
    : copyTreeNode(copyFunction), deleteTreeNode(deleteFunction) {}

ConcreteTree::ConcreteTree(const ConcreteTree& other)
    : AbstractTree(), copyTreeNode(other.copyTreeNode), deleteTreeNode(other.deleteTreeNode) {
  root = copySubtree(other.root, nullptr, leftSide);
  nodeCount = other.nodeCount;
}

// The copy is made before the old nodes go, so a failed copy leaves this tree as it was.
ConcreteTree& ConcreteTree::operator=(const ConcreteTree& other) {
  if (this == &other) return *this;
  ConcreteTreeNode* copy = other.copySubtree(other.root, nullptr, leftSide);
  disposeSubtree(root);
  copyTreeNode = other.copyTreeNode;
  deleteTreeNode = other.deleteTreeNode;
  root = copy;
  nodeCount = other.nodeCount;
  return *this;
}

ConcreteTree::~ConcreteTree() { disposeSubtree(root); }

ConcreteTreeNode* ConcreteTree::copySubtree(const ConcreteTreeNode* node, ConcreteTreeNode* parent,
                                            TreeSide side) const {
  return copyTracked(node, parent, side, nullptr);
}

ConcreteTreeNode* ConcreteTree::copyTracked(const ConcreteTreeNode* node, ConcreteTreeNode* parent,
                                            TreeSide side, ConcreteTreeNode** tracked) const {
  if (!node) return nullptr;
  ConcreteTreeNode* copy = copyTreeNode(node);
  if (!copy) throw std::bad_alloc();
  copy->SetNodeParent(parent);
  copy->setSide(side);
  copy->setRed(node->getRed());
  copy->SetChild(leftSide, nullptr);
  copy->SetChild(rightSide, nullptr);
  copy->spare = 0;
  if (tracked && *tracked == node) *tracked = copy;
  try {
    for (TreeSide childSide : {leftSide, rightSide})
      copy->SetChild(childSide, copyTracked(node->Child(childSide), copy, childSide, tracked));
  } catch (...) {
    disposeSubtree(copy);
    throw;
  }
  return copy;
}

void ConcreteTree::disposeSubtree(ConcreteTreeNode* node) const {
  if (!node) return;
  disposeSubtree(node->Child(leftSide));
  disposeSubtree(node->Child(rightSide));
  deleteTreeNode(node);
}

ConcreteTreeNode* ConcreteTree::firstNode() const {
  return root ? extremeNode(root, leftSide) : nullptr;
}

ConcreteTreeNode* ConcreteTree::lastNode() const {
  return root ? extremeNode(root, rightSide) : nullptr;
}

void ConcreteTree::removeNode(ConcreteTreeNode* node) {
  if (!node) return;
  detachNode(node);
  deleteTreeNode(node);
}

void ConcreteTree::clear() {
  disposeSubtree(root);
  initAbstractTree();
}
