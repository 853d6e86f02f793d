#include "Underpinnings/ObjectFramework/MethodCaches.h"

#include <gtest/gtest.h>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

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
  for (const Case& c : cases) {
    CacheBlock block{};
    block.hits = c.hits;
    block.next = c.next;
    for (uint32_t i = 0; i < kCacheWays; ++i) block.id[i] = 100 + i;
    InsertIntoCacheBlock(block, 7, 0x10000077, 0x55);
    EXPECT_EQ(block.id[c.slot], 7u) << "hits " << c.hits << " next " << c.next;
    EXPECT_EQ(block.codeAddress[c.slot], 0x10000077u);
    EXPECT_EQ(block.cachedRegister[c.slot], 0x55u);
    EXPECT_EQ(block.hits, c.hitsAfter) << "hits " << c.hits << " next " << c.next;
    EXPECT_EQ(block.next, c.nextAfter) << "hits " << c.hits << " next " << c.next;
    for (uint32_t i = 0; i < kCacheWays; ++i)
      if (i != c.slot) {
        EXPECT_EQ(block.id[i], 100 + i) << "slot " << i << " survives";
      }
  }
}

TEST(MethodCachesTest, FlushingClearsTheCachesAndTheClassTestKeys) {
  objectMethodCachePtr->blocks[3].id[2] = 9;
  classMethodCachePtr->entries[5].classNumber = 9;
  implementsCache[7] = 9;
  FlushObjectMethodCache();
  EXPECT_EQ(objectMethodCachePtr->blocks[3].id[2], 0u);
  EXPECT_EQ(implementsCache[7], 0u);
  EXPECT_EQ(classMethodCachePtr->entries[5].classNumber, 9);
  FlushClassMethodCache();
  EXPECT_EQ(classMethodCachePtr->entries[5].classNumber, 0);
}

TEST(MethodCachesTest, ARestartForgetsTheDispatcherState) {
  objectMethodCachePtr->blocks[3].id[2] = 9;
  classMethodCachePtr->entries[5].classNumber = 9;
  implementsCache[7] = 9;
  classList = RAMReference(0x01000004);
  directDispatchEntryCount = 12;
  Board::RebuildSystemGlobals();
  EXPECT_EQ(objectMethodCachePtr, &gObjectMethodCache);
  EXPECT_EQ(objectMethodCachePtr->blocks[3].id[2], 0u);
  EXPECT_EQ(classMethodCachePtr->entries[5].classNumber, 0);
  EXPECT_EQ(implementsCache[7], 0u);
  EXPECT_TRUE(classList.IsNil());
  EXPECT_EQ(directDispatchEntryCount, 0u);
}

TEST(MethodCachesTest, TheClassMethodIndex) {
  EXPECT_EQ(ClassMethodCacheIndex(0x16, 0x52), ((0x16u * 8) ^ 0x52u) & 0x3F);
  EXPECT_EQ(ClassMethodCacheIndex(0x1, 0x8), 0u);
  EXPECT_EQ(ClassMethodCacheIndex(0x14, 1), 0x21u);
}

}  // namespace
