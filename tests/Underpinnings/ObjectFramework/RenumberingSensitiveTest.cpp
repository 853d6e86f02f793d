#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkRoutines.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Packages/CodePackageCluster.h"

namespace {

constexpr int kInheritedReinitialize = 1;
constexpr int kFinishRenumbering = 2;
constexpr int kOwnReinitialize = 3;

// The system's classes, RenumberingSensitive among them, and below them:
// a class with a Reinitialize of its own (40), a table that mixes in
// RenumberingSensitive above it (41), one whose class has no other
// Reinitialize than the root class's, which does nothing (42), and one
// that overrides the mixin's (43).
class RenumberingSensitiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.EnterLinkedSystemClasses();
    MethodEntry finish = NativeEntry(kFinishRenumberingOperation.Value(), MethodCode<kFinishRenumbering>());
    world.DefineClass(ClassNumber(40),
                      {.precedence = {1},
                       .operations = {NativeEntry(kReinitializeOperation.Value(), MethodCode<kInheritedReinitialize>())}});
    world.DefineClass(ClassNumber(41), {.precedence = {772, 40, 1}, .operations = {finish}});
    world.DefineClass(ClassNumber(42), {.precedence = {772, 1}, .operations = {finish}});
    world.DefineClass(ClassNumber(43),
                      {.precedence = {772, 40, 1},
                       .operations = {NativeEntry(kReinitializeOperation.Value(), MethodCode<kOwnReinitialize>()),
                                      finish}});
    ClassWorldFixture::ClearCalls();
  }

  // The test methods that Reinitialize sent to the receiver runs, each of
  // them on `self` (the receiver, or the object an indexical leads to).
  std::vector<int> MethodsRunBy(RAMReference receiver, RAMReference self = nilObject) {
    if (self.IsNil()) self = receiver;
    ClassWorldFixture::ClearCalls();
    ObjectMethod(receiver.Value(), kReinitializeOperation);
    std::vector<int> methods;
    for (const RecordedCall& call : ClassWorldFixture::Calls()) {
      EXPECT_EQ(call.receiver, self.Value());
      methods.push_back(call.method);
    }
    return methods;
  }

  ClassWorldFixture world;
};

TEST_F(RenumberingSensitiveTest, ReinitializingRunsTheInheritedStepThenFinishRenumbering) {
  RAMReference table = world.World().NewObject(ClassNumber(41), 8);
  EXPECT_EQ(MethodsRunBy(table), (std::vector<int>{kInheritedReinitialize, kFinishRenumbering}));
  // Again, now from the method cache.
  EXPECT_EQ(MethodsRunBy(table), (std::vector<int>{kInheritedReinitialize, kFinishRenumbering}));
  // Through an indexical the table itself is reinitialized.
  EXPECT_EQ(MethodsRunBy(world.World().NewIndexical(table), table),
            (std::vector<int>{kInheritedReinitialize, kFinishRenumbering}));
}

TEST_F(RenumberingSensitiveTest, FinishRenumberingRunsWithoutAnInheritedStep) {
  ClearDebugLog();
  EXPECT_EQ(MethodsRunBy(world.World().NewObject(ClassNumber(42), 8)), (std::vector<int>{kFinishRenumbering}));
  // The inherited step is the root class's, which does nothing: no build
  // reports a missing method.
  EXPECT_FALSE(DebugLogContains("method not found"));
}

TEST_F(RenumberingSensitiveTest, AnOverridingClassRunsItsOwnReinitializeOnly) {
  EXPECT_EQ(MethodsRunBy(world.World().NewObject(ClassNumber(43), 8)), (std::vector<int>{kOwnReinitialize}));
}

}  // namespace
