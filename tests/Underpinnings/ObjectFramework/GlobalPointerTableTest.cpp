/*
 * Fills the table that gives a code address its global pointer, and checks the order of entries,
 * the lookup, removal and growth. Entries stand by descending start address, so a lookup takes the
 * first one whose start is not above the address. CreateGPTable must come first: it sets
 * gGPTablePtr and enters start 0, which matches whatever reaches it. Adding to a full table moves
 * it, so an address kept from before goes stale.
 */
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

namespace {

std::vector<std::pair<uint32_t, uint32_t>> Entries() {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  GPTable table = GlobalPointerTable();
  for (uint32_t i = 0; i < table.EntriesInUse(); ++i)
    entries.emplace_back(table.Entry(i).startAddress, table.Entry(i).globalPointer);
  return entries;
}

constexpr uint32_t kSystem = 0x00010000;

TEST(GlobalPointerTableTest, EntriesStayInDescendingOrderAboveTheSentinel) {
  ObjectWorldFixture world;
  CreateGPTable(kSystem);
  // An 80-byte nonrelocatable block of the main heap: 9 allocated, 1 in use.
  EXPECT_EQ(NonrelocatableBlock::FromData(gGPTablePtr).LogicalLength(), 80u);
  // Two count words come first, then 8 bytes for each entry: 8 + 9 * 8 = 80. The words at 8 and 12
  // are the sentinel's start and global pointer.
  EXPECT_EQ(Board::Load32(gGPTablePtr), 9u);
  EXPECT_EQ(Board::Load32(gGPTablePtr + 4), 1u);
  EXPECT_EQ(Board::Load32(gGPTablePtr + 8), 0u);
  EXPECT_EQ(Board::Load32(gGPTablePtr + 12), kSystem);
  EXPECT_EQ(Entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, kSystem}}));
  AddGPTableEntry(0x20000, 0xA);
  AddGPTableEntry(0x40000, 0xB);
  AddGPTableEntry(0x30000, 0xC);
  AddGPTableEntry(0x30000, 0xD);  // equal starts: the new entry first
  EXPECT_EQ(Entries(), (std::vector<std::pair<uint32_t, uint32_t>>{
                           {0x40000, 0xB}, {0x30000, 0xD}, {0x30000, 0xC}, {0x20000, 0xA}, {0, kSystem}}));
  // 0x3FFFF lies below 0x40000, so the search passes that entry and stops at the first of the two
  // that start at 0x30000, the one added last.
  EXPECT_EQ(CachedRegisterForCodeMethod(0x3FFFF), 0xDu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x40005), 0xBu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x20000), 0xAu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x1FFFF), kSystem);  // the sentinel ends the search
  // System-image code never looks at the table.
  EXPECT_EQ(CachedRegisterForCodeMethod(0x10000000 | 0x40005), kSystem);
  // Takes out only the first of the two equal entries, so the older one, 0xC, answers again.
  RemoveGPTableEntry(0x30000);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x30001), 0xCu);
  RemoveGPTableEntry(0x12345);  // not in the table: nothing changes
  EXPECT_EQ(Entries().size(), 4u);
}

TEST(GlobalPointerTableTest, AFullTableIsReplacedByOneWithEightMoreEntries) {
  ObjectWorldFixture world;
  CreateGPTable(kSystem);
  Address first = gGPTablePtr;
  uint64_t released = Native::BlocksReleased();
  // The sentinel already fills one of the nine places. Eight additions fit and the ninth forces
  // the larger table, giving 1 + 9 = 10 entries in use out of 9 + 8 = 17.
  for (uint32_t i = 1; i <= 9; ++i) AddGPTableEntry(i * 0x100, i);
  GPTable table = GlobalPointerTable();
  EXPECT_NE(table.GetAddress(), first);
  EXPECT_EQ(Native::BlocksReleased(), released + 1);  // the full one went back
  EXPECT_EQ(NonrelocatableBlock::FromData(table.GetAddress()).LogicalLength(), 8u + 8 * 17);
  EXPECT_EQ(table.EntriesInUse(), 10u);
  EXPECT_EQ(table.EntriesAllocated(), 17u);
  // Each address lies halfway between two starts, so every entry carried over to the new table has
  // to answer for its own range.
  for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(CachedRegisterForCodeMethod(i * 0x100 + 0x80), i);
  EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u);
}

}  // namespace
