// The whole core from power-on: the system image booted through the
// device-independent boot in the reboot harness, the high boot, then the
// user actor on the host's context finishing the boot and entering its
// main loop, where a queued key reaches the typing stand-in. A warm restart
// after the device was switched off does it all again, and so do a restart
// and a boot cut short by a power loss. The boot finds what it works with
// (the input queue, the scenes, the installation queue, the card slots) as
// indexicals of the image, so that a warm boot finds the scene it left;
// the program enters the scenes' and tools' stand-ins, as a program built
// over the core does.
#include "Applications/ControlPanel/ControlScene.h"
#include "Applications/Desk/DeskScene.h"
#include "Applications/FileCabinet/FileCabinetRoutines.h"
#include "Applications/Wordsleuth/WordsleuthRoutines.h"
#include "Applications/NameCards/NameCardsRoutines.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/DNSResolver/DNSResolver.h"
#include "Communications/TCPStreams/TCPStream.h"
#include "Communications/SerialServers/SerialServers.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Hardware/PowerManagement/PowerManagementRoutines.h"
#include "Hardware/SoundObjects/Speaker.h"
#include "Testing/MemoryWindow/MemoryWindowRoutines.h"
#include "Applications/OrvikBeam/OrvikBeamService.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Controls/ControlsRoutines.h"
#include <gtest/gtest.h>

#include <algorithm>

#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Boot/DeviceIndependent/Boot.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "BuildingBlocks/Graphics/TouchIndicatorCanvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/ActorStacks/ActorStackScale.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "BuildingBlocks/Time/TimedEvents.h"
#include "Hardware/Power/ProcessorDoze.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Hardware/PowerManagement/BackupBatteryServer.h"
#include "Hardware/PowerManagement/BatteryInfoLoading.h"
#include "Hardware/PowerManagement/BatteryServer.h"
#include "Hardware/PowerManagement/MainBatteryServer.h"
#include "Hardware/PowerManagement/Power.h"
#include "Hardware/PowerManagement/PowerSupply.h"
#include "Hardware/PowerManagement/PowerSupplyGen2KTV.h"
#include "Hardware/PowerManagement/PowerSupplyOperations.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "../../Input/Typist.h"
#include "Input/AcceptsTyping.h"
#include "Input/InputJournal.h"
#include "Input/InputQueue.h"
#include "Input/InputServer.h"
#include "Input/KeyInput.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/JournalFields.h"
#include "Input/RecordedInput.h"
#include "Input/SortedInputList.h"
#include "Input/TouchCalibration.h"
#include "Input/TouchInput.h"
#include "Input/TouchscreenInput.h"
#include "Input/TouchscreenServer.h"
#include "Platform/Board/SerialInterfaceBus.h"
#include "Platform/Board/TouchConverter.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/RAMImage.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/SystemControllerClock.h"
#include "Platform/Board/SystemControllerPower.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Underpinnings/FrozenObjects/FlattenerMessages.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/SharedBuffer.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/Semaphore/TimeoutSemaphore.h"
#include "Underpinnings/Packages/PatchPackages.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "ViewSystem/Tools/ChooseableTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "../../Underpinnings/ObjectFramework/BootWorld.h"
#include "CardPackageBytes.h"
#include "DeviceBoot.h"

// The boot logo's routines (Boot/DeviceIndependent/BootLogo.h, whose image
// record shares its name with the boot world's choice of image).
void InstallBootLogo();
extern void (*gDrawBootLogo)(uint32_t reason);

namespace {

// The I/O chip has its pen pin (12) armed on an edge.
bool PenPinArmed() { return ((Board::IoControllerRegister(2) | Board::IoControllerRegister(3)) & 0x1000) != 0; }

constexpr uint32_t kRSET = FourCharacterCode("RSET");
constexpr uint32_t kPOFF = FourCharacterCode("POFF");
constexpr uint32_t kEMER = FourCharacterCode("EMER");

class CoreRunsItsMainLoopTest : public ::testing::Test {
 protected:
  explicit CoreRunsItsMainLoopTest(BootImage image = BootImage::kLinked) : world(image) {
    InitStackArena(Board::kActorStackArena.base, kActorStackArenaSize);
    ResetActorSwitch();
    InstallHiBootRoutines();
    InstallDateTimeRoutines();
    EnterSceneRoutines();
    EnterNameBarRoutines();
    // The bar's carousel is an announcements' view.
    EnterAnnouncementRoutines();
    EnterWindowsRoutines();
    EnterControlBarRoutines();
    InstallTelephonyRoutines();
    orvik_bus::InstallOrvikBusRoutines();
    InstallOrvikBusSCSITargetClientRoutines();
    EnterCardsRoutines();
    EnterRecordingToolRoutines();
    EnterToolClassRoutines();
    EnterViewableRoutines();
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
    indicator_graphics::EnterIndicatorGraphics();
    // The boot reinitialises the image class and ends the mail transfers,
    // as every program that boots the linked image enters their routines.
    InstallImageClassRoutines();
    InstallPostOfficeRoutines();
    // So do the text and time layer (a package's name is a text of its
    // name dictionary) and the timed events' list in it, which every boot
    // gives a timer.
    InstallTextAndTimeLayer();
    // And the image's serial ports, which every boot reinitialises.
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
    UseHiBoot();
    world.BindAgain();
  }
  ~CoreRunsItsMainLoopTest() override {
    InstallSystemRoutines();
    gHiBoot = nullptr;
    typist::records = {};
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    SetTouchScreenGeometryHook(nullptr);
    indicator_graphics::Reset();
    ResetActorSwitch();
    ResetStackArena();
  }

  // The host hands the processor to the ready actors; it has it back once
  // every actor waits and no alarm falls due soon (a later one stays armed).
  static void RunUntilEveryActorWaits() { Scheduler_RunUntilQuiet(); }

  static bool UserActorWaitsForInput() {
    return !iUserActor.IsNil() && Actor(iUserActor).Status() == kWaiting && Actor(iUserActor).WaitingFor() == inputSemaphore;
  }

  // What a finished boot leaves, whichever way it came.
  static void ExpectBootedAndWaiting(const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    EXPECT_TRUE(UserActorWaitsForInput());
    VaultRecord vault = TheVault();
    EXPECT_EQ(vault.ShutdownReason(), kRSET);
    EXPECT_TRUE(vault.Flag2(VaultRecord::everBooted));
    // The collector's housekeeping timer is armed and due later: a run
    // ends with it still queued.
    ASSERT_FALSE(garbageCollectionTimer.IsNil());
    EXPECT_FALSE(QueuedTimerElement(garbageCollectionTimer).IsNil()) << "the housekeeping timer is armed";
    // The system object's words are read behind the image's indexical, not
    // in the indexical's locator.
    const RAMReference system = Object_DirectID(iSystem);
    ASSERT_NE(system, iSystem);
    for (uint32_t offset : {SystemFields::flagsOffset, SystemFields::securityModeOffset, SystemFields::securityLockOffset})
      EXPECT_EQ(System_Word(iSystem, offset), ReadWordField(system, offset)) << offset;
  }

