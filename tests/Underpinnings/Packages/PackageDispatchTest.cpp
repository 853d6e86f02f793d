#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "Underpinnings/Packages/DispatcherEntryPoints.h"
#include "Underpinnings/Packages/EmbeddedCode.h"
#include "Underpinnings/Packages/MethodPatch.h"

namespace {

Address DirectDispatchEntry(uint32_t operation) { return directDispatchObjectListPtr + 4 + 8 * operation; }

class PackageDispatchTest : public ::testing::Test {
 protected:
  ClassWorldFixture world;
};

TEST_F(PackageDispatchTest, LinkingGrowsTheListsAndMarksSharedOperations) {
  // Three class objects on consecutive locators, the middle one unattached.
  RAMReference first = world.NewClassObject(
      {.precedence = {1}, .operations = {NativeEntry(0x12, MethodCode<1>()), NativeEntry(0x20, MethodCode<2>())}});
  RAMReference gap = world.World().NewUnattached(Locator::kFree);
  RAMReference third = world.NewClassObject({.precedence = {1}, .operations = {NativeEntry(0x20, MethodCode<3>())}});
  // Creating a class object takes one locator; growing it takes none.
  ASSERT_EQ(LocatorAddressOf(gap) - LocatorAddressOf(first), 8u);
  ASSERT_EQ(LocatorAddressOf(third) - LocatorAddressOf(first), 16u);
  AddLinkedClassesToClassList(ClassNumber(40), LocatorAddressOf(first), 3);
  EXPECT_EQ(ClassListCount(), 42u);
  EXPECT_EQ(largestClassNumber, 42u);
  EXPECT_EQ(ClassListEntry(ClassNumber(40)), first);
  EXPECT_EQ(ClassListEntry(ClassNumber(41)), nilObject);
  EXPECT_EQ(ClassListEntry(ClassNumber(42)), third);
  EXPECT_EQ(Board::Load32(directDispatchObjectListPtr) & 0xFFFFFF, 0x21u);
  EXPECT_EQ(Board::Load32(DirectDispatchEntry(0x12)), MethodCode<1>());
  EXPECT_EQ(Board::Load32(DirectDispatchEntry(0x20)), 0u);  // a second implementer
  EXPECT_EQ(Board::Load32(DirectDispatchEntry(0x13)), DispatcherCode::kMethodNotFound);
  EXPECT_EQ(Board::Load32(DirectDispatchEntry(0)), 0u);
}

TEST_F(PackageDispatchTest, LinkingIntoRoomAlreadyThereKeepsTheCaches) {
  world.DefineClass(ClassNumber(50), {.precedence = {1}});
  ObjectCacheBlock(0).SetId(0, 77);
  world.DefineClass(ClassNumber(20), {.precedence = {1}});
  EXPECT_EQ(ObjectCacheBlock(0).Id(0), 77u);
  EXPECT_EQ(largestClassNumber, 50u);
  world.DefineClass(ClassNumber(51), {.precedence = {1}});
  EXPECT_EQ(ObjectCacheBlock(0).Id(0), 0u);
}

TEST_F(PackageDispatchTest, ReplacingALinkedClassForgetsItsCachedMethods) {
  world.DefineClass(ClassNumber(1), {});
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<1>())}});
  // A second implementer sends the operation through the method cache.
  world.DefineClass(ClassNumber(6), {.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<3>())}});
  ArgumentWord five = world.World().NewObject(ClassNumber(5), 8).Value();
  ASSERT_EQ(ObjectMethod(five, OperationNumber(0x30)), 1u);
  // A class object linked anew under the same number: the old class's
  // methods must not be answered from the cache any more.
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<2>())}});
  EXPECT_EQ(ObjectMethod(five, OperationNumber(0x30)), 2u);
}

// An unlinked class with an intrinsic list, written out by hand: fields
// (superclasses 0, operations 0, own fields format 0, intrinsic list 12,
// class operations 0, interfaces 0), then the stored list.
RAMReference NewUnlinkedClass(ObjectWorldFixture& world, ClassNumber classOfClass,
                              std::initializer_list<std::pair<uint32_t, CodeWord>> intrinsics) {
  uint32_t size = 12 + 4 + 8 * uint32_t(intrinsics.size());
  RAMReference unlinked = world.NewObject(classOfClass, size);
  Address data = Locator::Of(unlinked).BlockPointer();
  Board::Store16(data + 6, 12);
  Board::Store32(data + 12, MethodData::MakeHeader(true, uint32_t(intrinsics.size()), 0));
  uint32_t i = 0;
  for (const auto& [number, code] : intrinsics) {
    Board::Store32(data + 16 + 8 * i, (0x41u << 24) | number);
    Board::Store32(data + 20 + 8 * i, code);
    ++i;
  }
  return unlinked;
}

