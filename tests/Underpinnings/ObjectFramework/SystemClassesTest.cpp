#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ClassWorldFixture/LinkedSystemClasses.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {

// The first linked class with instances whose list of that member is not empty.
template <class List>
const LinkedSystemClass* FirstLinkedClassWith(List LinkedSystemClass::*list) {
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes)
    if (linked.classOfClassObject == kClassWithInstancesClass && !(linked.*list).empty()) return &linked;
  return nullptr;
}

class SystemClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.EnterLinkedSystemClasses();
  }
  ClassWorldFixture world;
};

TEST_F(SystemClassesTest, TheSystemsClassesAnswerThroughTheDispatcher) {
  EXPECT_EQ(largestClassNumber, TheLinkedSystemClasses().classes.back().number.Value());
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

// The linked class objects are the image's: each system class has the
// implementation list and the operation numbers the image gives it.
TEST_F(SystemClassesTest, EachLinkedClassObjectHoldsTheImagesListsAndOperations) {
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes) {
    SCOPED_TRACE(linked.number.Value());
    const ClassObject view = ClassPointerFromClassList(linked.number);
    ASSERT_FALSE(view.IsNil());
    const uint32_t offset = view.ImplementationSuperOffset();
    ASSERT_EQ(view.SuperclassCount(offset), linked.implementation.size());
    for (uint32_t i = 0; i < linked.implementation.size(); ++i)
      EXPECT_EQ(view.SuperclassAt(offset, i).Value(), linked.implementation[i]);
    const Address operations = view.MethodListAt(view.ObjectMethodOffset());
    ASSERT_EQ(operations.IsNil() ? 0u : MethodData(operations).NumMethods(), linked.operations.size());
  }
  // A mixin's list (Object nowhere in it) names only mixins; each method
  // list is by number, each number once.
  const auto isMixin = [](const LinkedSystemClass& linked) {
    return std::find(linked.implementation.begin(), linked.implementation.end(), 1u) == linked.implementation.end();
  };
  for (const LinkedSystemClass& linked : TheLinkedSystemClasses().classes) {
    SCOPED_TRACE(linked.number.Value());
    if (linked.number != kObjectClass && linked.classOfClassObject == kClassWithInstancesClass && isMixin(linked))
      for (uint32_t mixedIn : linked.implementation) {
        const LinkedSystemClass* other = FindLinkedSystemClass(ClassNumber(mixedIn));
        EXPECT_TRUE(other != nullptr && isMixin(*other)) << "mixes in " << mixedIn;
      }
    for (const std::vector<MethodEntry>* methods : {&linked.operations, &linked.classOperations, &linked.intrinsics})
      for (size_t i = 1; i < methods->size(); ++i) EXPECT_LT((*methods)[i - 1].Number(), (*methods)[i].Number());
  }
  // Scheduler: a sorted object list, Object last.
  const LinkedSystemClass* scheduler = FindLinkedSystemClass(ClassNumber(5));
  ASSERT_NE(scheduler, nullptr);
  EXPECT_EQ(scheduler->implementation.back(), 1u);
  EXPECT_NE(std::find(scheduler->implementation.begin(), scheduler->implementation.end(), 143u),
            scheduler->implementation.end());
}

// A routine entered after the world bound the image is reached once the
// world binds its late routines, as a boot after it would reach it; before,
// the method runs "method not found".
TEST_F(SystemClassesTest, ARoutineEnteredLaterIsReachedByItsNameOnceBound) {
  const LinkedSystemClass* withLate = FirstLinkedClassWith(&LinkedSystemClass::lateOperations);
  ASSERT_NE(withLate, nullptr) << "every routine of the image is entered in this program";
  const LinkedLateRoutine late = withLate->lateOperations.front();
  const RAMReference receiver = world.World().NewObject(withLate->number, 64);
  EXPECT_NE(ObjectMethod(receiver.Value(), OperationNumber(late.number)), 7u);
  ClassWorldFixture::ClearCalls();

  const CodeWord code = MethodCode<7>();
  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName(late.name.c_str(), code));
  world.BindLateRoutines();
  EXPECT_EQ(ObjectMethod(receiver.Value(), OperationNumber(late.number)), 7u) << late.name;
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 1u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, receiver.Value());
}