  // Every boot leaves the log without an operation that found no method
  // and without a send to nil (whatever the boot asks for is there), and
  // without a locator handed out before a kept heap was ready for it.
  static void ExpectEverySendAnswered(const char* what) {
    SCOPED_TRACE(what);
    for (const std::string& line : DebugLogLines()) {
      EXPECT_EQ(line.find("method not found"), std::string::npos) << line;
      EXPECT_EQ(line.find("dispatched against nil"), std::string::npos) << line;
      EXPECT_EQ(line.find("LocatorAllocationAllowed()"), std::string::npos) << line;
    }
  }

  // The device switched off and on again: a warm boot back to the loop.
  void SwitchOffAndOnAgain() {
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(kPOFF);
    copy.SetFlag2(VaultRecord::canPreserveTransient, true);
    WriteVaultFields(copy);
    ClearDebugLog();
    EXPECT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
    ASSERT_FALSE(iUserActor.IsNil());
    RunUntilEveryActorWaits();
    ExpectBootedAndWaiting("warm");
    ExpectEverySendAnswered("warm");
  }

  // Keys go to the image's input queue, which the boot bound, and from it
  // to a typist made the typing target after this boot.
  static void TypeAndRun(const std::vector<uint16_t>& keys) {
    ASSERT_TRUE(Object_IsIndexical(iInputQueue));
    ASSERT_TRUE(Object_HasObject(iInputQueue.Value()));
    typist::InstallTypistClass();
    iCurrentTypingTarget = typist::NewTypist();
    for (uint16_t key : keys) QueueKey(key, uint32_t(NowMilliseconds64()));
    ObjectMethod(inputSemaphore.Value(), kReleaseOperation);
    RunUntilEveryActorWaits();
  }

  BootWorld world;
  Board::RebootHarness harness{&device_boot::BootTheDevice};
};

// The boots of the system image the build links.
class CoreRunsItsMainLoopOnEitherImageTest : public CoreRunsItsMainLoopTest,
                                             public ::testing::WithParamInterface<BootImage> {
 protected:
  CoreRunsItsMainLoopOnEitherImageTest() : CoreRunsItsMainLoopTest(GetParam()) {}
};
INSTANTIATE_TEST_SUITE_P(Images, CoreRunsItsMainLoopOnEitherImageTest,
                         ::testing::Values(BootImage::kLinked),
                         [](const ::testing::TestParamInfo<BootImage>& info) { return BootImageName(info.param); });

TEST_P(CoreRunsItsMainLoopOnEitherImageTest, FromPowerOnTheUserActorFinishesTheBootAndTypedKeysReachTheirTarget) {
  harness.PowerOn();
  ASSERT_FALSE(iUserActor.IsNil());
  EXPECT_EQ(Actor(iUserActor).Status(), kReady);

  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  ExpectEverySendAnswered("cold");

  TypeAndRun({'t', 'a', 'v'});
  EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{'t', 'a', 'v'}}));
  EXPECT_TRUE(UserActorWaitsForInput()) << "back in its loop for the next input";

  // Switched off and on again: a warm boot, the loop again, keys again.
  SwitchOffAndOnAgain();

  TypeAndRun({'e', 'l'});
  EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{'e', 'l'}}));
}

// The failures the core raises are objects of their own after every boot,
// cold, warm and after a restart, each caught by identity and by nothing
// else; each boot makes them anew, since the last boot's are gone.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, EveryBootBindsTheCoresFailuresToObjectsOfItsOwn) {
  struct Bound {
    const char* name;
    RAMReference* exception;
    bool freshReference = true;
  };
  const Bound failures[] = {
      {"iExceptionStackOverflow", &iExceptionStackOverflow},
      {"iSystemUnknownException", &iSystemUnknownException},
      {"iSilentException", &iSilentException},
      {"iSilentExceptionWithMessage", &iSilentExceptionWithMessage},
      {"iClassNotInstalled", &iClassNotInstalled},
      {"iCannotFindMixin", &iCannotFindMixin},
      {"iCannotFindObject", &iCannotFindObject},
      {"iTryingToModifyUnmodifiableObject", &iTryingToModifyUnmodifiableObject},
      {"iCannotIntegrateVolume", &iCannotIntegrateVolume},
      {"iCannotActivate", &iCannotActivate},
      {"iBadObjectFormat", &iBadObjectFormat},
      {"iRanOutOfClassNumbers", &iRanOutOfClassNumbers},
      {"iCannotAllocateRegion", &iCannotAllocateRegion},
      {"iCannotUseParameters", &iCannotUseParameters},
      {"iCannotFindRegion", &iCannotFindRegion},
      {"iCannotFindIndex", &iCannotFindIndex},
      {"iCannotFindElement", &iCannotFindElement},
      {"iStreamError", &iStreamError},
      {"iSemaphoreTimeout", &iSemaphoreTimeout},
      {"iErrorConnectionTerminated", &iErrorConnectionTerminated},
      {"iCannotContinueProcessing", &iCannotContinueProcessing},
      {"iFlattenerDecodingError", &iFlattenerDecodingError},
      {"iModifiedWhileEncodingError", &iModifiedWhileEncodingError},
      {"iSendingROMPackageError", &iSendingROMPackageError},
      {"iVolumeConflict", &iVolumeConflict},
      {"iPatchPackageDecodingError", &iPatchPackageDecodingError},
      {"iPatchPackageMemoryError", &iPatchPackageMemoryError},
      // The out-of-memory exception made just before them, which may come
      // back under the locator of the last boot's.
      {"iCannotAllocateMemory", &iCannotAllocateMemory, false},
  };
  constexpr size_t kCount = std::size(failures);
  RAMReference before[kCount] = {};
  // The last boot's objects under the references a compaction at the next
  // boot gives them (nil once their locators are free), as the system's
  // globals are renumbered.
  std::vector<RAMReference*> beforeSlots;
  for (RAMReference& slot : before) beforeSlots.push_back(&slot);
  const KeptAcrossBoots kept(beforeSlots);
  const auto expectBound = [&](const char* boot) {
    SCOPED_TRACE(boot);
    RunUntilEveryActorWaits();
    ExpectBootedAndWaiting(boot);
    std::set<uint32_t> distinct;
    for (size_t i = 0; i < kCount; ++i) {
      SCOPED_TRACE(failures[i].name);
      const RAMReference bound = *failures[i].exception;
      ASSERT_FALSE(bound.IsNil());
      EXPECT_TRUE(Object_HasObject(bound.Value()));
      if (failures[i].freshReference) {
        EXPECT_NE(bound, before[i]) << "made anew";
      }
      EXPECT_EQ(Try([&] { Fail(bound); }), bound);
      // Caught by its own catch, and another's lets it pass.
      const RAMReference other = *failures[(i + 1) % kCount].exception;
      EXPECT_EQ(Try([&] { EXPECT_TRUE(CatchException(other, [&] { Fail(bound); }).IsNil()) << "not caught"; }), bound);
      distinct.insert(bound.Value());
      before[i] = bound;
    }
    EXPECT_EQ(distinct.size(), kCount) << "one object each";
  };
  harness.PowerOn();
  expectBound("cold");
  SwitchOffAndOnAgain();
  expectBound("warm");
  harness.Reboot();
  expectBound("restarted");
}