TEST_F(PackageDispatchTest, PackageIntrinsicsReplaceSystemOnesUpToTheTablesCount) {
  CreateIntrinsicDispatchList(300);
  CodeWord first = NativeCodeTable::AllocatePackageCodeRange(3);
  AddGPTableEntry(first, 0x5550);
  RAMReference unlinked = NewUnlinkedClass(world.World(), kUnlinkedClassWithInstancesClass,
                                           {{5, first}, {9, first + 1}, {400, first + 2}});
  AddIntrinsicsToIntrinsicList(LocatorAddressOf(unlinked), 1);
  EXPECT_EQ(IntrinsicList().Entry(5).code, first);
  EXPECT_EQ(IntrinsicList().Entry(5).globalPointer, 0x5550u);
  EXPECT_EQ(IntrinsicList().Entry(9).code, first + 1);
  EXPECT_EQ(IntrinsicList().Entry(6).code, DispatcherCode::kMethodNotFound);
  EXPECT_EQ(IntrinsicList().Count(), 300u);
  // An unlinked class with methods only is not considered.
  RAMReference withMethods = NewUnlinkedClass(world.World(), kUnlinkedClassWithMethodsClass, {{7, first}});
  AddIntrinsicsToIntrinsicList(LocatorAddressOf(withMethods), 1);
  EXPECT_EQ(IntrinsicList().Entry(7).code, DispatcherCode::kMethodNotFound);
  RemoveGPTableEntry(first);
  NativeCodeTable::ReleasePackageCodeRange(first, 3);
}

int gPatchSearches = 0;
ArgumentWord CountingPatchSearch(ArgumentWord classNumber, const ArgumentWords& arguments, uint32_t gp) {
  ++gPatchSearches;
  return SearchPatchedMethodListRoutine(classNumber, arguments, gp);
}

TEST_F(PackageDispatchTest, APatchedMethodWinsOverTheClassesOwn) {
  world.DefineClass(ClassNumber(1), {});
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<1>())}});
  world.DefineClass(ClassNumber(6), {.precedence = {5, 1}, .operations = {NativeEntry(0x30, MethodCode<2>())}});
  StandInSystemRoutine(DispatcherCode::kSearchPatchedMethodList, &CountingPatchSearch);
  ArgumentWord five = world.World().NewObject(ClassNumber(5), 8).Value();
  ArgumentWord six = world.World().NewObject(ClassNumber(6), 8).Value();
  gPatchSearches = 0;
  EXPECT_EQ(ObjectMethod(five, OperationNumber(0x30)), 1u);
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(6), six, OperationNumber(0x30)), 1u);
  EXPECT_EQ(gPatchSearches, 0);  // no class has patches: the search is never asked

  // The patched class list: class 5 and the sentinel, with a patch method
  // list of one entry (hint of 8 bytes: first and last number, 0).
  Address block = AllocatableBlock(world.World().NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(1))).Data();
  Address methods = block + 16;
  Board::Store32(block, 5);
  Board::Store32(block + 4, methods.Value());
  Board::Store32(block + 8, kPatchedClassListSentinel);
  Board::Store32(block + 12, 0);
  Board::Store32(methods, MethodData::MakeHeader(true, 1, 8));
  Board::Store16(methods + 4, 0x30);
  Board::Store16(methods + 6, 0x30);
  Board::Store16(methods + 8, 0);
  Board::Store32(methods + 12, (0x41u << 24) | 0x30);
  Board::Store32(methods + 16, MethodCode<3>());
  PatchedObjectMethods().Set(1, block);
  FlushObjectMethodCache();
  EXPECT_EQ(ObjectMethod(five, OperationNumber(0x30)), 3u);
  EXPECT_EQ(ObjectMethod(six, OperationNumber(0x30)), 2u);  // class 6's own method comes first
  EXPECT_EQ(InheritedObjectMethod(ClassNumber(6), six, OperationNumber(0x30)), 3u);
  EXPECT_GT(gPatchSearches, 0);
  EXPECT_EQ(RealSearchPatchedMethodList(ClassNumber(5), 0x30, false), methods + 12);
  EXPECT_EQ(RealSearchPatchedMethodList(ClassNumber(5), 0x30, true), kNilAddress);
  EXPECT_EQ(RealSearchPatchedMethodList(ClassNumber(4), 0x30, false), kNilAddress);
  EXPECT_EQ(RealSearchPatchedMethodList(ClassNumber(6), 0x30, false), kNilAddress);
  EXPECT_EQ(RealSearchPatchedMethodList(ClassNumber(5), 0x31, false), kNilAddress);
}

TEST_F(PackageDispatchTest, EntryPointsAndCodeActivation) {
  CodeWord table[kDispatcherEntryPointCount];
  EXPECT_EQ(DispatcherEntryPoints(table), 7u);
  const CodeWord expected[] = {DispatcherCode::kDispatchIntrinsic,         DispatcherCode::kDispatchObjectMethodVector,
                               DispatcherCode::kDispatchInheritedObjectMethod, DispatcherCode::kDispatchDelegatedObjectMethod,
                               DispatcherCode::kDispatchClassMethod,       DispatcherCode::kDispatchInheritedClassMethod,
                               DispatcherCode::kDispatchDelegatedClassMethod};
  for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(table[i], expected[i]) << i;
  // Package code calls the object entry as a routine; it dispatches like any call.
  world.DefineClass(ClassNumber(5), {.precedence = {1}, .operations = {NativeEntry(0x30, MethodCode<4>())}});
  DispatcherRecord().operationSelector = 0x30;
  EXPECT_EQ(NativeCodeTable::Call(table[1], world.World().NewObject(ClassNumber(5), 8).Value(), {}, 0), 4u);

  CodeWord first = NativeCodeTable::AllocatePackageCodeRange(8);
  EmbeddedCode_ActivateCode(first, 0x7770);
  EXPECT_EQ(CachedRegisterForCodeMethod(first + 5), 0x7770u);
  EmbeddedCode_DeactivateCode(first);
  EXPECT_EQ(CachedRegisterForCodeMethod(first + 5), ClassWorldFixture::kSystemGlobalPointer);
  NativeCodeTable::ReleasePackageCodeRange(first, 8);
}

}  // namespace
