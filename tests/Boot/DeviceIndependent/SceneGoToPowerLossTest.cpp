// Going from one scene of the linked image to another and committing,
// cut off at every store and followed by a real boot: the boot always ends
// with a current scene that exists and is a scene (the one gone from, the
// one gone to, or the boot scene), every step-back scene is a scene or nil
// once the scenes are repaired, and the heap is whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Image.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "BuildingBlocks/Time/Time.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Input/Fingerprint.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Runtime/System/CommitChanges.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodList.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Packages/CodePackageCluster.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Runtime/System/System.h"
#include "HighBootWorld.h"

namespace {

using boot_services::kGoToOperation;
constexpr OperationNumber kMakeValidOperation{0x1037};

void CommitAll() { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); }

bool IsScene(RAMReference object) {
  return !object.IsNil() && Object_HasObject(object.Value()) && Object_Implements(object, boot_services::kSceneClass);
}

class SceneGoToPowerLossTest : public ::testing::Test, public HighBootWorld {
 protected:
  SceneGoToPowerLossTest() {
    EnterFinishingBootRoutines();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
  }
  ~SceneGoToPowerLossTest() override {
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }
};

TEST_F(SceneGoToPowerLossTest, AGoToAndItsCommitCutAtAnyStoreBootsIntoASceneWithAValidChain) {
  // Booted into the boot scene, the storeroom gone to and committed; the
  // work cut is going back to the boot scene and committing.
  const auto prepare = [&] {
    Board::PowerOnBoard();
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    ObjectMethod(iStoreroom.Value(), kGoToOperation);
    CommitAll();
    EarlySetShutdownReason(kResetShutdown);
  };
  const auto goAndCommit = [&] {
    ObjectMethod(iBootScene.Value(), kGoToOperation);
    CommitAll();
  };
  prepare();
  ASSERT_EQ(CurrentScene(), Object_DirectID(iStoreroom));
  Board::StartCountingStores();
  goAndCommit();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_GT(total, 0u);
  // Going back to the scene behind leaves the chain as it was.
  EXPECT_EQ(CurrentScene(), Object_DirectID(iBootScene));
  EXPECT_EQ(Scene_StoredStepBackScene(Object_DirectID(iStoreroom)), Object_DirectID(iBootScene));
  EXPECT_EQ(Scene_StoredStepBackScene(Object_DirectID(iBootScene)), nilObject);

  uint32_t gone = 0, stayed = 0;
  SweepCutsWithBoots(total, prepare, goAndCommit, [&] {
    const RAMReference current = CurrentScene();
    ASSERT_TRUE(IsScene(current)) << "a scene is current after the boot";
    (Object_DirectID(current) == Object_DirectID(iBootScene) ? gone : stayed) += 1;
    for (RAMReference scene : {iBootScene, iStoreroom}) {
      ObjectMethod(scene.Value(), kMakeValidOperation);
      const RAMReference back = Scene_StoredStepBackScene(Object_DirectID(scene));
      EXPECT_TRUE(back.IsNil() || IsScene(back)) << "a repaired chain holds scenes only";
      EXPECT_EQ(Scene_Capture(Object_DirectID(scene)), nilObject) << "no capture outlives a restart";
    }
  });
  EXPECT_GT(gone, 0u);
  RecordProperty("Cuts", std::to_string(total));
  RecordProperty("Stayed", std::to_string(stayed));
}

}  // namespace