// A routine the test enters after the world was made, and calls by class
// operation or operation without defining a class of its own, is reached
// as soon as its name is entered; before, the world bound late routines
// only when a class was defined, and the call found no method.
TEST_F(SystemClassesTest, ARoutineEnteredLaterIsReachedAsSoonAsItsNameIsEntered) {
  const LinkedSystemClass* withLate = FirstLinkedClassWith(&LinkedSystemClass::lateOperations);
  const LinkedSystemClass* withLateClassOperation = FirstLinkedClassWith(&LinkedSystemClass::lateClassOperations);
  ASSERT_NE(withLate, nullptr) << "every routine of the image is entered in this program";
  ASSERT_NE(withLateClassOperation, nullptr) << "every class operation of the image is entered in this program";
  const LinkedLateRoutine operation = withLate->lateOperations.front();
  const LinkedLateRoutine classOperation = withLateClassOperation->lateClassOperations.front();
  const RAMReference receiver = world.World().NewObject(withLate->number, 64);
  const ClassNumber classReceiver = withLateClassOperation->number;
  ASSERT_NE(ObjectMethod(receiver.Value(), OperationNumber(operation.number)), 8u);
  ASSERT_NE(ClassMethod(classReceiver, ClassOperationNumber(classOperation.number)), 9u);
  ClassWorldFixture::ClearCalls();

  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName(operation.name.c_str(), MethodCode<8>()));
  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName(classOperation.name.c_str(), MethodCode<9>()));
  EXPECT_EQ(ObjectMethod(receiver.Value(), OperationNumber(operation.number)), 8u) << operation.name;
  EXPECT_EQ(ClassMethod(classReceiver, ClassOperationNumber(classOperation.number)), 9u) << classOperation.name;
  ASSERT_EQ(ClassWorldFixture::Calls().size(), 2u);
  EXPECT_EQ(ClassWorldFixture::Calls()[0].receiver, receiver.Value());
  EXPECT_EQ(ClassWorldFixture::Calls()[1].receiver, classReceiver.Value());
}

// A class the test puts in place of a linked class stays in its place when
// a late routine of the linked class is entered afterwards: binding it
// entered the linked class object again, over the test's.
TEST_F(SystemClassesTest, ATestsClassInPlaceOfALinkedOneStaysWhenALateRoutineOfThatOneIsEntered) {
  const LinkedSystemClass* withLate = FirstLinkedClassWith(&LinkedSystemClass::lateOperations);
  ASSERT_NE(withLate, nullptr) << "every routine of the image is entered in this program";
  const LinkedLateRoutine late = withLate->lateOperations.front();
  const RAMReference own = world.DefineClass(withLate->number, {.precedence = {1},
                                                                .operations = {NativeEntry(late.number, MethodCode<10>())}});
  ASSERT_TRUE(NativeCodeTable::RegisterRoutineName(late.name.c_str(), MethodCode<11>()));
  EXPECT_EQ(ClassListEntry(withLate->number), own);
  const RAMReference receiver = world.World().NewObject(withLate->number, 64);
  EXPECT_EQ(ObjectMethod(receiver.Value(), OperationNumber(late.number)), 10u) << late.name;
}

// A test's subclass of a linked class that mixes something in finds the
// mixin's fields where its superclass's instances have them (a mixin's
// getter reads them so); given no offsets, it had none and the getter
// failed to find its mixin.
TEST_F(SystemClassesTest, ATestsSubclassOfALinkedClassKeepsItsMixinsFieldOffsets) {
  const LinkedSystemClass* withMixins = FirstLinkedClassWith(&LinkedSystemClass::mixinOffsets);
  ASSERT_NE(withMixins, nullptr);
  constexpr ClassNumber kSubclass{2322};
  std::vector<uint32_t> precedence{withMixins->number.Value()};
  precedence.insert(precedence.end(), withMixins->implementation.begin(), withMixins->implementation.end());
  world.DefineClass(kSubclass, {.precedence = precedence});
  for (const MixinFieldsOffset& mixin : withMixins->mixinOffsets) {
    SCOPED_TRACE(mixin.mixinClass.Value());
    EXPECT_EQ(UncheckedMixinFieldsOffset(kSubclass, mixin.mixinClass), mixin.offset);
  }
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
