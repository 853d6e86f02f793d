#include "Underpinnings/MemoryManager/RAMHeap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ObjectWorldFixture/TestHeap.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

using Board::Load32;

std::vector<uint8_t> Bytes(Address at, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(at, bytes.data(), count);
  return bytes;
}

std::vector<uint32_t> Words(Address at, uint32_t count) {
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < count; ++i) words.push_back(Load32(at + 4 * i));
  return words;
}

MovableBlock BlockOf(RAMReference object) { return MovableBlock::FromData(Locator::Of(object).BlockPointer()); }

void Fill(RAMReference object, uint32_t length, uint8_t seed) {
  Address data = Locator::Of(object).BlockPointer();
  for (uint32_t i = 0; i < length; ++i) Board::Store8(data + i, uint8_t(seed + i * 7));
}

bool Intact(RAMReference object, uint32_t length, uint8_t seed) {
  Address data = Locator::Of(object).BlockPointer();
  for (uint32_t i = 0; i < length; ++i)
    if (Board::Load8(data + i) != uint8_t(seed + i * 7)) return false;
  return true;
}

class RAMHeapAllocationTest : public ::testing::Test {
 protected:
  RAMHeapAllocationTest() {
    heap.SetHeapChecks(3);
    heap.SetHeapChecksOnExit(3);
    ClearDebugLog();
  }
  ~RAMHeapAllocationTest() override {
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    EXPECT_TRUE(DebugLogLines().empty()) << DebugLogLines().front();
  }

  Address Begin() const { return TestHeap::kHeapBegin; }

  TestHeap test;
  RAMHeap heap = test.heap;
};

// A new heap over [begin, begin + 0x40000) with no locator array and no
// emergency buffer: the record's words and the one subheap, by hand.
TEST_F(RAMHeapAllocationTest, ANewHeapIsOneSubheapWithOneFreeBlockAsStoredBytes) {
  const uint32_t b = Begin().Value();  // 0x01010000
  EXPECT_EQ(Words(heap.GetAddress() + 4, 11),
            (std::vector<uint32_t>{
                0x0000001F,  // flags: checks 3 on entry and exit, volume stage kReady (bits 4-5)
                b + 0x40000, // heapEnd
                heap.GetAddress().Value() + 68,  // pageDirectory: the embedded directory
                b, 0,        // locatorArray, locatorArrayLength
                0x00000000,  // volumeRoster
                0x00000000,  // emergencyBufferInUse (and padding)
                b, 0, 0,     // emergencyBuffer, its length, the minimal length
                b,           // firstBlock
            }));
  EXPECT_EQ(Load32(heap.GetAddress() + 48), 0x40000u - 48);              // freeSpace
  EXPECT_EQ(Load32(heap.GetAddress() + 52), heap.GetAddress().Value() + 56);  // subheapTree
  EXPECT_EQ(Words(heap.GetAddress() + 56, 2), (std::vector<uint32_t>{b, 1}));   // its root, one node
  EXPECT_EQ(Words(heap.GetAddress() + 848, 2), (std::vector<uint32_t>{1, 0}));  // HeapCompactor
  EXPECT_EQ(Load32(heap.GetAddress() + 928), 1u);
  // The subheap: header 001 | 0x40000/8, previous, next, parent, children,
  // flags (LastBlockFree, black root), availableSpace, cache, reserve.
  EXPECT_EQ(Bytes(Begin(), 40),
            (std::vector<uint8_t>{0x20, 0x00, 0x80, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0,    0,    0,    0,    0x08, 0, 0, 0, 0x00, 0x03, 0xFF, 0xD0, 0, 0, 0, 0,
                                  0,    0,    0,    0}));
  // Its free block: length / 8 and, as a tree node, parent, children and
  // flags 0; its tail back pointer; the end mark and the subheap's tail.
  EXPECT_EQ(Bytes(Begin() + 40, 20), (std::vector<uint8_t>{0x00, 0x00, 0x7F, 0xFA, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                           0,    0,    0,    0,    0, 0, 0}));
  EXPECT_EQ(Words(Begin() + 0x40000 - 12, 3), (std::vector<uint32_t>{b + 40, 0, b}));
  EXPECT_EQ(heap.FreeSpace(), heap.LookupTable().LargestFreeBlockSize());
}

