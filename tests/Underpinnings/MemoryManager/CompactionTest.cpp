#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/HeapWorkload.h"
#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

namespace {

MovableBlock BlockOf(RAMReference object) { return MovableBlock::FromData(Locator::Of(object).BlockPointer()); }

struct Filled {
  RAMReference object;
  uint32_t length;
  uint8_t seed;
};

class CompactionTest : public ::testing::Test {
 protected:
  CompactionTest() {
    heap.SetHeapChecksOnExit(3);
    ClearDebugLog();
  }
  ~CompactionTest() override {
    for (uint32_t number = kFirstTestCompactor; number < kCompactorRoutineCapacity; ++number)
      SetCompactorRoutine(number, nullptr);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }

  Filled New(uint32_t length) {
    Filled filled{test.NewObject(length), length, seed++};
    EXPECT_FALSE(filled.object.IsNil());
    FillPattern(Locator::Of(filled.object).BlockPointer(), length, filled.seed);
    return filled;
  }
  static bool Intact(const Filled& filled) {
    return PatternIntact(Locator::Of(filled.object).BlockPointer(), filled.length, filled.seed);
  }

  TestHeap test{{.size = 0x20000}};
  RAMHeap heap = test.heap;
  uint8_t seed = 1;
};

std::vector<uint32_t> gCompactorsRun;

template <uint32_t N>
void RecordingCompactor(RAMHeap, HeapCompactionParams*) {
  gCompactorsRun.push_back(N);
}

// The lock keeps compaction from nesting: a request while it is held runs
// nothing and answers nil.
TEST_F(CompactionTest, ARequestWhileTheLockIsHeldRunsNoCompactor) {
  SetCompactorRoutine(kFirstTestCompactor, &RecordingCompactor<1>);
  heap.RegisterCompactor(HeapCompactorNumber(kFirstTestCompactor));
  gCompactorsRun.clear();
  heap.SetCompactionLock(true);
  DebuggerOutputCapture quiet;  // the complaint is echoed to the debugger
  EXPECT_TRUE(heap.RunCompactors(0x100000, Subheap()).IsNil());
  EXPECT_TRUE(heap.FullCompactAndFreeBlockLookup(0x100000).IsNil());
  EXPECT_TRUE(gCompactorsRun.empty());
  EXPECT_EQ(DebugLogContains("reentered compaction while the compaction lock was true"), kSimulatorBuild);
  heap.SetCompactionLock(false);
  // Unlocked, both compactors run once for a request nothing can meet, and
  // the lock and runSoonDisabled are as they were afterwards.
  runSoonDisabled = 0;
  EXPECT_TRUE(heap.RunCompactors(0x100000, Subheap()).IsNil());
  EXPECT_EQ(gCompactorsRun, std::vector<uint32_t>{1});
  EXPECT_FALSE(heap.CompactionLock());
  EXPECT_EQ(runSoonDisabled, 0);
}

// Each shortage starts with the compactor after the one that ran last, so
// that the costly ones are not always first.
TEST_F(CompactionTest, SuccessiveShortagesStartAtConsecutiveCompactors) {
  static Filled ballast[2];
  ballast[0] = New(20000);
  ballast[1] = New(20000);
  New(64);  // keeps the two apart
  static RAMHeap theHeap;
  theHeap = heap;
  auto freeing = [](RAMHeap, HeapCompactionParams*) {
    gCompactorsRun.push_back(3);
    for (Filled& one : ballast)
      if (!one.object.IsNil()) {
        theHeap.DestroyRelocatableBlock(one.object);
        one.object = nilObject;
        return;
      }
  };
  // Fill the rest, so that 19960 bytes (tree key 2495) are found only once a
  // ballast block goes.
  while (!test.NewObject(4000).IsNil()) {
  }
  SetCompactorRoutine(kFirstTestCompactor + 0, &RecordingCompactor<2>);
  SetCompactorRoutine(kFirstTestCompactor + 1, freeing);
  SetCompactorRoutine(kFirstTestCompactor + 2, &RecordingCompactor<4>);
  for (uint32_t i = 0; i < 3; ++i) heap.RegisterCompactor(HeapCompactorNumber(kFirstTestCompactor + i));
  ASSERT_TRUE(heap.LookupTable().Lookup(19960).IsNil());
  gCompactorsRun.clear();
  EXPECT_FALSE(heap.RunCompactors(19960, Subheap()).IsNil());
  // Index 0 is the heap's own compactor; the list starts after the last run.
  EXPECT_EQ(gCompactorsRun, (std::vector<uint32_t>{2, 3}));
  ASSERT_FALSE(test.NewObject(19900).IsNil());  // takes the freed block without a shortage
  gCompactorsRun.clear();
  EXPECT_FALSE(heap.RunCompactors(19960, Subheap()).IsNil());
  EXPECT_EQ(gCompactorsRun, (std::vector<uint32_t>{4, 2, 3}));
}

// With 40 movable blocks between the block and the free space and no
// emergency buffer to lend, the 32-entry ring takes the stretch in two
// walks; every block moves and keeps its bytes.
TEST_F(CompactionTest, CompactAfterBlockMovesFortyBlocksInTwoWalksOfTheRing) {
  for (uint32_t buffer : {0u, 4096u}) {
    SCOPED_TRACE(buffer);
    TestHeap local({.size = 0x10000, .emergencyBuffer = buffer});
    RAMHeap h = local.heap;
    RAMReference given = local.NewObject(100);
    std::vector<Filled> blocks;
    for (uint32_t i = 0; i < 40; ++i) {
      Filled filled{local.NewObject(24 + 8 * (i % 5)), 24 + 8 * (i % 5), uint8_t(i + 1)};
      FillPattern(Locator::Of(filled.object).BlockPointer(), filled.length, filled.seed);
      blocks.push_back(filled);
    }
    std::vector<Address> before;
    for (const Filled& f : blocks) before.push_back(BlockOf(f.object).GetAddress());
    Subheap subheap(h.FirstBlock());
    uint32_t walks = compactAfterBlockStretchWalks;
    FreeBlock room = h.CompactSubheapAfterBlock(subheap, 16, BlockOf(given).GetAddress());
    EXPECT_EQ(compactAfterBlockStretchWalks - walks, buffer == 0 ? 2u : 1u);
    ASSERT_FALSE(room.IsNil());
    EXPECT_EQ(room.GetAddress(), BlockOf(given).GetAddress() + 112);
    for (uint32_t i = 0; i < 40; ++i) {
      EXPECT_EQ(BlockOf(blocks[i].object).GetAddress(), before[i] + room.Length()) << i;
      EXPECT_TRUE(Intact(blocks[i])) << i;
    }
    EXPECT_FALSE(h.EmergencyBufferInUse());
    EXPECT_EQ(h.CheckConsistency(3), 0u);
  }
}

TEST_F(CompactionTest, HeavyCompactLeavesAllFreeSpaceAtTheTop) {
  std::vector<Filled> kept;
  for (uint32_t i = 0; i < 30; ++i) {
    Filled filled = New(40 + 16 * i);
    if (i % 3 == 0)
      heap.DestroyRelocatableBlock(filled.object);
    else
      kept.push_back(filled);
  }
  Subheap subheap(heap.FirstBlock());
  uint32_t available = subheap.AvailableSpace();
  FreeBlock top = heap.HeavyCompact(subheap, 1000);
  ASSERT_FALSE(top.IsNil());
  EXPECT_EQ(top.Length(), available);
  EXPECT_EQ(top.GetAddress() + top.Length(), subheap.BlocksEnd());
  for (const Filled& f : kept) EXPECT_TRUE(Intact(f));
}

// A damaged header that reads as a free block of no length, just after the
// space a compaction gathered, must end the compaction's look for more free
// space there instead of taking the same block again without end.
TEST_F(CompactionTest, AFreeHeaderOfNoLengthAfterTheGatheredSpaceEndsTheCompaction) {
  Filled first = New(200);
  Filled second = New(40);
  Filled third = New(40);
  const Address gathered = BlockOf(first.object).GetAddress();
  const BlockHeader damaged(BlockOf(second.object).GetAddress());
  heap.DestroyRelocatableBlock(first.object);
  const uint32_t word = damaged.FlagsAndLength();
  damaged.SetFlagsAndLength(0);
  Subheap subheap(heap.FirstBlock());
  subheap.SetFirstSecondaryFreeBlockCache(FreeBlock());
  FreeBlock room = heap.CompactSubheap(subheap, 16, false, true);
  damaged.SetFlagsAndLength(word);
  ASSERT_FALSE(room.IsNil());
  EXPECT_EQ(room.GetAddress(), gathered);
  EXPECT_TRUE(Intact(second));
  EXPECT_TRUE(Intact(third));
}

// A damaged header after a destroyed block that reads as a free block
// longer than the rest of its subheap is not merged into the freed space.
TEST_F(CompactionTest, AFreeHeaderRunningPastTheSubheapIsNotMergedWhenItsNeighbourIsFreed) {
  Filled first = New(200);
  Filled second = New(40);
  const Address freed = BlockOf(first.object).GetAddress();
  const BlockHeader damaged(BlockOf(second.object).GetAddress());
  const uint32_t word = damaged.FlagsAndLength();
  const uint32_t length = uint32_t(BlockOf(second.object).GetAddress().Value() - freed.Value());
  damaged.SetFlagsAndLength(0x01000000);  // free, 128 MB long
  heap.DestroyRelocatableBlock(first.object);
  // The header is put back as following a free block now.
  damaged.SetFlagsAndLength(word | BlockHeaderBits::previousFreeMask);
  const FreeBlock block(freed);
  EXPECT_EQ(block.Length(), length) << "only the destroyed block's own space is free";
  EXPECT_TRUE(Intact(second));
}

TEST_F(CompactionTest, EjectionMovesABlockToTheBestFittingSubheap) {
  Filled c = New(600);
  Subheap lower(heap.FirstBlock());
  Address old = BlockOf(c.object).GetAddress();
  // A second subheap at the top, made by freeing a nonrelocatable block
  // that lies behind another one.
  Address top = heap.NewNonrelocatableBlock(8000, 0, nilObject, ClassNumber(1));
  heap.NewNonrelocatableBlock(0, 0, nilObject, ClassNumber(1));
  heap.DestroyNonrelocatableBlock(top);
  Subheap upper(NonrelocatableBlock::FromData(top).GetAddress());
  ASSERT_EQ(upper.Kind(), kSubheapBlockKind);
  uint32_t lowerAvailable = lower.AvailableSpace(), upperAvailable = upper.AvailableSpace();
  EXPECT_EQ(heap.EjectMovableBlock(lower, old), int32_t(608));
  EXPECT_EQ(heap.ContainingSubheap(BlockOf(c.object).GetAddress()), upper);
  EXPECT_EQ(lower.AvailableSpace(), lowerAvailable + 608);
  EXPECT_EQ(upper.AvailableSpace(), upperAvailable - 608);
  EXPECT_TRUE(Intact(c));
  // The old place is its caller's to free: with the free block after it.
  Address next = old + 608;
  uint32_t nextLength = Subheap::BlockLength(BlockHeader(next));
  heap.LookupTable().DetachNode(FreeBlock(next));
  heap.NewFreeBlock(lower, old, 608 + nextLength);
}

}  // namespace
