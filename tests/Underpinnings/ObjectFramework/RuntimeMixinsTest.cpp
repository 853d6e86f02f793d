// The runtime's mixins in a persistent cluster: the reinitialize list that
// HasReinitialize keeps, filing into the system, and the defaults that
// forward (GoToVia, DateAsText, ShortContentDescription).
#include <gtest/gtest.h>

#include <vector>

#include "PersistentClusterWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/CanBeFiled.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FilingChoice.h"
#include "Underpinnings/ObjectFramework/HasAddress.h"
#include "Underpinnings/ObjectFramework/HasContent.h"
#include "Underpinnings/ObjectFramework/HasGoTo.h"
#include "Underpinnings/ObjectFramework/HasReinitialize.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

namespace {

using namespace persistent_test;

constexpr ClassNumber kReinitializedClass{1524};
constexpr ClassNumber kFileableClass{1525};
constexpr ClassNumber kGoingClass{1526};
// First of five consecutive system code numbers under which the fixture registers the routines
// below.
constexpr uint32_t kCodes = 8970;

// The native routines are plain functions without a fixture to reach, so what they answer and
// record lives in globals, which the constructor resets for each test.
RAMReference gCopyIntoSystem;
bool gGoToAfterFiling = false;
std::vector<ArgumentWords> gGoTos;
uint32_t gCopyIntoSystemCalls = 0;

// Answers nil until a test sets gCopyIntoSystem, which stands for a filing that made no copy.
ArgumentWord CopyIntoSystem(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gCopyIntoSystemCalls;
  return gCopyIntoSystem.Value();
}
ArgumentWord GoToAfterFiling(ArgumentWord, const ArgumentWords&, uint32_t) { return gGoToAfterFiling; }
// Keeps the whole argument block for comparison and answers a value that no other routine here
// gives, so a forwarded answer can be recognized.
ArgumentWord RecordGoTo(ArgumentWord, const ArgumentWords& a, uint32_t) {
  gGoTos.push_back(a);
  return 0x55;
}
ArgumentWord AnswerSentDate(ArgumentWord, const ArgumentWords&, uint32_t) { return 0x1234; }
ArgumentWord AnswerDescription(ArgumentWord, const ArgumentWords&, uint32_t) { return 0x5678; }

class RuntimeMixinsTest : public ::testing::Test {
 protected:
  RuntimeMixinsTest() {
    gCopyIntoSystem = nilObject;
    gGoToAfterFiling = false;
    gGoTos.clear();
    gCopyIntoSystemCalls = 0;
    // The position in this array is the code number: code(0) below is CopyIntoSystem and code(4)
    // is AnswerDescription. A routine put in between would shift the ones after it, and the class
    // definitions would have to follow.
    const NativeRoutine routines[] = {&CopyIntoSystem, &GoToAfterFiling, &RecordGoTo, &AnswerSentDate,
                                      &AnswerDescription};
    for (uint32_t i = 0; i < std::size(routines); ++i)
      NativeCodeTable::RegisterSystemRoutine(SystemCode(kCodes + i), routines[i]);
    auto code = [](uint32_t i) { return SystemCode(kCodes + i); };
    // The mixin stands before the root class 1, so its Init and the like are found first.
    w.world.classes.DefineClass(kReinitializedClass, {.precedence = {kHasReinitializeClass.Value(), 1}});
    w.world.SetFixedWords(kReinitializedClass, 0);
    w.world.classes.DefineClass(kFileableClass, {.precedence = {kCanBeFiledClass.Value(), kFilingChoiceClass.Value(), 1},
                                                 .operations = {NativeEntry(0xe7, code(0)), NativeEntry(0xc99, code(1))}});
    w.world.SetFixedWords(kFileableClass, 0);
    // Defines just the operations the forwarding defaults are expected to end in; the rest must
    // come from the three mixins.
    w.world.classes.DefineClass(
        kGoingClass, {.precedence = {kHasGoToClass.Value(), kHasAddressClass.Value(), kHasContentClass.Value(), 1},
                      .operations = {NativeEntry(0x159, code(2)), NativeEntry(0x96a, code(3)),
                                     NativeEntry(0x966, code(4))}});
    w.world.SetFixedWords(kGoingClass, 0);
    // Any object serves as the marker here, since the tests compare it by identity and never look
    // inside.
    iNoObjectsNeedReinitializeCalls = w.NewThing(w.plain);
  }

