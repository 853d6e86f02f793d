#include "Underpinnings/ObjectFramework/ObjectNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/TestNames.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

constexpr ClassNumber kPlainClass{700};
constexpr ClassNumber kNameOverride{701};        // Name answers a fixed text
constexpr ClassNumber kSearchNameOverride{702};  // SearchName answers a fixed text

CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

RAMReference gFixedText;
ArgumentWord AnswerFixedText(ArgumentWord, const ArgumentWords&, uint32_t) { return gFixedText.Value(); }

class ObjectNamesTest : public ::testing::Test {
 protected:
  ObjectNamesTest() {
    NativeCodeTable::RegisterSystemRoutine(SystemCode(4110), &AnswerFixedText);
    world.classes.DefineClass(kPlainClass, {.precedence = {1}});
    world.classes.DefineClass(kNameOverride,
                              {.precedence = {1}, .operations = {NativeEntry(kNameOperation.Value(), SystemCode(4110))}});
    world.classes.DefineClass(kSearchNameOverride, {.precedence = {1},
                                                    .operations = {NativeEntry(kSearchNameOperation.Value(), SystemCode(4110))}});
    for (ClassNumber k : {kPlainClass, kNameOverride, kSearchNameOverride}) world.SetFixedWords(k, 2);
    home = names.NewNamingCluster();
    elsewhere = names.NewNamingCluster();
    gCurrentCluster = home;
    gFixedText = names.Text("Fixed");
  }
  ~ObjectNamesTest() override { gFixedText = nilObject; }

  RAMReference New(ClassNumber k = kPlainClass) {
    return RAMReference(uint32_t(ClassMethod(k, kNewClassOperation, Arguments(0xFFFFFFFF))));
  }
  std::string Chars(RAMReference text) { return TestNames::Characters(text); }
  std::string Send(RAMReference object, OperationNumber operation) {
    return Chars(RAMReference(uint32_t(ObjectMethod(object.Value(), operation))));
  }

  ClusterWorld world;
  TestNames names{world};
  RAMReference home, elsewhere;
};

TEST_F(ObjectNamesTest, SetFlatNameKeepsTheNameInTheClusterAndTheNamedFlagInTheBlock) {
  RAMReference object = New();
  HeaderOf(object).SetObserved(true);
  Locator::Of(object).SynchronizeWriteHitch();
  EXPECT_FALSE(Object_FlatNamed(object));
  EXPECT_EQ(Object_FlatName(object), nilObject);

  struct Step {
    const char* name;
    const char* text;  // null: nil
    bool named;
    std::string flatName;
    uint32_t notices;         // NoticeChange calls so far
    uint32_t clusterCalls;    // SetObjectName calls so far
  };
  const Step steps[] = {
      {"naming an unnamed object", "Alpha", true, "Alpha", 1, 1},
      {"an identical text, another object", "Alpha", true, "Alpha", 1, 1},
      {"another name", "Beta", true, "Beta", 2, 2},
      {"a text without characters clears the flag", "", false, "", 3, 3},
      {"nil while unnamed is identical", nullptr, false, "", 3, 3},
      {"naming again", "Gamma", true, "Gamma", 4, 4},
      {"nil clears the flag", nullptr, false, "", 5, 5},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    RAMReference text = step.text == nullptr ? nilObject : names.Text(step.text);
    Intrinsic(kSetFlatNameIntrinsic, object.Value(), Arguments(text.Value()));
    EXPECT_EQ(Intrinsic(kFlatNamedIntrinsic, object.Value()), step.named ? 1u : 0u);
    EXPECT_EQ(HeaderOf(object).NamedBlock(), step.named);
    EXPECT_EQ(Chars(RAMReference(uint32_t(Intrinsic(kFlatNameIntrinsic, object.Value())))), step.flatName);
    EXPECT_EQ(gChangeNotices.count, step.notices);
    EXPECT_EQ(TestNames::SetObjectNameCalls(), step.clusterCalls);
  }
  // The flag alone decides: a name the cluster still holds is not asked for.
  Object_SetFlatName(object, names.Text("Delta"));
  HeaderOf(object).SetNamedBlock(false);
  EXPECT_EQ(Object_FlatName(object), nilObject);
}

