#include "Underpinnings/MemoryManager/SubheapArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using Board::Load32;

class SubheapArrayTest : public ::testing::Test {
 protected:
  static constexpr Address kArray = Board::kMainRAM.base + 0x1000;

  SubheapArrayTest() { array.SetUp(); }

  // A subheap record of the length at the offset from the blocks' start.
  Subheap Make(uint32_t offset, uint32_t length) { return HeapIndexMemory::MakeSubheap(HeapIndexMemory::kBlocks + offset, length); }
  Subheap Filed(uint32_t offset, uint32_t length) {
    Subheap subheap = Make(offset, length);
    array.AddSubheap(subheap, length, -1);
    return subheap;
  }
  Address Propagated(uint32_t index) const { return array.Entry(index).PropagatedHighestAddress().GetAddress(); }

  HeapIndexMemory memory;
  SubheapArray array{kArray};
};

TEST_F(SubheapArrayTest, SetUpWritesTheFiftyMaximaAsStoredWords) {
  const std::vector<uint32_t> maxima = {
      48,    88,    128,   168,   208,   280,   352,   424,   496,   568,   640,   712,   784,
      920,   1056,  1192,  1328,  1464,  1600,  1736,  2000,  2264,  2528,  2792,  3056,  3320,
      3584,  4104,  4624,  5144,  5664,  6184,  6704,  7224,  8256,  9288,  10320, 11352, 12384,
      13416, 14448, 16504, 18560, 20616, 22672, 24728, 26784, 28840, 32944, 0xFFFFFFFF};
  ASSERT_EQ(maxima.size(), SubheapArray::kEntries);
  for (uint32_t i = 0; i < SubheapArray::kEntries; ++i) {
    // Entry i: maxSize, propagatedHighestAddress, list at 12 i.
    EXPECT_EQ(Load32(kArray + 12 * i), maxima[i]) << i;
    EXPECT_EQ(Load32(kArray + 12 * i + 4), 0u) << i;
    EXPECT_EQ(Load32(kArray + 12 * i + 8), 0u) << i;
    // Each maximum is the top of its own range.
    EXPECT_EQ(array.SizeRange(maxima[i]), int32_t(i));
    if (i > 0) {
      EXPECT_EQ(array.SizeRange(maxima[i - 1] + 1), int32_t(i));
    }
  }
}

TEST_F(SubheapArrayTest, SizeRangeOfTheBoundaries) {
  const struct {
    uint32_t length;
    int32_t range;
  } cases[] = {{15, -1}, {16, 0}, {48, 0}, {49, 1}, {32944, 48}, {32945, 49}, {0xFFFFFFFF, 49}};
  ClearDebugLog();
  for (const auto& c : cases) EXPECT_EQ(array.SizeRange(c.length), c.range) << c.length;
  // The linear search of the simulator build agrees.
  EXPECT_FALSE(DebugLogContains("linear and binary search produce different results"));
}

TEST_F(SubheapArrayTest, ListsRunFromTheHighestAddressAndLinkBothWays) {
  Subheap low = Filed(0x000, 1000), high = Filed(0x2000, 1000), middle = Filed(0x1000, 1000);
  SubheapArrayEntry entry = array.Entry(uint32_t(array.SizeRange(1000)));
  EXPECT_EQ(entry.List(), high);
  EXPECT_EQ(high.Next(), middle);
  EXPECT_EQ(middle.Next(), low);
  EXPECT_TRUE(low.Next().IsNil());
  EXPECT_EQ(low.Previous(), middle);
  EXPECT_TRUE(high.Previous().IsNil());
  // The subheap's own words hold the links: +4 previous, +8 next.
  EXPECT_EQ(Load32(middle.GetAddress() + 4), high.GetAddress().Value());
  EXPECT_EQ(Load32(middle.GetAddress() + 8), low.GetAddress().Value());
}

TEST_F(SubheapArrayTest, RemovingTheHighestSubheapRepropagatesDownToRangeZero) {
  Subheap big = Filed(0x4000, 5000);    // range 28
  Subheap small = Filed(0x1000, 200);   // range 4
  int32_t bigRange = array.SizeRange(5000);
  for (int32_t i = 0; i <= bigRange; ++i) EXPECT_EQ(Propagated(uint32_t(i)), big.GetAddress()) << i;
  array.RemoveSubheap(big, -1);
  for (int32_t i = 0; i <= bigRange; ++i)
    EXPECT_EQ(Propagated(uint32_t(i)), i <= 4 ? small.GetAddress() : kNilAddress) << i;
  EXPECT_TRUE(array.Entry(uint32_t(bigRange)).List().IsNil());
  FreeBlockCheckParams params;
  array.CheckConsistency(1, &params);
  EXPECT_EQ(params.failures, 0u);
}

