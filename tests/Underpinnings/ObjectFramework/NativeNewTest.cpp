/*
 * Checks how blocks are taken from and given back to the native heap of a simulated world, and
 * what a full heap does with and without a new-handler. The fixture sets up the world, its
 * exceptions and the container that a failure names, but no heap: a test that allocates first
 * installs one of the size it needs. The new-handler is set through a static call and is no part
 * of the world, so it is cleared after every test.
 */
#include "Underpinnings/ObjectFramework/NativeNew.h"

#include <gtest/gtest.h>

#include <iterator>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"

namespace {

class NativeNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSystemExceptions(world.World());
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
  }
  // The last test's handler would otherwise stay installed, and one of them reaches the world
  // through a pointer that dangles once the fixture is gone.
  void TearDown() override { Native::set_new_handler(nullptr); }

  ClassWorldFixture world;
  RAMReference container;
};

TEST_F(NativeNewTest, BlocksAreNonrelocatableAndScannedForReferences) {
  world.World().InstallNativeHeap(65536, container);
  // The two sizes fall on either side of the limit where the block kind changes, as the last two
  // checks show.
  Address small = Native::New(20);
  Address large = Native::New(40000);
  for (Address block : {small, large}) {
    ASSERT_FALSE(block.IsNil());
    EXPECT_EQ(block.Value() % 8, 0u);
    CommonHeader header = CommonHeader::OfData(block);
    EXPECT_TRUE(header.HasReferencesBlock());
    EXPECT_GE(NonrelocatableBlock::FromData(block).LogicalLength(), block == small ? 20u : 40000u);
  }
  EXPECT_EQ(NonrelocatableBlock::FromData(small).Kind(), kNonrelocatableBlockKind);
  EXPECT_EQ(NonrelocatableBlock::FromData(large).Kind(), kLargeBlockKind);
}

TEST_F(NativeNewTest, DeleteReturnsTheBlockAndIgnoresNil) {
  world.World().InstallNativeHeap(4096, container);
  Native::Delete(kNilAddress);
  EXPECT_EQ(world.World().NativeBlocksReleased(), 0u);
  Native::Delete(Native::New(16));
  EXPECT_EQ(world.World().NativeBlocksReleased(), 1u);
}

TEST_F(NativeNewTest, WithoutAHandlerAFullHeapAnswersNil) {
  world.World().InstallNativeHeap(64, container);
  // Two blocks of 32 bytes would fill 64 exactly, so the second one fails only because a block
  // takes more room than its data.
  EXPECT_FALSE(Native::New(32).IsNil());
  EXPECT_TRUE(Native::New(32).IsNil());
}

TEST_F(NativeNewTest, TheBootHandlerFailsWithTheHeapsContainer) {
  world.World().InstallNativeHeap(64, container);
  InitializeNewHandler();
  EXPECT_EQ(Try([] { Native::New(4096); }), iCannotAllocateMemory);
  EXPECT_EQ(FailingContainer(), container);
}

TEST_F(NativeNewTest, AHandlerThatFreesMemoryLetsTheAllocationSucceed) {
  // A handler is a plain function and can capture nothing, so it reaches the world and the counter
  // through statics, which are set anew on each run.
  static ClassWorldFixture* gWorld;
  static int gCalls;
  gWorld = &world;
  gCalls = 0;
  // With a heap of no bytes the first attempt must fail and call the handler; its new heap of 4096
  // bytes then holds the 100 on the next attempt.
  world.World().InstallNativeHeap(0, container);
  Native::set_new_handler([] {
    ++gCalls;
    gWorld->World().InstallNativeHeap(4096);
  });
  EXPECT_FALSE(Native::New(100).IsNil());
  EXPECT_EQ(gCalls, 1);
}

TEST_F(NativeNewTest, SetNewHandlerAnswersThePreviousOne) {
  EXPECT_EQ(Native::set_new_handler(&OutOfMainHeapMemory), nullptr);
  EXPECT_EQ(Native::set_new_handler(nullptr), &OutOfMainHeapMemory);
}

// Records live in native blocks as bytes written through the memory API:
// every block has room for its size and no block overlaps another.
TEST_F(NativeNewTest, EachBlockKeepsWhatIsStoredInIt) {
  world.World().InstallNativeHeap(4096, container);
  const uint32_t sizes[] = {1, 4, 20, 100, 7};
  Address blocks[std::size(sizes)];
  for (size_t i = 0; i < std::size(sizes); ++i) {
    blocks[i] = Native::New(sizes[i]);
    ASSERT_FALSE(blocks[i].IsNil());
    // The pattern differs from block to block: offset 5 of block 3 gets 0x30 + 5 = 0x35.
    for (uint32_t offset = 0; offset < sizes[i]; ++offset)
      Board::Store8(blocks[i] + offset, uint8_t(0x10 * i + offset));
  }
  // Read back only after every block is written, so that a later block laid over an earlier one
  // shows as changed bytes.
  for (size_t i = 0; i < std::size(sizes); ++i)
    for (uint32_t offset = 0; offset < sizes[i]; ++offset)
      ASSERT_EQ(Board::Load8(blocks[i] + offset), uint8_t(0x10 * i + offset)) << i << " +" << offset;
  for (Address block : blocks) Native::Delete(block);
  EXPECT_EQ(world.World().NativeBlocksReleased(), std::size(sizes));
}

// A block taken for a piece of work goes back when a failure leaves the
// work, and only then: a power loss passes by and keeps memory as it is.
TEST_F(NativeNewTest, DeleteIfFailsGivesTheBlockBackOnAFailureOnly) {
  world.World().InstallNativeHeap(4096, container);
  Address block = Native::New(16);
  Native::DeleteIfFails(block, [&] { Board::Store32(block, 1); });
  EXPECT_EQ(world.World().NativeBlocksReleased(), 0u);

  // Armed with 0, the loss strikes the very first store: the block still reads 1 afterwards, not
  // 2.
  Board::ArmPowerLoss(0);
  EXPECT_THROW(Native::DeleteIfFails(block, [&] { Board::Store32(block, 2); }), Board::PowerLoss);
  Board::DisarmPowerLoss();
  EXPECT_EQ(world.World().NativeBlocksReleased(), 0u);
  EXPECT_EQ(Board::Load32(block), 1u);

  // The failure also travels on to the caller, where Try answers it.
  EXPECT_EQ(Try([&] { Native::DeleteIfFails(block, [] { Fail(iCannotAllocateMemory); }); }), iCannotAllocateMemory);
  EXPECT_EQ(world.World().NativeBlocksReleased(), 1u);
}

}  // namespace
