#include "Underpinnings/MemoryManager/SubheapTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::Load32;

// A heap's blocks area: subheaps of various lengths with 0x100-byte
// nonrelocatable gaps between them, filed in a shuffled order.
class SubheapTreeTest : public ::testing::Test {
 protected:
  void FileSubheaps(uint32_t count) {
    Address at = HeapIndexMemory::kBlocks;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t length = kSubheapOverhead + 0x40 * (i % 7);
      ordered.push_back(HeapIndexMemory::MakeSubheap(at, length));
      at += length + 0x100;
    }
    std::vector<Subheap> shuffled = ordered;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
    for (Subheap subheap : shuffled) tree.insertNode(subheap);
  }

  HeapIndexMemory memory;
  SubheapTree& tree = memory.subheaps;
  std::vector<Subheap> ordered;
};

TEST_F(SubheapTreeTest, FiledSubheapsAreInAddressOrderAndBalanced) {
  FileSubheaps(50);
  EXPECT_TRUE(tree.validate());
  EXPECT_EQ(Load32(HeapIndexMemory::kSubheapTreeRecord + 4), 50u);
  EXPECT_EQ(Load32(HeapIndexMemory::kSubheapTreeRecord), tree.rootNode().GetAddress().Value());
  Subheap node = SubheapTree::extremeNode(tree.rootNode(), leftSide);
  for (Subheap expected : ordered) {
    EXPECT_EQ(node, expected);
    node = SubheapTree::nextNode(node);
  }
  EXPECT_TRUE(node.IsNil());
}

TEST_F(SubheapTreeTest, ContainingSubheapCoversFirstToLastByteAndNothingBetween) {
  FileSubheaps(20);
  for (Subheap subheap : ordered) {
    SCOPED_TRACE(subheap.GetAddress().Value());
    EXPECT_EQ(tree.ContainingSubheap(subheap.GetAddress()), subheap);
    EXPECT_EQ(tree.ContainingSubheap(subheap.GetAddress() + 40), subheap);
    EXPECT_EQ(tree.ContainingSubheap(subheap.End() - 1), subheap);
    EXPECT_TRUE(tree.ContainingSubheap(subheap.End()).IsNil());  // the nonrelocatable gap
    EXPECT_TRUE(tree.ContainingSubheap(subheap.End() + 0xFF).IsNil());
  }
  EXPECT_TRUE(tree.ContainingSubheap(HeapIndexMemory::kBlocks - 1).IsNil());
  EXPECT_TRUE(SubheapTree(Board::kMainRAM.base + 0x300).ContainingSubheap(HeapIndexMemory::kBlocks).IsNil());
}

TEST_F(SubheapTreeTest, ASubheapAlreadyFiledIsFoundOnTheWayToItsOwnSlot) {
  FileSubheaps(10);
  for (Subheap subheap : ordered) {
    InsertionPosition<Subheap> at = tree.findInsertionPosition(subheap);
    EXPECT_EQ(at.parent, subheap.NodeParent());
    if (!at.parent.IsNil()) {
      EXPECT_EQ(at.side, subheap.getSide());
    }
  }
  // A new subheap between two filed ones goes into an empty slot.
  Subheap between = HeapIndexMemory::MakeSubheap(ordered[3].End() + 0x80, 48);
  InsertionPosition<Subheap> at = tree.findInsertionPosition(between);
  EXPECT_TRUE(at.parent.Child(at.side).IsNil());
  tree.attachNode(between, at.parent, at.side);
  EXPECT_EQ(SubheapTree::nextNode(ordered[3]), between);
  EXPECT_EQ(SubheapTree::nextNode(between), ordered[4]);
  EXPECT_TRUE(tree.validate());
}

TEST_F(SubheapTreeTest, DetachedSubheapsAreNoLongerFound) {
  FileSubheaps(12);
  for (size_t i = 0; i < ordered.size(); i += 2) tree.detachNode(ordered[i]);
  EXPECT_TRUE(tree.validate());
  EXPECT_EQ(tree.nTreeNodes(), 6u);
  for (size_t i = 0; i < ordered.size(); ++i) {
    Subheap found = tree.ContainingSubheap(ordered[i].GetAddress() + 8);
    EXPECT_EQ(found.IsNil(), i % 2 == 0) << i;
  }
}

// The heap moves a subheap's record by copying it and splicing the copy in;
// the subheap's own flags travel with it and the tree stays whole.
TEST_F(SubheapTreeTest, SplicingAMovedRecordKeepsItsPlaceAndFlags) {
  FileSubheaps(9);
  Subheap old = ordered[4];
  old.SetLastBlockFree(true);
  uint32_t flags = old.Flags();
  // Its first 0x100 bytes given up: the record now starts there.
  Subheap moved = HeapIndexMemory::MakeSubheap(old.GetAddress() + 0x100, old.Length() - 0x100);
  tree.spliceNode(moved, old);
  EXPECT_EQ(moved.Flags(), flags);
  EXPECT_TRUE(moved.LastBlockFree());
  EXPECT_EQ(SubheapTree::nextNode(ordered[3]), moved);
  EXPECT_EQ(SubheapTree::nextNode(moved), ordered[5]);
  EXPECT_TRUE(tree.validate());
  EXPECT_EQ(tree.ContainingSubheap(moved.GetAddress() + 8), moved);
  // The record's own bits are kept by the tree's recolouring as well.
  for (size_t i = 0; i < ordered.size(); ++i)
    if (i != 4) tree.detachNode(ordered[i]);
  EXPECT_TRUE(moved.LastBlockFree());
  EXPECT_EQ(tree.rootNode(), moved);
}

}  // namespace
