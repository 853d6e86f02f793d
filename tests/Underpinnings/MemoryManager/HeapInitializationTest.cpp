// Setting a heap up over memory, and the emergency buffer's levels.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Boot/PlatformSpecification.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

constexpr Address kBegin = TestHeap::kHeapBegin;

class HeapSetUpTest : public ::testing::Test {
 protected:
  HeapSetUpTest() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    Board::AddressSpace::Clear(Board::kSystemGlobals);
  }
  RAMHeap Card() const { return RAMHeap(TestHeap::kOwnRecord); }
  RAMHeap Main() const { return MainRAMHeapHolder(); }
};

// A heap over more than two megabytes (main RAM of 4 MB) starts as one free
// block longer than that: the checker takes it for what it is, and still
// reports a free block longer than its place can hold.
TEST_F(HeapSetUpTest, AHeapOverMoreThanTwoMegabytesChecksCleanButAFreeBlockPastItsEndDoesNot) {
  constexpr uint32_t kSize = 0x300000;
  RAMHeap heap = RAMHeap::NewVolumeHeap(Card().GetAddress(), kBegin, kSize, 1);
  ASSERT_FALSE(heap.IsNil());
  ClearDebugLog();
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  EXPECT_TRUE(DebugLogLines().empty());
  // The subheap's one free block claims twice its length.
  Subheap subheap(heap.FirstBlock());
  SecondaryFreeBlock block = heap.LookupTable().LookupLargestSecondaryFreeBlock();
  ASSERT_FALSE(block.IsNil());
  ASSERT_TRUE(subheap.HoldsBlockAt(block.GetAddress()));
  Board::Store32(block.GetAddress(), block.FlagsAndLength() * 2);
  if constexpr (kSimulatorBuild) {
    EXPECT_GT(heap.CheckConsistency(3), 0u);
    EXPECT_TRUE(DebugLogContains("consistency check failure: free block"));
  }
}

TEST_F(HeapSetUpTest, ABeginNotOn256BytesIsRoundedUpAndTheSizeReducedToMatch) {
  RAMHeap heap = RAMHeap::NewVolumeHeap(Card().GetAddress(), kBegin + 0x10, 0x40003, 1);
  ASSERT_FALSE(heap.IsNil());
  EXPECT_EQ(heap.LocatorArray(), kBegin + 0x100);
  EXPECT_EQ(heap.LocatorArrayLength(), 0u);
  EXPECT_EQ(heap.EmergencyBuffer(), kBegin + 0x100);
  // heapEnd: (begin + size) rounded down to 8, whatever the rounding of begin.
  EXPECT_EQ(heap.HeapEnd(), kBegin + 0x40010);
  EXPECT_EQ(heap.FirstBlock(), heap.EmergencyBuffer() + heap.EmergencyBufferLength());
  Subheap subheap(heap.FirstBlock());
  EXPECT_EQ(subheap.End(), heap.HeapEnd());
  EXPECT_EQ(heap.FreeSpace(), subheap.Length() - 48);
  EXPECT_EQ(BringupStage::VolumeStage(heap), VolumeBringupStage::kReady);
  EXPECT_EQ(heap.NumCompactionFunctions(), 1u);
  EXPECT_EQ(heap.CompactionFunction(0), kHeapCompactor);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

TEST_F(HeapSetUpTest, TheMainHeapsNewVolumeBufferIs32768BytesLargerThanACardHeaps) {
  for (uint32_t pages : {1u, 4u}) {
    SCOPED_TRACE(pages);
    RAMHeap card = RAMHeap::NewVolumeHeap(Card().GetAddress(), kBegin, 0x40000, pages);
    RAMHeap main = RAMHeap::NewVolumeHeap(Main().GetAddress(), kBegin + 0x80000, 0x40000, pages);
    EXPECT_EQ(card.EmergencyBufferLength(), pages * 256 + 4096 + 32768);
    EXPECT_EQ(main.EmergencyBufferLength(), card.EmergencyBufferLength() + 32768);
    // The minimal length is the level the buffer reaches: L.
    EXPECT_EQ(card.MinimalEmergencyBufferLength(), 32768u);
    EXPECT_EQ(main.MinimalEmergencyBufferLength(), 65536u);
    EXPECT_FALSE(card.IsMainRAMHeap());
    EXPECT_TRUE(main.IsMainRAMHeap());
  }
}

TEST_F(HeapSetUpTest, MinimalBufferLengthsOnBothHeaps) {
  const struct {
    uint32_t buffer;
    uint32_t cardMinimum;
    uint32_t mainMinimum;
  } cases[] = {{20000, 0, 0}, {40000, 32768, 32768}, {65536, 32768, 65536}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buffer);
    RAMHeap card = RAMHeap::RestoreTargetHeap(Card().GetAddress(), kBegin, 0x40000, 0, kBegin + c.buffer);
    RAMHeap main = RAMHeap::RestoreTargetHeap(Main().GetAddress(), kBegin + 0x80000, 0x40000, 0,
                                              kBegin + 0x80000 + c.buffer);
    EXPECT_EQ(card.EmergencyBufferLength(), c.buffer);
    EXPECT_EQ(card.MinimalEmergencyBufferLength(), c.cardMinimum);
    EXPECT_EQ(main.MinimalEmergencyBufferLength(), c.mainMinimum);
  }
}