  // Reads the cluster's field each time, as Init and destruction replace what it holds.
  RAMReference ListField() const {
    return ReadReferenceField(w.cluster, PersistentClusterFields::needReinitializeCallsListOffset);
  }
  void SetListField(RAMReference value) {
    WriteReferenceField(w.cluster, PersistentClusterFields::needReinitializeCallsListOffset, value);
  }
  // A new object of the class in the cluster, told Init as creation tells it.
  RAMReference Made(ClassNumber k, RAMReference in) {
    // AddObject is followed by an explicit Init because Init is the step that enters the object in
    // its cluster's list.
    RAMReference object = w.world.AddObject(in, 4, k);
    ObjectMethod(object.Value(), kInitOperation, Arguments(0));
    return object;
  }
  static std::vector<uint32_t> Elements(RAMReference list) {
    std::vector<uint32_t> elements;
    // List positions count from 1 up to and including the count.
    for (uint32_t i = 1; i <= list_support::CountOf(list); ++i)
      elements.push_back(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i))));
    return elements;
  }

  PersistentClusterWorld w;
};

TEST_F(RuntimeMixinsTest, TheFirstReinitializedObjectReplacesTheMarkerAndTheLastOneBringsItBack) {
  // The marker must be in the field first: it says that the cluster takes part but has no list
  // yet. With nil there, Init would make none.
  SetListField(iNoObjectsNeedReinitializeCalls);
  RAMReference first = Made(kReinitializedClass, w.cluster);
  RAMReference list = ListField();
  ASSERT_NE(list, iNoObjectsNeedReinitializeCalls);
  ASSERT_TRUE(Object_HasObject(list.Value()));
  // The new list is made in the cluster whose field refers to it.
  EXPECT_EQ(Object_Cluster(list), w.cluster);
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{first.Value()}));
  // Listed once however often it is told; a second one joins; the list
  // does not own them.
  ObjectMethod(first.Value(), kInitOperation, Arguments(0));
  RAMReference second = Made(kReinitializedClass, w.cluster);
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{first.Value(), second.Value()}));
  EXPECT_FALSE(ObjectList_OwnsElements(list));

  // Destroying an object takes it off the list. While another element remains the list itself
  // stays, so the field must still hold the same reference.
  Intrinsic(kDestroyIntrinsic, first.Value());
  EXPECT_FALSE(Object_HasObject(first.Value()));
  EXPECT_EQ(ListField(), list);
  EXPECT_EQ(Elements(list), (std::vector<uint32_t>{second.Value()}));
  Intrinsic(kDestroyIntrinsic, second.Value());
  // With the last element gone the marker returns, and the emptied list is destroyed rather than
  // left behind in the cluster.
  EXPECT_EQ(ListField(), iNoObjectsNeedReinitializeCalls);
  EXPECT_FALSE(Object_HasObject(list.Value()));
}

TEST_F(RuntimeMixinsTest, ACopyJoinsTheListAndClustersWithoutAListAreLeftAlone) {
  SetListField(iNoObjectsNeedReinitializeCalls);
  RAMReference original = Made(kReinitializedClass, w.cluster);
  // No Init is sent by the test here: the copying itself must enter the copy.
  RAMReference copy = Object_CopyNear(original, original);
  ASSERT_TRUE(Object_HasObject(copy.Value()));
  EXPECT_EQ(Elements(ListField()), (std::vector<uint32_t>{original.Value(), copy.Value()}));
  // Not looked at by the boot yet (nil), or a transient cluster: no list.
  SetListField(nilObject);
  Made(kReinitializedClass, w.cluster);
  EXPECT_TRUE(ListField().IsNil());
  RAMReference transient = Made(kReinitializedClass, w.plain);
  // Destruction has to cope with an object that was never listed.
  Intrinsic(kDestroyIntrinsic, transient.Value());
  EXPECT_FALSE(Object_HasObject(transient.Value()));
  EXPECT_TRUE(ListField().IsNil());
}

