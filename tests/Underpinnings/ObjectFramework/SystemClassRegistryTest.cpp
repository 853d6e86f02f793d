#include "SystemClassRows/SystemClassRegistry.h"

#include <gtest/gtest.h>

#include <set>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {

bool IsMixinRow(const SystemClass& row) { return row.precedence.empty() || row.precedence.back() != 1; }

TEST(SystemClassRegistryTest, RowsAreRegular) {
  std::set<uint32_t> numbers;
  std::set<uint32_t> intrinsics;
  for (const SystemClass& row : SystemClasses()) {
    EXPECT_TRUE(numbers.insert(row.number.Value()).second) << row.name;
    EXPECT_NE(row.name, nullptr);
    // A class descends from Object; a mixin's list, as the compiled one,
    // names only the mixins it mixes in.
    if (row.number != kObjectClass && IsMixinRow(row))
      for (uint16_t mixedIn : row.precedence) {
        const SystemClass* other = FindSystemClass(ClassNumber(mixedIn));
        EXPECT_TRUE(other && IsMixinRow(*other)) << row.name << " mixes in " << mixedIn;
      }
    for (auto methods : {row.operations, row.classOperations, row.intrinsics})
      for (size_t i = 1; i < methods.size(); ++i) EXPECT_LT(methods[i - 1].number, methods[i].number) << row.name;
    for (const SystemMethod& intrinsic : row.intrinsics)
      EXPECT_TRUE(intrinsics.insert(intrinsic.number).second) << "intrinsic " << intrinsic.number << " defined twice";
  }
  EXPECT_EQ(FindSystemClass(ClassNumber(1101))->name, std::string("ClassList"));
  EXPECT_EQ(FindSystemClass(ClassNumber(2)), nullptr);
}

class SystemClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.EnterSystemClasses();
  }
  ClassWorldFixture world;
};

TEST_F(SystemClassesTest, TheSystemsClassesAnswerThroughTheDispatcher) {
  EXPECT_EQ(largestClassNumber, 1668u);  // Stream
  // Intrinsics of Object, by number.
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x66), 350, Arguments(1300)), 1u);   // ClassImplements
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x66), 1300, Arguments(350)), 0u);
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x41d), 350, Arguments(1302)), 1302u);  // ClosestCommonAncestor
  RAMReference list = classList;
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x20), list.Value(), Arguments(1310)), 1u);  // Implements
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x14), list.Value()), 1101u);               // ClassNumberOfObject
  // HasClassMethod on a class object: ClassWithInstances inherits ClassWithFields's.
  RAMReference classListClass = ClassListEntry(ClassNumber(1101));
  EXPECT_EQ(ObjectMethod(classListClass.Value(), OperationNumber(0x1198), Arguments(0x17)), 0u);
  EXPECT_EQ(ObjectMethod(classListClass.Value(), OperationNumber(0x11c5), Arguments(1310)), 1u);
}

TEST_F(SystemClassesTest, InitIsReachedByDispatchOnAnEmptyClassObject) {
  RAMReference classObject = world.World().NewObject(kClassWithInstancesClass, kClassObjectFixedSize);
  SuperclassList precedence;
  precedence.numClasses = 1;
  precedence.classes[0] = ClassNumber(1);
  NewClassWithInstancesParameters parameters{.implementationSuperclasses = &precedence};
  ObjectMethod(classObject.Value(), kInitOperation, Arguments(reinterpret_cast<uintptr_t>(&parameters)));
  EXPECT_EQ(Object_ObjectSize(classObject), 12u + 4 + 4 + 4);
  EXPECT_TRUE(ClassWithMethods_IsImplementationSuperclass(classObject, ClassNumber(1)));
}

}  // namespace