// A tap on the touch screen: the pen goes down at one point and lifts; the
// sampling wakes the user actor, whose poll of the touch server queues one
// input, dispatched to the tool's tracking with the point on the screen;
// then the loop waits again. The same after a warm boot.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, ATapOnTheTouchScreenReachesTheToolOnceAfterAColdAndAWarmBoot) {
  const auto tapOnce = [this](const char* what) {
    SCOPED_TRACE(what);
    // Nothing resets a class here: the boot's own class resets armed the
    // pen-down and the clock.
    ASSERT_TRUE(Object_HasObject(iTouchServer.Value()));
    ASSERT_TRUE(Object_Implements(iTouchServer, kTouchscreenServerClass));
    iCurrentTool = Object_NewTransient(kTouchscreenInputClass, 0);
    SetToolTarget(Object_NewTransient(kTouchscreenInputClass, 0));
    const uint32_t tracked = TouchTargetCount();
    std::vector<Board::TouchReading> readings(6, Board::TouchReadingAt(547, 548, 300));
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    RunUntilEveryActorWaits();
    EXPECT_EQ(TouchTargetCount(), tracked + 1) << "one input for the tap";
    const TrackedTouch touch = LastTrackedTouch();
    EXPECT_EQ(touch.startPoint, ScaleRawTouchPoint(547, 548));
    EXPECT_EQ(touch.startPoint, (Dot{61365, 40899}));
    EXPECT_EQ(touch.currentTouchInput, touch.input);
    EXPECT_EQ(Board::ScriptedTouchReadingsLeft(), 0u);
    EXPECT_TRUE(SibServer::Globals().Quiet()) << "the pen is up: no sample is being taken";
    EXPECT_TRUE(PenPinArmed()) << "waiting for the next pen-down";
    EXPECT_TRUE(UserActorWaitsForInput()) << "back in its loop for the next input";
  };
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  tapOnce("cold");

  SwitchOffAndOnAgain();
  tapOnce("warm");
}

// Destroying an object of the input classes takes with it what it owns and
// leaves what it only names: an input released after its dispatch must
// not take its touch server along (which would leave every later stroke
// unpolled), a recorded input its player's semaphore, the journal's
// monitor the real input queue, a playback the stamp's journal.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, DestroyingAnInputClassesObjectTakesWhatItOwnsAndLeavesWhatItNames) {
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  const auto semaphore = [] { return Object_NewTransient(kSemaphoreClass, 0); };
  const auto list = [] { return ObjectList_NewList(); };
  struct Row {
    const char* what;
    ClassNumber owner;
    uint32_t offset;
    std::function<RAMReference()> referenced;
    bool owned;
  };
  const Row rows[] = {
      {"a touch-screen input's server", kTouchscreenInputClass, TouchscreenInputFields::touchscreenServerOffset,
       [] { return iTouchServer; }, false},
      {"a recorded input's player's semaphore", kRecordedInputClass, RecordedInputFields::nextInputSemaphoreOffset,
       semaphore, false},
      {"the journal monitor's real queue", kInputQueueMonitorClass, InputQueueMonitorFields::monitoredQueueOffset,
       [] { return NewInputQueue(); }, false},
      {"the journal monitor's recording", kInputQueueMonitorClass, InputQueueMonitorFields::recordListOffset, list, true},
      {"the journal a playback plays", kPlaybackJournalClass, PlaybackJournalFields::recordListOffset, list, false},
      {"the journal a playback owns", kPlaybackJournalClass, PlaybackJournalFields::ownedRecordListOffset, list, true},
      {"a journal stamp's journal", kJournalStampClass, JournalStampFields::recordListOffset, list, true},
      {"the input queue's inputs", kInputQueueClass, InputQueueFields::inputsOffset, [] { return NewSortedInputList(); },
       true},
      {"the input queue's guard", kInputQueueClass, InputQueueFields::guardOffset, semaphore, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const RAMReference referenced = row.referenced();
    ASSERT_TRUE(Object_HasObject(referenced.Value()));
    const RAMReference owner = Object_NewTransient(row.owner, kNoInitParameters);
    journal_fields::StoreReference(owner, row.offset, referenced);
    Intrinsic(kDestroyIntrinsic, owner.Value());
    EXPECT_FALSE(Object_HasObject(owner.Value()));
    EXPECT_EQ(Object_HasObject(referenced.Value()), !row.owned);
  }
  EXPECT_NE(ObjectMethod(iInputServerList.Value(), kSearchOperation, Arguments(iTouchServer.Value())), 0u)
      << "the touch server is still polled";
}

// A tool that follows the pen as a drawing tool does: it asks for the next
// point, waiting for samples, until the input says the pen is up, letting
// the sampling run between its questions. Each stroke it tracked, with the
// points it saw. Between questions it waits on the clock, as a tool's loop
// does while the sampling goes on at interrupt level.
struct FollowedStroke {
  RAMReference input;
  Dot start;
  std::vector<Dot> points;
  bool done = false;
};
std::vector<FollowedStroke> gFollowed;

void FollowThePenUntilDone(RAMReference, RAMReference, RAMReference input) {
  FollowedStroke stroke{input, {}, {}, false};
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(&stroke.start));
  for (int questions = 0; questions < 400 && !stroke.done; ++questions) {
    Dot dot;
    uint8_t done = 0;
    ObjectMethod(input.Value(), kLatestPointDetailedOperation, Arguments(1, &dot, nullptr, nullptr, &done));
    stroke.points.push_back(dot);
    stroke.done = done != 0;
    if (!stroke.done) SyncDelayMilliseconds(3);
  }
  gFollowed.push_back(stroke);
}

void TheFollowingTool(RAMReference, RAMReference* tool, RAMReference* target) {
  *tool = *target = Tool_GetTool();
}

