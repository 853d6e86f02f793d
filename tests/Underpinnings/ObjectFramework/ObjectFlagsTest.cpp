// The header state as the root class's intrinsics read and change it, the
// fastened stack through its operations, and the native allocator's
// buffers.
#include "Underpinnings/ObjectFramework/ObjectFlags.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/OutOfMemoryClass.h"
#include "PersistentClusterWorld.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

constexpr ClassNumber kItemClass{700};

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

class ObjectFlagsTest : public ::testing::Test {
 protected:
  ObjectFlagsTest() {
    world.classes.DefineClass(kItemClass, {.precedence = {kAutoPurgeableClass.Value(), 1}});
    world.SetFixedWords(kItemClass, 2);
    cluster = world.NewCluster();
    FastenedObjects().Reset();
  }
  RAMReference NewItem(uint32_t size = 8) { return world.AddObject(cluster, size, kItemClass); }
  static uint32_t Call(IntrinsicNumber n, RAMReference o, ArgumentWords a = {}) {
    return uint32_t(Intrinsic(n, o.Value(), a));
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference cluster;
};

TEST_F(ObjectFlagsTest, EachHeaderStateIsReadAndSetThroughItsIntrinsics) {
  struct Flag {
    const char* name;
    IntrinsicNumber read;
    IntrinsicNumber set;
    std::function<bool(CommonHeader)> inHeader;
  };
  const Flag flags[] = {
      {"purgeable", kPurgeableIntrinsic, kSetPurgeableIntrinsic,
       [](CommonHeader h) { return h.PurgeLevel() != kNotPurgeable; }},
      {"ephemeral", kIsEphemeralIntrinsic, kSetIsEphemeralIntrinsic, [](CommonHeader h) { return h.Ephemeral(); }},
  };
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.name);
    RAMReference object = NewItem();
    EXPECT_EQ(Call(flag.read, object), 0u);
    Call(flag.set, object, Arguments(1));
    EXPECT_TRUE(flag.inHeader(HeaderOf(object)));
    EXPECT_EQ(Call(flag.read, object), 1u);
    Call(flag.set, object, Arguments(0));
    EXPECT_FALSE(flag.inHeader(HeaderOf(object)));
    EXPECT_EQ(Call(flag.read, nilObject), 0u);
  }
  // Objects are made with references and incomplete.
  RAMReference object = NewItem();
  EXPECT_EQ(Call(kHasReferencesIntrinsic, object), 1u);
  HeaderOf(object).SetHasReferencesBlock(false);
  EXPECT_EQ(Call(kHasReferencesIntrinsic, object), 0u);
  ASSERT_TRUE(HeaderOf(object).Incomplete());
  Call(kInternalDezombifyIntrinsic, object);
  EXPECT_FALSE(HeaderOf(object).Incomplete());
}

TEST_F(ObjectFlagsTest, SwitchingToAnExtraListMovesTheExtraBytesUpAndBackAgain) {
  RAMReference object = NewItem(8 + 12);
  Address extra = Object_PeekExtra(object);
  for (uint32_t i = 0; i < 3; ++i) Board::Store32(extra + 4 * i, 0xE0 + i);
  Call(kInternalSetExtraIsListIntrinsic, object, Arguments(1));
  EXPECT_EQ(Call(kInternalExtraIsListIntrinsic, object), 1u);
  EXPECT_EQ(Object_ObjectSize(object), 8u + 4 + 12);
  EXPECT_EQ(Object_ExtraSize(object), 12u);
  extra = Object_PeekExtra(object);
  EXPECT_EQ(Board::Load32(extra - 4), 0u);  // the empty list header
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Board::Load32(extra + 4 * i), 0xE0 + i);

  Call(kInternalSetExtraIsListIntrinsic, object, Arguments(0));
  EXPECT_EQ(Call(kInternalExtraIsListIntrinsic, object), 0u);
  EXPECT_EQ(Object_ObjectSize(object), 8u + 12);
  extra = Object_PeekExtra(object);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Board::Load32(extra + 4 * i), 0xE0 + i);
}

TEST_F(ObjectFlagsTest, AnObjectThatRefusesWritesKeepsItsHeaderAndSetSharedStateFails) {
  RAMReference object = NewItem();
  HeaderOf(object).SetProhibitWrites(true);
  Locator::Of(object).SynchronizeWriteHitch();
  const uint32_t before = HeaderOf(object).Flags();
  Call(kSetPurgeableIntrinsic, object, Arguments(1));
  Call(kSetIsEphemeralIntrinsic, object, Arguments(1));
  Call(kInternalDezombifyIntrinsic, object);
  EXPECT_EQ(HeaderOf(object).Flags(), before);
  EXPECT_EQ(Try([&] { Object_SetSharedState(object, objectIsShared); }), iCannotUseParameters);
  EXPECT_EQ(HeaderOf(object).Flags(), before);
}

