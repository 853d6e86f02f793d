#include "ViewSystem/Tools/Tool.h"

#include <gtest/gtest.h>

#include "Boot/DeviceIndependent/BootServices.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace boot_services;

TEST(ToolStandInTest, SetToolAnswersThePreviousToolAndTheConstrainedToolKeepsItsTarget) {
  ClassWorldFixture world;
  world.EnterSystemClasses();
  EnterToolRoutines();
  ResetToolRecord();
  const RAMReference touch = world.World().NewObject(kChooseableToolClass, 8);
  const RAMReference constrained = world.World().NewObject(kConstrainedTouchToolClass, 8);
  const RAMReference window = world.World().NewObject(ClassNumber(1), 8);
  iCurrentTool = nilObject;

  EXPECT_EQ(Intrinsic(kSetToolIntrinsic, touch.Value()), 0u);
  EXPECT_EQ(Intrinsic(kGetToolIntrinsic), touch.Value());
  EXPECT_EQ(Intrinsic(kSetToolIntrinsic, constrained.Value()), touch.Value());
  EXPECT_EQ(iCurrentTool, constrained);
  ObjectMethod(constrained.Value(), kSetTargetOperation, Arguments(window.Value()));
  EXPECT_EQ(ConstrainedTouchToolTarget(), window);
  ObjectMethod(constrained.Value(), kSetTargetOperation, Arguments(0));
  EXPECT_EQ(ConstrainedTouchToolTarget(), nilObject);
  EXPECT_EQ(ToolChangeCount(), 2u);
  iCurrentTool = nilObject;
  ResetToolRecord();
}

}  // namespace