TEST_F(SubheapArrayTest, AddingBelowARangesHeadChangesNoPropagatedPointer) {
  Filed(0x8000, 300);
  Filed(0x4000, 5000);
  std::vector<Address> before;
  for (uint32_t i = 0; i < SubheapArray::kEntries; ++i) before.push_back(Propagated(i));
  Filed(0x2000, 310);  // below the head of range 6
  for (uint32_t i = 0; i < SubheapArray::kEntries; ++i) EXPECT_EQ(Propagated(i), before[i]) << i;
}

TEST_F(SubheapArrayTest, LookupFallsThroughToTheNextRangesPropagatedSubheap) {
  Subheap lower = Filed(0x1000, 360);     // range 7
  Subheap shortOne = Filed(0x3000, 296);  // range 6, the highest
  // 290 + 48 = 338: range 6, whose highest subheap is long enough.
  EXPECT_EQ(array.Lookup(290), shortOne);
  // 300 + 48 = 348: range 6 again, but nothing there is 300 bytes long; the
  // next range's highest answers without a test of its own.
  EXPECT_EQ(array.Lookup(300), lower);
  array.RemoveSubheap(lower, -1);
  EXPECT_TRUE(array.Lookup(300).IsNil());
}

TEST_F(SubheapArrayTest, CompactionCandidateSkipsTheExcludedSubheapEvenWhenItIsTheOnlyFit) {
  Subheap roomy = Filed(0x1000, 4000);
  roomy.SetAvailableSpace(3000);
  Subheap tight = Filed(0x8000, 4000);
  tight.SetAvailableSpace(100);
  EXPECT_EQ(array.CompactionCandidate(1000), roomy);
  EXPECT_TRUE(array.CompactionCandidate(1000, roomy).IsNil());
  EXPECT_EQ(array.CompactionCandidate(50, roomy), tight);
}

TEST_F(SubheapArrayTest, ConsistencyCheckReportsABrokenLinkAndAWrongPropagation) {
  Subheap a = Filed(0x1000, 1000), b = Filed(0x2000, 1000);
  FreeBlockCheckParams params;
  ClearDebugLog();
  array.CheckConsistency(2, &params);
  EXPECT_EQ(params.failures, 0u);
  a.SetPrevious(Subheap());  // should be b
  array.Entry(2).SetPropagatedHighestAddress(a);
  array.CheckConsistency(2, &params);
  EXPECT_EQ(params.failures != 0, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("bad previous link"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("consistency check: subheap array, bad propagated maximum at index 2"), kSimulatorBuild);
  (void)b;
}

// Slivers through the heap: one of 40 bytes is filed in range 0 but never
// put in the tree; one of 12 bytes is not filed at all.
TEST(SubheapSliverTest, FortyByteSliverIsFiledButNotInTheTreeTwelveIsNotFiled) {
  TestHeap test;
  RAMHeap heap = test.heap;
  Address place = heap.HeapEnd() + 0x100;  // outside the heap's blocks, inside RAM
  Subheap forty = heap.NewSubheap(place, 40);
  EXPECT_EQ(heap.Array().Entry(0).List(), forty);
  EXPECT_TRUE(heap.ContainingSubheap(place).IsNil());
  EXPECT_EQ(heap.Subheaps().nTreeNodes(), 1u);  // the heap's own subheap only
  // The sliver is its header word and its tail.
  EXPECT_EQ(Load32(place), 0x20000005u);
  EXPECT_EQ(Load32(place + 36), place.Value());
  heap.NewSubheap(place + 0x100, 12);  // higher, but not filed
  EXPECT_EQ(heap.Array().Entry(0).List(), forty);
  EXPECT_TRUE(forty.Next().IsNil());
  EXPECT_EQ(heap.Array().Entry(0).PropagatedHighestAddress(), forty);
}

TEST(SubheapWalkTest, SafeWalkStopsAtTheBlockThatRunsPastTheEnd) {
  TestHeap test;
  RAMHeap heap = test.heap;
  auto count = [](BlockHeader, void* n) -> uint32_t {
    ++*static_cast<uint32_t*>(n);
    return 0;
  };
  // A subheap of 0x200 bytes whose first block claims 2040 bytes.
  Subheap small = heap.NewSubheap(heap.HeapEnd() + 0x1000, 0x200);
  Board::Store32(small.FirstBlock(), 0x800000FF);
  uint32_t visited = 0;
  ClearDebugLog();
  EXPECT_EQ(small.Walk(count, &visited, true), small.FirstBlock().Value());
  EXPECT_EQ(visited, 0u);
  EXPECT_EQ(DebugLogContains("attempt to examine block outside subheap bounds"), kSimulatorBuild);
  // A block of length 0 would never move the walk on.
  Board::Store32(small.FirstBlock(), 0x80000000);
  EXPECT_EQ(small.Walk(count, &visited, true), small.FirstBlock().Value());
  EXPECT_EQ(DebugLogContains("stuck in heapwalk"), kSimulatorBuild);
}

}  // namespace