// Several strokes in one boot, as a user makes them: three taps at three
// places and a drag, each reaching the tool once with its own input, the
// drag's points following the pen to where it lifted; then the same after
// a warm boot. The touch server stays polled all along.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, ThreeTapsAndADragInOneBootEachReachTheToolOnceAfterAColdAndAWarmBoot) {
  struct Tap {
    uint16_t x, y;
  };
  const Tap taps[] = {{300, 300}, {500, 600}, {700, 800}};
  const auto stroke = [this](const std::vector<Board::TouchReading>& readings) {
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    RunUntilEveryActorWaits();
    EXPECT_EQ(Board::ScriptedTouchReadingsLeft(), 0u);
    EXPECT_TRUE(PenPinArmed()) << "waiting for the next pen-down";
  };
  const auto strokesInOneBoot = [&](const char* what) {
    SCOPED_TRACE(what);
    gFollowed.clear();
    SetTouchToolHooks({&TheFollowingTool, &FollowThePenUntilDone});
    Tool_SetTool(Object_NewTransient(kTouchscreenInputClass, 0));
    for (const Tap& tap : taps) stroke(std::vector<Board::TouchReading>(6, Board::TouchReadingAt(tap.x, tap.y, 300)));
    std::vector<Board::TouchReading> drag;
    for (uint16_t i = 0; i < 40; ++i) drag.push_back(Board::TouchReadingAt(uint16_t(200 + 15 * i), 500, 300));
    stroke(drag);

    ASSERT_EQ(gFollowed.size(), 4u) << "each stroke reached the tool once";
    std::set<uint32_t> inputs;
    for (size_t i = 0; i < gFollowed.size(); ++i) {
      SCOPED_TRACE(i);
      inputs.insert(gFollowed[i].input.Value());
      EXPECT_TRUE(gFollowed[i].done) << "followed until the pen lifted";
    }
    EXPECT_EQ(inputs.size(), 4u) << "an input of its own each";
    for (size_t i = 0; i < std::size(taps); ++i) {
      SCOPED_TRACE(i);
      const Dot at = ScaleRawTouchPoint(taps[i].x, taps[i].y);
      EXPECT_EQ(gFollowed[i].start, at);
      EXPECT_EQ(gFollowed[i].points.back(), at);
    }
    const FollowedStroke& followed = gFollowed[3];
    EXPECT_EQ(followed.start, ScaleRawTouchPoint(215, 500)) << "the second valid reading starts it";
    std::set<int32_t> seen;
    for (size_t i = 1; i < followed.points.size(); ++i) {
      EXPECT_GE(followed.points[i].h, followed.points[i - 1].h) << "never back against the pen";
      EXPECT_EQ(followed.points[i].v, followed.start.v);
      seen.insert(followed.points[i].h);
    }
    EXPECT_GE(seen.size(), 30u) << "the points follow the pen, not only its ends";
    EXPECT_EQ(followed.points.back(), ScaleRawTouchPoint(200 + 15 * 38, 500)) << "where the pen lifted";

    ASSERT_TRUE(Object_HasObject(iTouchServer.Value()));
    EXPECT_NE(ObjectMethod(iInputServerList.Value(), kSearchOperation, Arguments(iTouchServer.Value())), 0u) << "the touch server is still polled";
    EXPECT_TRUE(UserActorWaitsForInput());
  };
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  strokesInOneBoot("cold");

  SwitchOffAndOnAgain();
  strokesInOneBoot("warm");
}

// The graphics the device program enters over the core (the pixel and
// font classes, the boot logo that sets up the screens) and the touch
// indicator and touch scaling on the real canvases, in place of the
// indicator's stand-in.
class CoreOnTheRealCanvasesTest : public CoreRunsItsMainLoopTest {
 protected:
  CoreOnTheRealCanvasesTest() {
    InstallPixelClassRoutines();
    InstallBootLogo();
    EnterTouchIndicatorCanvas();
    world.BindAgain();
  }
  // The logo's routines are host state, which the next test's boot would
  // find without the pixel classes behind them.
  ~CoreOnTheRealCanvasesTest() override {
    gDrawBootLogo = nullptr;
    gDrawEarlyBootLogo = nullptr;
  }
};

// On the booted system's screen a tap scales to the screen canvas's
// extent, the fingerprint appears on the screen canvas where the pen went
// down, and hiding it copies the buffer canvas back over it.
TEST_F(CoreOnTheRealCanvasesTest, ATapScalesToTheScreenAndItsFingerprintIsDrawnOnTheScreenCanvasAndErased) {
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  const RAMReference screen = ScreenCanvas();
  ASSERT_TRUE(Object_HasObject(screen.Value())) << "the boot set up the screen";
  ASSERT_TRUE(Object_HasObject(BufferCanvas().Value()));
  PixelDot pixel{};
  ObjectMethod(screen.Value(), kPixelSizeOperation, Arguments(&pixel));
  const TouchScreenGeometry geometry = CurrentTouchScreenGeometry();
  EXPECT_EQ(geometry.width, 480 * pixel.h);
  EXPECT_EQ(geometry.height, 320 * pixel.v);
  // (547 - 136) x W / 823 and (548 - 212) x H / 673 with the chip's defaults
  const Dot expected{int32_t(int64_t(547 - 136) * geometry.width / 823),
                     int32_t(int64_t(548 - 212) * geometry.height / 673)};
  ASSERT_GT(expected.h, 0);

  // A fingerprint of 16 x 16 pixels, a cross through its centre (the
  // image's picture is data the image does not carry yet).
  const RAMReference picture = Object_NewTransient(kPixelMapClass, 0);
  const Box pictureBox{0, 0, 16 * 256, 16 * 256};
  const PixelDot resolution{256, 256};
  ObjectMethod(picture.Value(), kAllocPixelsOperation,
               Arguments(&pictureBox, &resolution, 1, 0, kPixelsClass.Value()));
  for (int32_t i = 0; i < 16; ++i)
    for (const Dot dot : {Dot{i * 256, 8 * 256}, Dot{8 * 256, i * 256}})
      ObjectMethod(picture.Value(), kModifyPixelOperation, Arguments(0, &dot, kBlackColour));
  iFingerprint = Object_NewTransient(kImageClass, 0);
  ImageRecord record;
  record.resolution = 256;
  record.depth = 1;
  WriteImageFields(iFingerprint, record);
  const PixelMapRecord fields = ReadPixelMapFields(picture);
  ObjectMethod(iFingerprint.Value(), kChangeImageOperation,
               Arguments(PixelDotWord({16, 16}), PixelDotWord({8, 8}), fields.portPixels.Value(), fields.portRow, 1, 1));

  SetOffscreenValid(true);  // as the first off-screen redraw leaves it
  Tool_SetTool(Object_NewTransient(kTouchscreenInputClass, 0));
  SetToolTarget(Object_NewTransient(kTouchscreenInputClass, 0));
  Board::ScriptTouchReadings(std::vector<Board::TouchReading>(6, Board::TouchReadingAt(547, 548, 300)));
  Board::RaisePenDown();
  RunUntilEveryActorWaits();
  ASSERT_EQ(TouchTargetCount(), 1u);
  EXPECT_EQ(LastTrackedTouch().startPoint, expected);

  Box box{};
  ObjectMethod(iFingerprint.Value(), kImageBoundsBoxOperation, Arguments(&expected, &box));
  const auto differing = [&] {
    uint32_t count = 0;
    for (int32_t v = box.top; v < box.bottom; v += pixel.v)
      for (int32_t h = box.left; h < box.right; h += pixel.h) {
        const Dot at{h, v};
        count += PixelMap_ReadPixel(screen, &at) != PixelMap_ReadPixel(BufferCanvas(), &at);
      }
    return count;
  };
  // The user actor's redraw after the touch carried out the hide the
  // touch's end asked for; shown again at the touch, it is on the screen.
  EXPECT_EQ(differing(), 0u) << "hidden by the redraw after the input";
  TouchInput_ShowFingerprint();
  EXPECT_GT(differing(), 0u) << "the fingerprint is on the screen";
  TouchInput_HideFingerprintNow();
  EXPECT_EQ(differing(), 0u) << "erased from the buffer canvas";
}

