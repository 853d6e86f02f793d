// An intrusive red-black tree over a node type that the user defines.
//
// The tree owns no memory and never compares keys: the caller says where a
// node goes (beside a given neighbour) and the tree keeps itself balanced.
// Everything the tree knows about a node it learns through these accessors,
// so each node type may pack its links, side and colour as it likes:
//   NodeParent() / SetNodeParent(ref)
//   Child(side) / SetChild(side, ref)
//   getSide() / setSide(side)      which child of its parent it is (leftSide for the root)
//   getRed() / setRed(bool)        true = red
//   CopyTreeLinks(ref)             parent, both children, side and colour of another node
// NodeRef is how a node is reached: a plain pointer by default, or any small
// value type that is null when value-initialised, tests as a bool, compares
// with == and reaches the node's accessors through ->.
// Record is where the root and the node count are kept: by default in the
// tree object itself; a tree whose record lives elsewhere (in simulated
// memory, say) supplies a small record type with the same four accessors and
// builds the tree over it, which then reads and writes the record in place.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "Underpinnings/DataStructures/Assertion.h"
#include "Underpinnings/DataStructures/TreeSide.h"

// The record kept inside the tree object.
template <class NodeRef>
struct TreeRecord {
  NodeRef Root() const { return root; }
  void SetRoot(NodeRef node) { root = node; }
  uint32_t Count() const { return nodeCount; }
  void SetCount(uint32_t count) { nodeCount = count; }

  NodeRef root;
  uint32_t nodeCount;
};

template <class Node, class NodeRef = Node*, class Record = TreeRecord<NodeRef>>
class AbstractTree : protected Record {
 public:
  AbstractTree() { initAbstractTree(); }
  // A tree over an existing record, taken as it stands (not emptied).
  explicit AbstractTree(Record record) : Record(record) {}
  // A shallow alias: derived trees that own their nodes replace the root.
  AbstractTree(const AbstractTree&) = default;
  AbstractTree& operator=(const AbstractTree&) = default;

  void initAbstractTree() {
    this->SetRoot(NodeRef());
    this->SetCount(0);
  }

  NodeRef rootNode() const { return this->Root(); }
  uint32_t nTreeNodes() const { return this->Count(); }
  bool empty() const { return !this->Root(); }

  static NodeRef extremeNode(NodeRef node, TreeSide side) {
    while (NodeRef next = node->Child(side)) node = next;
    return node;
  }
  static NodeRef nextNode(NodeRef node) { return neighbourNode(node, rightSide); }
  static NodeRef previousNode(NodeRef node) { return neighbourNode(node, leftSide); }

  // Hangs the child (which may be null) on the parent's side, or makes it the
  // root when there is no parent.
  void linkNode(NodeRef child, NodeRef parent, TreeSide side) {
    if (child) {
      child->SetNodeParent(parent);
      child->setSide(parent ? side : leftSide);
    }
    if (parent)
      parent->SetChild(side, child);
    else
      this->SetRoot(child);
  }

  void linkNewNode(NodeRef parent, TreeSide side, NodeRef newNode) {
    newNode->setRed(true);
    newNode->SetChild(leftSide, NodeRef());
    newNode->SetChild(rightSide, NodeRef());
    linkNode(newNode, parent, side);
    this->SetCount(this->Count() + 1);
  }

  // Links the node into an empty slot and rebalances.
  void attachNode(NodeRef newNode, NodeRef parent, TreeSide side) {
    if (!DATA_STRUCTURE_CHECK(newNode, "newNode != 0")) return;
    if (!DATA_STRUCTURE_CHECK(!(parent ? parent->Child(side) : this->Root()),
                              "(parent ? parent->Child(side) : root) == 0"))
      return;
    linkNewNode(parent, side, newNode);
    insertFixUp(newNode);
  }

  // Inserts the node directly after (rightSide) or before (leftSide) the
  // neighbour in the in-order sequence. Without a neighbour, rightSide makes
  // the node the first of the tree and leftSide the last.
  void addNode(NodeRef newNode, NodeRef neighbour, TreeSide side) {
    if (!DATA_STRUCTURE_CHECK(newNode, "newNode != 0")) return;
    NodeRef occupied = neighbour ? neighbour->Child(side) : this->Root();
    if (!occupied)
      attachNode(newNode, neighbour, side);
    else
      attachNode(newNode, extremeNode(occupied, oppositeSide(side)), oppositeSide(side));
  }

  // Unlinks the node (which must be in this tree) and rebalances. Other nodes
  // are relinked, never moved, so every other reference into the tree stays
  // valid. The detached node is left without links.
  void detachNode(NodeRef node) {
    if (node->Child(leftSide) && node->Child(rightSide)) exchangeWithPredecessor(node);
    if (!DATA_STRUCTURE_CHECK(!node->Child(leftSide) || !node->Child(rightSide),
                              "node->Child(leftSide) == 0 || node->Child(rightSide) == 0"))
      return;
    NodeRef child = node->Child(leftSide) ? node->Child(leftSide) : node->Child(rightSide);
    bool wasRed = node->getRed();
    TreeSide side = node->getSide();
    NodeRef parent = node->NodeParent();
    linkNode(child, parent, side);
    this->SetCount(this->Count() - 1);
    // The node belongs to the caller again; it keeps no way into the tree.
    node->SetNodeParent(NodeRef());
    node->SetChild(leftSide, NodeRef());
    node->SetChild(rightSide, NodeRef());
    if (!wasRed) deleteFixUp(child, parent, side);
  }

  // Moves the node one level down towards the side; its child on the other
  // side takes its place.
  void rotate(NodeRef node, TreeSide side) {
    TreeSide other = oppositeSide(side);
    NodeRef riser = node->Child(other);
    linkNode(riser->Child(side), node, other);
    linkNode(riser, node->NodeParent(), node->getSide());
    linkNode(node, riser, side);
  }

