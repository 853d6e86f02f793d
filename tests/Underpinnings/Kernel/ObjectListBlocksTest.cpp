#include "Underpinnings/Kernel/ObjectListBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "ObjectWorldFixture/LocatorWorld.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"

namespace {

constexpr ClassNumber kListClass{20};

uint32_t LogicalLength(RAMReference list) {
  return MovableBlock::FromData(Locator::Of(list).BlockPointer()).LogicalLength();
}
uint32_t Header(RAMReference list) { return Board::Load32(Locator::Of(list).BlockPointer()); }
uint32_t Element(RAMReference list, uint32_t index) {
  return Board::Load32(Locator::Of(list).BlockPointer() + 4 * index);
}

class ObjectListBlocksTest : public ::testing::Test {
 protected:
  LocatorWorld world;
};

TEST_F(ObjectListBlocksTest, ANewListIsEmptyAndHoldsTheWordsGivenUncounted) {
  RAMReference cluster = world.NewCluster();
  RAMReference list = ObjectListNew(world.heap, cluster, kListClass, kStrongObjectWordFormat, {0x1004, 0x200C});
  ASSERT_FALSE(list.IsNil());
  EXPECT_EQ(Header(list), 13u << 24);
  EXPECT_EQ(ObjectListCount(list), 0u);
  EXPECT_EQ(Element(list, 1), 0x1004u);
  EXPECT_EQ(Element(list, 2), 0x200Cu);
  EXPECT_EQ(LogicalLength(list), 12u);
  EXPECT_EQ(ObjectListAt(list, 1), 0u);
  // Its locator is the cluster's; its block a list that holds references.
  EXPECT_EQ(world.Entry(world.PageOf(Locator::Of(list))).Cluster(), cluster);
  CommonHeader header = MovableBlock::FromData(Locator::Of(list).BlockPointer()).Header();
  EXPECT_TRUE(header.ExtraIsListBlock());
  EXPECT_TRUE(header.HasReferencesBlock());
  RAMReference integers = ObjectListNew(world.heap, cluster, kListClass, kIntegerWordFormat);
  EXPECT_FALSE(MovableBlock::FromData(Locator::Of(integers).BlockPointer()).Header().HasReferencesBlock());
}

TEST_F(ObjectListBlocksTest, AddingAndRemovingResizeTheBlockToTheCount) {
  RAMReference cluster = world.NewCluster();
  RAMReference list = ObjectListNew(world.heap, cluster, kListClass, kWeakObjectWordFormat);
  for (uint32_t n : {1u, 2u, 3u, 2u}) {
    ASSERT_TRUE(ObjectListAddLast(world.heap, list, RAMReference(0x1004 + 8 * n)));
    EXPECT_EQ(LogicalLength(list), 4 + 4 * ObjectListCount(list));
  }
  EXPECT_EQ(Header(list), (14u << 24) | 4);
  // The first occurrence goes; the later words move down.
  EXPECT_TRUE(ObjectListRemove(world.heap, list, RAMReference(0x1014)));
  EXPECT_EQ(ObjectListCount(list), 3u);
  EXPECT_EQ(LogicalLength(list), 16u);
  std::vector<uint32_t> left{ObjectListAt(list, 1), ObjectListAt(list, 2), ObjectListAt(list, 3)};
  EXPECT_EQ(left, (std::vector<uint32_t>{0x100C, 0x101C, 0x1014}));
  EXPECT_EQ(ObjectListAt(list, 0), 0u);
  EXPECT_EQ(ObjectListAt(list, 4), 0u);
  EXPECT_FALSE(ObjectListRemove(world.heap, list, RAMReference(0x2004)));
  EXPECT_EQ(ObjectListCount(list), 3u);
  // A block that is not a list is no list.
  RAMReference plain = world.heap.NewRelocatableBlock(8, 0, cluster, kListClass);
  EXPECT_FALSE(ObjectListAddLast(world.heap, plain, RAMReference(0x1004)));
  EXPECT_FALSE(ObjectListRemove(world.heap, plain, RAMReference(0x1004)));
  EXPECT_EQ(ObjectListCount(plain), 0u);
}

uint32_t StopAtThird(RAMReference element, void* raw) {
  auto* seen = static_cast<std::vector<uint32_t>*>(raw);
  seen->push_back(element.Value());
  return seen->size() == 3 ? 77 : 0;
}

TEST_F(ObjectListBlocksTest, EachSkipsNilAndStopsAtANonZeroAnswer) {
  RAMReference list = ObjectListNew(world.heap, world.NewCluster(), kListClass, kStrongObjectWordFormat);
  for (uint32_t word : {0x1004u, 0u, 0x100Cu, 0x1014u, 0x101Cu}) ObjectListAddLast(world.heap, list, RAMReference(word));
  std::vector<uint32_t> seen;
  EXPECT_EQ(ObjectListEach(list, &StopAtThird, &seen), 77u);
  EXPECT_EQ(seen, (std::vector<uint32_t>{0x1004, 0x100C, 0x1014}));
}

// Setting the count grows the block in the main RAM heap.
class ObjectListBlocksCountTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSystemExceptions(world.World());
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
  }
  RAMReference NewList(uint32_t length) {
    Locator locator(Locator::Of(world.World().NewUnattached(Locator::kFree)));
    RAMReference list =
        MainRAMHeap().NewRelocatableBlock(locator, length, BlockHeaderBits::extraIsListMask, kListClass);
    Board::Store32(Locator::Of(list).BlockPointer(), (kIntegerWordFormat << 24) | 1);
    return list;
  }

  ClassWorldFixture world;
  RAMReference container;
};

TEST_F(ObjectListBlocksCountTest, ACountPastTheBlockLengthensItWithZeros) {
  world.World().InstallNativeHeap(8192, container);
  // Dirty memory for the list to grow into.
  RAMReference dirt = NewList(600);
  for (uint32_t offset = 0; offset < 600; ++offset) Board::Store8(Locator::Of(dirt).BlockPointer() + offset, 0xAB);
  MainRAMHeap().DestroyRelocatableBlock(dirt);
  RAMReference list = NewList(8);
  Board::Store32(Locator::Of(list).BlockPointer() + 4, 0x1004);
  ObjectListSetCount(list, 100, kIntegerWordFormat);
  EXPECT_EQ(LogicalLength(list), 404u);
  EXPECT_EQ(Header(list), (4u << 24) | 100);
  EXPECT_EQ(Element(list, 1), 0x1004u);
  for (uint32_t index = 2; index <= 100; ++index) ASSERT_EQ(Element(list, index), 0u) << index;
  // Fewer: the count only, the block stays.
  ObjectListSetCount(list, 3, kIntegerWordFormat);
  EXPECT_EQ(ObjectListCount(list), 3u);
  EXPECT_EQ(LogicalLength(list), 404u);
}

TEST_F(ObjectListBlocksCountTest, WhenTheBlockCannotGrowTheMainHeapsContainerIsNamed) {
  world.World().InstallNativeHeap(64, container);
  RAMReference list = NewList(8);
  EXPECT_EQ(Try([&] { ObjectListSetCount(list, 100, kIntegerWordFormat); }), iCannotAllocateMemory);
  EXPECT_EQ(FailingContainer(), container);
  EXPECT_EQ(ObjectListCount(list), 1u);
  EXPECT_EQ(LogicalLength(list), 8u);
}

}  // namespace
