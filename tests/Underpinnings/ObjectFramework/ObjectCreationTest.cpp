#include "Underpinnings/ObjectFramework/ObjectCreation.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr ClassNumber kPlainClass{700};
constexpr ClassNumber kListClass{701};
constexpr ClassNumber kHugeClass{702};
constexpr uint32_t kPlainWords = 3;

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }
Address DataOf(RAMReference object) { return Locator::Of(object).BlockPointer(); }

// InitialExtraSize of the list class: 10 halfwords, zeroed, in 20 bytes.
ArgumentWord TenHalfwords(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  auto& behest = *reinterpret_cast<ExtraBehest*>(arguments.words[0]);
  behest.extraIsList = 1;
  behest.clearExtraList = 1;
  behest.format = {10, 1, 0};
  return 20;
}
// InitialExtraSize of a class whose instances never fit.
ArgumentWord Huge(ArgumentWord, const ArgumentWords&, uint32_t) { return 0x200000; }

class ObjectCreationTest : public ::testing::Test {
 protected:
  ObjectCreationTest() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4100), &TenHalfwords);
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4101), &Huge);
    MethodEntry init = NativeEntry(kInitOperation.Value(), MethodCode<1>());
    world.classes.DefineClass(kPlainClass, {.precedence = {1}, .operations = {init}});
    world.classes.DefineClass(kListClass, {.precedence = {1},
                                           .operations = {init},
                                           .classOperations = {NativeEntry(0x15, SystemCode(4100))}});
    world.classes.DefineClass(kHugeClass, {.precedence = {1}, .classOperations = {NativeEntry(0x15, SystemCode(4101))}});
    for (ClassNumber k : {kPlainClass, kListClass, kHugeClass}) world.SetFixedWords(k, kPlainWords);
    home = world.NewCluster();
    elsewhere = world.NewCluster();
    gCurrentCluster = home;
    ClassWorldFixture::ClearCalls();
  }
  RAMReference New(ClassNumber k, ArgumentWord parameters) {
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(parameters))));
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference home, elsewhere;
};

TEST_F(ObjectCreationTest, InitIsSkippedOnlyForMinusOneAndOtherwiseGetsTheParameters) {
  struct Case {
    ArgumentWord parameters;
    bool init;
  };
  for (Case c : {Case{0xFFFFFFFF, false}, Case{~ArgumentWord(0), false}, Case{0, true}, Case{0x1234, true},
                 Case{0xFFFFFFFE, true}}) {
    SCOPED_TRACE(c.parameters);
    ClassWorldFixture::ClearCalls();
    RAMReference object = New(kPlainClass, c.parameters);
    ASSERT_FALSE(object.IsNil());
    EXPECT_EQ(Object_ObjectSize(object), 4 * kPlainWords);
    EXPECT_FALSE(HeaderOf(object).Incomplete());
    EXPECT_TRUE(HeaderOf(object).HasReferencesBlock());
    ASSERT_EQ(ClassWorldFixture::Calls().size(), c.init ? 1u : 0u);
    if (c.init) {
      EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, object.Value());
      EXPECT_EQ(ClassWorldFixture::Calls()[0].arguments.words[0], c.parameters);
    }
  }
  ClassWorldFixture::ClearCalls();
  NewOrFlatCopy(kPlainClass, nilObject, 0xFFFFFFFF);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

TEST_F(ObjectCreationTest, AnExtraListOfTenHalfwordsIsSizedHeadedAndZeroed) {
  // Leave garbage where the new object will be made.
  RAMReference garbage = world.AddObject(home, 64, kPlainClass);
  for (uint32_t i = 0; i < 64; ++i) Board::Store8(DataOf(garbage) + i, 0xA5);
  ObjectMethod(home.Value(), kRemoveObjectOperation, Arguments(garbage.Value()));

  RAMReference list = New(kListClass, 0);
  uint32_t fixed = 4 * kPlainWords;
  EXPECT_EQ(Object_ObjectSize(list), fixed + 4 + 20);
  EXPECT_EQ(Board::Load32(DataOf(list) + fixed), (1u << 24) | 10);
  for (uint32_t i = 0; i < fixed; ++i) EXPECT_EQ(Board::Load8(DataOf(list) + i), 0) << i;
  for (uint32_t i = 0; i < 20; ++i) EXPECT_EQ(Board::Load8(DataOf(list) + fixed + 4 + i), 0) << i;
  EXPECT_TRUE(HeaderOf(list).ExtraIsListBlock());
  EXPECT_FALSE(HeaderOf(list).Incomplete());
  EXPECT_EQ(Object_ExtraSize(list), 20u);
}