TEST_F(HeapSetUpTest, ARestoreTargetKeepsItsLocatorArrayAndFirstBlock) {
  RAMHeap heap = RAMHeap::RestoreTargetHeap(Card().GetAddress(), kBegin, 0x40000, 0x800, kBegin + 0x2000);
  EXPECT_EQ(heap.LocatorArray(), kBegin);
  EXPECT_EQ(heap.LocatorArrayLength(), 0x800u);
  EXPECT_EQ(heap.EmergencyBuffer(), kBegin + 0x800);
  EXPECT_EQ(heap.EmergencyBufferLength(), 0x1800u);
  EXPECT_EQ(heap.FirstBlock(), kBegin + 0x2000);
  EXPECT_FALSE(heap.EmergencyBufferInUse());
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 0x2000 - 48);
  // Too little room for a subheap: no heap.
  EXPECT_TRUE(RAMHeap::RestoreTargetHeap(Card().GetAddress(), kBegin, 0x2020, 0, kBegin + 0x2000).IsNil());
}

// The main heap's levels: M = 32768, L = 65536.
class EmergencyBufferTest : public ::testing::Test {
 protected:
  EmergencyBufferTest() {
    heap.SetFirstBlockVolumeHeaderAddress(kHeaderWord);
    heap.SetHeapChecksOnExit(3);
    ClearDebugLog();
  }
  ~EmergencyBufferTest() override {
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    EXPECT_TRUE(DebugLogLines().empty());
  }
  void ExpectBuffer(uint32_t length, uint32_t minimum) {
    EXPECT_EQ(heap.EmergencyBufferLength(), length);
    EXPECT_EQ(heap.MinimalEmergencyBufferLength(), minimum);
    EXPECT_EQ(heap.FirstBlock(), kBegin + length);
    EXPECT_EQ(Board::Load32(kHeaderWord), length);  // firstBlock - locatorArray
    EXPECT_EQ(heap.FreeSpace() + length, freeWithoutBuffer);
  }

  static constexpr Address kHeaderWord = Board::kMainRAM.base + 0x800;
  TestHeap test{{.size = 0x80000, .emergencyBuffer = 65536 + 4096, .main = true}};
  RAMHeap heap = test.heap;
  uint32_t freeWithoutBuffer = heap.FreeSpace() + heap.EmergencyBufferLength();
};

TEST_F(EmergencyBufferTest, TheLowAndOutOfMemoryLevelsOfTheMainHeap) {
  ASSERT_EQ(heap.EmergencyBufferLength(), 69632u);
  EXPECT_EQ(heap.MinimalEmergencyBufferLength(), 65536u);
  EXPECT_TRUE(heap.LowOnMemoryBufferAvailable());
  EXPECT_EQ(heap.BytesNeededToRecoverLowOnMemoryBuffer(), 102400u - 69632);
  Board::Store32(kHeaderWord, 0);
  heap.ReleaseLowOnMemoryBuffer();
  ExpectBuffer(36864, 32768);
  EXPECT_FALSE(heap.LowOnMemoryBufferAvailable());
  EXPECT_TRUE(heap.OutOfMemoryBufferAvailable());
  EXPECT_EQ(heap.BytesNeededToRecoverLowOnMemoryBuffer(), 102400u - 36864);
  heap.ReleaseOutOfMemoryBuffer();
  ExpectBuffer(4096, 0);
  EXPECT_FALSE(heap.OutOfMemoryBufferAvailable());
  // And back up, level by level.
  EXPECT_TRUE(heap.CanAllocateOutOfMemoryBuffer());
  EXPECT_TRUE(heap.AllocateOutOfMemoryBuffer());
  ExpectBuffer(36864, 32768);
  EXPECT_TRUE(heap.CanAllocateLowOnMemoryBuffer());
  EXPECT_TRUE(heap.AllocateLowOnMemoryBuffer());
  ExpectBuffer(69632, 65536);
}