TEST_F(RAMHeapAllocationTest, RelocatableBlocksTakeTheLowEndAndFreedOnesLeaveTailAndPreviousFree) {
  RAMReference a = test.NewObject(100), b = test.NewObject(100), c = test.NewObject(100);
  const uint32_t first = Begin().Value() + 40;
  // 100 logical bytes: 112 physical, correction 4, the locator's reference as handle.
  EXPECT_EQ(Words(Address(first), 2), (std::vector<uint32_t>{0x8000040E, a.Value()}));
  EXPECT_EQ(BlockOf(b).GetAddress().Value(), first + 112);
  EXPECT_EQ(Locator::Of(c).BlockPointer().Value(), first + 224 + 8);
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48 - 3 * 112);
  heap.DestroyRelocatableBlock(b);
  // b's block is free: its header word and tail; c has PreviousFree.
  EXPECT_EQ(Load32(Address(first + 112)), 112u / 8);
  EXPECT_EQ(Load32(Address(first + 224 - 4)), first + 112);
  EXPECT_EQ(Load32(Address(first + 224)), 0x9000040Eu);
  // The locator is deleted: kind 0, both hitches, class 0, data kDeleted.
  EXPECT_EQ(Locator::Of(b).FlagsAndClass(), 0xC0000000u);
  EXPECT_EQ(Locator::Of(b).Data(), 1u);
  // Freeing a merges its block with b's; the next allocation of that size
  // takes the low end again.
  heap.DestroyRelocatableBlock(a);
  EXPECT_EQ(Load32(Address(first)), 224u / 8);
  RAMReference d = test.NewObject(8);
  EXPECT_EQ(BlockOf(d).GetAddress().Value(), first);
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48 - 112 - 16);
}

TEST_F(RAMHeapAllocationTest, CreationFlagsAreMaskedWithTheCallersMask) {
  RAMReference object = test.NewObject(16, ClassNumber(1300), 0xFFFFFFFF);
  EXPECT_EQ(BlockOf(object).Header().Flags(), 0x80000000u | 0x0FBBC000u | (0u << 8) | 3u);
}

TEST_F(RAMHeapAllocationTest, GrowingFrom2032To2033BytesMakesTheBlockLarge) {
  RAMReference object = test.NewObject(2032, ClassNumber(1300), BlockHeaderBits::hasReferencesMask);
  RAMReference after = test.NewObject(40);
  Fill(object, 2032, 3);
  Fill(after, 40, 9);
  Address block = BlockOf(object).GetAddress();
  EXPECT_EQ(Words(block, 2), (std::vector<uint32_t>{0x880000FF, object.Value()}));
  ASSERT_TRUE(heap.SetRelocatableBlockLength(object, 2033));
  MovableBlock grown = BlockOf(object);
  // Large: 2056 bytes, the flags word (with the correction 7) in the third
  // word, the handle in the fourth, the data 16 bytes after the header.
  EXPECT_EQ(Words(grown.GetAddress(), 4), (std::vector<uint32_t>{0x40000101, 0, 0x88000700, object.Value()}));
  EXPECT_EQ(Locator::Of(object).BlockPointer(), grown.GetAddress() + 16);
  EXPECT_EQ(grown.LogicalLength(), 2033u);
  EXPECT_TRUE(Intact(object, 2032, 3));
  EXPECT_TRUE(Intact(after, 40, 9));
  // And back: small again, the data 8 bytes after the header.
  ASSERT_TRUE(heap.SetRelocatableBlockLength(object, 2000));
  MovableBlock shrunk = BlockOf(object);
  EXPECT_EQ(Load32(shrunk.GetAddress()), 0x88000000u | (0u << 8) | (2008u / 8));
  EXPECT_EQ(Locator::Of(object).BlockPointer(), shrunk.GetAddress() + 8);
  EXPECT_TRUE(Intact(object, 2000, 3));
}

