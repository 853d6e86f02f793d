/*
 * Runs one set of red-black tree tests over three ways of linking nodes: host pointers, pointers
 * with side and colour packed into them, and slot numbers. The fixture pairs a pool, which makes
 * and keeps the nodes, with a tree that merely links them. A typical test adds or detaches nodes,
 * compares the in-order sequence with the expected one and asks validate() about the invariants. A
 * random run repeats this against a plain vector. The last test gives several tree objects one
 * outside record, to show that root and count live there and not in the tree.
 */
#include "Underpinnings/DataStructures/AbstractTree.h"

#include "Underpinnings/DataStructures/AbstractSearchTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "AssertionRecorder.h"
#include "Underpinnings/DataStructures/ConcreteTreeNode.h"

namespace {

// A node that packs its side and colour into the low bits of its parent
// link, as nodes kept inside managed memory do.
struct PackedNode {
  // The two low bits must be masked off before the value is a pointer again. That works because
  // nodes are aligned to at least 4 bytes, which leaves those bits zero in a real address.
  PackedNode* NodeParent() const { return reinterpret_cast<PackedNode*>(parentAndBits & ~kBits); }
  void SetNodeParent(PackedNode* node) {
    // Keeps the side and colour bits, so the tree can change a parent without setting them again.
    parentAndBits = reinterpret_cast<uintptr_t>(node) | (parentAndBits & kBits);
  }
  PackedNode* Child(TreeSide side) const { return child[side]; }
  void SetChild(TreeSide side, PackedNode* node) { child[side] = node; }
  TreeSide getSide() const { return TreeSide(parentAndBits & kSideBit); }
  // The side is or-ed in as a number and also indexes child, so the two sides must have the values
  // 0 and 1.
  void setSide(TreeSide side) { parentAndBits = (parentAndBits & ~kSideBit) | side; }
  bool getRed() const { return parentAndBits & kRedBit; }
  void setRed(bool red) { parentAndBits = (parentAndBits & ~kRedBit) | (red ? kRedBit : 0); }
  // One assignment brings over parent, side and colour together. The nodes around the other node
  // still point to it; redirecting them is up to the caller.
  void CopyTreeLinks(const PackedNode* other) {
    parentAndBits = other->parentAndBits;
    child[0] = other->child[0];
    child[1] = other->child[1];
  }

  static constexpr uintptr_t kSideBit = 1;
  static constexpr uintptr_t kRedBit = 2;
  static constexpr uintptr_t kBits = 3;
  // Gives the struct its minimum alignment of 4, on which the two borrowed bits depend.
  alignas(4) uintptr_t parentAndBits = 0;
  PackedNode* child[2] = {nullptr, nullptr};
};

// Nodes reached by number rather than by host pointer: 16-bit slot numbers
// into one table, 0 meaning none, with side and colour in one flag byte.
struct SlotNode;
// Offers what the tree needs of a pointer: arrow access, a test for none and equality. A
// default-made reference is slot 0 and so means none.
struct SlotRef {
  uint16_t slot = 0;
  // Declared here but defined below the table, since it needs the complete SlotNode.
  SlotNode* operator->() const;
  explicit operator bool() const { return slot != 0; }
  bool operator==(const SlotRef&) const = default;
};

struct SlotNode {
  SlotRef NodeParent() const { return parent; }
  void SetNodeParent(SlotRef node) { parent = node; }
  SlotRef Child(TreeSide side) const { return child[side]; }
  void SetChild(TreeSide side, SlotRef node) { child[side] = node; }
  // Bit 0 of the flags is the side and bit 1 the colour; each setter leaves the other bit alone.
  TreeSide getSide() const { return TreeSide(flags & 1); }
  void setSide(TreeSide side) { flags = uint8_t((flags & ~1) | side); }
  bool getRed() const { return flags & 2; }
  void setRed(bool red) { flags = uint8_t((flags & ~2) | (red ? 2 : 0)); }
  void CopyTreeLinks(SlotRef other) {
    parent = other->parent;
    child[0] = other->child[0];
    child[1] = other->child[1];
    flags = other->flags;
  }

  SlotRef parent;
  SlotRef child[2];
  uint8_t flags = 0;
};

// Shared by all slot pools. Entry 0 is not handed out, as that number means none.
SlotNode slotTable[4096];
SlotNode* SlotRef::operator->() const { return &slotTable[slot]; }

template <class N>
struct PointerPool {
  using Node = N;
  using Ref = N*;
  // A deque does not move its elements when it grows at the end, so earlier node pointers stay
  // valid. A vector would break the links.
  Ref make() { return &nodes.emplace_back(); }
  std::deque<N> nodes;
};

struct SlotPool {
  using Node = SlotNode;
  using Ref = SlotRef;
  Ref make() {
    // Each new pool starts again at slot 1, so the entry may still hold links from an earlier test
    // and has to be reset.
    slotTable[next] = SlotNode();
    return SlotRef{next++};
  }
  // There is no check against the table size, so one pool can make at most 4095 nodes. The random
  // test stays below that with at most one new node in each of its 3000 steps.
  uint16_t next = 1;
};

template <class Pool>
class AbstractTreeTest : public ::testing::Test {
 protected:
  using Ref = typename Pool::Ref;
  using Tree = AbstractTree<typename Pool::Node, Ref>;