// A press that moves on a view that moves by itself: the pen's touch goes
// through the touch tool to the view under it, which the press drags to
// where the pen lifted, into the scene under the pen; dropped with no more
// than a sliver of it on the screen, it hops back to where it was. Every view moves by itself here:
// the routine that answers the view's AutoMove answers true until the test
// ends.
TEST_F(CoreOnTheRealCanvasesTest, APressThatMovesDragsAMovableViewThroughTheTouchToolToWhereThePenLifted) {
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  ASSERT_EQ(Object_DirectID(iCurrentTool), Object_DirectID(iTouchTool)) << "the touch tool is the boot's";
  constexpr OperationNumber kOriginOperation{0x34}, kSetContentSizeOperation{0xfa2};
  static const CodeWord kAutoMove = NativeCodeTable::RoutineNames().at("Viewable_AutoMove");
  struct Restore {
    ~Restore() {
      NativeCodeTable::RegisterSystemRoutine(kAutoMove, nullptr);
      EnterViewableRoutines();
    }
  } restore;
  NativeCodeTable::RegisterSystemRoutine(kAutoMove, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kAutoMove,
                                         [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 1; });
  // The real tools' choice of the tool and target in place of the recording
  // stand-in's.
  SetTouchToolHooks({&ChooseableTool_GetToolTarget, &DispatchTouchTarget});
  const RAMReference screen = Object_DirectID(iScreen);
  const auto originOf = [&](RAMReference view) {
    Dot origin{};
    ObjectMethod(view.Value(), kOriginOperation, Arguments(&origin));
    return origin;
  };
  const Dot screenOrigin = originOf(screen);
  // The view is 40 pixels wide; the pen takes it 2 pixels from its left
  // edge. At the raw 950 the pen is 474.7 pixels from the screen's left:
  // 7.3 pixels of the view are left on the screen.
  struct Case {
    const char* what;
    uint16_t liftX;
    bool back;
  };
  const Case cases[] = {{"to where the pen lifted", 600, false}, {"a sliver left: back where it was", 950, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Dot start = ScaleRawTouchPoint(300, 500), end = ScaleRawTouchPoint(c.liftX, 500);
    const Dot origin0{start.h + 18 * 256, start.v};
    NewViewableParameters parameters{screen.Value(), {origin0.h - screenOrigin.h, origin0.v - screenOrigin.v}};
    const RAMReference view = Object_NewTransient(kViewableClass, HostWord(&parameters));
    const Dot size{40 * 256, 40 * 256};
    ObjectMethod(view.Value(), kSetContentSizeOperation, Arguments(&size));

    std::vector<Board::TouchReading> readings(6, Board::TouchReadingAt(300, 500, 300));
    for (uint16_t x = 315; x < c.liftX; x += 15) readings.push_back(Board::TouchReadingAt(x, 500, 300));
    for (int i = 0; i < 6; ++i) readings.push_back(Board::TouchReadingAt(c.liftX, 500, 300));
    Board::ScriptTouchReadings(readings);
    Board::RaisePenDown();
    RunUntilEveryActorWaits();
    EXPECT_EQ(Board::ScriptedTouchReadingsLeft(), 0u);
    EXPECT_EQ(originOf(view), (c.back ? origin0 : Dot{end.h + 18 * 256, end.v}));
    // The boot scene covers the screen below the name bar and takes what
    // is dropped on it.
    EXPECT_EQ(Viewable_Superview(view), CurrentScene());
    EXPECT_TRUE(iCurrentDragObject.IsNil() && iOriginalDragContainer.IsNil());
    EXPECT_TRUE(UserActorWaitsForInput()) << "back in its loop for the next input";
    Viewable_Unlink(view);
  }
}

// The boot resets every system class that has a reset, as the last pass
// of the packages' reinitialisation: the clock's interrupts are on with
// the timer's handlers in their entries, so that an armed timer fires when
// the clock reaches it, through the dispatcher; and the touch queue waits
// for the pen-down at its entry. After a warm boot too.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, TheBootArmsTheClockAndThePenAndAnArmedTimerFiresAtItsTime) {
  const auto expectArmed = [](const char* what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Board::ReadClockRegister(Board::kInterrupt5EnableRegister) &
                  (Board::kClockRolloverBit | Board::kClockAlarmBit),
              Board::kClockRolloverBit | Board::kClockAlarmBit);
    EXPECT_EQ(ExceptionServer::InterruptVector(kClockAlarmEntry).code, kTimerAlarmInterruptCode);
    EXPECT_EQ(ExceptionServer::InterruptVector(kClockRolloverEntry).code, kClockRolloverInterruptCode);
    EXPECT_EQ(ExceptionServer::InterruptVector(25).code, SystemCode(13001)) << "the I/O chip's interrupt";
    EXPECT_EQ(ExceptionServer::InterruptVector(23).code, SystemCode(13000)) << "the bus's subframe 0";
    EXPECT_TRUE(PenPinArmed());

    const RAMReference timer = Object_NewTransient(kTimerClass, 0);
    Timer_AddTimerNow(timer, Now() + 50, {}, 0, kReleaseTimer);
    ASSERT_FALSE(QueuedTimerElement(timer).IsNil());
    const uint32_t delivered = ExceptionServer::DeliveredInterrupts();
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(49));
    EXPECT_FALSE(QueuedTimerElement(timer).IsNil()) << "not yet due";
    Board::AdvanceClock(Board::ClockTicksForMilliseconds(2));
    EXPECT_TRUE(QueuedTimerElement(timer).IsNil()) << "fired at the alarm";
    EXPECT_GT(ExceptionServer::DeliveredInterrupts(), delivered);
  };
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  expectArmed("cold");

  SwitchOffAndOnAgain();
  expectArmed("warm");
}