TEST_F(ObjectNamesTest, NilAndObjectsThatAreGoneHaveNoNameAndTakeNone) {
  RAMReference gone = New();
  ObjectMethod(home.Value(), kRemoveObjectOperation, Arguments(gone.Value()));
  for (RAMReference object : {nilObject, gone}) {
    Object_SetFlatName(object, names.Text("Lost"));
    EXPECT_FALSE(Object_FlatNamed(object));
    EXPECT_EQ(Object_FlatName(object), nilObject);
    EXPECT_EQ(Object_FlatSize(object), 0u);
  }
  EXPECT_EQ(TestNames::SetObjectNameCalls(), 0u);
  EXPECT_EQ(TestNames::NameCount(), 0u);
}

// Each name operation comes down to the one before it, so that an override
// changes everything built on it and nothing below it.
TEST_F(ObjectNamesTest, EachNameOperationGoesThroughTheOneBeforeIt) {
  iUnnamedChoiceText = names.Text("unnamed");
  struct Case {
    ClassNumber classNumber;
    const char* flatName;  // null: none
    OperationNumber operation;
    std::string answer;
  };
  const Case cases[] = {
      {kPlainClass, "Own", kNameOperation, "Own"},
      {kPlainClass, "Own", kSearchNameOperation, "Own"},
      {kPlainClass, "Own", kSortNameOperation, "Own"},
      {kPlainClass, "Own", kDisplayNameOperation, "Own"},
      {kPlainClass, "Own", kDisplayNameForSortedListOperation, "Own"},
      {kPlainClass, "Own", kContentDescriptionOperation, "Own"},
      {kPlainClass, nullptr, kDisplayNameOperation, "unnamed"},
      {kPlainClass, nullptr, kContentDescriptionOperation, "unnamed"},
      {kPlainClass, nullptr, kSortNameOperation, ""},
      {kNameOverride, "Own", kNameOperation, "Fixed"},
      {kNameOverride, "Own", kSortNameOperation, "Fixed"},
      {kNameOverride, nullptr, kContentDescriptionOperation, "Fixed"},
      {kSearchNameOverride, "Own", kNameOperation, "Own"},
      {kSearchNameOverride, "Own", kDisplayNameForSortedListOperation, "Fixed"},
      {kSearchNameOverride, nullptr, kDisplayNameOperation, "Fixed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.classNumber.Value()) + " " + std::to_string(c.operation.Value()) + " " +
                 (c.flatName ? c.flatName : "(none)"));
    RAMReference object = New(c.classNumber);
    if (c.flatName != nullptr) Object_SetFlatName(object, names.Text(c.flatName));
    EXPECT_EQ(Send(object, c.operation), c.answer);
  }
  // The text for an unnamed object is a copy, not the indexical's own text.
  RAMReference shown(uint32_t(ObjectMethod(New().Value(), kDisplayNameOperation)));
  EXPECT_NE(shown, iUnnamedChoiceText);
}

TEST_F(ObjectNamesTest, NamedSetNameAndCopyNameAreDispatched) {
  RAMReference source = New();
  RAMReference target = New();
  EXPECT_EQ(ObjectMethod(source.Value(), kNamedOperation), 0u);
  ObjectMethod(source.Value(), kSetNameOperation, Arguments(names.Text("Shared").Value()));
  EXPECT_EQ(ObjectMethod(source.Value(), kNamedOperation), 1u);
  ObjectMethod(target.Value(), kCopyNameOperation, Arguments(source.Value()));
  EXPECT_EQ(Chars(Object_FlatName(target)), "Shared");
  // Named asks Name: a class whose Name answers a text is named.
  EXPECT_EQ(ObjectMethod(New(kNameOverride).Value(), kNamedOperation), 1u);
  // Copying from nil clears the name.
  ObjectMethod(target.Value(), kCopyNameOperation, Arguments(0));
  EXPECT_FALSE(Object_FlatNamed(target));
}

