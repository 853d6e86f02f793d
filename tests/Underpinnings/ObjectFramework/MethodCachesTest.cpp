#include "Underpinnings/ObjectFramework/MethodCaches.h"

#include <gtest/gtest.h>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

namespace {

TEST(MethodCachesTest, ReplacementGivesHitSlotsASecondChance) {
  struct Case {
    uint16_t hits, next;
    uint32_t slot;
    uint16_t hitsAfter, nextAfter;
  } cases[] = {
      {0b00000, 0, 0, 0b00000, 1},  // the slot at next, its bit clear
      {0b00001, 0, 1, 0b00000, 2},  // slot 0 was hit: it loses its bit and survives
      {0b00111, 0, 3, 0b00000, 4},
      {0b01010, 1, 2, 0b01000, 3},  // only the bits passed over are cleared
      {0b00100, 4, 4, 0b00100, 0},  // after slot 4 the scan starts at 0
      {0b10000, 4, 0, 0b00000, 1},  // the scan wraps from slot 4 to slot 0
      {0b11011, 3, 2, 0b00000, 3},  // 3, 4, 0, 1 passed over
      {0b11111, 2, 2, 0b00000, 3},  // all hit: one full pass, then next itself
  };
  ObjectWorldFixture world;
  CacheBlock block(Native::NewBlock(CacheBlock::size, 0));
  for (const Case& c : cases) {
    block.SetHits(c.hits);
    block.SetNext(c.next);
    for (uint32_t i = 0; i < kCacheWays; ++i) block.SetId(i, 100 + i);
    InsertIntoCacheBlock(block, 7, 0x10000077, 0x55);
    EXPECT_EQ(block.Id(c.slot), 7u) << "hits " << c.hits << " next " << c.next;
    EXPECT_EQ(block.CodeAddress(c.slot), 0x10000077u);
    EXPECT_EQ(block.CachedRegister(c.slot), 0x55u);
    EXPECT_EQ(block.Hits(), c.hitsAfter) << "hits " << c.hits << " next " << c.next;
    EXPECT_EQ(block.Next(), c.nextAfter) << "hits " << c.hits << " next " << c.next;
    for (uint32_t i = 0; i < kCacheWays; ++i)
      if (i != c.slot) {
        EXPECT_EQ(block.Id(i), 100 + i) << "slot " << i << " survives";
      }
  }
  // The block's stored halfwords and words: hits, next, then id, code and
  // cached register of each slot.
  block.SetHits(0x0013);
  block.SetNext(4);
  block.SetId(1, 0x01020304);
  block.SetCodeAddress(1, 0x10000005);
  block.SetCachedRegister(1, 0x0A0B0C0D);
  EXPECT_EQ(Board::Load32(block.GetAddress()), 0x00130004u);
  EXPECT_EQ(Board::Load32(block.GetAddress() + 8), 0x01020304u);
  EXPECT_EQ(Board::Load32(block.GetAddress() + 28), 0x10000005u);
  EXPECT_EQ(Board::Load32(block.GetAddress() + 48), 0x0A0B0C0Du);
}

TEST(MethodCachesTest, TheCachesAreHeapBlocksThatFlushingClears) {
  ObjectWorldFixture world;
  CreateMethodCaches();
  EXPECT_EQ(NonrelocatableBlock::FromData(objectMethodCachePtr).LogicalLength(), 16384u);
  EXPECT_EQ(NonrelocatableBlock::FromData(classMethodCachePtr).LogicalLength(), 768u);
  ObjectCacheBlock(3).SetId(2, 9);
  ClassMethodCacheEntryAt(5).Set(0x41, 9, 0x10000001, 0);
  // Entry 5 of the class-method cache: 12 bytes at 60.
  EXPECT_EQ(Board::Load32(classMethodCachePtr + 60), 0x00410009u);
  implementsCache[7] = 9;
  FlushObjectMethodCache();
  EXPECT_EQ(ObjectCacheBlock(3).Id(2), 0u);
  EXPECT_EQ(implementsCache[7], 0u);
  EXPECT_EQ(ClassMethodCacheEntryAt(5).ClassNumberField(), 9);
  FlushClassMethodCache();
  EXPECT_EQ(ClassMethodCacheEntryAt(5).ClassNumberField(), 0);
}

TEST(MethodCachesTest, ARestartForgetsTheDispatcherState) {
  ObjectWorldFixture world;
  RAMHeap heap = MainRAMHeap();
  CreateMethodCaches();
  ObjectCacheBlock(3).SetId(2, 9);
  implementsCache[7] = 9;
  classList = RAMReference(0x01000004);
  directDispatchEntryCount = 12;
  directDispatchInlineBound = 11;
  Board::RebuildSystemGlobals();
  // The caches are native blocks: the next boot makes them anew.
  EXPECT_TRUE(objectMethodCachePtr.IsNil());
  EXPECT_TRUE(classMethodCachePtr.IsNil());
  EXPECT_EQ(implementsCache[7], 0u);
  EXPECT_TRUE(classList.IsNil());
  EXPECT_EQ(directDispatchEntryCount, 0u);
  // A bound left from before would let the entry read past a shorter list.
  EXPECT_EQ(directDispatchInlineBound, 0u);
  SetMainRAMHeap(heap);
  heap.DeleteAllNonrelocatableBlocks();
  CreateMethodCaches();
  for (uint32_t b = 0; b < kObjectMethodCacheBlocks; ++b)
    for (uint32_t slot = 0; slot < kCacheWays; ++slot) ASSERT_EQ(ObjectCacheBlock(b).Id(slot), 0u);
}

TEST(MethodCachesTest, TheClassMethodIndex) {
  EXPECT_EQ(ClassMethodCacheIndex(0x16, 0x52), ((0x16u * 8) ^ 0x52u) & 0x3F);
  EXPECT_EQ(ClassMethodCacheIndex(0x1, 0x8), 0u);
  EXPECT_EQ(ClassMethodCacheIndex(0x14, 1), 0x21u);
}

}  // namespace