// Every boot makes the power manager, cold and warm: the Power object with
// four timers of its own and the garbage timer armed; both battery servers
// on their converter inputs with their battery timers armed; what registers for
// power events during the boot (the timed events' list) is in its list,
// and so is the rollover watcher's wake-up source;
// and a quiet run's doze goes through it: powerControl's bit 4 cleared,
// then set to stop the processor, and awake again after it.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, EveryBootMakesThePowerManagerAndTheIdleSchedulerDozesThroughIt) {
  namespace f = power_fields;
  const Address powerControl = Board::kSystemControllerRegisterBlock + ostra_registers::kPowerControl;
  const auto expectPowerManager = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Object_HasObject(iPower.Value()));
    EXPECT_TRUE(Object_Implements(iPower, kPowerClass));
    std::vector<uint32_t> timers;
    for (const uint32_t field : {f::kGarbageTimer, f::kSleepTimer, f::kMainBatteryTimer, f::kBackupBatteryTimer}) {
      const RAMReference timer = ReadReferenceField(iPower, field);
      EXPECT_TRUE(Object_HasObject(timer.Value()) && Object_Implements(timer, kTimerClass));
      timers.push_back(timer.Value());
    }
    std::sort(timers.begin(), timers.end());
    EXPECT_EQ(std::unique(timers.begin(), timers.end()), timers.end()) << "four timers";
    EXPECT_FALSE(QueuedTimerElement(ReadReferenceField(iPower, f::kGarbageTimer)).IsNil()) << "the garbage timer armed";
    EXPECT_EQ(ReadWordField(iPower, f::kGarbageCollectInterval), kDefaultGarbageCollectInterval);
    const RAMReference clients = ReadReferenceField(iPower, f::kPowerEventsList);
    ASSERT_TRUE(Object_HasObject(clients.Value()));
    EXPECT_NE(list_calls::Search(clients, iTimedEvents), 0u) << "the timed events' list registered with it";
    // The battery servers' class reset runs before the power manager's, so
    // both battery timers are armed with each server's monitor period.
    struct BatteryRow {
      const char* what;
      const RAMReference& server;
      ClassNumber serverClass;
      uint32_t input;
      uint32_t timerField;
    };
    for (const BatteryRow& row : {BatteryRow{"main", iMainBatteryServer, kMainBatteryServerClass, 24, f::kMainBatteryTimer},
                                  BatteryRow{"backup", iBackupBatteryServer, kBackupBatteryServerClass, 28,
                                             f::kBackupBatteryTimer}}) {
      SCOPED_TRACE(row.what);
      ASSERT_TRUE(Object_HasObject(row.server.Value()));
      EXPECT_TRUE(Object_Implements(row.server, row.serverClass));
      EXPECT_EQ(ReadWordField(row.server, battery_server_fields::kAtodChannel), row.input);
      EXPECT_EQ(ReadWordField(row.server, battery_server_fields::kMonitorPeriod), kBatteryMonitorPeriod);
      EXPECT_FALSE(QueuedTimerElement(ReadReferenceField(iPower, row.timerField)).IsNil()) << "its battery timer armed";
    }
    // The clock's rollover watcher asks for its wake-up source through the
    // kernel's side: the power manager's source 2.
    PowerStandIn::SetWakeUpEventEnabled(kRolloverWakeUpEvent, true, kRTCRolloverWatcherClass.Value());
    EXPECT_TRUE(Power_WakeUpEventEnabled(iPower, wake_up_events::kClockRollover));
    PowerStandIn::SetWakeUpEventEnabled(kRolloverWakeUpEvent, false, 0);
    EXPECT_FALSE(Power_WakeUpEventEnabled(iPower, wake_up_events::kClockRollover));

    Board::StoreRegister(powerControl, Board::LoadRegister(powerControl) & ~kDozeBit);
    Board::StartRecordingRegisterWrites();
    RunUntilEveryActorWaits();
    std::vector<uint32_t> writes;
    for (const Board::RegisterWrite& w : Board::StopRecordingRegisterWrites())
      if (w.address == powerControl) writes.push_back(w.value & kDozeBit);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[0], 0u);
    // Off the adapter with every clocked unit idle the doze is the deep one,
    // whose clock stop comes between; either way bit 4 stops the processor.
    EXPECT_NE(std::find(writes.begin() + 1, writes.end(), kDozeBit), writes.end());
    EXPECT_EQ(sleepState, 0) << "awake again";
  };
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  expectPowerManager("cold");

  SwitchOffAndOnAgain();
  expectPowerManager("warm");
}

// Every boot makes the power supply (of this module's class) through the
// classes' bring-up: the adapter's and cover's edges and the power-good
// transitions taken by its handlers, the emergency shutdown in place, one
// edge of each pair armed, and the times of the state found. Its operations
// answer by dispatch through the image's classes (the backlight through
// the family's override), and an adapter that arrives is timed and reaches
// the power manager, which measures the main battery afresh.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, EveryBootMakesThePowerSupplyWhichTakesItsEdgesAndAnswersByDispatch) {
  namespace ps = power_supply;
  namespace sf = power_supply_fields;
  const Address powerControl = Board::kSystemControllerRegisterBlock + ostra_registers::kPowerControl;
  const Address interrupt5Enable = Board::kSystemControllerRegisterBlock + Board::kInterrupt5EnableRegister;
  const auto send = [](OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return uint32_t(ObjectMethod(iPowerSupply.Value(), operation, Arguments(a, b)));
  };
  const auto expectPowerSupply = [&](const char* what) {
    SCOPED_TRACE(what);
    ASSERT_TRUE(Object_HasObject(iPowerSupply.Value()));
    for (const ClassNumber c : {kPowerSupplyGen2KTVClass, kPowerSupplyOstraClass, kPowerSupplyClass})
      EXPECT_TRUE(Object_Implements(iPowerSupply, c)) << c.Value();
    std::set<uint32_t> edgeCodes;
    for (const uint32_t entry : {ps::kAdapterAttachedEntry, ps::kAdapterRemovedEntry, ps::kCoverRemovedEntry,
                                 ps::kCoverAttachedEntry}) {
      const ExceptionServer::VectorEntry v = ExceptionServer::InterruptVector(entry);
      EXPECT_NE(v.code, ExceptionServer::kNullHandlerCode) << entry;
      edgeCodes.insert(v.code);
    }
    EXPECT_EQ(edgeCodes.size(), 4u) << "a handler of its own for each edge";
    for (const uint32_t entry : {ExceptionServer::kPowerGoodTransitionEntry, ExceptionServer::kPowerLostTransitionEntry})
      EXPECT_NE(ExceptionServer::InterruptVector(entry).code, ExceptionServer::kEarlyPwrOKTransitionCode) << entry;
    EXPECT_NE(ps::ShutdownRoutine().code, 0u) << "the emergency shutdown installed";
    const bool adapter = ps::ACAdapterAttached();
    const uint32_t enabled = Board::LoadRegister(interrupt5Enable);
    EXPECT_EQ(enabled & (ps::kAdapterAttachedEdge | ps::kAdapterRemovedEdge),
              adapter ? ps::kAdapterRemovedEdge : ps::kAdapterAttachedEdge);
    EXPECT_EQ(enabled & (ps::kCoverRemovedEdge | ps::kCoverAttachedEdge),
              ps::BatteryCoverAttached() ? ps::kCoverRemovedEdge : ps::kCoverAttachedEdge);
    const uint32_t attachedAt = ReadWordField(iPowerSupply, sf::kTimeACAdapterAttached);
    const uint32_t removedAt = ReadWordField(iPowerSupply, sf::kTimeACAdapterRemoved);
    EXPECT_EQ(adapter ? attachedAt - removedAt : removedAt - attachedAt, 1u) << "the adapter's state is the later time";
    EXPECT_EQ(ReadWordField(iPowerSupply, sf::kTimeBatteryCoverAttached) -
                  ReadWordField(iPowerSupply, sf::kTimeBatteryCoverRemoved),
              1u);

    struct Row {
      const char* what;
      OperationNumber set;
      uint32_t a, b;
      OperationNumber get;
      uint32_t slot;
      uint32_t answer;
    };
    const OperationNumber none{};
    const Row rows[] = {
        {"modem 2 is not switched", none, 0, 0, OperationNumber(operation_VccModem2Enabled), 0, 0},
        {"no contrast control", none, 0, 0, OperationNumber(operation_VccLCDContrastLevel), 0, kNoLCDContrastControl},
        {"sound always on", OperationNumber(operation_SetVccSoundEnabled), 0, 0,
         OperationNumber(operation_VccSoundEnabled), 0, 1},
        {"infrared always on", none, 0, 0, OperationNumber(operation_VccIREnabled), 0, 1},
        {"modem 1 always on", none, 0, 0, OperationNumber(operation_VccModem1Enabled), 0, 1},
        {"backlight on reads full", OperationNumber(operation_SetVccLCDBacklightLevel), 0x10000, 0,
         OperationNumber(operation_VccLCDBacklightLevel), 0, ps::kFullBacklight},
        {"backlight off", OperationNumber(operation_SetVccLCDBacklightLevel), 0, 0,
         OperationNumber(operation_VccLCDBacklightLevel), 0, 0},
        {"slot 1 Vcc 2", OperationNumber(operation_SetCardOperatingVoltage), 1, 0x80000002,
         OperationNumber(operation_CardOperatingVoltage), 1, 2},
        {"slot 1 Vpp 3", OperationNumber(operation_SetCardProgrammingVoltage), 1, 0x80000003,
         OperationNumber(operation_CardProgrammingVoltage), 1, 3},
        {"slot 1 off", OperationNumber(operation_SetCardOperatingVoltage), 1, 0,
         OperationNumber(operation_CardOperatingVoltage), 1, 0},
        {"peripheral bus off", OperationNumber(operation_SetVccOrvikBusEnabled), 0, 0,
         OperationNumber(operation_VccOrvikBusEnabled), 0, 0},
        {"peripheral bus on", OperationNumber(operation_SetVccOrvikBusEnabled), 1, 0,
         OperationNumber(operation_VccOrvikBusEnabled), 0, 1},
        {"LCD off", OperationNumber(operation_SetVccLCDEnabled), 0, 0, OperationNumber(operation_VccLCDEnabled), 0, 0},
        {"LCD on", OperationNumber(operation_SetVccLCDEnabled), 1, 0, OperationNumber(operation_VccLCDEnabled), 0, 1},
        {"the adapter", none, 0, 0, power_supply_operations::kACAdapterAttached, 0, adapter ? 1u : 0u},
        {"the cover", none, 0, 0, OperationNumber(operation_BatteryCoverAttached), 0, ps::BatteryCoverAttached()},
    };
    for (const Row& row : rows) {
      SCOPED_TRACE(row.what);
      if (row.set != none) send(row.set, row.a, row.b);
      EXPECT_EQ(send(row.get, row.slot) & 0xFFFFFF, row.answer);
    }
  };
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  expectPowerSupply("cold");

  // The adapter arrives: its edge's handler, then the completion run soon.
  Board::StoreRegister(powerControl, Board::LoadRegister(powerControl) | Board::kAdapterAttachedBit);
  WriteWordField(iPowerSupply, sf::kTimeACAdapterAttached, 0);
  const uint32_t lastRead = Now() - 500;
  WriteWordField(iMainBatteryServer, battery_server_fields::kLastBatteryAtoDReadingTime, lastRead);
  ASSERT_TRUE(ExceptionServer::CallHandler(ExceptionServer::InterruptVector(ps::kAdapterAttachedEntry)));
  EXPECT_EQ(Board::LoadRegister(interrupt5Enable) & (ps::kAdapterAttachedEdge | ps::kAdapterRemovedEdge),
            ps::kAdapterRemovedEdge) << "its removal armed next";
  RunUntilEveryActorWaits();
  EXPECT_EQ(ps::PowerSupplyEventFlags(), 0u);
  EXPECT_NE(ReadWordField(iPowerSupply, sf::kTimeACAdapterAttached), 0u) << "timed by the completion";
  EXPECT_NE(ReadWordField(iMainBatteryServer, battery_server_fields::kLastBatteryAtoDReadingTime), lastRead)
      << "the power manager measured the main battery afresh";

  SwitchOffAndOnAgain();
  expectPowerSupply("warm");
}

