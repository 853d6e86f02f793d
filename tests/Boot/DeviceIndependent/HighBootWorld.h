// The high boot run for real by the device boot in the reboot harness: a
// fresh actor stack arena and actor switch, the high boot's routine and
// the clock's entered, and at the end the program's own routines back and what the
// boots made forgotten.
#pragma once

#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Desk/DeskScene.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RebootHarness.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "DeviceBoot.h"

class HighBootWorld {
 public:
  explicit HighBootWorld(BootImage image = BootImage::kLinked) : world(image) {
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    InstallHiBootRoutines();
    InstallDateTimeRoutines();
    UseHiBoot();
    world.BindAgain();
  }
  ~HighBootWorld() {
    InstallSystemRoutines();
    gHiBoot = nullptr;
    ResetActorSwitch();
    ResetStackArena();
  }
  HighBootWorld(const HighBootWorld&) = delete;
  HighBootWorld& operator=(const HighBootWorld&) = delete;

  // What the finishing boot of the linked image sends beyond the core (the
  // scene, the tools, the announcements, the image class, the texts of the
  // packages it opens, the timed events, the mail transfers it ends), entered
  // as every program that boots that image enters it.
  void EnterFinishingBootRoutines() {
    EnterSceneRoutines();
    EnterNameBarRoutines();
    EnterWindowsRoutines();
    EnterRecordingToolRoutines();
    EnterToolClassRoutines();
    EnterAnnouncementRoutines();
    EnterViewableRoutines();
    indicator_graphics::EnterIndicatorGraphics();
    InstallImageClassRoutines();
    InstallTextAndTimeLayer();
    InstallPostOfficeRoutines();
    // The image's desk and control panel, which a fresh boot shows.
    EnterControlsRoutines();
    EnterDeskRoutines();
    EnterControlPanelRoutines();
    world.BindAgain();
  }

  BootWorld world;
  Board::RebootHarness harness{&device_boot::BootTheDevice};
};