  // The in-order sequence, walked forwards and checked backwards.
  std::vector<Ref> sequence() const {
    std::vector<Ref> forwards;
    if (tree.empty()) return forwards;
    for (Ref node = Tree::extremeNode(tree.rootNode(), leftSide); node; node = Tree::nextNode(node))
      forwards.push_back(node);
    std::vector<Ref> backwards;
    for (Ref node = Tree::extremeNode(tree.rootNode(), rightSide); node;
         node = Tree::previousNode(node))
      backwards.insert(backwards.begin(), node);
    EXPECT_TRUE(forwards == backwards);
    return forwards;
  }

  // Three nodes added in order; the middle one ends up as the black root.
  std::vector<Ref> addThree() {
    Ref a = pool.make(), b = pool.make(), c = pool.make();
    tree.addNode(a, Ref(), rightSide);
    tree.addNode(b, a, rightSide);
    // The third node in a row would be a red child of a red node, so the tree rotates: b becomes
    // the black root with a and c as its red children.
    tree.addNode(c, b, rightSide);
    return {a, b, c};
  }

  // Declared before the tree, so the nodes are still there when the tree is destroyed.
  Pool pool;
  Tree tree;
};

using Pools = ::testing::Types<PointerPool<ConcreteTreeNode>, PointerPool<PackedNode>, SlotPool>;
TYPED_TEST_SUITE(AbstractTreeTest, Pools);

TYPED_TEST(AbstractTreeTest, FirstNodeBecomesTheBlackRoot) {
  auto node = this->pool.make();
  this->tree.addNode(node, {}, leftSide);
  EXPECT_TRUE(this->tree.rootNode() == node);
  EXPECT_FALSE(node->getRed());
  EXPECT_EQ(this->tree.nTreeNodes(), 1u);
  EXPECT_TRUE(this->tree.validate());
  EXPECT_FALSE(this->tree.nextNode(node));
  EXPECT_FALSE(this->tree.previousNode(node));
}

// The side is that of the new node as seen from its neighbour. With no neighbour, right of nothing
// is the front of the sequence and left of nothing the end.
TYPED_TEST(AbstractTreeTest, NeighbourlessAddPutsRightSideFirstAndLeftSideLast) {
  auto nodes = this->addThree();
  auto first = this->pool.make(), last = this->pool.make();
  this->tree.addNode(first, {}, rightSide);
  this->tree.addNode(last, {}, leftSide);
  auto expected = std::vector{first, nodes[0], nodes[1], nodes[2], last};
  EXPECT_TRUE(this->sequence() == expected);
  EXPECT_TRUE(this->tree.validate());
}

// The place directly under the root is taken on both sides, so the new node goes to the near end
// of that subtree: right of nodes[1] means left child of nodes[2]. The adds recolour but do not
// rotate, so the parents can be checked afterwards.
TYPED_TEST(AbstractTreeTest, AddBesideANeighbourWithAChildGoesIntoTheChildSubtree) {
  auto nodes = this->addThree();
  ASSERT_TRUE(this->tree.rootNode() == nodes[1]);
  auto after = this->pool.make(), before = this->pool.make();
  this->tree.addNode(after, nodes[1], rightSide);
  EXPECT_TRUE(after->NodeParent() == nodes[2]);
  EXPECT_EQ(after->getSide(), leftSide);
  this->tree.addNode(before, nodes[1], leftSide);
  EXPECT_TRUE(before->NodeParent() == nodes[0]);
  EXPECT_EQ(before->getSide(), rightSide);
  auto expected = std::vector{nodes[0], before, nodes[1], after, nodes[2]};
  EXPECT_TRUE(this->sequence() == expected);
  EXPECT_TRUE(this->tree.validate());
}

TYPED_TEST(AbstractTreeTest, DetachingANodeWithTwoChildrenLeavesItsPredecessorInItsPlace) {
  std::vector<typename TestFixture::Ref> order;
  for (int i = 0; i < 40; ++i) {
    auto node = this->pool.make();
    // The first node has no neighbour; the others go to the right of the last one, which appends
    // them.
    this->tree.addNode(node, order.empty() ? decltype(node)() : order.back(), rightSide);
    order.push_back(node);
  }
  auto root = this->tree.rootNode();
  ASSERT_TRUE(root->Child(leftSide) && root->Child(rightSide));
  auto predecessor = this->tree.previousNode(root);
  auto left = root->Child(leftSide), right = root->Child(rightSide);
  this->tree.detachNode(root);
  EXPECT_TRUE(this->tree.rootNode() == predecessor);
  EXPECT_TRUE(right->NodeParent() == predecessor);
  // If the left child is itself the predecessor, it has moved up and cannot be its own parent.
  if (!(left == predecessor)) {
    EXPECT_TRUE(left->NodeParent() == predecessor);
  }
  std::erase(order, root);
  EXPECT_TRUE(this->sequence() == order);
  EXPECT_EQ(this->tree.nTreeNodes(), 39u);
  EXPECT_TRUE(this->tree.validate());
}

TYPED_TEST(AbstractTreeTest, DetachingTheOnlyNodeEmptiesTheTree) {
  auto node = this->pool.make();
  this->tree.addNode(node, {}, rightSide);
  // Detaching unlinks the node without freeing it; the pool still holds it.
  this->tree.detachNode(node);
  EXPECT_TRUE(this->tree.empty());
  EXPECT_FALSE(this->tree.rootNode());
  EXPECT_EQ(this->tree.nTreeNodes(), 0u);
  EXPECT_TRUE(this->tree.validate());
}

// Covers the root and both its children, so the link to be redirected is the tree's root in one
// case and a parent's child link in the others. The count stays at 3.
TYPED_TEST(AbstractTreeTest, SpliceNodeTakesTheOldNodesExactPlace) {
  auto nodes = this->addThree();
  for (auto old : nodes) {
    auto replacement = this->pool.make();
    this->tree.spliceNode(replacement, old);
    // The loop variable is a copy, so the value compared with stays the same while its element is
    // overwritten.
    std::replace(nodes.begin(), nodes.end(), old, replacement);
    EXPECT_TRUE(this->sequence() == nodes);
    EXPECT_TRUE(this->tree.validate());
  }
  EXPECT_EQ(this->tree.nTreeNodes(), 3u);
}

// Each damage is undone before the next, so that a false answer has one cause at a time.
TYPED_TEST(AbstractTreeTest, ValidateFindsBrokenInvariants) {
  auto nodes = this->addThree();
  ASSERT_TRUE(this->tree.validate());
  nodes[1]->setRed(true);  // red root
  EXPECT_FALSE(this->tree.validate());
  nodes[1]->setRed(false);
  // The path through nodes[0] now has two black nodes, the one through nodes[2] still one.
  nodes[0]->setRed(false);  // unequal black heights
  EXPECT_FALSE(this->tree.validate());
  nodes[0]->setRed(true);
  nodes[2]->setSide(leftSide);  // side disagrees with where it hangs
  EXPECT_FALSE(this->tree.validate());
  nodes[2]->setSide(rightSide);
  nodes[2]->SetNodeParent(nodes[0]);  // parent link disagrees
  EXPECT_FALSE(this->tree.validate());
  nodes[2]->SetNodeParent(nodes[1]);
  ASSERT_TRUE(this->tree.validate());
  auto extra = this->pool.make();
  this->tree.addNode(extra, nodes[2], rightSide);  // grandchild: both children turn black
  extra->setRed(true);
  nodes[2]->setRed(true);  // a red node with a red child
  EXPECT_FALSE(this->tree.validate());
}

TYPED_TEST(AbstractTreeTest, MisuseIsReportedAndRefused) {
  // Must be in place before the misuse, as the default reporter aborts.
  AssertionRecorder recorder;
  auto nodes = this->addThree();
  this->tree.addNode({}, nodes[0], rightSide);
  auto stray = this->pool.make();
  // Unlike addNode, attachNode takes the exact link to fill. That link already holds nodes[0], and
  // with no parent the link meant is the root, which is taken as well.
  this->tree.attachNode(stray, nodes[1], leftSide);
  this->tree.attachNode(stray, {}, leftSide);
  EXPECT_EQ(AssertionRecorder::texts(),
            (std::vector<std::string>{"newNode != 0", "(parent ? parent->Child(side) : root) == 0",
                                      "(parent ? parent->Child(side) : root) == 0"}));
  EXPECT_TRUE(this->sequence() == nodes);
  EXPECT_TRUE(this->tree.validate());
}

// Random adds beside random neighbours and random removals against a plain
// sequence; the invariants must hold after every step.
TYPED_TEST(AbstractTreeTest, RandomAddsAndDetachesKeepOrderAndInvariants) {
  using Ref = typename TestFixture::Ref;
  // A fixed seed repeats the same steps on each run, so a failing step number can be reproduced.
  std::mt19937 random(7);
  std::vector<Ref> model;
  // Detached nodes wait here for reuse, so adding is also tried with nodes that have been in the
  // tree before.
  std::vector<Ref> spare;
  for (int step = 0; step < 3000; ++step) {
    // Below 5 nodes it always adds and from 300 on it always removes; in between, 55 of 100 draws
    // add. A removal therefore never meets an empty model.
    bool add = model.size() < 5 || (model.size() < 300 && random() % 100 < 55);
    if (add) {
      Ref node;
      if (!spare.empty() && random() % 2) {
        node = spare.back();
        spare.pop_back();
      } else {
        node = this->pool.make();
      }
      TreeSide side = TreeSide(random() % 2);
      // An empty model has to take this branch, because the other one divides by its size.
      if (model.empty() || random() % 10 == 0) {
        this->tree.addNode(node, Ref(), side);
        if (side == rightSide)
          model.insert(model.begin(), node);
        else
          model.push_back(node);
      } else {
        size_t at = random() % model.size();
        this->tree.addNode(node, model[at], side);
        // Beside index 2, the right side inserts at 3 and the left side at 2, which pushes the
        // neighbour to 3.
        model.insert(model.begin() + at + (side == rightSide ? 1 : 0), node);
      }
    } else {
      size_t at = random() % model.size();
      this->tree.detachNode(model[at]);
      spare.push_back(model[at]);
      model.erase(model.begin() + at);
    }
    ASSERT_TRUE(this->tree.validate()) << "step " << step;
    ASSERT_EQ(this->tree.nTreeNodes(), model.size());
    ASSERT_TRUE(this->sequence() == model) << "step " << step;
  }
}

// A record kept outside the tree objects, as the heap keeps its tree
// records: every tree built over it works on the same root and count.
struct SharedRecord {
  PackedNode* root = nullptr;
  uint32_t count = 0;
};

// Holds a borrowed pointer, so copies of it work on the same record, which must outlive them.
class ExternalRecord {
 public:
  explicit ExternalRecord(SharedRecord* record) : record_(record) {}
  PackedNode* Root() const { return record_->root; }
  void SetRoot(PackedNode* node) { record_->root = node; }
  uint32_t Count() const { return record_->count; }
  void SetCount(uint32_t count) { record_->count = count; }

