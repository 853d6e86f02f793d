// The general node of the balanced trees: links, side and colour in plain
// fields. Payload types extend it with fields of their own.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/TreeSide.h"

struct ConcreteTreeNode {
  ConcreteTreeNode* NodeParent() const { return parent; }
  void SetNodeParent(ConcreteTreeNode* node) { parent = node; }
  ConcreteTreeNode* Child(TreeSide which) const { return child[which]; }
  void SetChild(TreeSide which, ConcreteTreeNode* node) { child[which] = node; }
  TreeSide getSide() const { return side; }
  void setSide(TreeSide which) { side = which; }
  bool getRed() const { return red != 0; }
  void setRed(bool isRed) { red = isRed ? 1 : 0; }
  void CopyTreeLinks(const ConcreteTreeNode* other);

  // The in-order neighbours within the node's tree, null at either end.
  ConcreteTreeNode* nextNode();
  ConcreteTreeNode* previousNode();
  const ConcreteTreeNode* nextNode() const;
  const ConcreteTreeNode* previousNode() const;

  ConcreteTreeNode* parent = nullptr;
  ConcreteTreeNode* child[2] = {nullptr, nullptr};
  TreeSide side = leftSide;
  uint8_t red = 0;
  uint16_t spare = 0;
};