// The power manager's accessors, flags and loads,
// each sent by number through the image's class: a binding lost or a slot
// given the wrong routine answers another value.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, ThePowerManagersAccessorsAndFlagsAnswerByDispatchOnTheImage) {
  namespace f = power_fields;
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold");
  ASSERT_TRUE(Object_HasObject(iPower.Value()));
  const auto send = [](uint32_t operation, uint32_t a = 0) {
    return uint32_t(ObjectMethod(iPower.Value(), OperationNumber(operation), Arguments(a)));
  };
  const Address powerControl = Board::kSystemControllerRegisterBlock + ostra_registers::kPowerControl;
  const uint32_t control = Board::LoadRegister(powerControl);
  WriteWordField(iPower, f::kLoadWhenRunning, 50000);
  WriteWordField(iPower, f::kLoadWhenDozing, 4000);
  WriteWordField(iPower, f::kCurrentPowerLoad, 1500);
  struct Row {
    const char* what;
    uint32_t set, argument;  // set 0: nothing sent first
    uint32_t get;
    uint32_t answer, mask;
  };
  const Row rows[] = {
      {"never the first time", 0, 0, operation_FirstTime.Value(), 0, 0xFF},
      {"always enabled", 0, 0, operation_Enabled.Value(), 1, 0xFF},
      {"auto sleep when docked on", operation_SetAutoSleepWhenDocked.Value(), 1, operation_AutoSleepWhenDocked.Value(),
       1, 0xFF},
      {"and off", operation_SetAutoSleepWhenDocked.Value(), 0, operation_AutoSleepWhenDocked.Value(), 0, 0xFF},
      {"the main battery's alert time", operation_SetNextTimeToAlertUserMain.Value(), 123456,
       operation_NextTimeToAlertUserMain.Value(), 123456, ~0u},
      {"the backup battery's alert time", operation_SetNextTimeToAlertUserBackup.Value(), 654321,
       operation_NextTimeToAlertUserBackup.Value(), 654321, ~0u},
      {"the running load", 0, 0, operation_LoadWhenRunning.Value(), 50000, ~0u},
      {"the dozing load", 0, 0, operation_LoadWhenDozing.Value(), 4000, ~0u},
      {"51.5 mA in 16.16", 0, 0, operation_CurrentPowerLoadFixed.Value(), 0x338000, ~0u},
      {"low-power mode on", operation_SetLowPowerMode.Value(), 1, operation_LowPowerMode.Value(), 1, 0xFF},
      {"and off", operation_SetLowPowerMode.Value(), 0, operation_LowPowerMode.Value(), 0, 0xFF},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.set != 0) send(row.set, row.argument);
    EXPECT_EQ(send(row.get) & row.mask, row.answer);
  }
  EXPECT_EQ(ReadWordField(iPower, f::kNextTimeToAlertUserMain), 123456u) << "the field itself";
  send(operation_SetCurrentPowerLoadFixed.Value(), 77);
  EXPECT_EQ(ReadWordField(iPower, f::kFixedCurrentPowerLoad), 77u);
  for (const bool adapter : {false, true}) {
    Board::StoreRegister(powerControl, adapter ? control | Board::kAdapterAttachedBit : control & ~Board::kAdapterAttachedBit);
    EXPECT_EQ(send(operation_TimeRemainingAtPowerLoad.Value(), 1000), adapter ? 0x7FFFFFFFu : 0u) << adapter;
  }
  Board::StoreRegister(powerControl, control);
}

