// The root class's walks over what an object owns, through dispatch over
// the linked classes: a holder owns what its strong reference words hold.
#include "Underpinnings/ObjectFramework/OwnedObjectWalks.h"

#include <gtest/gtest.h>

#include <set>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"

namespace {

// Three kinds of holder, each of two strong reference words: one that
// keeps the root's answers, one that refuses CanDelete, one that refuses
// only CanDeleteAtWill, and one that records SetCanDelete and Arrived.
constexpr ClassNumber kPlainClass{700};
constexpr ClassNumber kUndeletableClass{701};
constexpr ClassNumber kKeptAtWillClass{702};
constexpr ClassNumber kRecordingClass{706};
// Bytes of fixed fields in a holder: two 4-byte references, at offsets 0 and 4. The constructor
// passes kFixed / 4 = 2 as the word count, and Make writes both offsets, so the three must change
// together.
constexpr uint32_t kFixed = 8;
// Tags the recorded calls carry: a call that lands on MethodCode<11> is listed with method 11,
// which lets a test tell SetCanDelete from Arrived.
constexpr int kSetCanDeleteMethod = 11, kArrivedMethod = 12;

// Builds one cluster and four classes that differ only in the methods they override, so a
// differing answer comes from the override and not from the shape of the object. Tests chain
// objects with Make, start a walk at the top one with Send, and check the answer or the recorded
// calls.
class OwnedObjectWalksTest : public ::testing::Test {
 protected:
  OwnedObjectWalksTest() {
    auto& classes = world.classes;
    classes.DefineClass(kPlainClass, {.precedence = {1}});
    classes.DefineClass(kUndeletableClass,
                        {.precedence = {1}, .operations = {NativeEntry(kCanDeleteOperation.Value(), MethodCode<0>())}});
    classes.DefineClass(kKeptAtWillClass,
                        {.precedence = {1}, .operations = {NativeEntry(kCanDeleteAtWillOperation.Value(), MethodCode<0>())}});
    classes.DefineClass(kRecordingClass,
                        {.precedence = {1},
                         .operations = {NativeEntry(kSetCanDeleteOperation.Value(), MethodCode<kSetCanDeleteMethod>()),
                                        NativeEntry(0x133, MethodCode<kArrivedMethod>())}});
    // Gives each class the same layout, without which the walks would have no reference fields to
    // follow.
    for (ClassNumber k : {kPlainClass, kUndeletableClass, kKeptAtWillClass, kRecordingClass}) {
      world.SetFixedWords(k, kFixed / 4);
      Address abbreviated = Locator::Of(Object_AbbreviatedClassFromNumber(k)).BlockPointer();
      // One byte describes both words, the first in the high nibble and the second in the low one.
      // It sits at offset 1, just after the count byte. Marking both words strong is what makes
      // the objects they hold owned.
      Board::Store8(abbreviated + 1, uint8_t(strongObjectWord << 4 | strongObjectWord));
    }
    home = world.NewCluster();
    gCurrentCluster = home;
  }
  // Both words are written even when nil, so an object made without references owns nothing.
  RAMReference Make(ClassNumber k, RAMReference first = nilObject, RAMReference second = nilObject) {
    RAMReference object = world.AddObject(home, kFixed, k);
    WriteReferenceField(object, 0, first);
    WriteReferenceField(object, 4, second);
    return object;
  }
  // Goes through dispatch rather than calling the walk directly, so a class's own override is
  // found first and the root's method otherwise. The result is cut to 32 bits to compare with
  // references and flags.
  static uint32_t Send(RAMReference object, OperationNumber n, const ArgumentWords& a = kNoArguments) {
    return uint32_t(ObjectMethod(object.Value(), n, a));
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference home;
};

// Asks both questions of a chain three objects long. CanDeleteDeep fails if an object in it
// refuses CanDelete; CanDeleteDeepAtWill fails for that too, and also for an object that refuses
// only CanDeleteAtWill.
TEST_F(OwnedObjectWalksTest, EveryOwnedObjectMustAgreeToBeDeleted) {
  struct Case {
    const char* name;
    ClassNumber holder, held;
    bool sharedHolder;
    bool deep, atWill;
  };
  for (const Case& c : {
           // The last two flags are the expected deep and at-will answers. With kKeptAtWillClass
           // at the end they differ, 1 and 0, which proves the two walks ask different questions.
           // The last row repeats the refusing child under a shared holder and expects 1 from
           // both: the walk does not go below a shared object.
           Case{"all plain", kPlainClass, kPlainClass, false, true, true},
           Case{"a refusing child", kPlainClass, kUndeletableClass, false, false, false},
           Case{"a refusing holder", kUndeletableClass, kPlainClass, false, false, false},
           Case{"a child kept only at will", kPlainClass, kKeptAtWillClass, false, true, false},
           Case{"a shared holder", kPlainClass, kUndeletableClass, true, true, true},
       }) {
    SCOPED_TRACE(c.name);
    // The object under test is two levels down, behind a plain one, so a walk that looked only at
    // direct children would miss its refusal.
    const RAMReference holder = Make(c.holder, Make(kPlainClass, Make(c.held)));
    if (c.sharedHolder) Object_SetSharedState(holder, objectIsShared);
    EXPECT_EQ(Send(holder, operation_CanDeleteDeep), c.deep ? 1u : 0u);
    EXPECT_EQ(Send(holder, operation_CanDeleteDeepAtWill), c.atWill ? 1u : 0u);
  }
}

// The holder owns child and shared, and child owns grandchild. Each walk must call the holder
// itself and the two unshared objects below it, passing its argument on unchanged.
TEST_F(OwnedObjectWalksTest, SettingAndArrivingReachEveryOwnedObjectButSharedOnes) {
  const RAMReference shared = Make(kRecordingClass);
  Object_SetSharedState(shared, objectIsShared);
  const RAMReference child = Make(kRecordingClass), grandchild = Make(kRecordingClass);
  WriteReferenceField(child, 0, grandchild);
  const RAMReference holder = Make(kRecordingClass, child, shared);
  const std::set<uint32_t> owned{holder.Value(), child.Value(), grandchild.Value()};
  // Only its reference matters, as the argument of Arrived. It is not linked to the holder, so it
  // is not expected among the receivers.
  const RAMReference sender = Make(kPlainClass);

  struct Case {
    OperationNumber operation;
    uint32_t argument;
    int method;
  };
  // SetCanDelete is sent with 1 and with 0, so a walk that passed a constant instead of its
  // argument would fail one of the two cases.
  for (const Case& c : {Case{operation_SetCanDeleteDeep, 1, kSetCanDeleteMethod},
                        Case{operation_SetCanDeleteDeep, 0, kSetCanDeleteMethod},
                        Case{operation_SendArrivedToEachReference, sender.Value(), kArrivedMethod}}) {
    SCOPED_TRACE(c.method);
    // Drops what the case before recorded; otherwise its three calls would be counted again here.
    ClassWorldFixture::ClearCalls();
    Send(holder, c.operation, Arguments(c.argument));
    std::set<uint32_t> reached;
    for (const RecordedCall& call : ClassWorldFixture::Calls()) {
      EXPECT_EQ(call.method, c.method);
      EXPECT_EQ(uint32_t(call.arguments.words[0]), c.argument);
      reached.insert(uint32_t(call.receiver));
    }
    EXPECT_EQ(reached, owned) << "each owned object once, the shared one not";
    // The set above hides repeats, so the count is compared too: three owned objects must give
    // exactly three calls, and an object reached twice would make four.
    EXPECT_EQ(ClassWorldFixture::Calls().size(), owned.size());
  }
}

// The three objects have the same class and so the same flat size. The deep size is holder plus
// child, 2 * each; the displayed size adds the shared object for 3 * each. With nil in both words
// it is the object's own size alone.
TEST_F(OwnedObjectWalksTest, TheDisplayedSizeCountsSharedObjectsTheDeepSizeLeavesOut) {
  const RAMReference shared = Make(kPlainClass);
  Object_SetSharedState(shared, objectIsShared);
  const RAMReference child = Make(kPlainClass);
  const RAMReference holder = Make(kPlainClass, child, shared);
  const uint32_t each = Object_FlatSize(holder);
  EXPECT_EQ(Object_DeepSize(holder), 2 * each);
  EXPECT_EQ(Send(holder, operation_DisplaySize), 3 * each);
  EXPECT_EQ(Send(Make(kPlainClass), operation_DisplaySize), each);
}

// a and b are separate objects with nil in both words, so equality goes by content and not by
// reference. The third object differs in its first word, which holds a, and a nil argument is
// answered with 0.
TEST_F(OwnedObjectWalksTest, TheSameChoiceIsAnEqualObject) {
  const RAMReference a = Make(kPlainClass), b = Make(kPlainClass);
  const RAMReference differs = Make(kPlainClass, a);
  EXPECT_EQ(Send(a, operation_IsSameChoice, Arguments(a.Value())), 1u);
  EXPECT_EQ(Send(a, operation_IsSameChoice, Arguments(b.Value())), 1u) << "equal fields";
  EXPECT_EQ(Send(a, operation_IsSameChoice, Arguments(differs.Value())), 0u);
  EXPECT_EQ(Send(a, operation_IsSameChoice, Arguments(0u)), 0u);
}

// The class overrides neither operation, so both answers are the root's own: nil for Info and 1
// for HandleBadContent.
TEST_F(OwnedObjectWalksTest, AnObjectOutsideAPackageHasNoInfoAndBadContentIsKept) {
  const RAMReference a = Make(kPlainClass);
  EXPECT_EQ(Send(a, operation_Info), 0u);
  EXPECT_EQ(Send(a, operation_HandleBadContent), 1u);
}

}  // namespace
