#include "ObjectWorldFixture/HeapWorkload.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ObjectWorldFixture/TestHeap.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

// Thousands of steps over a heap small enough to run out of room often, so
// that compaction, ejection and every way of resizing are taken; the
// checker stays silent at level 3 and every byte stays where it belongs.
TEST(HeapWorkloadTest, ARandomWorkloadKeepsTheHeapConsistentAtLevelThree) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    TestHeap test({.size = 0x8000u + 0x8000u * seed, .emergencyBuffer = 2048u * (seed - 1)});
    HeapWorkload workload(test, seed);
    ASSERT_TRUE(workload.Run(3000)) << workload.Failure();
    EXPECT_FALSE(DebugLogContains("consistency check - free space out of sync"));
    const HeapWorkload::Counts& counts = workload.GetCounts();
    EXPECT_GT(counts.allocated, 500u);
    EXPECT_GT(counts.allocationsRefused, 0u);  // the heap did run full
    EXPECT_GT(counts.resized, 300u);
    EXPECT_GT(counts.nonrelocatable, 100u);
    EXPECT_GT(counts.nonrelocatableFreed, 50u);
  }
}

// The same with objects and bare locators on the locator pages of several
// clusters: pages are added, crowded, emptied, deleted and returned to the
// emergency buffer among all the rest, and every chain stays whole.
TEST(HeapWorkloadTest, LocatorPagesOfSeveralClustersStayConsistent) {
  for (uint32_t seed : {4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    TestHeap test({.size = 0x20000u + 0x8000u * seed, .emergencyBuffer = 4096u * (seed - 3)});
    HeapWorkload workload(test, seed, 3, 2 + seed % 3);
    ASSERT_TRUE(workload.Run(4000)) << workload.Failure();
    const HeapWorkload::Counts& counts = workload.GetCounts();
    EXPECT_GT(counts.pagedAllocated, 300u);
    EXPECT_GT(counts.locatorsReleased, 3000u);
    EXPECT_GT(counts.pagesDeleted, 20u);
    EXPECT_GT(counts.pagesReturned, 5u);
    LocatorPageDirectory directory = DirectoryOf(test.heap);
    for (RAMReference cluster : workload.Clusters()) {
      BlockClusterFields fields(cluster);
      int32_t prev = nullPageIndex;
      int32_t index = fields.FirstPageIndex();
      for (; index != nullPageIndex; index = directory.PageDirectoryEntryFromIndex(index).NextClusterPageIndex()) {
        PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(index);
        ASSERT_EQ(entry.Cluster(), cluster);
        ASSERT_EQ(entry.PrevClusterPageIndex(), prev);
        prev = index;
      }
      EXPECT_EQ(prev, fields.LastPageIndex());
    }
  }
}

// The checker can fail: the same workload, then one damaged word.
class BrokenHeapTest : public ::testing::Test {
 protected:
  BrokenHeapTest() : workload(test, 7) {
    EXPECT_TRUE(workload.Run(400)) << workload.Failure();
    ClearDebugLog();
  }
  // The first block of the kind inside the subheaps, after a movable one.
  template <class Pick>
  Address Find(Pick pick) {
    for (Address block = test.heap.FirstBlock(); block < test.heap.HeapEnd(); block += BlockLength(BlockHeader(block))) {
      Subheap subheap(block);
      if (subheap.Kind() != kSubheapBlockKind || subheap.IsSliver()) continue;
      for (Address inner = subheap.FirstBlock(); inner <= subheap.LastBlockStart();
           inner += Subheap::BlockLength(BlockHeader(inner)))
        if (pick(inner)) return inner;
    }
    return kNilAddress;
  }

  TestHeap test{{.size = 0x18000, .emergencyBuffer = 4096}};
  HeapWorkload workload;
};

TEST_F(BrokenHeapTest, AWrongPreviousFreeIsReported) {
  Address block = Find([](Address at) { return Subheap::IsRelocatable(BlockHeader(at)); });
  ASSERT_FALSE(block.IsNil());
  CommonHeader header = MovableBlock(block).Header();
  header.SetPreviousFree(!header.PreviousFree());
  EXPECT_EQ(test.heap.CheckConsistency(3) != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("consistency check failure: PreviousFree bit set wrong in relocatable block"),
            kSimulatorBuild);
}

TEST_F(BrokenHeapTest, AWrongTailBackPointerIsReported) {
  Address block = Find([](Address at) { return BlockHeader(at).Kind() == kFreeBlockKind; });
  ASSERT_FALSE(block.IsNil());
  Address tail = block + Subheap::BlockLength(BlockHeader(block)) - 4;
  Board::Store32(tail, Board::Load32(tail) + 8);
  EXPECT_EQ(test.heap.CheckConsistency(1) != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("tail backpointer at"), kSimulatorBuild);
}

TEST_F(BrokenHeapTest, FreeSpaceOutOfStepIsReportedFromLevelTwo) {
  test.heap.SetFreeSpace(test.heap.FreeSpace() + 8);
  EXPECT_EQ(test.heap.CheckConsistency(1), 0u);
  EXPECT_EQ(test.heap.CheckConsistency(2) != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("consistency check - free space out of sync, should be"), kSimulatorBuild);
}

TEST_F(BrokenHeapTest, AFreeBlockMissingFromTheLookupTableIsReportedAtLevelThree) {
  Address block = Find([](Address at) {
    return BlockHeader(at).Kind() == kFreeBlockKind && Subheap::BlockLength(BlockHeader(at)) >= 16;
  });
  ASSERT_FALSE(block.IsNil());
  test.heap.LookupTable().DetachNode(FreeBlock(block));
  EXPECT_EQ(test.heap.CheckConsistency(2), 0u);
  EXPECT_EQ(test.heap.CheckConsistency(3) != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("free block lookup table contains"), kSimulatorBuild);
}

TEST_F(BrokenHeapTest, AWrongLastBlockFreeAndAvailableSpaceAreReported) {
  Subheap first(test.heap.FirstBlock());
  first.SetLastBlockFree(!first.LastBlockFree());
  first.SetAvailableSpace(first.AvailableSpace() + 8);
  EXPECT_EQ(test.heap.CheckConsistency(1) != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("last block free wrong"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("available spaces says"), kSimulatorBuild);
}

}  // namespace