TEST_F(ObjectNamesTest, FlatSizeAddsTenAndTwoBytesACharacterForAFlatName) {
  RAMReference object = New();
  uint32_t unnamed = Object_FlatSize(object);
  EXPECT_EQ(unnamed, UnnamedFlatSizeWithoutDispatching(object));
  Object_SetFlatName(object, names.Text("abc"));
  EXPECT_EQ(Object_FlatSize(object), unnamed + 10 + 6);
  EXPECT_EQ(Intrinsic(kFlatSizeIntrinsic, object.Value()), unnamed + 16);
  Object_SetFlatName(object, names.Text(""));
  EXPECT_EQ(Object_FlatSize(object), unnamed);
}

TEST_F(ObjectNamesTest, AFlatCopyAndAFlatMoveKeepTheName) {
  RAMReference source = New();
  Object_SetFlatName(source, names.Text("Kept"));
  RAMReference copy = NearCommon(source.Value(), elsewhere, 0, 0, 0, flatCopyObject);
  EXPECT_EQ(Object_Cluster(copy), elsewhere);
  EXPECT_EQ(Chars(Object_FlatName(copy)), "Kept");
  EXPECT_TRUE(HeaderOf(copy).Incomplete());
  // An unnamed source gives an unnamed copy, and the cluster is not asked.
  uint32_t calls = TestNames::SetObjectNameCalls();
  RAMReference plainCopy = NearCommon(New().Value(), elsewhere, 0, 0, 0, flatCopyObject);
  EXPECT_FALSE(Object_FlatNamed(plainCopy));
  EXPECT_EQ(TestNames::SetObjectNameCalls(), calls);

  RAMReference neighbour = world.AddObject(elsewhere, 8, kPlainClass);
  RAMReference moved = Object_FlatMoveNear(source, neighbour);
  ASSERT_FALSE(moved.IsNil());
  ASSERT_NE(moved, source);
  EXPECT_EQ(Chars(Object_FlatName(moved)), "Kept");
  EXPECT_EQ(Object_FlatName(source), nilObject);
}

TEST_F(ObjectNamesTest, InitIsCheckedToComeFromTheMakingOfItsObject) {
  constexpr ClassNumber kInitWithoutInherit{703};
  world.classes.DefineClass(kInitWithoutInherit,
                            {.precedence = {1}, .operations = {NativeEntry(kInitOperation.Value(), MethodCode<2>())}});
  world.SetFixedWords(kInitWithoutInherit, 2);
  ClearDebugLog();
  // Made through New, a cluster through NewCluster: nothing to report.
  RAMReference object(uint32_t(ClassMethod(kPlainClass, kNewClassOperation, Arguments(0))));
  names.NewNamingCluster();
  EXPECT_TRUE(DebugLogLines().empty());
  // Init sent on its own.
  ObjectMethod(object.Value(), kInitOperation, Arguments(0));
  // An Init that does not pass the call on to the root class's.
  RAMReference stubborn(uint32_t(ClassMethod(kInitWithoutInherit, kNewClassOperation, Arguments(0))));
  if constexpr (kSimulatorBuild) {
    ASSERT_EQ(DebugLogLines().size(), 2u);
    std::string objectName = DebugObjectName(object).text;
    std::string stubbornName = DebugObjectName(stubborn).text;
    EXPECT_NE(DebugLogLines()[0].find("called Init on " + objectName + ", but not from New - not allowed"),
              std::string::npos)
        << DebugLogLines()[0];
    EXPECT_NE(DebugLogLines()[1].find("did not inherit to Init from New on " + stubbornName), std::string::npos)
        << DebugLogLines()[1];
  } else {
    EXPECT_TRUE(DebugLogLines().empty());
  }
}

}  // namespace
