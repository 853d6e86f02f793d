// Setting an object's extra size through the dispatched size operation, and
// the references that name no object, which reach no memory: the send meets
// them as every send to such a reference does.
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr ClassNumber kSizedClass{702};

class ObjectResizingTest : public ::testing::Test {
 protected:
  ObjectResizingTest() {
    world.classes.DefineClass(kSizedClass, {.precedence = {1}});
    world.SetFixedWords(kSizedClass, 2);
    object = world.AddObject(world.NewCluster(), 8, kSizedClass);
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference object;
};

TEST_F(ObjectResizingTest, TheExtraPartTakesTheSizeAndKeepsTheFixedPart) {
  Object_SetExtraSize(object, 12);
  EXPECT_EQ(Object_ExtraSize(object), 12u);
  EXPECT_EQ(Object_ObjectSize(object), Object_FixedSize(object) + 12);
  Object_SetExtraSize(object, 0);
  EXPECT_EQ(Object_ExtraSize(object), 0u);
}

TEST_F(ObjectResizingTest, AReferenceThatNamesNoObjectIsNeverReadThrough) {
  // Nil, an immediate (no locator tag) and a value past the locators' half.
  for (const uint32_t value : {0u, 0x40u, 0x80000004u}) {
    SCOPED_TRACE(value);
    Object_SetExtraSize(RAMReference(value), 12);
  }
  EXPECT_EQ(Object_ExtraSize(object), 0u) << "another object left alone";
}

}  // namespace
