/*
 * Exercises the supply of locator pages: runs of free pages are kept in a tree inside the pages
 * themselves, and acquiring, releasing, growing, shrinking and rebuilding must keep that tree in
 * step with the page directory. A test usually takes a block of used pages, releases some to lay
 * out runs of known lengths, then compares the tree's runs, the directory's entries and the raw
 * words. The heap's consistency check closes each test, so damage made on purpose is undone first.
 */
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

class LocatorPageSupplyTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
  void TearDown() override {
    // Pages a test acquires directly, without setting them up as TakePages does, are released
    // before the test ends, so this check finds them back in the tree. On failure the first logged
    // line is printed, which SetUp's clearing ties to this test.
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  // Pages [first, first + count) taken from the supply, each for no cluster
  // and linked to none, so that runs can be laid out between them.
  int32_t TakePages(uint32_t count) {
    int32_t first = world.directory.AcquireConsecutivePages(count);
    // Each page is set up as a range of its own, so a test can later release any part of the
    // block.
    for (uint32_t k = 0; k < count; ++k)
      world.directory.SetUpLocatorPageRange(first + int32_t(k), 1, nilObject, Locator::kFree,
                                            Locator::kGenerationNone, nullPageIndex, nullPageIndex);
    return first;
  }
  // The runs of the tree in order: {first page index, page count}.
  std::vector<std::pair<int32_t, uint32_t>> Runs() const {
    std::vector<std::pair<int32_t, uint32_t>> runs;
    LocatorPageSupply supply = world.directory;
    // An empty tree has no root, so the walk starts at a null page and the result is empty.
    for (LocatorPage node = supply.rootNode() ? supply.extremeNode(supply.rootNode(), leftSide) : LocatorPage(); node;
         node = supply.nextNode(node))
      runs.emplace_back(world.PageOf(Locator(node.GetAddress())), node.NumPages());
    return runs;
  }
  // The length is in bytes, so tests compare it with a page count times PageDirectoryEntry::size.
  uint32_t DirectoryLength() const {
    return MovableBlock::FromData(world.directory.DirectoryBase()).LogicalLength();
  }

  LocatorWorld world;
};

TEST_F(LocatorPageSupplyTest, AcquiringTakesTheSmallestRunThatFits) {
  // Offsets 0-1, 3-7 and 9-11 become free; 2, 8, 12 and 13 stay used and keep the runs from
  // joining.
  int32_t base = TakePages(14);
  // Runs of 2, 5 and 3 pages at increasing addresses, a used page after each.
  world.directory.ReleaseConsecutivePages(base, 2);
  world.directory.ReleaseConsecutivePages(base + 3, 5);
  world.directory.ReleaseConsecutivePages(base + 9, 3);
  // The tree orders by length before address: the 3 pages at base + 9 come before the 5 at base +
  // 3.
  ASSERT_EQ(Runs(), (std::vector<std::pair<int32_t, uint32_t>>{{base, 2}, {base + 9, 3}, {base + 3, 5}}));
  // A search by address alone would stop at base + 3, whose 5 pages also fit.
  EXPECT_EQ(world.directory.AcquireConsecutivePages(3), base + 9);
  EXPECT_EQ(Runs(), (std::vector<std::pair<int32_t, uint32_t>>{{base, 2}, {base + 3, 5}}));
  world.directory.ReleaseConsecutivePages(base + 9, 3);
}

TEST_F(LocatorPageSupplyTest, AmongEqualRunsTheLowestIsTakenAndItsTopStaysFree) {
  int32_t base = TakePages(12);
  // The higher run is released first, so taking the lower one cannot be a result of release order.
  world.directory.ReleaseConsecutivePages(base + 6, 5);
  world.directory.ReleaseConsecutivePages(base, 5);
  EXPECT_EQ(world.directory.AcquireConsecutivePages(3), base);
  EXPECT_EQ(Runs(), (std::vector<std::pair<int32_t, uint32_t>>{{base + 3, 2}, {base + 6, 5}}));
  // The remaining run's length is at both of its ends.
  EXPECT_EQ(world.Page(base + 3).NumPages(), 2u);
  // In a run of 2 this is the last page; the acquisition cut the run from 5 to 2, so the length
  // here had to be rewritten too.
  EXPECT_EQ(world.Page(base + 4).NumPages(), 2u);
  world.directory.ReleaseConsecutivePages(base, 3);
}

TEST_F(LocatorPageSupplyTest, ReleasingAPageBetweenTwoRunsLeavesOneRun) {
  int32_t base = TakePages(6);
  world.directory.ReleaseConsecutivePages(base, 2);
  world.directory.ReleaseConsecutivePages(base + 3, 2);
  ASSERT_EQ(world.directory.nTreeNodes(), 2u);
  // The page touches a run on both sides: 2 + 1 + 2 gives 5 pages, and one of the two nodes must
  // leave the tree.
  world.directory.ReleaseConsecutivePages(base + 2, 1);
  EXPECT_EQ(Runs(), (std::vector<std::pair<int32_t, uint32_t>>{{base, 5}}));
  EXPECT_EQ(world.directory.nTreeNodes(), 1u);
  // The count is stored times 8, here 40, which leaves the word's low three bits clear.
  EXPECT_EQ(Board::Load32(world.Page(base).GetAddress() + 36), 5u * 8);
  EXPECT_EQ(Board::Load32(world.Page(base + 4).GetAddress() + 36), 5u * 8);
  for (int32_t index = base; index < base + 5; ++index) EXPECT_TRUE(world.Entry(index).InFreeTree());
}

