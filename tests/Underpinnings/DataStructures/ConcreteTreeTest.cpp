/*
 * Tests the tree that owns its nodes and copies and frees them through two functions given to its
 * constructor. Those functions count live nodes, record deletions and can fail on demand, so the
 * tests see leaks, wrong deletion order and half-finished copies. The fixture resets the counters
 * before a test and expects no live node after it. The last part builds a small keyed table on the
 * same tree and compares it with a std::set after each random step.
 */
#include "Underpinnings/DataStructures/ConcreteTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A payload node as a tool would define one, with bookkeeping of the nodes
// alive and a copy that can be made to fail.
struct NumberNode : ConcreteTreeNode {
  explicit NumberNode(int n) : number(n) {}
  int number;
};

int liveNodes = 0;
// A negative value never fails, 0 throws at the next copy, and a positive value is the number of
// copies that still succeed.
int copiesBeforeFailure = -1;
// Addresses of freed nodes, used for comparing and not for access.
std::set<const ConcreteTreeNode*> deleted;

ConcreteTreeNode* NewNumberNode(int number) {
  ++liveNodes;
  return new NumberNode(number);
}

ConcreteTreeNode* CopyNumberNode(const ConcreteTreeNode* node) {
  // Throws before anything is allocated, so a failed copy does not change the live count.
  if (copiesBeforeFailure == 0) throw std::bad_alloc();
  if (copiesBeforeFailure > 0) --copiesBeforeFailure;
  return NewNumberNode(static_cast<const NumberNode*>(node)->number);
}

// Children must be gone before their parent.
void DeleteNumberNode(ConcreteTreeNode* node) {
  // Looks at the address of the child without following it, since the child should already be
  // freed.
  EXPECT_TRUE(!node->Child(leftSide) || deleted.count(node->Child(leftSide)));
  EXPECT_TRUE(!node->Child(rightSide) || deleted.count(node->Child(rightSide)));
  deleted.insert(node);
  --liveNodes;
  delete static_cast<NumberNode*>(node);
}

int Number(const ConcreteTreeNode* node) { return static_cast<const NumberNode*>(node)->number; }

std::vector<int> Numbers(const ConcreteTree& tree) {
  std::vector<int> numbers;
  for (const ConcreteTreeNode* node = tree.firstNode(); node; node = node->nextNode())
    numbers.push_back(Number(node));
  return numbers;
}

void ExpectSameShape(const ConcreteTreeNode* a, const ConcreteTreeNode* b) {
  // If one of the two is null and the other is not, this ends the call before either is
  // dereferenced.
  ASSERT_EQ(!a, !b);
  if (!a) return;
  // A copy must have its own nodes; sharing one would free it twice.
  EXPECT_NE(a, b);
  EXPECT_EQ(Number(a), Number(b));
  EXPECT_EQ(a->getRed(), b->getRed());
  EXPECT_EQ(a->getSide(), b->getSide());
  ExpectSameShape(a->Child(leftSide), b->Child(leftSide));
  ExpectSameShape(a->Child(rightSide), b->Child(rightSide));
}

class ConcreteTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    liveNodes = 0;
    copiesBeforeFailure = -1;
    deleted.clear();
  }
  // Runs when the trees local to the test body are already destroyed, so a node still alive here
  // has leaked.
  void TearDown() override { EXPECT_EQ(liveNodes, 0); }

  static void Fill(ConcreteTree& tree, int count) {
    // lastNode() is null for the empty tree, which makes the first add neighbourless. The others
    // append, so the in-order sequence is 0 to count - 1.
    for (int i = 0; i < count; ++i) tree.addNode(NewNumberNode(i), tree.lastNode(), rightSide);
  }
};

TEST_F(ConcreteTreeTest, EmptyTreeHasNoFirstOrLastNode) {
  ConcreteTree tree(CopyNumberNode, DeleteNumberNode);
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(tree.firstNode(), nullptr);
  EXPECT_EQ(tree.lastNode(), nullptr);
  EXPECT_TRUE(tree.validate());
}

TEST_F(ConcreteTreeTest, CopyHasTheSameShapeAndColoursAndIsIndependent) {
  ConcreteTree source(CopyNumberNode, DeleteNumberNode);
  Fill(source, 50);
  ConcreteTree copy(source);
  EXPECT_EQ(copy.nTreeNodes(), 50u);
  ExpectSameShape(source.rootNode(), copy.rootNode());
  EXPECT_TRUE(copy.validate());
  copy.clear();
  EXPECT_TRUE(copy.empty());
  // The copy's 50 nodes are gone and the source's 50 remain.
  EXPECT_EQ(liveNodes, 50);
  EXPECT_TRUE(source.validate());
  EXPECT_EQ(Numbers(source).size(), 50u);
}

TEST_F(ConcreteTreeTest, AssignmentReplacesTheNodesAndSelfAssignmentDoesNothing) {
  ConcreteTree source(CopyNumberNode, DeleteNumberNode);
  ConcreteTree target(CopyNumberNode, DeleteNumberNode);
  Fill(source, 5);
  Fill(target, 9);
  target = source;
  // The nine old nodes of target are freed, leaving five in the source and five copies.
  EXPECT_EQ(liveNodes, 10);
  EXPECT_EQ(Numbers(target), (std::vector<int>{0, 1, 2, 3, 4}));
  ExpectSameShape(source.rootNode(), target.rootNode());
  ConcreteTreeNode* root = target.rootNode();
  ConcreteTree& alias = target;
  target = alias;
  // An unchanged root shows that self-assignment did not copy the nodes and free the old ones.
  EXPECT_EQ(target.rootNode(), root);
  EXPECT_EQ(liveNodes, 10);
}