TEST_F(RuntimeMixinsTest, FilingIntoTheSystemRecordsTheOriginalAndItsCopyOnlyWhenThereIsACopy) {
  // No boot runs in this test, so the lists and the indexical that filing works on are set up by
  // hand.
  iFiledOriginals = ObjectList_NewNonOwningList();
  iFiledCopiesToReinstall = ObjectList_NewNonOwningList();
  RAMReference before = w.NewThing(w.plain);
  iFiledCopyOfCurrentCard = w.NewCommittedIndexical(before);
  RAMReference fileable = w.world.AddObject(w.plain, 4, kFileableClass);

  // gCopyIntoSystem is still nil, so the filing answers false. The copy was asked for once, yet
  // neither list grew and the indexical still leads to its old object. Only the low byte of the
  // answer is looked at, as it is a truth value.
  EXPECT_EQ(ObjectMethod(fileable.Value(), kFileIntoSystemOperation, Arguments(1)) & 0xFF, 0u);
  EXPECT_EQ(gCopyIntoSystemCalls, 1u);
  EXPECT_EQ(list_support::CountOf(iFiledOriginals), 0u);
  EXPECT_EQ(list_support::CountOf(iFiledCopiesToReinstall), 0u);
  EXPECT_EQ(Object_DirectID(iFiledCopyOfCurrentCard), before);

  struct Case {
    bool goToAfterFiling;
    bool designatesCopy;
  };
  // The order matters: the second case redirects the indexical to its copy, after which a case
  // expecting it to lead to `before` would fail.
  for (Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.goToAfterFiling);
    gGoToAfterFiling = c.goToAfterFiling;
    // A fresh copy in each round, so the last element of the list can only match if this round's
    // filing added it.
    gCopyIntoSystem = w.NewThing(w.plain);
    EXPECT_EQ(ObjectMethod(fileable.Value(), kFileIntoSystemOperation, Arguments(0)) & 0xFF, 1u);
    EXPECT_EQ(Elements(iFiledOriginals).back(), fileable.Value());
    // The lists are not emptied between the rounds, so the newest entry is the last one.
    EXPECT_EQ(Elements(iFiledCopiesToReinstall).back(), gCopyIntoSystem.Value());
    EXPECT_EQ(Object_DirectID(iFiledCopyOfCurrentCard), c.designatesCopy ? gCopyIntoSystem : before);
  }
}

TEST_F(RuntimeMixinsTest, TheForwardingDefaultsPassTheirArgumentsOnUnchanged) {
  RAMReference going = w.world.AddObject(w.plain, 4, kGoingClass);
  const ArgumentWords arguments = Arguments(0x11, 0x22222222u, 0x33);
  // The answer is RecordGoTo's, so the default hands back the result as well as passing the
  // arguments on.
  EXPECT_EQ(ObjectMethod(going.Value(), kGoToViaOperation, arguments), 0x55u);
  ASSERT_EQ(gGoTos.size(), 1u);
  // Compares every argument word, including those behind the three that were set.
  for (uint32_t i = 0; i < kMaxCallArguments; ++i) EXPECT_EQ(gGoTos[0].words[i], arguments.words[i]) << i;
  // None of the registered routines answers 1, so this is the mixin's own default.
  EXPECT_EQ(ObjectMethod(going.Value(), operation_CanGoTo) & 0xFF, 1u);
  EXPECT_EQ(ObjectMethod(going.Value(), operation_DateAsText), 0x1234u);
  EXPECT_EQ(ObjectMethod(going.Value(), kShortContentDescriptionOperation), 0x5678u);
  // Nothing in the class stands behind these, and the defaults answer nil.
  for (OperationNumber nil : {operation_Subject, operation_TypeDescription, operation_SenderName,
                              operation_RecipientName, operation_DateReceivedAsText})
    EXPECT_EQ(ObjectMethod(going.Value(), nil), 0u) << nil.Value();
}

}  // namespace
