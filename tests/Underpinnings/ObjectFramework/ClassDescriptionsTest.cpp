// The root class's descriptions of classes (ClassDescription,
// PluralClassDescription, TinyClassImage, TinyImage) and its MakeActive and
// MakeValid defaults.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/TestNames.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

constexpr ClassNumber kAnimal{710};
constexpr ClassNumber kBird{711};  // an Animal
constexpr ClassNumber kStone{712};
constexpr ClassNumber kOddClass{713};  // its class object is no ClassWithInstances
constexpr ClassNumber kWordList{714};  // a FixedList answering ClassNumberAt and At
// FixedList's AddElementLast (its header clashes with the root class's).
constexpr OperationNumber kAddElementLast{0xd5};

class ClassDescriptionsTest : public ::testing::Test {
 protected:
  // Superclasses are defined before the classes that name them. World and names already exist
  // here, and each test gets a new set of both.
  ClassDescriptionsTest() {
    world.classes.DefineClass(kAnimal, {.precedence = {1}});
    world.classes.DefineClass(kBird, {.precedence = {710, 1}});
    world.classes.DefineClass(kStone, {.precedence = {1}});
    world.classes.DefineClass(kOddClass, {.precedence = {1}, .classOfClass = ClassNumber(1)});
    // One routine is installed under both operation numbers, so an entry can be read as a class
    // number or as an object reference with the same result: the stored word.
    CodeWord valueAt = SystemRoutineCode::FixedListCode(15);
    world.classes.DefineClass(kWordList,
                              {.precedence = {486, 1}, .operations = {NativeEntry(0xe, valueAt), NativeEntry(0xb33, valueAt)}});
    for (ClassNumber k : {kAnimal, kBird, kStone, kOddClass, kWordList}) world.SetFixedWords(k, 1);
    gCurrentCluster = names.NewNamingCluster();
  }

  // Builds a list object through the class's own New operation and appends the words in order.
  // Callers rely on that order, since the position of a match picks the text line or image.
  RAMReference WordList(std::vector<uint32_t> words) {
    RAMReference list(uint32_t(ClassMethod(kWordList, kNewClassOperation, Arguments(0))));
    for (uint32_t w : words) {
      // Elements are stored with the high byte first, whatever the host's byte order: 711 is 0x2C7
      // and becomes 00 00 02 C7. The array lives for one pass of the loop, so the call must be
      // done with the pointer when it returns.
      std::array<uint8_t, 4> bytes{uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
      ObjectMethod(list.Value(), kAddElementLast, Arguments(bytes.data()));
    }
    return list;
  }
  // Goes through class dispatch instead of calling the C++ function, so the root class's operation
  // entry is tested along with the lookup.
  std::string Description(ClassNumber k, ClassOperationNumber operation) {
    return TestNames::Characters(RAMReference(uint32_t(ClassMethod(k, operation))));
  }

  // World must stay declared before names, whose initializer takes it; members are built in this
  // order and destroyed in reverse.
  ClusterWorld world;
  TestNames names{world};
};

TEST_F(ClassDescriptionsTest, ADescriptionIsTheLineOfTheFirstListedClassTheClassImplements) {
  // The subclass has to come first. With Animal ahead of Bird, the search for Bird would stop at
  // Animal's entry, because a Bird implements Animal too.
  iClassesWithDescriptions = WordList({kBird.Value(), kAnimal.Value()});
  // Two listed classes need three lines. Bird matches entry one and gets line one, Animal matches
  // entry two and gets line two, and Stone matches neither and gets line three.
  iSingularClassDescriptions = names.Text("bird\nanimal\nitem");
  iPluralClassDescriptions = names.Text("birds\nanimals\nitems");
  struct Case {
    ClassNumber k;
    const char* singular;
    const char* plural;
  };
  const Case cases[] = {
      {kBird, "bird", "birds"},        // listed first, though an Animal too
      {kAnimal, "animal", "animals"},  // not a Bird
      {kStone, "item", "items"},       // nothing listed: the line after the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k.Value());
    EXPECT_EQ(Description(c.k, kClassDescriptionClassOperation), c.singular);
    EXPECT_EQ(Description(c.k, kPluralClassDescriptionClassOperation), c.plural);
  }
  // Without a list every class gets the first line.
  iClassesWithDescriptions = nilObject;
  // This fits the same rule: with no entries to pass, the line after the last is the first one.
  EXPECT_EQ(Description(kBird, kClassDescriptionClassOperation), "bird");
}

TEST_F(ClassDescriptionsTest, ASmallImageIsTheOneOfTheFirstListedClassElseTheGenericIcon) {
  RAMReference feather = names.Text("feather");
  RAMReference paw = names.Text("paw");
  iClassesWithSmallImages = WordList({kBird.Value(), kAnimal.Value()});
  // Runs parallel to the class list: the image at a position belongs to the class at that
  // position. Text objects can serve as images because the checks compare references and draw
  // nothing.
  iSmallImagesForClasses = WordList({feather.Value(), paw.Value()});
  iGenericObjectIcon = names.Text("generic");
  struct Case {
    ClassNumber k;
    RAMReference image;
  };
  const Case cases[] = {
      {kBird, feather},
      {kAnimal, paw},
      {kStone, iGenericObjectIcon},
      {kOddClass, iGenericObjectIcon},  // its class object is not a ClassWithInstances
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k.Value());
    EXPECT_EQ(ClassMethod(c.k, kTinyClassImageClassOperation), c.image.Value());
  }
  // A class number without a class (which cannot be dispatched to).
  EXPECT_EQ(Object_TinyClassImage(ClassNumber(715)), iGenericObjectIcon);
  // TinyImage asks the object's class.
  RAMReference bird(uint32_t(ClassMethod(kBird, kNewClassOperation, Arguments(0))));
  // Starts from an instance, not a class number, and must reach the same list entry as the class
  // operation did for Bird.
  EXPECT_EQ(ObjectMethod(bird.Value(), kTinyImageOperation), feather.Value());
}