TEST_F(RAMHeapAllocationTest, ResizingKeepsTheDataThroughEveryWayOfGrowing) {
  // In place, by sliding down into the free block before it, and by moving.
  RAMReference a = test.NewObject(64), b = test.NewObject(64), c = test.NewObject(64);
  Fill(b, 64, 1);
  heap.DestroyRelocatableBlock(a);
  ASSERT_TRUE(heap.SetRelocatableBlockLength(b, 120));  // the 72 bytes before it suffice
  EXPECT_EQ(BlockOf(b).GetAddress(), Begin() + 40);
  EXPECT_TRUE(Intact(b, 64, 1));
  Fill(c, 64, 2);
  ASSERT_TRUE(heap.SetRelocatableBlockLength(c, 5000));  // into the free space after it
  EXPECT_TRUE(Intact(c, 64, 2));
  RAMReference d = test.NewObject(64);
  ASSERT_TRUE(heap.SetRelocatableBlockLength(c, 9000));  // d is in the way: c moves
  EXPECT_TRUE(Intact(c, 64, 2));
  EXPECT_EQ(BlockOf(c).LogicalLength(), 9000u);
  (void)d;
}

TEST_F(RAMHeapAllocationTest, EarlyDestructionDeletesObjectsAndIndirectionsKeepingTheGeneration) {
  RAMReference object = test.NewObject(100);
  Locator::Of(object).SetCommitted();
  uint32_t freeBefore = heap.FreeSpace();
  Locator indirect = test.NewLocator();
  indirect.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask |
                            (Locator::kGenerationUncommitted << Locator::generationPos));
  indirect.SetData(object.Value());
  Locator free = test.NewLocator();
  // A free locator inside a page's free list: its data word is the link.
  Locator linked = test.NewLocator();
  linked.MakeFree(5);
  heap.EarlyDestroyRelocatableBlock(Locator::Of(object));
  heap.EarlyDestroyRelocatableBlock(indirect);
  heap.EarlyDestroyRelocatableBlock(free);
  heap.EarlyDestroyRelocatableBlock(linked);
  EXPECT_EQ(linked.FlagsAndClass(), Locator::kFreeLocatorFlags);
  EXPECT_EQ(linked.Data(), 5u * 8);
  // Kind 0 with both hitches, the generation kept, data kEarlyDeleted; a
  // free locator stays free.
  EXPECT_EQ(Locator::Of(object).FlagsAndClass(), 0xC0000000u | (Locator::kGenerationCommitted << 28));
  EXPECT_EQ(Locator::Of(object).Data(), uint32_t(Locator::kEarlyDeleted));
  EXPECT_EQ(indirect.FlagsAndClass(), 0xC0000000u | (Locator::kGenerationUncommitted << 28));
  EXPECT_EQ(indirect.Data(), uint32_t(Locator::kEarlyDeleted));
  EXPECT_EQ(free.FlagsAndClass(), Locator::kFreeLocatorFlags);
  EXPECT_EQ(free.Data(), uint32_t(Locator::kFree));
  EXPECT_EQ(heap.FreeSpace(), freeBefore + 112);
}

TEST_F(RAMHeapAllocationTest, AnUnlocatedBlockIsResizedByItsHeader) {
  Address header = heap.NewUnlocatedRelocatableBlock(40, 0);
  ASSERT_FALSE(header.IsNil());
  EXPECT_EQ(Words(header, 2), (std::vector<uint32_t>{0x80000006, 0}));
  EXPECT_TRUE(heap.SetRelocatableBlockLength(header, 36));  // the same 48 bytes, correction 4
  EXPECT_EQ(Board::Load32(header), 0x80000406u);
  EXPECT_TRUE(heap.SetRelocatableBlockLength(header, 100));  // the free block after it gives room
  EXPECT_EQ(MovableBlock(header).LogicalLength(), 100u);
  EXPECT_EQ(heap.DestroyUnlocatedRelocatableBlock(header), 0x40000u - 48);
}

TEST_F(RAMHeapAllocationTest, TheVolumeHeaderWordsFollowTheHeap) {
  const Address sizeWord = Board::kMainRAM.base + 0x700, firstWord = sizeWord + 4, shutdownWord = sizeWord + 8;
  heap.SetLocatorArraySizeVolumeHeaderAddress(sizeWord);
  heap.SetFirstBlockVolumeHeaderAddress(firstWord);
  heap.SetVolumeShutdownStateAddress(shutdownWord);
  ASSERT_TRUE(heap.ResizeEmergencyBuffer(8192));
  EXPECT_EQ(Load32(firstWord), 8192u);
  EXPECT_EQ(heap.GetPagesFromEmergencyBuffer(512), Begin());
  EXPECT_EQ(Load32(sizeWord), 512u);
  EXPECT_EQ(Load32(firstWord), 8192u);  // firstBlock - locatorArray is unchanged
  heap.SetVolumeShutdownState(3);
  EXPECT_EQ(Load32(shutdownWord), 3u);
}

