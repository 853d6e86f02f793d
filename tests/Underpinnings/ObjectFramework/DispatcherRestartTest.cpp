// The dispatcher's tables across a restart: native blocks never survive
// one, so every boot makes the caches, the global-pointer table, the
// intrinsic table and the patched-class-list headers anew in the main RAM
// heap, and dispatch answers as it did before.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {

uint32_t CachedKeys() {
  uint32_t used = 0;
  for (uint32_t b = 0; b < kObjectMethodCacheBlocks; ++b)
    for (uint32_t slot = 0; slot < kCacheWays; ++slot) used += ObjectCacheBlock(b).Id(slot) != 0;
  return used;
}

std::vector<Address> NonrelocatableBlocks() {
  std::vector<Address> blocks;
  MainRAMHeap().EachNonrelocatableBlock(
      [](NonrelocatableBlock block, void* list) { static_cast<std::vector<Address>*>(list)->push_back(block.Data()); },
      &blocks);
  return blocks;
}

TEST(DispatcherRestartTest, TheTablesAreMadeAnewAtEveryBootAndDispatchAnswersAsBefore) {
  ClassWorldFixture world;
  std::vector<std::pair<ClassNumber, RAMReference>> classes = {
      {ClassNumber(1), world.DefineClass(ClassNumber(1), {})},
      {ClassNumber(5), world.DefineClass(ClassNumber(5), {.precedence = {1},
                                                          .operations = {NativeEntry(0x30, MethodCode<1>())},
                                                          .classOperations = {NativeEntry(0x40, MethodCode<2>())}})},
      {ClassNumber(6), world.DefineClass(ClassNumber(6), {.precedence = {1},
                                                          .operations = {NativeEntry(0x30, MethodCode<3>())}})},
  };
  RAMReference five = world.World().NewObject(ClassNumber(5), 8);
  RAMReference six = world.World().NewObject(ClassNumber(6), 8);
  IntrinsicList().SetEntry(0x21, {MethodCode<4>(), 0x77});
  AddGPTableEntry(0x20000, 0xA);
  ASSERT_EQ(ObjectMethod(five.Value(), OperationNumber(0x30)), 1u);
  ASSERT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x40)), 2u);
  ASSERT_EQ(CachedKeys(), 1u);
  Address leftOver = Native::New(100);  // a native block of the old boot
  ASSERT_FALSE(leftOver.IsNil());

  RAMReference listObject = classList;
  RAMReference directObject = directDispatchObjectList;
  // The boot, until the bring-up exists: the heap as it lies, its native
  // blocks deleted, the dispatcher's tables made anew, the classes entered.
  auto boot = [&] {
    ClassWorldFixture::RestartDispatcher(listObject, directObject);
    for (const auto& [number, classObject] : classes) AddLinkedClassesToClassList(number, LocatorAddressOf(classObject), 1);
  };
  Board::RebootHarness harness(boot);
  harness.Reboot();
  EXPECT_EQ(harness.BootCount(), 1u);

  // The tables and nothing else are the heap's nonrelocatable blocks now.
  std::vector<Address> tables = {objectMethodCachePtr,            classMethodCachePtr, gGPTablePtr,
                                 classesWithPatchedObjectMethods, classesWithPatchedClassMethods,
                                 intrinsicListPtr};
  std::vector<Address> blocks = NonrelocatableBlocks();
  std::sort(tables.begin(), tables.end());
  std::sort(blocks.begin(), blocks.end());
  EXPECT_EQ(blocks, tables);
  EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u);
  // They start empty: no cached pair, no class operation, no patch, the
  // sentinel alone in the global-pointer table, MethodNotFound everywhere.
  EXPECT_EQ(CachedKeys(), 0u);
  for (uint32_t i = 0; i < kClassMethodCacheEntries; ++i) EXPECT_EQ(ClassMethodCacheEntryAt(i).ClassNumberField(), 0);
  EXPECT_EQ(GlobalPointerTable().EntriesInUse(), 1u);
  EXPECT_EQ(PatchedObjectMethods().Count(), 0u);
  EXPECT_EQ(IntrinsicList().Entry(0x21).code, DispatcherCode::kMethodNotFound);
  // As stored: the intrinsic table's count, then entry n at 8n - 4 {code,
  // global pointer}; a patched-class-list header {count, classEntry}.
  EXPECT_EQ(Board::Load32(intrinsicListPtr), ClassWorldFixture::kIntrinsicCount);
  EXPECT_EQ(Board::Load32(intrinsicListPtr + 8 * 0x21 - 4), DispatcherCode::kMethodNotFound);
  EXPECT_EQ(Board::Load32(intrinsicListPtr + 8 * 0x21), ClassWorldFixture::kSystemGlobalPointer);
  EXPECT_GE(NonrelocatableBlock::FromData(intrinsicListPtr).LogicalLength(),
            4 + 8 * ClassWorldFixture::kIntrinsicCount);
  PatchedObjectMethods().Set(2, Address(0x01234568));
  EXPECT_EQ(Board::Load32(classesWithPatchedObjectMethods), 2u);
  EXPECT_EQ(Board::Load32(classesWithPatchedObjectMethods + 4), 0x01234568u);
  PatchedObjectMethods().Set(0, kNilAddress);
  // Dispatch answers as before the restart.
  ClassWorldFixture::ClearCalls();
  EXPECT_EQ(ObjectMethod(five.Value(), OperationNumber(0x30)), 1u);
  EXPECT_EQ(ObjectMethod(six.Value(), OperationNumber(0x30)), 3u);
  EXPECT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x40)), 2u);
  EXPECT_EQ(ClassWorldFixture::Calls().size(), 3u);
  EXPECT_EQ(CachedKeys(), 2u);
}

}  // namespace
