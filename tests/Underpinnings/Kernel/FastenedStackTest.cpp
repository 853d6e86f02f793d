/*
 * Tests a stack of references that holds its first sixteen in itself and takes further chunks of
 * sixteen from the native heap. Fasten pushes a reference and answers its index; Unfasten cuts the
 * stack back to an index but leaves the chunks to be released by a later push. The tests follow
 * this through the heap's block counters and through ChunkCount, which leaves out the first chunk.
 * SetUp starts with an empty stack and log, and TearDown checks that no block is left in use.
 */
#include "Underpinnings/Kernel/FastenedStack.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

namespace {

// Made-up references eight bytes apart, so that each n gives a different one: Ref(2) is 0x1014.
// The stack tests only store and compare them.
RAMReference Ref(uint32_t n) { return RAMReference(0x1004 + 8 * n); }

class FastenedStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallSystemExceptions(world.World());
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
    // The container passed with the heap is the one FailingContainer names when an allocation
    // fails.
    world.World().InstallNativeHeap(4096, container);
    stack.Reset();
    ClearDebugLog();
  }
  void TearDown() override {
    // Must come before the block count is read, because a stack cut back to nothing still keeps
    // its spare chunk.
    stack.clear();
    EXPECT_EQ(world.World().NativeBlocksInUse(), 0u);
  }

  ClassWorldFixture world;
  RAMReference container;
  FastenedStack stack = FastenedObjects();
};

TEST_F(FastenedStackTest, SixteenPushesAllocateOneChunkDuringTheSixteenth) {
  for (uint32_t n = 0; n < 15; ++n) EXPECT_EQ(stack.Fasten(Ref(n)), n);
  EXPECT_EQ(world.World().NativeBlocksInUse(), 0u);
  // Index 15 is the last place in the first chunk. Filling it allocates the next chunk at once,
  // ahead of the push that will need it.
  EXPECT_EQ(stack.Fasten(Ref(15)), 15u);
  EXPECT_EQ(world.World().NativeBlocksInUse(), 1u);
  EXPECT_EQ(stack.ChunkCount(), 1u);
  EXPECT_EQ(stack.NRefs(), 16u);
  // The 17th goes into the spare without allocating.
  EXPECT_EQ(stack.Fasten(Ref(16)), 16u);
  EXPECT_EQ(world.World().NativeBlocksInUse(), 1u);
}

TEST_F(FastenedStackTest, CuttingBackKeepsOneSpareChunk) {
  for (uint32_t n = 0; n < 16; ++n) stack.Fasten(Ref(n));
  stack.Unfasten(0);
  EXPECT_EQ(stack.NRefs(), 0u);
  EXPECT_EQ(stack.ChunkCount(), 1u);
  EXPECT_EQ(world.World().NativeBlocksReleased(), 0u);
  // A push into the first chunk: its spare has no successor, nothing goes.
  stack.Fasten(Ref(0));
  EXPECT_EQ(world.World().NativeBlocksReleased(), 0u);

  // Three chunks beyond the first after 48 pushes; cut back to the first
  // chunk, one push releases all but the spare.
  stack.Unfasten(0);
  for (uint32_t n = 0; n < 48; ++n) stack.Fasten(Ref(n));
  // Pushes 16, 32 and 48 each fill a chunk and allocate the one after it, which makes three.
  EXPECT_EQ(stack.ChunkCount(), 3u);
  stack.Unfasten(3);
  stack.Fasten(Ref(99));
  // The push lands in the first chunk at index 3. The chunk directly after it stays as the spare
  // and the other two go.
  EXPECT_EQ(stack.ChunkCount(), 1u);
  EXPECT_EQ(world.World().NativeBlocksReleased(), 2u);
}

TEST_F(FastenedStackTest, OnlyWhatIsStillOnTheStackIsFastened) {
  for (uint32_t n = 0; n < 20; ++n) stack.Fasten(Ref(n));
  EXPECT_TRUE(stack.IsFastened(Ref(0)));
  EXPECT_TRUE(stack.IsFastened(Ref(19)));  // in the second chunk
  EXPECT_FALSE(stack.IsFastened(Ref(20)));
  stack.Unfasten(5);
  EXPECT_TRUE(stack.IsFastened(Ref(4)));
  // Still in the chunk's memory, but cut away.
  EXPECT_FALSE(stack.IsFastened(Ref(5)));
  EXPECT_FALSE(stack.IsFastened(Ref(19)));
  EXPECT_TRUE(ObjectIsFastened(Ref(4)));
}

TEST_F(FastenedStackTest, UnfasteningAtOrPastTheTopIsReportedAndChangesNothing) {
  stack.Fasten(Ref(0));
  stack.Fasten(Ref(1));
  // Two references occupy indices 0 and 1, so 2 is the lowest index that is refused. The message
  // is expected in the simulator build only.
  stack.Unfasten(2);
  EXPECT_EQ(stack.NRefs(), 2u);
  EXPECT_EQ(DebugLogContains("Bad index passed to Unfasten"), kSimulatorBuild);
  ClearDebugLog();
  stack.Unfasten(7);
  EXPECT_EQ(stack.NRefs(), 2u);
  EXPECT_EQ(DebugLogContains("Bad index passed to Unfasten"), kSimulatorBuild);
}

TEST_F(FastenedStackTest, WithoutRoomForTheNextChunkAPushFailsAndLeavesTheStack) {
  world.World().InstallNativeHeap(0, container);
  for (uint32_t n = 0; n < 15; ++n) stack.Fasten(Ref(n));
  // The allocation fails before the reference is counted, so the stack still holds fifteen and the
  // same push can be tried again below.
  EXPECT_EQ(Try([&] { stack.Fasten(Ref(15)); }), iCannotAllocateMemory);
  EXPECT_EQ(FailingContainer(), container);
  EXPECT_EQ(stack.NRefs(), 15u);
  EXPECT_FALSE(stack.IsFastened(Ref(15)));
  EXPECT_EQ(stack.ChunkCount(), 0u);
  // With the boot's new-handler the failure is the same.
  InitializeNewHandler();
  EXPECT_EQ(Try([&] { stack.Fasten(Ref(15)); }), iCannotAllocateMemory);
  EXPECT_EQ(stack.NRefs(), 15u);
  // The handler is global, so it is taken out again before other tests run.
  Native::set_new_handler(nullptr);
}

}  // namespace