// The current scene is the image's indexical: what was committed before a
// stop is the scene the warm boot finds (an uncommitted change is undone
// with the rest), and the boot scene comes only on a cold boot.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, AWarmBootFindsTheSceneItLeft) {
  struct Row {
    const char* what;
    uint32_t reason;
    bool committed;
    bool storeroomAfter;
  };
  const Row rows[] = {
      {"committed, then switched off", kPOFF, true, true},
      {"committed, then an emergency stop", kEMER, true, true},
      {"not committed, then an emergency stop", kEMER, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    harness.PowerOn();
    RunUntilEveryActorWaits();
    ExpectBootedAndWaiting("cold");
    ASSERT_TRUE(Object_IsIndexical(iCurrentScene));
    const RAMReference bootScene = Object_DirectID(iBootScene);
    const RAMReference storeroom = Object_DirectID(iStoreroom);
    ASSERT_FALSE(bootScene.IsNil());
    ASSERT_NE(bootScene, storeroom);
    EXPECT_EQ(CurrentScene(), bootScene);

    ObjectMethod(iStoreroom.Value(), boot_services::kGoToOperation);
    ASSERT_EQ(CurrentScene(), storeroom);
    if (row.committed) System_CommitAllChanges(kSystemClass);
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(row.reason);
    WriteVaultFields(copy);
    ClearDebugLog();
    ASSERT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
    RunUntilEveryActorWaits();
    ExpectBootedAndWaiting("warm");
    ExpectEverySendAnswered("warm");
    EXPECT_EQ(CurrentScene(), row.storeroomAfter ? storeroom : bootScene);
  }
}

// After a finished boot the vault names "RSET": a restart with nothing
// running boots warm and comes back to the loop; so does a boot cut short
// by a power loss at a store inside it, which the harness boots again.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, ARestartAndAPowerLossInsideTheBootBothComeBackToTheLoop) {
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("first boot");

  ClearDebugLog();
  harness.Reboot();
  EXPECT_TRUE(VaultIsValid());
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("restarted");
  ExpectEverySendAnswered("restarted");

  for (uint64_t cut : {1u, 40u, 400u, 4000u}) {
    SCOPED_TRACE(cut);
    const uint32_t bootsBefore = harness.BootCount();
    Board::ArmPowerLoss(cut);
    harness.Reboot();
    Board::DisarmPowerLoss();
    EXPECT_GE(harness.BootCount() - bootsBefore, 2u) << "the cut boot and the one after it";
    EXPECT_TRUE(VaultIsValid());
    RunUntilEveryActorWaits();
    ExpectBootedAndWaiting("after the cut");
  }
}

// The whole boot, from the restart of a booted system or from power-on to
// the user actor waiting in its main loop (the device-independent boot, the
// high boot, the user actor finishing the boot), cut at every one of its
// stores: the boots after the cut come back to the loop, with no failed
// check, and a typed key reaches its target. Each starts from the same stop
// (the RAM of the first finished boot put back, or RAM cleared), its cuts
// dealt out over shards, cut n to shard n mod kFullBootShards (under the
// sanitizers every kLongSweepStride-th cut, PowerLossSweep.h).
constexpr uint32_t kFullBootShards = 16;

enum class BootStart { kRestart, kPowerOn };

class FullBootPowerLossTest : public CoreRunsItsMainLoopTest,
                              public ::testing::WithParamInterface<std::tuple<BootImage, BootStart, uint32_t>> {
 protected:
  FullBootPowerLossTest() : CoreRunsItsMainLoopTest(std::get<0>(GetParam())) {}
  // The board as the boot starts: a booted system's RAM kept, or cleared.
  void Start(BootStart start, const RAMImage& booted) {
    if (start == BootStart::kPowerOn) {
      Board::PowerOnBoard();
    } else {
      booted.PutBack();
      Board::RestartBoard();
    }
  }
  static void BootToTheLoop() {
    device_boot::BootTheDevice();
    RunUntilEveryActorWaits();
  }
};

TEST_P(FullBootPowerLossTest, ABootCutAtAnyStoreComesBackToTheLoop) {
  const auto [start, shard] = std::make_tuple(std::get<1>(GetParam()), std::get<2>(GetParam()));
  harness.PowerOn();
  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("first boot");
  const RAMImage booted;

  Start(start, booted);
  Board::StartCountingStores();
  BootToTheLoop();
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ExpectBootedAndWaiting("uncut");
  ASSERT_GT(total, 0u);

  uint64_t cuts = 0;
  for (uint64_t n = shard * kLongSweepStride; n <= total; n += kFullBootShards * kLongSweepStride) {
    SCOPED_TRACE("cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
    Start(start, booted);
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop = Board::RunUntilStopped(&BootToTheLoop);
    const FailedChecksSince checks;
    Board::DisarmPowerLoss();
    ASSERT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned);
    if (stop == Board::BoardStop::kPowerLoss) {
      ++cuts;
      harness.Reboot();
      RunUntilEveryActorWaits();
    }
    ExpectBootedAndWaiting("after the cut");
    TypeAndRun({'k'});
    EXPECT_EQ(typist::TypedRuns(), (std::vector<std::vector<uint16_t>>{{'k'}}));
    checks.ExpectNone();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(cuts, 0u);
  RecordProperty("FullBootStores", std::to_string(total));
}

std::string FullBootShardName(const ::testing::TestParamInfo<std::tuple<BootImage, BootStart, uint32_t>>& info) {
  return std::string(BootImageName(std::get<0>(info.param))) +
         (std::get<1>(info.param) == BootStart::kRestart ? "Restart" : "PowerOn") +
         std::to_string(std::get<2>(info.param));
}
INSTANTIATE_TEST_SUITE_P(LinkedShards, FullBootPowerLossTest,
                         ::testing::Combine(::testing::Values(BootImage::kLinked),
                                            ::testing::Values(BootStart::kRestart, BootStart::kPowerOn),
                                            ::testing::Range(0u, kFullBootShards)),
                         FullBootShardName);

// A cold boot with a package at the start of the card in slot 1 reads it
// into the internal memory and still comes to its loop. The card slots'
// layer is not built: the test adds the slot it would to the image's list.
TEST_P(CoreRunsItsMainLoopOnEitherImageTest, AColdBootReadsThePackageAtTheStartOfACardAndComesToTheLoop) {
  harness.PowerOn();
  ASSERT_TRUE(Object_IsIndexical(iCardSlots));
  card_package_bytes::OfferPackagesInSlotOne(
      card_package_bytes::PackageBytes(ClassNumber(0), false, kPackageClusterClass), iCardSlots);
  const uint32_t packagesBefore = gAllPackagesList.IsNil() ? 0 : FixedList_Count(gAllPackagesList);

  RunUntilEveryActorWaits();
  ExpectBootedAndWaiting("cold, with a card");
  ExpectEverySendAnswered("cold, with a card");
  ASSERT_FALSE(gAllPackagesList.IsNil());
  ASSERT_EQ(FixedList_Count(gAllPackagesList), packagesBefore + 1);
  const RAMReference package = ObjectList_At(gAllPackagesList, packagesBefore + 1);
  EXPECT_EQ(Object_DirectID(Object_ObjectContainer(package)), Object_DirectID(iInternalMemory));
  EXPECT_TRUE(CardSeated(1));

  iCardSlots = nilObject;
  ResetCardSlotStandIn();
}

}  // namespace