// Kept at namespace scope because the routine is registered as a plain function pointer, which
// cannot capture a test's locals.
uint32_t gBusyCursorSteps = 0;
ArgumentWord StepBusyCursor(ArgumentWord, const ArgumentWords&, uint32_t) {
  ++gBusyCursorSteps;
  return 0;
}

TEST_F(ClassDescriptionsTest, MakeActiveAndMakeValidDriveTheBusyCursorAndExpectToFixHoles) {
  constexpr CodeWord kStep = SystemCode(4111);
  // Two links are needed to count the calls: the code word is tied to the C++ function here, and
  // the intrinsic's entry is then pointed at that code word.
  NativeCodeTable::RegisterSystemRoutine(kStep, &StepBusyCursor);
  IntrinsicList().SetEntry(kDriveBusyCursorIntrinsic.Value(), TransitionVector{kStep, CachedRegisterForCodeMethod(kStep)});
  RAMReference stone(uint32_t(ClassMethod(kStone, kNewClassOperation, Arguments(0))));
  std::string name = DebugObjectName(stone).text;
  // Runs all four pairings of flag and operation. The cursor must step once in each, while the log
  // line depends on the flag and the build.
  for (bool fixing : {true, false}) {
    for (auto [operation, text] : {std::pair{kMakeActiveOperation, "MakeActive"}, std::pair{kMakeValidOperation, "MakeValid"}}) {
      SCOPED_TRACE(std::string(text) + (fixing ? " while fixing holes" : " at another time"));
      // Flag, counter and log are set afresh before each call, so a count of 1 and a single log
      // line can come only from the call below.
      gFixingPackageHoles = fixing;
      gBusyCursorSteps = 0;
      ClearDebugLog();
      ObjectMethod(stone.Value(), operation);
      EXPECT_EQ(gBusyCursorSteps, 1u);
      if (kSimulatorBuild && !fixing) {
        // ASSERT leaves the test on a mismatch, so the index below is never used on an empty log.
        ASSERT_EQ(DebugLogLines().size(), 1u);
        EXPECT_NE(DebugLogLines()[0].find("called " + std::string(text) + " on " + name +
                                          ", but not from FixHoles - not allowed"),
                  std::string::npos)
            << DebugLogLines()[0];
      } else {
        // Reached while holes are being fixed, and in builds other than the simulator's at any
        // time; both must stay silent.
        EXPECT_TRUE(DebugLogLines().empty());
      }
    }
  }
}

}  // namespace
