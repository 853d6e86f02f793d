#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<uint32_t, uint32_t>> Entries() {
  std::vector<std::pair<uint32_t, uint32_t>> entries;
  for (uint32_t i = 0; i < gGPTablePtr->entriesInUse; ++i)
    entries.emplace_back(gGPTablePtr->entries[i].startAddress, gGPTablePtr->entries[i].globalPointer);
  return entries;
}

constexpr uint32_t kSystem = 0x00010000;

TEST(GlobalPointerTableTest, EntriesStayInDescendingOrderAboveTheSentinel) {
  CreateGPTable(kSystem);
  EXPECT_EQ(gGPTablePtr->entriesAllocated, 9u);
  EXPECT_EQ(Entries(), (std::vector<std::pair<uint32_t, uint32_t>>{{0, kSystem}}));
  AddGPTableEntry(0x20000, 0xA);
  AddGPTableEntry(0x40000, 0xB);
  AddGPTableEntry(0x30000, 0xC);
  AddGPTableEntry(0x30000, 0xD);  // equal starts: the new entry first
  EXPECT_EQ(Entries(), (std::vector<std::pair<uint32_t, uint32_t>>{
                           {0x40000, 0xB}, {0x30000, 0xD}, {0x30000, 0xC}, {0x20000, 0xA}, {0, kSystem}}));
  EXPECT_EQ(CachedRegisterForCodeMethod(0x3FFFF), 0xDu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x40005), 0xBu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x20000), 0xAu);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x1FFFF), kSystem);  // the sentinel ends the search
  // System-image code never looks at the table.
  EXPECT_EQ(CachedRegisterForCodeMethod(0x10000000 | 0x40005), kSystem);
  RemoveGPTableEntry(0x30000);
  EXPECT_EQ(CachedRegisterForCodeMethod(0x30001), 0xCu);
  RemoveGPTableEntry(0x12345);  // not in the table: nothing changes
  EXPECT_EQ(Entries().size(), 4u);
}

TEST(GlobalPointerTableTest, AFullTableGrowsByEight) {
  CreateGPTable(kSystem);
  for (uint32_t i = 1; i <= 9; ++i) AddGPTableEntry(i * 0x100, i);
  EXPECT_EQ(gGPTablePtr->entriesInUse, 10u);
  EXPECT_EQ(gGPTablePtr->entriesAllocated, 17u);
  for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(CachedRegisterForCodeMethod(i * 0x100 + 0x80), i);
  CreateGPTable(kSystem);
}

}  // namespace