// A nonrelocatable block is cut from the top of the highest subheap that is
// long enough.
TEST_F(RAMHeapAllocationTest, NonrelocatableBlocksAndPreviousFree) {
  const uint32_t end = heap.HeapEnd().Value();
  Address y = heap.NewNonrelocatableBlock(1000, 0, nilObject, ClassNumber(7));  // 1008 bytes at the top
  ASSERT_EQ(y.Value(), end - 1008 + 8);
  NonrelocatableBlock yBlock = NonrelocatableBlock::FromData(y);
  // Cut from a subheap that stays: PreviousFree, and the word before it is
  // the subheap's tail.
  EXPECT_EQ(Load32(yBlock.GetAddress()), 0xD0000000u | 1008 / 8);
  EXPECT_EQ(Load32(yBlock.GetAddress() - 4), Begin().Value());
  Address x = heap.NewNonrelocatableBlock(2000, 0, nilObject, ClassNumber(7));  // below y
  NonrelocatableBlock xBlock = NonrelocatableBlock::FromData(x);
  EXPECT_TRUE(xBlock.Header().PreviousFree());
  EXPECT_FALSE(yBlock.Header().PreviousFree());  // the next top-level block loses it
  // Destroying y at the heap end makes it a subheap of its own (x is no
  // subheap); a block of exactly that length takes the whole subheap.
  uint32_t freeBefore = heap.FreeSpace();
  EXPECT_EQ(heap.DestroyNonrelocatableBlock(y), 1008u - 48);
  EXPECT_EQ(heap.FreeSpace(), freeBefore + 1008 - 48);
  Address whole = heap.NewNonrelocatableBlock(1000, 0, nilObject, ClassNumber(7));
  EXPECT_EQ(whole, y);
  EXPECT_FALSE(NonrelocatableBlock::FromData(whole).Header().PreviousFree());
  EXPECT_EQ(heap.FreeSpace(), freeBefore);
  // Destroying x, between two subheaps: one subheap whose available space
  // grows by x's length + 48.
  heap.DestroyNonrelocatableBlock(whole);
  Subheap first = test.FirstSubheap();
  uint32_t available = first.AvailableSpace() + Subheap(xBlock.GetAddress() + 2008).AvailableSpace();
  EXPECT_EQ(heap.DestroyNonrelocatableBlock(x), 2008u + 48);
  EXPECT_EQ(first.AvailableSpace(), available + 2008 + 48);
  EXPECT_EQ(first.End(), heap.HeapEnd());
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48);
}

// Space asked for at the end of the heap leaves the heap ending with a
// subheap: one of 8 bytes after the space, into which memory added at the
// end then merges.
TEST_F(RAMHeapAllocationTest, SpaceAtTheEndKeepsAnEightByteSubheapAtTheHeapEnd) {
  const Address end = heap.HeapEnd();
  uint32_t found = 0, consumed = 0;
  Address space = heap.GetNonrelocatableSpace(1000, &found, &consumed, true);
  ASSERT_EQ(space, end - 1008);
  EXPECT_EQ(found, 0x40000u);
  EXPECT_EQ(consumed, 1008u);
  // The 8-byte subheap: its header word and its tail, nothing else.
  EXPECT_EQ(Words(end - 8, 2), (std::vector<uint32_t>{0x20000001, (end - 8).Value()}));
  EXPECT_EQ(test.FirstSubheap().End(), space);
  // What a caller makes of the space: a block cut from a subheap that stays.
  InitNonrelocatableBlock(space, 992, 0, nilObject, ClassNumber(3));
  NonrelocatableBlock(space).Header().SetPreviousFree(true);
  heap.SetFreeSpace(heap.FreeSpace() - consumed);
  ASSERT_EQ(heap.CheckConsistency(3), 0u);
  uint32_t freeBefore = heap.FreeSpace();
  heap.AddFreeMemoryToHeap(end, 4096);
  // The 8-byte subheap and the new memory: one subheap, 48 bytes of overhead.
  EXPECT_EQ(Subheap(end - 8).Length(), 4104u);
  EXPECT_EQ(heap.FreeSpace(), freeBefore + 4104 - 48);
}