TEST_F(ObjectFlagsTest, UnfasteningAtAPositionCutsBackEveryLaterFastening) {
  std::vector<RAMReference> objects;
  std::vector<uint32_t> positions;
  for (int i = 0; i < 5; ++i) {
    objects.push_back(NewItem());
    positions.push_back(uint32_t(ObjectMethod(objects.back().Value(), kFastenObjectOperation)));
  }
  EXPECT_EQ(positions, (std::vector<uint32_t>{0, 1, 2, 3, 4}));
  Intrinsic(kUnfastenObjectIntrinsic, positions[2]);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(ObjectMethod(objects[i].Value(), kObjectIsFastenedOperation), i < 2 ? 1u : 0u) << i;
  // A position at or above the count changes nothing.
  Intrinsic(kUnfastenObjectIntrinsic, 7);
  EXPECT_EQ(FastenedObjects().NRefs(), 2u);
}

// The owner a purge asks: the item's first word names it; the owner's first
// word is its answer to Purging.
constexpr ClassNumber kOwnerClass{701};
constexpr ClassNumber kOwnedClass{702};
constexpr CodeWord kOwnerCode = SystemCode(5930);
constexpr CodeWord kPurgingCode = SystemCode(5931);

TEST_F(ObjectFlagsTest, APurgeAsksTheOwnerAndDestroysOnlyWhatItLetsGo) {
  NativeCodeTable::RegisterSystemRoutine(kOwnerCode, [](ArgumentWord o, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return Board::Load32(Locator::Of(RAMReference(uint32_t(o))).BlockPointer());
  });
  NativeCodeTable::RegisterSystemRoutine(kPurgingCode, [](ArgumentWord o, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return Board::Load32(Locator::Of(RAMReference(uint32_t(o))).BlockPointer());
  });
  world.classes.DefineClass(kOwnerClass, {.precedence = {1}, .operations = {NativeEntry(0x8c, kPurgingCode)}});
  world.classes.DefineClass(kOwnedClass, {.precedence = {kAutoPurgeableClass.Value(), 1},
                                          .operations = {NativeEntry(0x131, kOwnerCode)}});
  world.SetFixedWords(kOwnedClass, 2);
  world.SetFixedWords(kOwnerClass, 2);
  struct Case {
    const char* name;
    bool hasOwner;
    uint32_t ownerAnswer;
    bool destroyed;
  };
  for (Case c : {Case{"owner keeps it", true, 0, false}, Case{"owner lets it go", true, 1, true},
                 Case{"no owner", false, 0, true}}) {
    SCOPED_TRACE(c.name);
    RAMReference owner = world.AddObject(cluster, 8, kOwnerClass);
    Board::Store32(Locator::Of(owner).BlockPointer(), c.ownerAnswer);
    RAMReference object = world.AddObject(cluster, 8, kOwnedClass);
    Board::Store32(Locator::Of(object).BlockPointer(), c.hasOwner ? owner.Value() : 0);
    ObjectMethod(object.Value(), kPurgeOperation);
    EXPECT_EQ(Object_HasObject(object.Value()), !c.destroyed);
  }
  NativeCodeTable::RegisterSystemRoutine(kOwnerCode, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kPurgingCode, nullptr);
}

class InternalMallocTest : public ::testing::Test {
 protected:
  InternalMallocTest() {
    world.EnterLinkedSystemClasses();
    DefineOutOfMemoryClass(world);
    container = world.World().NewObject(ClassNumber(1), 8);
    world.World().InstallNativeHeap(4096, container);
  }
  ClassWorldFixture world;
  RAMReference container;
};

TEST_F(InternalMallocTest, MallocAnswersNilWhereNewLockedBufferFails) {
  EXPECT_EQ(Try([] { Intrinsic(kNewLockedBufferIntrinsic, 8192); }), iCannotAllocateMemory);
  EXPECT_EQ(Intrinsic(kInternalMallocIntrinsic, 8192), 0u);
  EXPECT_EQ(Intrinsic(kInternalMallocIntrinsic, 0), 0u);
  uint32_t freeBefore = MainRAMHeap().FreeSpace();
  Address buffer(uint32_t(Intrinsic(kInternalMallocIntrinsic, 100)));
  ASSERT_FALSE(buffer.IsNil());
  EXPECT_TRUE(CommonHeader::OfData(buffer).HasReferencesBlock());
  // The usable size is the physical length less the 8-byte header.
  EXPECT_EQ(Intrinsic(kInternalBlockSizeIntrinsic, buffer.Value()), NonrelocatablePhysicalLength(100) - 8);
  EXPECT_EQ(Intrinsic(kInternalBlockSizeIntrinsic, 0), 0u);
  Intrinsic(kInternalFreeIntrinsic, buffer.Value());
  Intrinsic(kInternalFreeIntrinsic, 0);
  EXPECT_EQ(MainRAMHeap().FreeSpace(), freeBefore);
}

class SharedStateShadowingTest : public ::testing::Test, public persistent_test::PersistentClusterWorld {};

TEST_F(SharedStateShadowingTest, SharingACommittedObjectShadowsItFirstAndThenRefusesWrites) {
  RAMReference object = NewCommitted(1)[0];
  ASSERT_EQ(Locator::Of(object).Generation(), Locator::kGenerationCommitted);
  Object_SetSharedState(object, objectIsShared);
  EXPECT_EQ(Locator::Of(object).Generation(), Locator::kGenerationUncommitted);
  EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(Committed(), object));
  EXPECT_EQ(Object_SharedState(object), objectIsShared);
  const uint32_t word = ReadWordField(object, 4);
  WriteWordField(object, 4, word + 1);
  EXPECT_EQ(ReadWordField(object, 4), word);
}

}  // namespace