TEST_F(EmergencyBufferTest, PagesComeFromTheBuffersStartExceptWhileItIsLent) {
  ASSERT_EQ(heap.GrabEmergencyBuffer(1000), kBegin);
  EXPECT_TRUE(heap.GrabEmergencyBuffer(8).IsNil());  // lent once at a time
  EXPECT_TRUE(heap.GetPagesFromEmergencyBuffer(256).IsNil());
  heap.SetEmergencyBufferInUse(false);
  EXPECT_EQ(heap.GetPagesFromEmergencyBuffer(256), kBegin);
  EXPECT_EQ(heap.LocatorArrayLength(), 256u);
  EXPECT_EQ(heap.EmergencyBuffer(), kBegin + 256);
  EXPECT_EQ(heap.EmergencyBufferLength(), 69632u - 256);
  heap.ReturnPagesToEmergencyBuffer(256);
  EXPECT_EQ(heap.LocatorArrayLength(), 0u);
  EXPECT_EQ(heap.EmergencyBuffer(), kBegin);
  EXPECT_EQ(heap.EmergencyBufferLength(), 69632u);
}

TEST_F(EmergencyBufferTest, AnOversizedBufferIsRightsizedAndGrowsOnlyWhenNeeded) {
  EXPECT_TRUE(heap.GrowEmergencyBufferIfNeeded(4096));  // 4096 + 65536 fits already
  EXPECT_EQ(heap.EmergencyBufferLength(), 69632u);
  EXPECT_TRUE(heap.GrowEmergencyBufferIfNeeded(8192));  // grows to 8192 + 65536 + 4096
  EXPECT_EQ(heap.EmergencyBufferLength(), 8192u + 65536 + 4096);
  heap.RightsizeEmergencyBuffer();  // 6144 or more above the minimum: back to minimum + 4096
  ExpectBuffer(69632, 65536);
  heap.RightsizeEmergencyBuffer();
  EXPECT_EQ(heap.EmergencyBufferLength(), 69632u);
}

// A buffer grown past the level the recovery asks for (102,400 bytes on the
// main heap) needs nothing more, rather than a count wrapped round.
TEST_F(EmergencyBufferTest, ABufferPastTheRecoveryLevelNeedsNothingToRecover) {
  for (uint32_t grownBy : {32768u, 36864u, 40000u}) {
    SCOPED_TRACE(grownBy);
    ASSERT_TRUE(heap.GrowEmergencyBufferIfNeeded(grownBy));
    const uint32_t length = heap.EmergencyBufferLength();
    EXPECT_EQ(length, grownBy + 65536 + 4096);
    EXPECT_EQ(heap.BytesNeededToRecoverLowOnMemoryBuffer(), length < 102400 ? 102400 - length : 0u);
    heap.RightsizeEmergencyBuffer();
  }
}

// A shortage that compaction cannot meet gives up the low-on-memory level;
// without a container there is no further level to give up.
TEST_F(EmergencyBufferTest, AShortageGivesUpTheLowOnMemoryLevelOnce) {
  std::vector<Address> blocks;
  while (true) {
    Address block = heap.NewNonrelocatableBlock(4000, 0, nilObject, ClassNumber(1));
    if (block.IsNil()) break;
    blocks.push_back(block);
  }
  EXPECT_EQ(heap.EmergencyBufferLength(), 36864u);  // the last allocations took the released level
  EXPECT_EQ(heap.MinimalEmergencyBufferLength(), 32768u);
  EXPECT_FALSE(heap.LowOnMemoryBufferAvailable());
  // The out-of-memory level needs a container whose volume is out of memory.
  EXPECT_TRUE(heap.FullCompactAndFreeBlockLookup(8000).IsNil());
  EXPECT_EQ(heap.EmergencyBufferLength(), 36864u);
  for (Address block : blocks) heap.DestroyNonrelocatableBlock(block);
  freeWithoutBuffer = heap.FreeSpace() + heap.EmergencyBufferLength();
}

TEST(CardEmergencyBufferTest, ACardHeapsLevelsHaveNoExtraReserve) {
  TestHeap test({.size = 0x40000, .emergencyBuffer = 32768 + 4096});
  RAMHeap heap = test.heap;
  EXPECT_TRUE(heap.LowOnMemoryBufferAvailable());
  EXPECT_EQ(heap.BytesNeededToRecoverLowOnMemoryBuffer(), 32768u + 36864 - 36864);
  heap.ReleaseLowOnMemoryBuffer();
  EXPECT_EQ(heap.EmergencyBufferLength(), 4096u);
  EXPECT_EQ(heap.MinimalEmergencyBufferLength(), 0u);
  EXPECT_TRUE(heap.OutOfMemoryBufferAvailable());
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

}  // namespace
