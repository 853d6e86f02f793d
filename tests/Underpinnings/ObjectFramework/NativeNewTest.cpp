#include "Underpinnings/ObjectFramework/NativeNew.h"

#include <gtest/gtest.h>

#include <string>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"

namespace {

class NativeNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallObjectFrameworkRoutines();
    InstallSystemExceptions(world.World());
    // The out-of-memory exception's class: its container through the
    // automatic getter and setter of its one reference field.
    world.DefineClass(kOutOfMemoryExceptionClass,
                      {.precedence = {1},
                       .operations = {MethodEntry::Make(22, kFailingContainerOperation.Value(), 0),
                                      MethodEntry::Make(23, kSetFailingContainerOperation.Value(), 0)}});
    container = world.World().NewObject(ClassNumber(1), 8);
  }
  void TearDown() override { Native::set_new_handler(nullptr); }

  ClassWorldFixture world;
  RAMReference container;
};

TEST_F(NativeNewTest, BlocksAreNonrelocatableAndScannedForReferences) {
  world.World().InstallNativeHeap(65536, container);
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
  EXPECT_FALSE(Native::New(32).IsNil());
  EXPECT_TRUE(Native::New(32).IsNil());
}

TEST_F(NativeNewTest, TheBootHandlerFailsWithTheHeapsContainer) {
  world.World().InstallNativeHeap(64, container);
  InitializeNewHandler();
  EXPECT_EQ(Try([] { Native::New(4096); }), iCannotAllocateMemory);
  EXPECT_EQ(ObjectMethod(iCannotAllocateMemory.Value(), kFailingContainerOperation, Arguments()),
            container.Value());
}

TEST_F(NativeNewTest, AHandlerThatFreesMemoryLetsTheAllocationSucceed) {
  static ClassWorldFixture* gWorld;
  static int gCalls;
  gWorld = &world;
  gCalls = 0;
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

TEST_F(NativeNewTest, HostRecordsLiveInNativeBlocks) {
  world.World().InstallNativeHeap(4096, container);
  Address block = Native::Construct<std::string>("a record named by a 32-bit address");
  ASSERT_FALSE(block.IsNil());
  EXPECT_EQ(*Native::Record<std::string>(block), "a record named by a 32-bit address");
  Native::Destroy<std::string>(block);
  EXPECT_EQ(world.World().NativeBlocksReleased(), 1u);
}

}  // namespace
