#include "Underpinnings/ObjectFramework/OperationByNumber.h"

#include <gtest/gtest.h>

#include "Boot/PlatformSpecification.h"

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

class OperationByNumberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Operations 0x40 (a getter) and 0x41 (its setter), each defined twice so
    // that they go through the method search.
    ClassParts parts{.precedence = {1},
                     .operations = {NativeEntry(0x40, MethodCode<40>()), NativeEntry(0x41, MethodCode<41>())}};
    world.DefineClass(ClassNumber(7), parts);
    world.DefineClass(ClassNumber(8), parts);
    object = world.World().NewObject(ClassNumber(7), 8);
    // Cleared last, so nothing recorded or logged while the world and the object were made counts
    // in a test.
    ClassWorldFixture::ClearCalls();
    ClearDebugLog();
  }
  // Needs at least one recorded call, since back() on an empty container is undefined.
  const RecordedCall& Last() { return ClassWorldFixture::Calls().back(); }

  ClassWorldFixture world;
  RAMReference object;
};

TEST_F(OperationByNumberTest, CallsTheNumberedOperationWithItsArguments) {
  EXPECT_EQ(Object_OperationByNumber(object, OperationNumber(0x40), Arguments(1, 2, 3)), 40u);
  EXPECT_EQ(Last().selector, 0x40u);
  EXPECT_EQ(Last().arguments.words[2], 3u);
  Object_OperationByNumberPassBoolean(object, OperationNumber(0x41), 0x1234);
  // A Boolean is cut to its low byte: 0x1234 becomes 0x34.
  EXPECT_EQ(Last().arguments.words[0], 0x34u);
  Object_OperationByNumberPassShort(object, OperationNumber(0x41), 0x1FFFF);
  // A short keeps its low 16 bits and is sign-extended: 0x1FFFF becomes 0xFFFF, which is -1.
  EXPECT_EQ(Last().arguments.words[0], 0xFFFFFFFFu);
  Object_OperationByNumberPassInteger(object, OperationNumber(0x41), 0x12345678);
  EXPECT_EQ(Last().arguments.words[0], 0x12345678u);
  EXPECT_EQ(Object_OperationByNumberReturnInteger(object, OperationNumber(0x40)), 40u);
  EXPECT_EQ(Object_OperationByNumberReturnBoolean(object, OperationNumber(0x40)), 40);
}

TEST_F(OperationByNumberTest, AttributesNameTheGetterAndTheSetterFollows) {
  EXPECT_EQ(Object_ObjectAttribute(object, 0), object);
  EXPECT_EQ(Object_ObjectAttribute(nilObject, 0x40), nilObject);
  EXPECT_EQ(Object_ObjectAttribute(object, 0x40), RAMReference(40));
  EXPECT_EQ(Object_IntegerAttribute(object, 0x40), 40u);
  EXPECT_EQ(Object_ShortAttribute(object, 0x40), 40);
  EXPECT_EQ(Object_BooleanAttribute(object, 0x40), 40);
  EXPECT_EQ(Object_IntegerAttribute(nilObject, 0x40), 0u);
  // The four reads of attribute 0x40 on the real object made the calls. Attribute 0 and the two
  // reads on nil made none.
  EXPECT_TRUE(ClassWorldFixture::Calls().size() == 4);

  Object_SetIntegerAttribute(object, 0x40, 5);
  // The setter is the getter's number plus one, 0x40 + 1.
  EXPECT_EQ(Last().selector, 0x41u);
  EXPECT_EQ(Last().arguments.words[0], 5u);
  Object_SetShortAttribute(object, 0x40, 0x18000);
  // The low 16 bits are 0x8000, whose top bit is the sign, so the upper half fills with ones.
  EXPECT_EQ(Last().arguments.words[0], 0xFFFF8000u);
  Object_SetBooleanAttribute(object, 0x40, 0x101);
  EXPECT_EQ(Last().arguments.words[0], 1u);
  Object_SetObjectAttribute(object, 0x40, object);
  EXPECT_EQ(Last().arguments.words[0], object.Value());
}

TEST_F(OperationByNumberTest, AttributeZeroIsTheObjectItself) {
  EXPECT_EQ(Object_IntegerAttribute(object, 0), 0u);
  // The message is expected in a simulator build and must be absent from other builds.
  EXPECT_EQ(DebugLogContains(
      "called IntegerAttribute with operation number 0 which means self, which is an object not an integer"), kSimulatorBuild);
  EXPECT_EQ(Object_ShortAttribute(object, 0), 0);
  EXPECT_EQ(Object_BooleanAttribute(object, 0), 0);
  Object_SetIntegerAttribute(object, 0, 5);
  Object_SetObjectAttribute(object, 0, object);
  EXPECT_EQ(DebugLogContains("tried to set attribute number 0, self can't be changed"), kSimulatorBuild);
  EXPECT_TRUE(ClassWorldFixture::Calls().empty());
}

}  // namespace