TEST_F(ObjectCreationTest, NearCommonUsesTheNearObjectsClusterAndAlwaysRestoresTheCurrentOne) {
  RAMReference neighbour = world.AddObject(elsewhere, 8, kPlainClass);
  RAMReference made = Object_NewNear(kPlainClass, neighbour, 0);
  EXPECT_EQ(Object_Cluster(made), elsewhere);
  EXPECT_EQ(gCurrentCluster, home);
  // A near object without a cluster leaves the current cluster in charge.
  RAMReference loose = world.classes.World().NewObject(kPlainClass, 8);
  EXPECT_EQ(Object_Cluster(Object_NewNear(kPlainClass, loose, 0)), home);
  EXPECT_EQ(Object_Cluster(Object_NewNear(kPlainClass, nilObject, 0)), home);
  EXPECT_EQ(gCurrentCluster, home);
  // A creation that fails puts the current cluster back too.
  EXPECT_EQ(Try([&] { Object_NewNear(kHugeClass, neighbour, 0); }), iCannotAllocateMemory);
  EXPECT_EQ(gCurrentCluster, home);
  EXPECT_EQ(NearCommon(kPlainClass.Value(), neighbour, 0, 0, 0, CopySelector(7)), nilObject);
  EXPECT_EQ(gCurrentCluster, home);
}

TEST_F(ObjectCreationTest, TheCoversCreateInTheTransientAndSystemClusters) {
  transientCluster = elsewhere;
  systemCluster = world.NewCluster();
  EXPECT_EQ(Object_Cluster(RAMReference(uint32_t(Intrinsic(kNewTransientIntrinsic, kPlainClass.Value(), Arguments(0))))),
            elsewhere);
  EXPECT_EQ(Object_Cluster(RAMReference(
                uint32_t(Intrinsic(kNewSystemPersistentIntrinsic, kPlainClass.Value(), Arguments(0))))),
            systemCluster);
  RAMReference near = world.AddObject(elsewhere, 8, kPlainClass);
  EXPECT_EQ(Object_Cluster(RAMReference(
                uint32_t(Intrinsic(kNewNearIntrinsic, kPlainClass.Value(), Arguments(near.Value(), 0))))),
            elsewhere);
  EXPECT_EQ(gCurrentCluster, home);
}

TEST_F(ObjectCreationTest, AFlatCopyHasTheSourcesBytesAndListFlagAndStaysIncomplete) {
  RAMReference source = New(kListClass, 0xFFFFFFFF);
  for (uint32_t i = 0; i < Object_ObjectSize(source); ++i) Board::Store8(DataOf(source) + i, uint8_t(3 * i + 1));
  ClassWorldFixture::ClearCalls();
  RAMReference copy = NearCommon(source.Value(), elsewhere, 0, 0, 0, flatCopyObject);
  EXPECT_EQ(Object_Cluster(copy), elsewhere);
  ASSERT_EQ(Object_ObjectSize(copy), Object_ObjectSize(source));
  for (uint32_t i = 0; i < Object_ObjectSize(copy); ++i)
    EXPECT_EQ(Board::Load8(DataOf(copy) + i), uint8_t(3 * i + 1)) << i;
  EXPECT_TRUE(HeaderOf(copy).ExtraIsListBlock());
  EXPECT_TRUE(HeaderOf(copy).Incomplete());
  EXPECT_EQ(Locator::ClassSelectorOf(Locator::Of(copy).FlagsAndClass()), int32_t(kListClass.Value()));
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
  EXPECT_EQ(gCurrentCluster, home);
}

TEST_F(ObjectCreationTest, FlatMoveNearInTheSameVolumeKeepsTheBlockUnderANewReference) {
  RAMReference object = New(kPlainClass, 0xFFFFFFFF);
  Board::Store32(DataOf(object), 0x600DF00D);
  Address block = DataOf(object);
  RAMReference neighbour = world.AddObject(elsewhere, 8, kPlainClass);
  RAMReference moved(uint32_t(Intrinsic(kFlatMoveNearIntrinsic, object.Value(), Arguments(neighbour.Value()))));
  ASSERT_FALSE(moved.IsNil());
  EXPECT_NE(moved, object);
  EXPECT_EQ(DataOf(moved), block);
  EXPECT_EQ(Board::Load32(block), 0x600DF00Du);
  EXPECT_EQ(CommonHeader::OfData(block).Handle(), moved);
  EXPECT_EQ(Object_Cluster(moved), elsewhere);
  EXPECT_EQ(Locator::ClassSelectorOf(Locator::Of(moved).FlagsAndClass()), int32_t(kPlainClass.Value()));
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kUnattached);
  EXPECT_EQ(Locator::Of(object).Data(), uint32_t(Locator::kDeleted));
  // Already near: unchanged; nil and unattached: nil.
  EXPECT_EQ(Object_FlatMoveNear(moved, neighbour), moved);
  EXPECT_EQ(Object_FlatMoveNear(nilObject, neighbour), nilObject);
  EXPECT_EQ(Object_FlatMoveNear(object, neighbour), nilObject);
}

}  // namespace
