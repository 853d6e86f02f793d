// The high boot run for real by the device boot in the reboot harness: a
// fresh actor stack arena and actor switch, the high boot's routine and
// the clock's entered, and at the end the program's own routines back and what the
// boots made forgotten.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Desk/DeskScene.h"
#include "Applications/FileCabinet/FileCabinetRoutines.h"
#include "Applications/Wordsleuth/WordsleuthRoutines.h"
#include "Testing/MemoryWindow/MemoryWindowRoutines.h"
#include "Applications/OrvikBeam/OrvikBeamService.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "Applications/NameCards/NameCardsRoutines.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "ObjectWorldFixture/SystemRoutineStandIns.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "Communications/SerialServers/SerialServers.h"
#include "DeviceBoot.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"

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
    EnterControlBarRoutines();
    InstallTelephonyRoutines();
    orvik_bus::InstallOrvikBusRoutines();
    InstallOrvikBusSCSITargetClientRoutines();
    EnterRecordingToolRoutines();
    EnterToolClassRoutines();
    EnterAnnouncementRoutines();
    EnterViewableRoutines();
    indicator_graphics::EnterIndicatorGraphics();
    InstallImageClassRoutines();
    InstallTextAndTimeLayer();
    InstallPostOfficeRoutines();
    // The image's serial ports, which every boot reinitialises.
    InstallSerialServersRoutines();
    // The IP switch and the TCP stream class, whose classes every boot
    // resets, the name resolver, which forgets its servers, and the stream
    // selector, which every boot stabilizes.
    InstallIPSwitchRoutines();
    InstallDNSResolverRoutines();
    InstallTCPStreamRoutines();
    InstallPowerManagementRoutines();
    // The device speaker, whose class every boot reinitialises (it makes
    // the speaker).
    speaker::InstallSpeakerRoutines();
    // The image's desk and control panel, which a fresh boot shows.
    EnterControlsRoutines();
    EnterDeskRoutines();
    EnterControlPanelRoutines();
    // The contacts master list, which every boot makes valid.
    EnterNameCardsRoutines();
    // The file cabinet's main tray, which every boot makes valid too.
    EnterFileCabinetRoutines();
    // The memory window and the spelling check's window, which every boot
    // reinitialises.
    EnterMemoryWindowRoutines();
    EnterWordsleuthRoutines();
    // The beam service, whose class every boot reinitialises, and the
    // Internet center's location table, which every boot makes valid.
    InstallOrvikBeamServiceRoutines();
    InstallLocationMeansListViewRoutines();
    world.BindAgain();
  }

  // The cut of work whose `total` stores were counted, at each store in
  // turn: `prepare`, then the work with the power failing after n stores,
  // then a real boot (a warm reset keeping the vault when the work ended
  // first, which only the last cut may see) and the scheduler run until
  // quiet; then `check` looks at what survived, the heap must be whole and
  // the boot must have failed no check of the system. The first failing cut
  // ends the sweep.
  void SweepCutsWithBoots(uint64_t total, const std::function<void()>& prepare, const std::function<void()>& work,
                          const std::function<void()>& check) {
    for (uint64_t n = 1; n <= total; ++n) {
      SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << total << " stores");
      prepare();
      Board::ArmPowerLoss(n);
      const Board::BoardStop stop = Board::RunUntilStopped(work);
      const FailedChecksSince checks;
      Board::DisarmPowerLoss();
      ClearDebugLog();
      if (stop == Board::BoardStop::kPowerLoss) {
        harness.Reboot();
      } else {
        ASSERT_EQ(n, total) << "only the last cut may come after the work";
        ASSERT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
      }
      Scheduler_RunUntilQuiet();
      check();
      ASSERT_EQ(MainRAMHeap().CheckConsistency(2), 0u);
      checks.ExpectNone();
      if (testing::Test::HasFailure()) break;
    }
  }

  BootWorld world;
  Board::RebootHarness harness{&device_boot::BootTheDevice};
};