// A subheap grows into memory its caller has given up after it: its last
// free block and the new bytes become one free block; a sliver grows into a
// subheap that holds blocks.
TEST_F(RAMHeapAllocationTest, ASubheapGrowsIntoTheMemoryAfterIt) {
  Address top = heap.NewNonrelocatableBlock(2000, 0, nilObject, ClassNumber(3));
  Address header = NonrelocatableBlock::FromData(top).GetAddress();
  Subheap first = test.FirstSubheap();
  uint32_t available = first.AvailableSpace();
  // The block's memory is the subheap's now.
  ASSERT_EQ(heap.SetSubheapLength(first, first.Length() + 2008, false), heap.HeapEnd());
  heap.SetFreeSpace(heap.FreeSpace() + 2008);
  EXPECT_EQ(first.AvailableSpace(), available + 2008);
  EXPECT_EQ(heap.LookupTable().LargestFreeBlockSize(), available + 2008);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  (void)header;
  // A sliver of 40 bytes between two nonrelocatable blocks takes the upper
  // one's memory and becomes a subheap that holds blocks.
  Address upper = heap.NewNonrelocatableBlock(1000, 0, nilObject, ClassNumber(3));
  Address middle = heap.NewNonrelocatableBlock(32, 0, nilObject, ClassNumber(3));
  heap.NewNonrelocatableBlock(0, 0, nilObject, ClassNumber(3));
  heap.DestroyNonrelocatableBlock(middle);
  Subheap sliver(NonrelocatableBlock::FromData(middle).GetAddress());
  ASSERT_EQ(sliver.Length(), 40u);
  ASSERT_EQ(sliver.End(), NonrelocatableBlock::FromData(upper).GetAddress());
  uint32_t freeBefore = heap.FreeSpace();
  ASSERT_FALSE(heap.SetSubheapLength(sliver, 40 + 1008, false).IsNil());
  heap.SetFreeSpace(freeBefore + 1000);
  EXPECT_EQ(sliver.AvailableSpace(), 1000u);
  EXPECT_EQ(heap.ContainingSubheap(sliver.FirstBlock()), sliver);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

TEST_F(RAMHeapAllocationTest, DestroyingTheOnlyNonrelocatableBlockAtTheEndMergesItIntoTheSubheapBefore) {
  Address block = heap.NewNonrelocatableBlock(5000, 0, nilObject, ClassNumber(7));
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48 - 5008);
  EXPECT_EQ(heap.DestroyNonrelocatableBlock(block), 5008u);
  EXPECT_EQ(test.FirstSubheap().End(), heap.HeapEnd());
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48);
  EXPECT_EQ(heap.LookupTable().LargestFreeBlockSize(), 0x40000u - 48);
}

TEST_F(RAMHeapAllocationTest, LargeNonrelocatableBlocksAndDeletingThemAll) {
  Address small = heap.NewNonrelocatableBlock(32752, 0, nilObject, ClassNumber(5));
  Address large = heap.NewNonrelocatableBlock(32753, 0, RAMReference(0x0100100C), ClassNumber(5));
  EXPECT_EQ(Words(NonrelocatableBlock::FromData(large).GetAddress(), 4),
            (std::vector<uint32_t>{0x40001001, 0x0100100C, 0xD0000000, 5}));
  RAMReference object = test.NewObject(300);
  heap.DeleteAllNonrelocatableBlocks();
  EXPECT_EQ(test.FirstSubheap().End(), heap.HeapEnd());
  EXPECT_EQ(heap.FreeSpace(), 0x40000u - 48 - 312);
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
  (void)small;
}

