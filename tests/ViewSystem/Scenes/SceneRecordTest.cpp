/*
 * Sends the go-to and shutdown operations to two scene objects by number, then checks the current
 * scene and the record kept of both operations. That record and iCurrentScene live outside the
 * test's world, so the record is cleared before the first go-to and both are cleared at the end,
 * leaving no reference to this world's objects behind.
 */
#include "ViewSystem/Scenes/Scene.h"

#include <gtest/gtest.h>

#include "Boot/DeviceIndependent/BootServices.h"
#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace boot_services;

TEST(SceneRecordTest, GoToMakesTheSceneCurrentAndItAndShutdownSceneAreRecordedThroughTheirNumbers) {
  ClassWorldFixture world;
  world.EnterLinkedSystemClasses();
  EnterSceneRoutines();
  world.BindLateRoutines();
  ResetSceneRecord();
  const RAMReference desk = world.World().NewObject(kSceneClass, 8);
  const RAMReference storeroom = world.World().NewObject(kSceneClass, 8);

  ObjectMethod(desk.Value(), kGoToOperation);
  EXPECT_EQ(iCurrentScene, desk);
  ObjectMethod(storeroom.Value(), kGoToOperation);
  ObjectMethod(iCurrentScene.Value(), kShutdownSceneOperation);
  EXPECT_EQ(iCurrentScene, storeroom);
  ASSERT_EQ(ScenesGoneTo(), 2u);
  EXPECT_EQ(SceneGoneTo(0), desk);
  EXPECT_EQ(SceneGoneTo(1), storeroom);
  // Index 2 is one past the two entries, and reading there answers nil.
  EXPECT_EQ(SceneGoneTo(2), nilObject);
  EXPECT_EQ(SceneShutdownCount(), 1u);
  EXPECT_EQ(LastSceneShutDown(), storeroom);

  // The record keeps the last 16 in order.
  for (uint32_t i = 0; i < 20; ++i) Scene_GoTo(i % 2 ? desk : storeroom);
  // The two go-tos above and these 20 make 22, so the total goes on counting while the kept
  // entries stop at the record's size. The last pass has i = 19, which is odd, so the newest
  // entry, at the highest index, is desk.
  EXPECT_EQ(ScenesGoneTo(), kSceneRecordSize);
  EXPECT_EQ(SceneGoToCount(), 22u);
  EXPECT_EQ(SceneGoneTo(kSceneRecordSize - 1), desk);
  iCurrentScene = nilObject;
  ResetSceneRecord();
}

}  // namespace
