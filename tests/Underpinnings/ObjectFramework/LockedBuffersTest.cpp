/*
 * Checks through the intrinsics that locked buffers are taken from and returned to the main heap,
 * that a request too large for it fails and names the heap's container, and that disabling garbage
 * collection is counted. The tests share a 4096-byte heap installed for one container object.
 */
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"

namespace {

class LockedBuffersTest : public ::testing::Test {
 protected:
  // The container has to exist before the heap is installed for it, and the log is cleared last so
  // that reports from this setup do not count.
  LockedBuffersTest() {
    world.EnterLinkedSystemClasses();
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
    world.World().InstallNativeHeap(4096, container);
    ClearDebugLog();
  }
  ClassWorldFixture world;
  RAMReference container;
};

TEST_F(LockedBuffersTest, BuffersAreFixedBlocksWithOrWithoutReferencesAndGoBack) {
  uint32_t freeBefore = MainRAMHeap().FreeSpace();
  Address with(uint32_t(Intrinsic(kNewLockedBufferIntrinsic, 100)));
  Address without(uint32_t(Intrinsic(kNewLockedBufferWithoutReferencesIntrinsic, 100)));
  ASSERT_FALSE(with.IsNil());
  ASSERT_FALSE(without.IsNil());
  EXPECT_TRUE(CommonHeader::OfData(with).HasReferencesBlock());
  EXPECT_FALSE(CommonHeader::OfData(without).HasReferencesBlock());
  EXPECT_LT(MainRAMHeap().FreeSpace(), freeBefore);
  Intrinsic(kDestroyLockedBufferIntrinsic, with.Value());
  Intrinsic(kDestroyLockedBufferIntrinsic, without.Value());
  // Destroying a nil buffer is accepted and leaves the free space alone, as the exact comparison
  // below shows.
  Intrinsic(kDestroyLockedBufferIntrinsic, 0);
  EXPECT_EQ(MainRAMHeap().FreeSpace(), freeBefore);
}

TEST_F(LockedBuffersTest, ABufferTheMainHeapCannotGiveFailsNamingItsContainer) {
  for (auto make : {&NewLockedBuffer, &NewLockedBufferWithoutReferences}) {
    // Forgets the container recorded in the previous round, so the second function cannot pass on
    // the first one's result.
    ObjectMethod(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(0));
    // 8192 bytes is twice the whole heap, so the request cannot be met however empty the heap is.
    EXPECT_EQ(Try([&] { make(8192); }), iCannotAllocateMemory);
    EXPECT_EQ(FailingContainer(), container);
  }
}

TEST_F(LockedBuffersTest, GarbageCollectionDisablingNestsAndAnUnmatchedEnableIsReported) {
  Intrinsic(kDisableGarbageCollectionIntrinsic);
  Intrinsic(kDisableGarbageCollectionIntrinsic);
  EXPECT_EQ(garbageCollectorDisableDepth, 2u);
  Intrinsic(kEnableGarbageCollectionIntrinsic);
  // One enable takes the depth from 2 to 1, and collection stays off until it reaches 0.
  EXPECT_TRUE(GarbageCollectionDisabled());
  Intrinsic(kEnableGarbageCollectionIntrinsic);
  EXPECT_FALSE(GarbageCollectionDisabled());
  EXPECT_FALSE(DebugLogContains("garbageCollectorDisableDepth > 0"));
  Intrinsic(kEnableGarbageCollectionIntrinsic);
  // The unmatched enable leaves the depth at 0; an unsigned count taken below that would wrap
  // round and keep collection disabled.
  EXPECT_EQ(garbageCollectorDisableDepth, 0u);
  EXPECT_EQ(DebugLogContains("garbageCollectorDisableDepth > 0"), kSimulatorBuild);
}

}  // namespace
