// Patches entered in the patched class lists and installed: the lists'
// layout written out by hand, and what dispatch runs once each kind of
// patch is installed.
#include "Underpinnings/Packages/MethodPatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

class MethodPatchTest : public ::testing::Test {
 protected:
  MethodPatchTest() {
    StandInSystemRoutine(DispatcherCode::kSearchPatchedMethodList, &SearchPatchedMethodListRoutine);
    for (PatchedClassList list : {PatchedObjectMethods(), PatchedClassMethods()}) list.Set(0, kNilAddress);
  }
  ~MethodPatchTest() override {
    for (PatchedClassList list : {PatchedObjectMethods(), PatchedClassMethods()}) list.Set(0, kNilAddress);
  }

  // The list's words: for each class entry {class, then its method list's
  // words}, the sentinel last.
  static std::vector<uint32_t> Words(PatchedClassList list) {
    std::vector<uint32_t> words;
    for (uint32_t i = 0; i <= list.Count(); ++i) {
      Address entry = list.ClassEntry() + 8 * i;
      words.push_back(Board::Load32(entry));
      Address methods(Board::Load32(entry + 4));
      if (i == list.Count()) {
        words.push_back(methods.Value());
        continue;
      }
      uint32_t n = (Board::Load32(methods) >> 16) & 0x7FFF;
      for (uint32_t offset = 0; offset < PatchMethodListSize(n); offset += 4)
        words.push_back(Board::Load32(methods + offset));
    }
    return words;
  }

  // A patch object of the kind, installed.
  void Install(ClassNumber kind, uint32_t classNumber, uint32_t number, CodeWord code) {
    RAMReference patch = world.World().NewObject(kind, MethodPatchFields::size);
    Address fields = Locator::Of(patch).BlockPointer();
    Board::Store32(fields + MethodPatchFields::classToPatchOffset, classNumber);
    Board::Store32(fields + MethodPatchFields::codeAddressOfPatchOffset, code);
    Board::Store32(fields + MethodPatchFields::numberToPatchOffset, number);
    MethodPatch_InstallPatch(patch);
  }

  ClassWorldFixture world;
};

TEST_F(MethodPatchTest, PatchesGoInClassAndNumberOrderAndAPatchedNumberKeepsOneEntry) {
  PatchedClassList list = PatchedObjectMethods();
  struct Patch {
    uint32_t classNumber, number;
    CodeWord code;
  };
  const Patch patches[] = {
      {5, 0x30, 0x1111}, {9, 0x30, 0x2222}, {7, 0x31, 0x3333},  // a class between two patched ones
      {5, 0x30, 0x4444},                                        // patched twice: the later code
      {5, 0x20, 0x5555},                                        // a smaller number goes first
  };
  for (const Patch& p : patches) AddToPatchedClassList(list, ClassNumber(p.classNumber), p.number, p.code);
  EXPECT_EQ(list.Count(), 3u);
  // Header: tiny numbers, n entries, 8 bytes of hints; hints: first and
  // last number, 0; entries 0x41 in the top byte, the number below.
  const std::vector<uint32_t> expected = {
      5, 0x80020008, 0x00200030, 0x00000000, 0x41000020, 0x5555, 0x41000030, 0x4444,  // 8n + 12 = 28 bytes
      7, 0x80010008, 0x00310031, 0x00000000, 0x41000031, 0x3333,
      9, 0x80010008, 0x00300030, 0x00000000, 0x41000030, 0x2222,
      0xFFFFFFFF, 0,
  };
  EXPECT_EQ(Words(list), expected);
  EXPECT_EQ(PatchMethodListSize(2), 28u);
  // The search finds what was entered, the number at the entry's word 0.
  Address found = RealSearchPatchedMethodList(ClassNumber(5), 0x30, false);
  ASSERT_FALSE(found.IsNil());
  EXPECT_EQ(Board::Load32(found + 4), 0x4444u);
  EXPECT_TRUE(RealSearchPatchedMethodList(ClassNumber(6), 0x30, false).IsNil());
  EXPECT_TRUE(RealSearchPatchedMethodList(ClassNumber(5), 0x30, true).IsNil());
}

TEST_F(MethodPatchTest, EachKindOfPatchChangesWhatDispatchRuns) {
  world.DefineClass(ClassNumber(1), {});
  // 0x30 has one implementer (class 5), 0x40 two (5 and 6).
  world.DefineClass(ClassNumber(5), {.precedence = {1},
                                     .operations = {NativeEntry(0x30, MethodCode<1>()), NativeEntry(0x40, MethodCode<2>())},
                                     .classOperations = {NativeEntry(0x50, MethodCode<3>())}});
  world.DefineClass(ClassNumber(6), {.precedence = {1}, .operations = {NativeEntry(0x40, MethodCode<4>())}});
  ArgumentWord five = world.World().NewObject(ClassNumber(5), 8).Value();
  ArgumentWord six = world.World().NewObject(ClassNumber(6), 8).Value();
  Address direct30 = directDispatchObjectListPtr + 4 + 8 * 0x30;
  Address direct40 = directDispatchObjectListPtr + 4 + 8 * 0x40;
  ASSERT_EQ(Board::Load32(direct30), MethodCode<1>());
  ASSERT_EQ(Board::Load32(direct40), 0u);
  ASSERT_EQ(ObjectMethod(five, OperationNumber(0x30)), 1u);
  ASSERT_EQ(ObjectMethod(five, OperationNumber(0x40)), 2u);
  ASSERT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x50)), 3u);

  Install(kObjectMethodPatchClass, 5, 0x30, MethodCode<11>());
  EXPECT_EQ(Board::Load32(direct30), MethodCode<11>());  // the one implementer's record
  EXPECT_EQ(ObjectMethod(five, OperationNumber(0x30)), 11u);

  Install(kObjectMethodPatchClass, 5, 0x40, MethodCode<12>());
  EXPECT_EQ(Board::Load32(direct40), 0u);  // several implementers: the record stays
  EXPECT_EQ(ObjectMethod(five, OperationNumber(0x40)), 12u);
  EXPECT_EQ(ObjectMethod(six, OperationNumber(0x40)), 4u);

  Install(kClassMethodPatchClass, 5, 0x50, MethodCode<13>());
  EXPECT_EQ(ClassMethod(ClassNumber(5), ClassOperationNumber(0x50)), 13u);

  CreateIntrinsicDispatchList(300);
  IntrinsicList().SetEntry(9, TransitionVector{MethodCode<5>(), CachedRegisterForCodeMethod(MethodCode<5>())});
  ASSERT_EQ(Intrinsic(IntrinsicNumber(9)), 5u);
  Install(kIntrinsicMethodPatchClass, 0, 9, MethodCode<14>());
  EXPECT_EQ(Intrinsic(IntrinsicNumber(9)), 14u);
  // A number the list does not have changes nothing.
  InstallIntrinsicMethodPatch(IntrinsicNumber(301), MethodCode<14>());
  EXPECT_EQ(IntrinsicList().Count(), 300u);
}

}  // namespace