// Fault decision: the first subheap is never used up, so that the emergency
// buffer always has a subheap to grow into and shrink from. Here the first
// subheap (4144 bytes) is the only one long enough; a second, short one at
// the top makes the free space suffice.
TEST(RAMHeapFirstSubheapTest, ANonrelocatableBlockNeverTakesTheWholeFirstSubheap) {
  TestHeap test({.size = 4144 + 8 + 208});
  RAMHeap heap = test.heap;
  Address top = heap.NewNonrelocatableBlock(200, 0, nilObject, ClassNumber(1));
  heap.NewNonrelocatableBlock(0, 0, nilObject, ClassNumber(1));
  heap.DestroyNonrelocatableBlock(top);
  Subheap first = test.FirstSubheap();
  ASSERT_EQ(first.Length(), 4144u);
  ASSERT_EQ(heap.FreeSpace(), 4096u + 160);
  // The whole first subheap, or all but a sliver of it: refused.
  EXPECT_TRUE(heap.NewNonrelocatableBlock(4144 - 8, 0, nilObject, ClassNumber(1)).IsNil());
  EXPECT_TRUE(heap.NewNonrelocatableBlock(4104 - 8, 0, nilObject, ClassNumber(1)).IsNil());
  EXPECT_EQ(first.Length(), 4144u);
  // Leaving an empty subheap of 48 bytes: taken.
  Address fits = heap.NewNonrelocatableBlock(4096 - 8, 0, nilObject, ClassNumber(1));
  ASSERT_FALSE(fits.IsNil());
  EXPECT_EQ(Subheap(heap.FirstBlock()).Length(), 48u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  // The emergency buffer grows into the first subheap and gives back to it.
  heap.DestroyNonrelocatableBlock(fits);
  EXPECT_TRUE(heap.ResizeEmergencyBuffer(2048));
  EXPECT_EQ(heap.FirstBlock(), TestHeap::kHeapBegin + 2048);
  EXPECT_EQ(heap.FreeSpace(), 4096u + 160 - 2048);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  heap.ShrinkEmergencyBuffer(0);
  EXPECT_EQ(heap.FirstBlock(), TestHeap::kHeapBegin);
  EXPECT_EQ(heap.FreeSpace(), 4096u + 160);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

TEST(RAMHeapLargestTest, LargestBlockWithoutMovingNeedsRoomForALargeHeader) {
  for (uint32_t freeLength : {2040u, 2048u}) {
    SCOPED_TRACE(freeLength);
    TestHeap test({.size = 48 + freeLength});
    RAMHeap heap = test.heap;
    Subheap subheap = test.FirstSubheap();
    Locator locator = test.NewLocator();
    RAMReference object = heap.NewLargestRelocatableBlockWithoutMoving(locator, 0, ClassNumber(1300));
    if (freeLength == 2040) {
      // Too short for a large header: nothing taken, nothing changed.
      EXPECT_TRUE(object.IsNil());
      EXPECT_EQ(Load32(subheap.FirstBlock()), 2040u / 8);
      EXPECT_EQ(subheap.AvailableSpace(), 2040u);
      EXPECT_EQ(heap.FreeSpace(), 2040u);
      EXPECT_EQ(Locator::Of(locator.Reference()).FlagsAndClass(), Locator::kFreeLocatorFlags);
    } else {
      ASSERT_EQ(object, locator.Reference());
      EXPECT_EQ(Words(subheap.FirstBlock(), 4), (std::vector<uint32_t>{0x40000100, 0, 0x80000000, object.Value()}));
      EXPECT_EQ(subheap.AvailableSpace(), 0u);
      EXPECT_EQ(heap.FreeSpace(), 0u);
      EXPECT_FALSE(subheap.LastBlockFree());
    }
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }
}

TEST_F(RAMHeapAllocationTest, AddingFreeMemoryAtTheHeapEndGrowsTheLastSubheap) {
  uint32_t freeBefore = heap.FreeSpace();
  Address end = heap.HeapEnd();
  heap.AddFreeMemoryToHeap(end + 8, 4100);  // not at the end: nothing
  EXPECT_EQ(heap.HeapEnd(), end);
  heap.AddFreeMemoryToHeap(end, 4100);
  EXPECT_EQ(heap.HeapEnd(), end + 4096);
  EXPECT_EQ(heap.FreeSpace(), freeBefore + 4096);
  EXPECT_EQ(test.FirstSubheap().End(), end + 4096);
  // After a nonrelocatable block at the end the new memory is a subheap of
  // its own.
  heap.NewNonrelocatableBlock(100, 0, nilObject, ClassNumber(1));
  freeBefore = heap.FreeSpace();
  heap.AddFreeMemoryToHeap(heap.HeapEnd(), 1000);
  EXPECT_EQ(heap.FreeSpace(), freeBefore + 1000 - 48);
}

// The tree rounds a request up to units ending in binary 111 (key 39 for
// 280 bytes, so at least 312): the table alone cannot give 280 bytes from a
// 296-byte block, nor can the compactor list. The allocator's last step, the
// compaction of the best candidate subheap, hands over the gathered block.
TEST(RAMHeapRoundingTest, A296ByteBlockServes280BytesOnlyThroughTheCandidateCompaction) {
  TestHeap test({.size = 48 + 296});
  RAMHeap heap = test.heap;
  EXPECT_TRUE(heap.LookupTable().Lookup(280).IsNil());
  EXPECT_TRUE(heap.GetRelocatableSpace(280, false).IsNil());
  HeapCompactionParams params{heap.GetAddress(), 280, kNilAddress, nilObject};
  heap.HeapCompactor(&params);
  EXPECT_TRUE(heap.LookupTable().Lookup(280).IsNil());
  EXPECT_EQ(heap.FreeSpace(), 296u);
  FreeBlock gathered = heap.RunCompactors(280, Subheap());
  EXPECT_EQ(gathered.GetAddress(), test.FirstSubheap().FirstBlock());
  EXPECT_EQ(gathered.Length(), 296u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

}  // namespace

namespace {

// A free block whose length was damaged to claim more than its subheap
// holds (as a store past an object's end leaves it) is refused, never cut:
// cutting it wrote the tail of its rest far beyond the heap. Heap checks
// are off, as in a running system, so that only this guard stands.
TEST(RAMHeapDamageTest, AFreeBlockClaimingMoreThanItsSubheapHoldsIsRefusedNotCut) {
  struct Case {
    const char* name;
    bool largest;
  } cases[] = {{"a relocatable block", false}, {"the largest block without moving", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHeap test;
    RAMHeap heap = test.heap;
    heap.SetHeapChecks(0);
    heap.SetHeapChecksOnExit(0);
    const Subheap subheap(heap.FirstBlock());
    const Address free = subheap.FirstBlock();
    const uint32_t damaged = 0x100000;  // four times the heap
    Board::Store32(free, (Load32(free) & ~BlockHeaderBits::largeLengthMask) | damaged / 8);
    const Address tail = free + damaged - 4;
    const uint32_t before = Load32(tail);
    const size_t checks = FailedChecksReported().size();
    if (c.largest) {
      EXPECT_TRUE(heap.NewLargestRelocatableBlockWithoutMoving(test.NewLocator(), 0, ClassNumber(1)).IsNil());
    } else {
      EXPECT_TRUE(heap.NewUnlocatedRelocatableBlock(16, 0).IsNil());
    }
    EXPECT_EQ(Load32(tail), before) << "nothing written past the heap";
    ASSERT_EQ(FailedChecksReported().size(), checks + (kSimulatorBuild ? 1 : 0));
    if (kSimulatorBuild) {
      EXPECT_NE(FailedChecksReported().back().find("a free block runs past its subheap"), std::string::npos);
    }
  }
}

// Destroying the block before a free block whose length was damaged merges
// the two: the merged block's tail stays within the subheap.
TEST(RAMHeapDamageTest, AMergeWithADamagedFreeBlockKeepsItsTailWithinTheSubheap) {
  TestHeap test;
  RAMHeap heap = test.heap;
  heap.SetHeapChecks(0);
  heap.SetHeapChecksOnExit(0);
  const Address block = heap.NewUnlocatedRelocatableBlock(64, 0);
  ASSERT_FALSE(block.IsNil());
  const Address free = block + Subheap::BlockLength(BlockHeader(block));
  ASSERT_EQ(BlockHeader(free).Kind(), kFreeBlockKind);
  const uint32_t damaged = 0x100000;
  Board::Store32(free, (Load32(free) & ~BlockHeaderBits::largeLengthMask) | damaged / 8);
  const Address farTail = block + Subheap::BlockLength(BlockHeader(block)) + damaged - 4;
  const uint32_t before = Load32(farTail);
  heap.DestroyUnlocatedRelocatableBlock(block);
  EXPECT_EQ(Load32(farTail), before) << "nothing written past the heap";
  const Subheap subheap(heap.FirstBlock());
  EXPECT_LE(block.Value() + FreeBlock(block).Length(), subheap.End().Value());
}

// A free block of length 0 behind the space a subheap's top move gathered
// (a damaged header) ends the gathering instead of holding it in place.
TEST(RAMHeapDamageTest, ASubheapTopMoveEndsAtAFreeBlockOfLengthZero) {
  TestHeap test;
  RAMHeap heap = test.heap;
  heap.SetHeapChecks(0);
  heap.SetHeapChecksOnExit(0);
  const Subheap subheap(heap.FirstBlock());
  const Address first = subheap.FirstBlock();
  ASSERT_EQ(BlockHeader(first).Kind(), kFreeBlockKind);
  // The one free block cut into a free block of 1024 bytes and a damaged
  // free header of length 0 right behind it.
  heap.LookupTable().DetachNode(FreeBlock(first));
  heap.NewFreeBlock(subheap, first, 1024);
  Board::Store32(first + 1024, Load32(first) & ~BlockHeaderBits::largeLengthMask);
  ASSERT_EQ(BlockHeader(first + 1024).Kind(), kFreeBlockKind);
  ASSERT_EQ(Subheap::BlockLength(BlockHeader(first + 1024)), 0u);
  const Subheap moved = heap.MoveSubheapTop(subheap, 512);
  EXPECT_EQ(moved.GetAddress(), subheap.GetAddress() + 512) << "the move is made with the space gathered";
}

// A block whose header says a free block lies before it, with the word that
// points back to that free block damaged: growing the block, which would
// slide it down into the free block, and destroying it, which would merge
// them, follow no such pointer; the damage is reported and the data kept.
TEST(RAMHeapDamageTest, ADamagedPointerToTheFreeBlockBeforeABlockIsNotFollowed) {
  struct Case {
    const char* name;
    uint32_t pointer;  // from the heap's first block; 0 is the block a
    bool outside;      // an address below the heap instead
    const char* report;
  };
  const Case cases[] = {
      {"outside the heap", 0, true, "assertion failed: the free block before a block lies in its subheap"},
      {"at a block in use", 0, false, "assertion failed: the free block before a block ends where it starts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHeap test;
    RAMHeap heap = test.heap;
    heap.SetHeapChecks(0);
    heap.SetHeapChecksOnExit(0);
    ClearDebugLog();
    const RAMReference a = test.NewObject(64), b = test.NewObject(64), grown = test.NewObject(64), d = test.NewObject(64);
    heap.DestroyRelocatableBlock(b);
    ASSERT_TRUE(BlockOf(grown).Header().PreviousFree());
    const Address first = BlockOf(a).GetAddress();
    Board::Store32(BlockOf(grown).GetAddress() - 4, c.outside ? 0x1000u : first.Value() + c.pointer);
    Fill(grown, 64, 3);
    const uint32_t aHeader = Load32(first);
    // Grown by more than the free space after it (d is in the way): the
    // block moves elsewhere instead of sliding down.
    ASSERT_TRUE(heap.SetRelocatableBlockLength(grown, 150));
    EXPECT_TRUE(Intact(grown, 64, 3));
    EXPECT_EQ(Load32(first), aHeader) << "the block in use is left alone";
    // The simulator build reports the damage; the device's build checks
    // the pointer all the same but keeps no debug log of it.
    if (kSimulatorBuild) {
      ASSERT_FALSE(DebugLogLines().empty());
      EXPECT_NE(DebugLogLines().front().find(c.report), std::string::npos) << DebugLogLines().front();
    }
    (void)d;
  }
}

}  // namespace

// A damaged free block of length zero just past the space the emergency
// buffer takes from the first subheap ends the walk instead of holding it.
TEST(RAMHeapDamagedSubheapTest, AZeroLengthFreeBlockAfterTheCountedSpaceEndsTheEmergencyBuffersWalk) {
  TestHeap test({.size = 4096 + 48});
  RAMHeap heap = test.heap;
  Subheap first = test.FirstSubheap();
  const Address start = first.FirstBlock();
  Board::Store32(start, 1024 / 8);
  Board::Store32(start + 1024, 0);
  heap.ResizeEmergencyBuffer(512);
  SUCCEED() << "the walk came back";
}