 private:
  SharedRecord* record_;
};

// Ordered by address, which is all a search tree needs to place a node.
class AddressOrderedTree : public AbstractSearchTree<AddressOrderedTree, PackedNode, PackedNode*, ExternalRecord> {
 public:
  explicit AddressOrderedTree(SharedRecord* record) : AbstractSearchTree(ExternalRecord(record)) {}
  // Finds the empty link where the node belongs. The side chosen in the body also picks the child
  // for the next step, so at the end parent and side name that link. In an empty tree the parent
  // stays null.
  InsertionPosition<PackedNode*> findInsertionPosition(PackedNode* node) const {
    InsertionPosition<PackedNode*> at{nullptr, leftSide};
    for (PackedNode* visit = rootNode(); visit; visit = visit->Child(at.side)) {
      at.parent = visit;
      at.side = visit < node ? rightSide : leftSide;
    }
    return at;
  }
};

TEST(AbstractSearchTreeTest, TreesOverOneExternalRecordShareItAndInsertInOrder) {
  SharedRecord record{reinterpret_cast<PackedNode*>(1), 99};  // taken as it stands, so set up first
  AddressOrderedTree first(&record);
  // The made-up count of 99 shows that constructing a tree leaves the record as it was. The root
  // is no real node at this point, so initAbstractTree() must come before any walk or insertion.
  EXPECT_EQ(first.nTreeNodes(), 99u);
  first.initAbstractTree();
  PackedNode nodes[20];
  std::mt19937 random(3);
  std::vector<int> order(20);
  for (int i = 0; i < 20; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), random);
  // A temporary tree for each insertion: nothing but the record carries over from one to the next.
  for (int i : order) AddressOrderedTree(&record).insertNode(&nodes[i]);
  AddressOrderedTree second(&record);
  EXPECT_EQ(record.count, 20u);
  EXPECT_EQ(second.rootNode(), record.root);
  EXPECT_TRUE(second.validate());
  PackedNode* node = AddressOrderedTree::extremeNode(second.rootNode(), leftSide);
  // Address order is array order, so the walk must meet the nodes by index although they went in
  // shuffled.
  for (PackedNode& expected : nodes) {
    EXPECT_EQ(node, &expected);
    node = AddressOrderedTree::nextNode(node);
  }
  first.detachNode(&nodes[5]);
  EXPECT_EQ(second.nTreeNodes(), 19u);
  EXPECT_TRUE(second.validate());
}

}  // namespace