  // Puts the new node into the old node's exact place. The old node's own
  // links are left as they were.
  void spliceNode(NodeRef newNode, NodeRef oldNode) {
    newNode->CopyTreeLinks(oldNode);
    if (NodeRef parent = oldNode->NodeParent())
      parent->SetChild(oldNode->getSide(), newNode);
    else
      this->SetRoot(newNode);
    for (TreeSide side : {leftSide, rightSide})
      if (NodeRef child = oldNode->Child(side)) child->SetNodeParent(newNode);
  }

  bool validate() const {
    uint32_t height = 0;
    uint32_t count = 0;
    // The root's parent counts as red, so that a red root fails.
    return validateNodes(this->Root(), NodeRef(), leftSide, true, height, count) &&
           count == this->Count();
  }

 protected:
  bool validateNodes(NodeRef node, NodeRef expectedParent, TreeSide expectedSide, bool parentRed,
                     uint32_t& height, uint32_t& count) const {
    height = 0;
    if (!node) return true;
    // A count beyond the recorded one means a damaged tree, perhaps a cycle.
    if (count >= this->Count()) return false;
    bool red = node->getRed();
    if (!(node->NodeParent() == expectedParent) || node->getSide() != expectedSide ||
        (red && parentRed))
      return false;
    uint32_t leftHeight = 0;
    uint32_t rightHeight = 0;
    if (!validateNodes(node->Child(leftSide), node, leftSide, red, leftHeight, count) ||
        !validateNodes(node->Child(rightSide), node, rightSide, red, rightHeight, count) ||
        leftHeight != rightHeight)
      return false;
    height = leftHeight + (red ? 0 : 1);
    ++count;
    return true;
  }

 private:
  // The in-order neighbour on the side: the nearest node of the child
  // subtree on that side, else the parent of the first ancestor-or-self that
  // hangs on the other side (the root hangs on leftSide, without a parent).
  static NodeRef neighbourNode(NodeRef node, TreeSide side) {
    if (NodeRef child = node->Child(side)) return extremeNode(child, oppositeSide(side));
    while (node->NodeParent() && node->getSide() == side) node = node->NodeParent();
    return node->NodeParent();
  }

  void insertFixUp(NodeRef node) {
    NodeRef parent = node->NodeParent();
    for (;;) {
      if (!parent) {
        node->setRed(false);
        return;
      }
      if (!parent->getRed()) return;
      NodeRef grandparent = parent->NodeParent();
      if (!DATA_STRUCTURE_CHECK(grandparent, "grandparent != 0")) {
        parent->setRed(false);
        return;
      }
      TreeSide parentSide = parent->getSide();
      NodeRef uncle = grandparent->Child(oppositeSide(parentSide));
      if (uncle && uncle->getRed()) {
        parent->setRed(false);
        uncle->setRed(false);
        grandparent->setRed(true);
        node = grandparent;
        parent = node->NodeParent();
        continue;
      }
      if (node->getSide() != parentSide) {
        rotate(parent, parentSide);
        parent = node;
        if (!DATA_STRUCTURE_CHECK(parent, "parent != 0")) return;
      }
      parent->setRed(false);
      grandparent->setRed(true);
      rotate(grandparent, oppositeSide(parentSide));
      return;
    }
  }

  // Lets a node with two children trade places and colours with its in-order
  // predecessor, so that it has at most one child.
  void exchangeWithPredecessor(NodeRef node) {
    NodeRef parent = node->NodeParent();
    TreeSide side = node->getSide();
    NodeRef left = node->Child(leftSide);
    NodeRef right = node->Child(rightSide);
    NodeRef predecessor = extremeNode(left, rightSide);
    NodeRef predecessorLeft = predecessor->Child(leftSide);
    NodeRef predecessorParent = predecessor->NodeParent();
    bool nodeRed = node->getRed();
    bool predecessorRed = predecessor->getRed();
    linkNode(predecessor, parent, side);
    linkNode(right, predecessor, rightSide);
    if (predecessor == left) {
      linkNode(node, predecessor, leftSide);
    } else {
      linkNode(left, predecessor, leftSide);
      linkNode(node, predecessorParent, rightSide);
    }
    linkNode(predecessorLeft, node, leftSide);
    node->SetChild(rightSide, NodeRef());
    predecessor->setRed(nodeRed);
    node->setRed(predecessorRed);
  }

  // Restores the black height after a black node left the tree; child (which
  // may be null) took its place on the parent's side.
  void deleteFixUp(NodeRef child, NodeRef parent, TreeSide side) {
    while ((!child || !child->getRed()) && parent) {
      TreeSide other = oppositeSide(side);
      NodeRef brother = parent->Child(other);
      if (!DATA_STRUCTURE_CHECK(brother, "brother != 0")) return;
      if (brother->getRed()) {
        brother->setRed(parent->getRed());
        parent->setRed(true);
        rotate(parent, side);
        brother = parent->Child(other);
        if (!DATA_STRUCTURE_CHECK(brother, "brother != 0")) return;
      }
      NodeRef farNephew = brother->Child(other);
      if (farNephew && farNephew->getRed()) {
        farNephew->setRed(false);
        brother->setRed(parent->getRed());
        parent->setRed(false);
        rotate(parent, side);
        break;
      }
      NodeRef nearNephew = brother->Child(side);
      if (nearNephew && nearNephew->getRed()) {
        brother->setRed(true);
        nearNephew->setRed(false);
        rotate(brother, other);
        continue;
      }
      brother->setRed(true);
      child = parent;
      side = child->getSide();
      parent = child->NodeParent();
    }
    if (child) child->setRed(false);
  }
};