TEST_F(LocatorPageSupplyTest, NodeWordsReadAsTheDataOfFreeLocators) {
  int32_t base = TakePages(20);
  // The lengths are 1, 2, 3, 1, 2 at every fourth page; the longest is 3, so a used page always
  // separates two runs.
  for (int32_t run = 0; run < 5; ++run) world.directory.ReleaseConsecutivePages(base + 4 * run, 1 + uint32_t(run % 3));
  ASSERT_EQ(world.directory.nTreeNodes(), 5u);
  for (auto [first, count] : Runs()) {
    LocatorPage page = world.Page(first);
    // These are the second words of the page's first five 8-byte slots, where a locator has its
    // data.
    for (uint32_t offset : {4u, 12u, 20u, 28u, 36u})
      EXPECT_EQ(Board::Load32(page.GetAddress() + offset) & 7, 0u) << first << " +" << offset;
    // The node's page still reads as a page of free locators.
    for (uint32_t slot = 0; slot < 5; ++slot) EXPECT_TRUE(LocatorPage::IsFreeLocator(page.LocatorAt(slot)));
  }
  EXPECT_TRUE(world.directory.validate());
}

TEST_F(LocatorPageSupplyTest, TheCheckerFindsATreeOutOfStepWithTheDirectory) {
  int32_t base = TakePages(4);
  world.directory.ReleaseConsecutivePages(base, 2);
  LocatorPage node = world.Page(base);
  // The node now claims 3 pages while the directory has 2 free, and 2 - 3 is the -1 in the
  // message.
  node.SetNumPages(3);
  // Outside a simulator build the checker is expected to return 0 and log nothing, even for a
  // damaged tree.
  EXPECT_EQ(world.directory.CheckConsistency() != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("locator page: -1 mysteriously unaccounted locator pages"), kSimulatorBuild);
  node.SetNumPages(2);
  ClearDebugLog();
  node.setRed(true);  // a red root
  EXPECT_EQ(world.directory.CheckConsistency() != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("Bad free locator page tree"), kSimulatorBuild);
  node.setRed(false);
  ClearDebugLog();
  world.directory.ReleaseConsecutivePages(base + 2, 2);
}

TEST_F(LocatorPageSupplyTest, ReturningFreePagesShrinksByTheWholeTrailingRun) {
  int32_t base = TakePages(4);
  uint32_t pages = world.directory.NumLocatorPages();
  // The shrinking works from the array's end, so the four pages must be its last ones.
  ASSERT_EQ(uint32_t(base + 4), pages);
  uint32_t arrayLength = world.heap.LocatorArrayLength();
  uint32_t buffer = world.heap.EmergencyBufferLength();
  world.directory.ReleaseConsecutivePages(base + 1, 2);
  // This joins the run released just before, making 3 free pages up to the end; base stays used
  // and stops the shrinking there.
  world.directory.ReleaseConsecutivePages(base + 3, 1);
  world.directory.ReturnFreePagesToEmergencyBuffer();
  EXPECT_EQ(world.directory.NumLocatorPages(), pages - 3);
  EXPECT_EQ(DirectoryLength(), (pages - 3) * PageDirectoryEntry::size);
  EXPECT_EQ(world.heap.LocatorArrayLength(), arrayLength - 3 * kLocatorPageSize);
  // The bytes the locator array gives up are exactly those the emergency buffer gains.
  EXPECT_EQ(world.heap.EmergencyBufferLength(), buffer + 3 * kLocatorPageSize);
  EXPECT_EQ(world.directory.nTreeNodes(), 0u);
  // Nothing free at the end: nothing to return.
  world.directory.ReturnFreePagesToEmergencyBuffer();
  EXPECT_EQ(world.directory.NumLocatorPages(), pages - 3);
  world.directory.ReleaseConsecutivePages(base, 1);
}

TEST_F(LocatorPageSupplyTest, WithoutAFittingRunTheArrayGrowsAtItsEnd) {
  int32_t base = TakePages(3);
  // One free page in the middle cannot serve a request for 2, and it must stay in the tree
  // untouched.
  world.directory.ReleaseConsecutivePages(base + 1, 1);
  uint32_t pages = world.directory.NumLocatorPages();
  int32_t grown = world.directory.AcquireConsecutivePages(2);
  EXPECT_EQ(grown, int32_t(pages));
  EXPECT_EQ(world.directory.NumLocatorPages(), pages + 2);
  EXPECT_EQ(DirectoryLength(), (pages + 2) * PageDirectoryEntry::size);
  // The emergency buffer begins right where the grown array ends.
  EXPECT_EQ(world.Page(grown).GetAddress() + 2 * kLocatorPageSize, world.heap.EmergencyBuffer());
  // The new pages are the caller's: not in the tree.
  EXPECT_EQ(Runs(), (std::vector<std::pair<int32_t, uint32_t>>{{base + 1, 1}}));
  world.directory.ReleaseConsecutivePages(grown, 2);
}