TEST_F(ConcreteTreeTest, FailedCopyLeavesNothingAllocatedAndTheTargetIntact) {
  ConcreteTree source(CopyNumberNode, DeleteNumberNode);
  ConcreteTree target(CopyNumberNode, DeleteNumberNode);
  Fill(source, 20);
  Fill(target, 3);
  // Twelve of the twenty copies succeed and the thirteenth throws. The live count must return to
  // 20 + 3, and target keeps its old nodes, so the copying has to be finished before anything of
  // target is given up.
  copiesBeforeFailure = 12;
  EXPECT_THROW(target = source, std::bad_alloc);
  EXPECT_EQ(liveNodes, 23);
  EXPECT_EQ(Numbers(target), (std::vector<int>{0, 1, 2}));
  // The counter has run down to 0 and must be set again. This time no tree comes into being that
  // could free the seven copies later, so the failing construction has to do it.
  copiesBeforeFailure = 7;
  EXPECT_THROW(ConcreteTree copy(source), std::bad_alloc);
  EXPECT_EQ(liveNodes, 23);
}

TEST_F(ConcreteTreeTest, RemoveNodeFreesItAndKeepsTheOrder) {
  ConcreteTree tree(CopyNumberNode, DeleteNumberNode);
  Fill(tree, 10);
  ConcreteTreeNode* third = tree.firstNode()->nextNode()->nextNode();
  tree.removeNode(third);
  // The pointer is dangling by now and serves just as a key.
  EXPECT_EQ(deleted.count(third), 1u);
  EXPECT_EQ(Numbers(tree), (std::vector<int>{0, 1, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_TRUE(tree.validate());
  EXPECT_EQ(liveNodes, 9);
}

TEST_F(ConcreteTreeTest, DestructionDeletesEveryNodeChildrenFirst) {
  {
    ConcreteTree tree(CopyNumberNode, DeleteNumberNode);
    Fill(tree, 100);
  }
  EXPECT_EQ(deleted.size(), 100u);
}

TEST_F(ConcreteTreeTest, NodeWalksStopAtTheEnds) {
  ConcreteTree tree(CopyNumberNode, DeleteNumberNode);
  Fill(tree, 7);
  EXPECT_EQ(tree.lastNode()->nextNode(), nullptr);
  EXPECT_EQ(tree.firstNode()->previousNode(), nullptr);
  const ConcreteTreeNode* last = tree.lastNode();
  EXPECT_EQ(Number(last->previousNode()), 5);
}

// The way a keyed table uses the tree: descend by comparing keys and hang a
// new node on the empty slot reached; an existing key keeps its node.
struct NamedNode : ConcreteTreeNode {
  std::string key;
  int value = 0;
};

ConcreteTreeNode* CopyNamedNode(const ConcreteTreeNode* node) {
  return new NamedNode(*static_cast<const NamedNode*>(node));
}

void DeleteNamedNode(ConcreteTreeNode* node) { delete static_cast<NamedNode*>(node); }

class NameTable {
 public:
  // The node of the key, or the place where it would hang.
  NamedNode* find(const std::string& key, ConcreteTreeNode*& parent, TreeSide& side) const {
    parent = nullptr;
    side = leftSide;
    for (ConcreteTreeNode* node = tree.rootNode(); node; node = node->Child(side)) {
      int order = std::strcmp(key.c_str(), static_cast<NamedNode*>(node)->key.c_str());
      if (order == 0) return static_cast<NamedNode*>(node);
      parent = node;
      // Also read by the loop header to choose the child to go to.
      side = order < 0 ? leftSide : rightSide;
    }
    return nullptr;
  }
  bool add(const std::string& key, int value) {
    ConcreteTreeNode* parent;
    TreeSide side;
    // A key already present keeps its node and its old value.
    if (find(key, parent, side)) return false;
    auto* node = new NamedNode;
    node->key = key;
    node->value = value;
    // The tree takes over the node and frees it through DeleteNamedNode. As the link on that side
    // is empty, the node hangs directly under parent before any rebalancing.
    tree.addNode(node, parent, side);
    return true;
  }
  bool remove(const std::string& key) {
    ConcreteTreeNode* parent;
    TreeSide side;
    NamedNode* node = find(key, parent, side);
    if (node) tree.removeNode(node);
    // The node is already freed here; the pointer is just turned into a bool that says whether the
    // key was found.
    return node;
  }
  std::vector<std::string> keys() const {
    std::vector<std::string> keys;
    for (const ConcreteTreeNode* node = tree.firstNode(); node; node = node->nextNode())
      keys.push_back(static_cast<const NamedNode*>(node)->key);
    return keys;
  }
  ConcreteTree tree{CopyNamedNode, DeleteNamedNode};
};

TEST(ConcreteTreeKeyedUseTest, KeyedInsertionIteratesInAscendingOrder) {
  std::mt19937 random(5);
  NameTable table;
  std::set<std::string> model;
  for (int step = 0; step < 2000; ++step) {
    // GCC 12 at -O3 takes a literal + string here for an overlapping copy
    // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    std::string key = "k" + std::to_string(random() % 300);
#pragma GCC diagnostic pop
    // Two draws in three add. With 300 possible keys over 2000 steps, adding a present key and
    // removing a missing one both come up often.
    if (random() % 3) {
      // Both sides say whether the key was new, so table and model must agree on duplicates too.
      ASSERT_EQ(table.add(key, step), model.insert(key).second);
    } else {
      ASSERT_EQ(table.remove(key), model.erase(key) == 1);
    }
    ASSERT_TRUE(table.tree.validate());
    // strcmp and std::string order these keys alike, character by character, so "k10" comes before
    // "k2" in both.
    ASSERT_EQ(table.keys(), std::vector<std::string>(model.begin(), model.end()));
  }
}

}  // namespace
