#include "Underpinnings/DataStructures/MultiTree.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "AssertionRecorder.h"

namespace {

// A value that counts its live instances, so that tests see when nodes are
// copied and freed.
struct Counted {
  explicit Counted(int n) : number(n) { ++live; }
  Counted(const Counted& other) : number(other.number) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
  int number;
  static inline int live = 0;
};

using Tree = MultiTree<Counted>;
using Node = Tree::Node;

std::vector<int> Numbers(const Tree& tree) {
  std::vector<int> numbers;
  for (const Node* node = tree.firstNode(); node; node = node->nextNode())
    numbers.push_back(node->value.number);
  return numbers;
}

void Append(Tree& tree, int number) {
  tree.makeExclusive(nullptr);
  tree.addNode(new Node(Counted(number)), tree.lastNode(), rightSide);
}

class MultiTreeTest : public ::testing::Test {
 protected:
  void SetUp() override { Counted::live = 0; }
  void TearDown() override { EXPECT_EQ(Counted::live, 0); }
};

TEST_F(MultiTreeTest, CopiesShareUntilOneChanges) {
  Tree source;
  for (int i = 0; i < 4; ++i) Append(source, i);
  Tree copy(source);
  EXPECT_TRUE(copy.isSharedWith(source));
  EXPECT_EQ(copy.firstNode(), source.firstNode());
  EXPECT_EQ(Counted::live, 4);

  Append(copy, 9);
  EXPECT_FALSE(copy.isSharedWith(source));
  EXPECT_TRUE(copy.isExclusive());
  EXPECT_TRUE(source.isExclusive());
  EXPECT_EQ(Numbers(source), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Numbers(copy), (std::vector<int>{0, 1, 2, 3, 9}));
  EXPECT_TRUE(copy.validate());
  EXPECT_TRUE(source.validate());
}

TEST_F(MultiTreeTest, ChangingTheOwnerLeavesTheCopyTheExistingNodes) {
  Tree source;
  for (int i = 0; i < 4; ++i) Append(source, i);
  Node* oldFirst = source.firstNode();
  Tree copy(source);
  Append(source, 7);
  EXPECT_EQ(copy.firstNode(), oldFirst);
  EXPECT_NE(source.firstNode(), oldFirst);
  EXPECT_EQ(Numbers(copy), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Numbers(source), (std::vector<int>{0, 1, 2, 3, 7}));
}

TEST_F(MultiTreeTest, AssigningASharingTreeChangesNothing) {
  Tree source;
  Append(source, 1);
  Tree copy(source);
  Node* first = copy.firstNode();
  copy = source;
  source = copy;
  EXPECT_EQ(copy.firstNode(), first);
  EXPECT_TRUE(copy.isSharedWith(source));
  EXPECT_EQ(Counted::live, 1);
}

TEST_F(MultiTreeTest, NodesLiveUntilTheLastUserGoes) {
  auto owner = std::make_unique<Tree>();
  for (int i = 0; i < 3; ++i) Append(*owner, i);
  Tree first(*owner);
  Tree second(*owner);
  owner.reset();
  EXPECT_EQ(Counted::live, 3);
  EXPECT_TRUE(first.isSharedWith(second));
  EXPECT_EQ(Numbers(first), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Numbers(second), (std::vector<int>{0, 1, 2}));
  first.clear();
  EXPECT_EQ(Counted::live, 3);
  EXPECT_EQ(Numbers(second), (std::vector<int>{0, 1, 2}));
  second.clear();
  EXPECT_EQ(Counted::live, 0);
}

TEST_F(MultiTreeTest, MakeExclusiveReturnsThePrivateCopyOfTheNode) {
  Tree tree;
  for (int i = 0; i < 5; ++i) Append(tree, i);
  Node* third = tree.firstNode()->nextNode()->nextNode();
  EXPECT_EQ(tree.makeExclusive(third), third);
  EXPECT_EQ(Counted::live, 5);

  Tree copy(tree);
  Node* copied = copy.makeExclusive(third);
  EXPECT_NE(copied, third);
  EXPECT_EQ(copied, copy.firstNode()->nextNode()->nextNode());
  EXPECT_EQ(Counted::live, 10);

  Tree another(tree);
  EXPECT_EQ(another.makeExclusive(nullptr), nullptr);
  EXPECT_TRUE(another.isExclusive());
  EXPECT_EQ(Counted::live, 15);
}

TEST_F(MultiTreeTest, ChangesToASharedTreeAreRefused) {
  AssertionRecorder recorder;
  Tree tree;
  Append(tree, 1);
  Tree copy(tree);
  Node* loose = new Node(Counted(2));
  copy.addNode(loose, nullptr, rightSide);
  copy.removeNode(copy.firstNode());
  EXPECT_EQ(AssertionRecorder::texts(), (std::vector<std::string>{"isExclusive()", "isExclusive()"}));
  EXPECT_EQ(Numbers(tree), (std::vector<int>{1}));
  Tree::defaultDeleteTreeNode(loose);
}

// Several trees assigned to each other and changed at random, against
// plain sequences: no change through one tree may show in another.
TEST_F(MultiTreeTest, RandomSharingKeepsEveryTreeItsOwnContents) {
  std::mt19937 random(11);
  std::array<Tree, 5> trees;
  std::array<std::vector<int>, 5> models;
  for (int step = 0; step < 2000; ++step) {
    size_t i = random() % trees.size();
    size_t j = random() % trees.size();
    switch (random() % 5) {
      case 0:
        trees[i] = trees[j];
        models[i] = models[j];
        break;
      case 1:
        trees[i].clear();
        models[i].clear();
        break;
      case 2:
        if (!models[i].empty()) {
          trees[i].removeNode(trees[i].makeExclusive(trees[i].firstNode()));
          models[i].erase(models[i].begin());
        }
        break;
      default:
        Append(trees[i], step);
        models[i].push_back(step);
    }
    for (size_t k = 0; k < trees.size(); ++k) {
      ASSERT_EQ(Numbers(trees[k]), models[k]) << "step " << step << " tree " << k;
      ASSERT_EQ(trees[k].nTreeNodes(), models[k].size());
      ASSERT_TRUE(trees[k].validate());
    }
  }
}

}  // namespace