TEST_F(LocatorPageSupplyTest, GrowingPassesItsResetPoint) {
  ResetPoint& point = AllocatingLocatorPagesResetPoint();
  EXPECT_EQ(FindResetPoint("allocating locator pages"), &point);
  point.Arm();
  int32_t grown = world.directory.AcquireConsecutivePages(1);
  EXPECT_EQ(Board::WarmResetPosted(), kSimulatorBuild && TAVEL_BOARD_HARNESS);
  const char* name = Board::TakePostedWarmReset();
  // Without a posted reset the name is null, which is accepted here because the line above decides
  // whether one was due.
  EXPECT_STREQ(name == nullptr ? "allocating locator pages" : name, "allocating locator pages");
  // The point is reached by reference and outlives this test, so its count is put back to 0.
  point.SetCount(0);
  world.directory.ReleaseConsecutivePages(grown, 1);
}

TEST_F(LocatorPageSupplyTest, WithTheBufferLentNothingChanges) {
  uint32_t pages = world.directory.NumLocatorPages();
  uint32_t length = DirectoryLength();
  world.heap.SetEmergencyBufferInUse(true);
  DebuggerOutputCapture capture;
  // Growing needs the emergency buffer, so while it is in use the request fails before either
  // length changes.
  EXPECT_EQ(world.directory.AcquireConsecutivePages(1), nullPageIndex);
  world.heap.SetEmergencyBufferInUse(false);
  EXPECT_EQ(world.directory.NumLocatorPages(), pages);
  EXPECT_EQ(DirectoryLength(), length);
  // The buffer is available again here, so the refusal comes from the count of zero.
  EXPECT_EQ(world.directory.AcquireConsecutivePages(0), nullPageIndex);
  ClearDebugLog();
}

TEST_F(LocatorPageSupplyTest, ARebuildReclaimsThePagesOfDeadClustersOnlyWhenAsked) {
  RAMReference live = world.NewCluster();
  RAMReference dead = world.NewCluster();
  world.directory.AddClusterPages(dead, 2, Locator::kFree, Locator::kGenerationNone);
  world.directory.AddClusterPages(live, 1, Locator::kFree, Locator::kGenerationNone);
  std::vector<int32_t> deadPages = world.Chain(dead);
  // One page came with the cluster and two were added.
  ASSERT_EQ(deadPages.size(), 3u);
  // The cluster's block and own locator go; its pages are still its.
  world.heap.DestroyRelocatableBlock(dead);

  // With true the pages keep naming the dead cluster; the same call with false below puts them in
  // the tree.
  world.directory.RebuildFreePageTree(true);
  for (int32_t index : deadPages) EXPECT_EQ(world.Entry(index).Cluster(), dead);
  EXPECT_EQ(world.directory.nTreeNodes(), 0u);

  world.directory.RebuildFreePageTree(false);
  for (int32_t index : deadPages) EXPECT_TRUE(world.Entry(index).InFreeTree()) << index;
  uint32_t freed = 0;
  // The sum is over all runs, since the dead cluster's pages need not lie side by side.
  for (auto run : Runs()) freed += run.second;
  EXPECT_EQ(freed, 3u);
  EXPECT_EQ(world.Chain(live).size(), 2u);
  EXPECT_TRUE(world.directory.validate());
}

namespace {

bool CountPage(LocatorPage, int32_t index, void* raw) {
  static_cast<std::vector<int32_t>*>(raw)->push_back(index);
  return true;
}

}  // namespace

TEST_F(LocatorPageSupplyTest, TheOneFunctionWalkSkipsFreePages) {
  int32_t base = TakePages(3);
  world.directory.ReleaseConsecutivePages(base + 1, 1);
  RAMReference cluster = world.NewCluster();  // takes the free page
  world.directory.ReleaseConsecutivePages(base, 1);
  std::vector<int32_t> used;
  EXPECT_TRUE(world.directory.EachPageInHeap(&CountPage, &used));
  // Page base + 2 is still taken but for no cluster, so the walk must pass over it as well as over
  // free pages.
  for (int32_t index : used) EXPECT_FALSE(world.Entry(index).Cluster().IsNil());
  EXPECT_EQ(std::count(used.begin(), used.end(), base), 0);
  EXPECT_EQ(std::count(used.begin(), used.end(), world.Chain(cluster)[0]), 1);
  world.directory.ReleaseConsecutivePages(base + 2, 1);
}

}  // namespace
