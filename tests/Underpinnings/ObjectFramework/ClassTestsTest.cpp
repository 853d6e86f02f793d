/*
 * Checks how class and interface membership is answered from class numbers and from objects. Each
 * test starts from five classes built in SetUp, where 21 inherits from 20 and 1 and also lists 30
 * as an extra interface. The yes/no questions share a cache keyed by both class numbers, so
 * several tests ask one question first to fill it, then change the class list or ask a colliding
 * question.
 */
#include "Underpinnings/ObjectFramework/ClassTests.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

class ClassTestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(20), {.precedence = {1}});
    world.DefineClass(ClassNumber(21), {.precedence = {20, 1}, .extraInterfaces = {30}});
    world.DefineClass(ClassNumber(30), {});
    // The highest number defined here, which makes largestClassNumber 50, the factor in the cache
    // keys worked out below.
    world.DefineClass(ClassNumber(50), {.precedence = {1}});
  }
  // Removes class n from the class list, as if it were never installed.
  void Uninstall(uint32_t n) { Board::Store32(classListPtr + 4 * n, 0); }

  ClassWorldFixture world;
};

// Equal numbers answer true, even 0 with 0. Sharing an ancestor is not enough: 50 and 20 both
// inherit from 1, yet 50 does not implement 20. 22 lies inside the list but is undefined, and 999
// lies beyond it; both answer false.
TEST_F(ClassTestsTest, ClassImplementsFollowsTheInterfaceList) {
  struct Case {
    uint32_t k, l;
    bool implements;
  } cases[] = {
      {0, 0, true},   {21, 21, true}, {21, 0, false}, {0, 21, false}, {21, 20, true}, {21, 30, true},
      {21, 1, true},  {20, 21, false}, {50, 20, false}, {30, 1, false}, {999, 1, false}, {22, 1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Object_ClassImplements(ClassNumber(c.k), ClassNumber(c.l)), c.implements) << c.k << ", " << c.l;
}

TEST_F(ClassTestsTest, ARepeatedQuestionIsAnsweredFromTheCache) {
  ASSERT_TRUE(Object_ClassImplements(ClassNumber(21), ClassNumber(20)));
  Uninstall(21);  // the class object can no longer be read
  EXPECT_TRUE(Object_ClassImplements(ClassNumber(21), ClassNumber(20)));
  // 21 + 20 x 50 = 1021, and 1021 % 64 = 61, so the answer sits in slot 61.
  uint32_t key = 21 + 20 * largestClassNumber;
  EXPECT_EQ(implementsCache[key % 64], key);
  FlushObjectMethodCache();
  for (uint32_t entry : implementsCache) EXPECT_EQ(entry, 0u);
  // With the cache emptied the class list is read again, and class 21 is no longer there.
  EXPECT_FALSE(Object_ClassImplements(ClassNumber(21), ClassNumber(20)));
}

TEST_F(ClassTestsTest, NoQuestionOutsideTheClassListSharesAKey) {
  // With K = 0 or K above largestClassNumber, K + L x largest equals the key
  // of another pair: (largest, L - 1) and (K - largest, L + 1).
  uint32_t largest = largestClassNumber;
  ASSERT_EQ(largest, 50u);
  ASSERT_TRUE(Object_ClassImplements(ClassNumber(50), ClassNumber(1)));  // key 50 + 1 x 50 = 0 + 2 x 50
  EXPECT_FALSE(Object_ClassImplements(ClassNumber(0), ClassNumber(2)));
  ASSERT_TRUE(Object_ClassImplements(ClassNumber(21), ClassNumber(20)));  // key 21 + 20 x 50 = 71 + 19 x 50
  EXPECT_FALSE(Object_ClassImplements(ClassNumber(71), ClassNumber(19)));
}

TEST_F(ClassTestsTest, AMissingClassIsFalseOrAFailureOnRequest) {
  // 45 is within the list's range but was never defined, so the object's class has no class
  // object.
  RAMReference object = world.World().NewObject(ClassNumber(45), 8);
  EXPECT_FALSE(Object_Implements(object, ClassNumber(1)));
  EXPECT_FALSE(Object_ImplementsAndClassInstalled(object, ClassNumber(1)));
  EXPECT_FALSE(gFailIfClassNotInstalled);
  gFailIfClassNotInstalled = true;
  EXPECT_EQ(Try([&] {
              Object_ClassImplements(ClassNumber(45), ClassNumber(1));
              ADD_FAILURE() << "no failure";
            }),
            iClassNotInstalled);
  // The flag is a global and would otherwise stay set for later tests.
  gFailIfClassNotInstalled = false;
  EXPECT_TRUE(Object_ImplementsAndClassInstalled(world.World().NewObject(ClassNumber(21), 8), ClassNumber(30)));
}

TEST_F(ClassTestsTest, ImplementsReadsTheObjectsClassThroughIndexicals) {
  RAMReference object = world.World().NewObject(ClassNumber(21), 8);
  EXPECT_TRUE(Object_Implements(world.World().NewIndexical(object), ClassNumber(20)));
  EXPECT_FALSE(Object_Implements(nilObject, ClassNumber(20)));
  // Nil counts as an object of class 0, and a class implements itself.
  EXPECT_TRUE(Object_Implements(nilObject, ClassNumber(0)));
}

TEST_F(ClassTestsTest, CommonAncestorOfTwoObjects) {
  RAMReference a = world.World().NewObject(ClassNumber(21), 8);
  RAMReference b = world.World().NewObject(ClassNumber(20), 8);
  RAMReference c = world.World().NewObject(ClassNumber(50), 8);
  EXPECT_EQ(Object_CommonAncestor(a, b), ClassNumber(20));
  EXPECT_EQ(Object_CommonAncestor(a, c), ClassNumber(1));
  EXPECT_EQ(Object_CommonAncestor(a, a), ClassNumber(21));
}

}  // namespace
