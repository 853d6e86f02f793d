#include "Boot/DeviceIndependent/FinishBooting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/PlatformSpecification.h"
#include "Boot/DeviceIndependent/CardPackages.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/StorageCardHeader.h"
#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Hardware/Power/PowerGlobals.h"
#include "Input/Fingerprint.h"
#include "Input/TouchServer.h"
#include "Platform/Board/Processor.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "ObjectWorldFixture/RemoteDebugRecorder.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/FrozenObjects/Flattener.h"
#include "Underpinnings/FrozenObjects/ObjectRangeList.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Announcements/TargetedAnnouncement.h"
#include "ViewSystem/Scenes/NameBar.h"
#include "ViewSystem/ControlBar/ControlBar.h"
#include "ViewSystem/Windows/WindowsRoutines.h"
#include "ViewSystem/Cards/CardsRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "ViewSystem/Tools/Tool.h"
#include "../../Runtime/System/SystemWorld.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Telephony/TelephonyRoutines.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "HighBootWorld.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "Input/TouchInput.h"
#include "BuildingBlocks/Text/HasTextComparison.h"
#include "BuildingBlocks/Text/Transcoding/SystemTranscoder.h"
#include "BuildingBlocks/Time/GregorianCalendar.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Runtime/System/CommitChanges.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "AnnouncementsOfThisBoot.h"
#include "CardPackageBytes.h"
#define TAVEL_GENERATED_HEADER "StorageCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CardSlot.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace boot_services;
using namespace shutdown_reason;

inline constexpr ClassNumber kTwoWordsClass{1386};  // the clock's offset
inline constexpr ClassNumber kTestAnnouncementClass{1388};  // Announce recorded with its receiver
constexpr int kAnnounceMethod = 7;

// The announcements made, in order.
std::vector<uint32_t> Announced() {
  std::vector<uint32_t> announced;
  for (const RecordedCall& call : ClassWorldFixture::Calls())
    if (call.method == kAnnounceMethod) announced.push_back(uint32_t(call.receiver));
  return announced;
}

std::vector<SystemBringupStage>& Stages() {
  static std::vector<SystemBringupStage> stages;
  return stages;
}
void RecordStage(SystemBringupStage stage) { Stages().push_back(stage); }

struct VaultSetUp {
  uint32_t reason = 0;
  bool reEnteredBoot = false;
  bool everBooted = false;
  bool calibration = false;
  bool dateTime = false;
};

// The vault with the set-up's reason and flags, the calibration
// {100, 400, 700, 1000} and a clock; `entered` as a boot that has begun
// marks it.
void WriteVault(const VaultSetUp& v, bool entered) {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetShutdownReason(v.reason);
  copy.SetFlag1(VaultRecord::enteredBoot, entered);
  copy.SetFlag1(VaultRecord::reEnteredBoot, v.reEnteredBoot);
  copy.SetFlag2(VaultRecord::everBooted, v.everBooted);
  copy.SetFlag1(VaultRecord::calibrationValid, v.calibration);
  copy.SetFlag1(VaultRecord::dateTimeValid, v.dateTime);
  for (uint32_t side = 0; side < 4; ++side) copy.SetCalibration(side, int32_t(100 + 300 * side));
  copy.SetDateTime(0x00012345, 0x6789);
  WriteVaultFields(copy);
}

// The system object's world with the stand-ins of what finish booting asks
// of the subsystems above the core, and their objects bound to the
// indexicals. It holds what the linked image cannot show yet (its tools,
// the backup and restore announcements, a cold boot after a backup or a
// restore, the heap repair's announcements, the post office); the boots
// of the linked image come at the end.
class FinishBootingTest : public ::testing::Test {
 protected:
  FinishBootingTest() {
    EnterSceneRoutines();
    EnterNameBarRoutines();
    EnterWindowsRoutines();
    EnterControlBarRoutines();
    InstallTelephonyRoutines();
    orvik_bus::InstallOrvikBusRoutines();
    InstallOrvikBusSCSITargetClientRoutines();
    EnterCardsRoutines();
    EnterRecordingToolRoutines();
    EnterToolClassRoutines();
    EnterPostOfficeIntrinsics(IntrinsicList());
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
    ResetInstallationQueueRecord();
    ResetPackageLayerRecord();
    ResetFingerprint();
    auto& world = w.world;
    for (ClassNumber k : {kSceneClass, kChooseableToolClass, kConstrainedTouchToolClass, kTestAnnouncementClass})
      world.SetFixedWords(k, 0);
    world.SetFixedWords(kInstallationQueueClass, InstallationQueueFields::size / 4);
    world.SetFixedWords(kTouchServerClass, kTouchServerFixedWords);
    world.SetFixedWords(kTwoWordsClass, 2);
    world.classes.DefineClass(kTestAnnouncementClass,
                              {.precedence = {1}, .operations = {NativeEntry(0x3ed, MethodCode<kAnnounceMethod>())}});
    world.SetFixedWords(kPackageContentsClass, PackageContentsFields::fieldCount);
    iBootScene = New(kSceneClass);
    iStoreroom = New(kSceneClass);
    iTouchTool = New(kChooseableToolClass);
    iConstrainedTouchTool = New(kConstrainedTouchToolClass);
    iProlongedBackup = New(kTestAnnouncementClass);
    iFullRestoreInProgress = New(kTestAnnouncementClass);
    iTouchServer = w.world.AddObject(gCurrentCluster, 4 * kTouchServerFixedWords, kTouchServerClass);
    iInstallationQueue = w.world.AddObject(gCurrentCluster, InstallationQueueFields::size, kInstallationQueueClass);
    iCurrentTimeDateOffset = world.AddObject(gCurrentCluster, 8, kTwoWordsClass);
    BringupStage::SetSystemStage(SystemBringupStage::kLocatorsCompacted);
    Stages().clear();
    BringupStage::WatchSystemStages(&RecordStage);
    System_SetWord(iSystem, SystemFields::flagsOffset, uint32_t(SystemFields::kBootingBit) << 24);
  }
  ~FinishBootingTest() override {
    BringupStage::WatchSystemStages(nullptr);
    ResetPackageLayerRecord();
  }

  // A new boot that has come as far as the object runtime takes it.
  static void RestartStages() {
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    BringupStage::SetSystemStage(SystemBringupStage::kLocatorsCompacted);
    Stages().clear();
  }

  RAMReference New(ClassNumber k) { return w.world.AddObject(gCurrentCluster, 4, k); }

  // The vault as a boot that has begun finds it.
  static void SetVault(const VaultSetUp& v) { WriteVault(v, true); }

  bool SystemFlag(uint32_t bit) const { return (System_Word(iSystem, SystemFields::flagsOffset) & bit) != 0; }

  system_world::SystemWorld w;
  DebuggerOutputCapture quiet_;  // services not built yet report their missing methods
};

const std::vector<SystemBringupStage> kStagesInOrder = {
    SystemBringupStage::kUserActorReady, SystemBringupStage::kPackagesReinitialized, SystemBringupStage::kFull};

// What a heap repair lost, and whether the boot after it announces that.
struct RepairCase {
  const char* what;
  uint32_t flags;
  bool announced;
};
const RepairCase kRepairCases[] = {
    {"committed data lost", kRepairDeletedCommitted, true},
    {"only uncommitted changes lost", kRepairDeletedUncommitted, false},
    {"nothing repaired", 0, false},
};

// A first boot and two warm ones, as every boot ends them.
struct BootCase {
  const char* what;
  VaultSetUp vault;
  bool warm;
};
const BootCase kBootCases[] = {
    {"cold, first boot", {0}, false},
    {"warm after a power-off", {kPOFF, false, true}, true},
    {"warm after a re-entered boot", {kSLEE, true, true}, true},
};

TEST_F(FinishBootingTest, EveryBootSetsTheLastStagesInOrderAndLeavesTheVaultMarkedRestarted) {
  testsupport::RemoteDebugRecorder debugger;
  for (const BootCase& c : kBootCases) {
    SCOPED_TRACE(c.what);
    RestartStages();
    SetVault(c.vault);
    hiBootRetry = c.warm;
    const uint32_t aborts = PostOffice_AbortAllCount();
    debugger.clear();
    Object_FinishBooting();
    EXPECT_EQ(Stages(), kStagesInOrder);
    const VaultRecord vault = TheVault();
    EXPECT_TRUE(VaultIsValid());
    EXPECT_EQ(vault.ShutdownReason(), kRSET);
    EXPECT_FALSE(vault.Flag1(VaultRecord::enteredBoot));
    EXPECT_FALSE(vault.Flag1(VaultRecord::reEnteredBoot));
    EXPECT_EQ(vault.Flag2(VaultRecord::everBooted), c.vault.everBooted || !c.warm);  // a cold boot sets it
    EXPECT_EQ(PostOffice_AbortAllCount(), aborts + 1);
    EXPECT_FALSE(SystemFlag(uint32_t(SystemFields::kBootingBit) << 24));
    EXPECT_EQ(garbageCollectorDisableDepth, 0u);
    ASSERT_EQ(debugger.messages().size(), 1u) << "one message at the end of booting";
    EXPECT_EQ(debugger.messages()[0].bytes, (std::vector<uint8_t>{0, 0, 0, 2}));
    EXPECT_NE(postReset, 0);
    EXPECT_EQ(PowerStandIn::SleepRequests(), 0u);
  }
}

TEST_F(FinishBootingTest, ABackupOrRestoreShowsTheStoreroomWithItsAnnouncementAndTakesCalibrationAndClockFromTheVault) {
  struct Case {
    uint32_t reason;
    RAMReference* announcement;
  };
  for (Case c : {Case{kBK1, &iProlongedBackup}, Case{kRS1, &iFullRestoreInProgress}}) {
    SCOPED_TRACE(c.reason);
    ResetSceneRecord();
    SetCurrentTouchCalibration({});
    WriteWordField(iCurrentTimeDateOffset, 0, 0);
    WriteWordField(iCurrentTimeDateOffset, 4, 0);
    System_SetWord(iSystem, SystemFields::flagsOffset, 0);
    RestartStages();
    SetVault({c.reason, false, false, true, true});
    hiBootRetry = 0;
    ClassWorldFixture::ClearCalls();
    Object_FinishBooting();

    EXPECT_EQ(iCurrentScene, iStoreroom);
    EXPECT_EQ(Announced(), std::vector<uint32_t>{c.announcement->Value()});
    EXPECT_EQ(iCurrentTool, iConstrainedTouchTool);
    EXPECT_EQ(ConstrainedTouchToolTarget(), nilObject);
    EXPECT_TRUE(SystemFlag(0x40000000));  // everCalibrated
    const TouchCalibration bounds = CurrentTouchCalibration();
    EXPECT_EQ(bounds.horizontalMin, 100u);
    EXPECT_EQ(bounds.verticalMin, 400u);
    EXPECT_EQ(bounds.horizontalMax, 700u);
    EXPECT_EQ(bounds.verticalMax, 1000u);
    EXPECT_FALSE(TouchServer_DefaultCalibration(iTouchServer));
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 0), 0x00012345u);
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 4), 0x6789u);
  }
}

TEST_F(FinishBootingTest, ColdBootsShowTheBootSceneWithTheTouchToolAndOnlyRestoresTakeTheVaultsCalibration) {
  struct Case {
    uint32_t reason;
    bool calibrates;
  };
  for (Case c : {Case{kRSET, false}, Case{kPOFF, false}, Case{kRS2, true}, Case{kRSAL, true}}) {
    SCOPED_TRACE(c.reason);
    SetCurrentTouchCalibration({});
    RestartStages();
    SetVault({c.reason, false, false, true, true});
    hiBootRetry = 0;
    Object_FinishBooting();
    EXPECT_EQ(iCurrentScene, iBootScene);
    EXPECT_EQ(iCurrentTool, iTouchTool);
    const TouchCalibration restored{100, 400, 700, 1000, 0, 0};
    EXPECT_EQ(CurrentTouchCalibration(), c.calibrates ? restored : TouchCalibration{});
  }
}

TEST_F(FinishBootingTest, AWarmBootKeepsAnExistingSceneAndShowsTheBootSceneWhenTheSceneIsGoneOrNoScene) {
  struct Case {
    const char* what;
    RAMReference scene;
    bool bootScene;
  };
  const RAMReference kept = New(kSceneClass);
  const RAMReference gone = New(kSceneClass);
  DestroyClusterObject(gone);
  const RAMReference notAScene = New(kTwoWordsClass);
  const Case cases[] = {
      {"the scene exists", kept, false},
      {"the scene was destroyed", gone, true},
      {"no scene", nilObject, true},
      {"the current object is no scene", notAScene, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSceneRecord();
    RestartStages();
    iCurrentScene = c.scene;
    iCurrentCard = kept;
    SetVault({kPOFF, false, true});
    hiBootRetry = 1;
    Object_FinishBooting();
    EXPECT_EQ(iCurrentScene, c.bootScene ? iBootScene : c.scene);
    EXPECT_EQ(SceneGoToCount(), c.bootScene ? 1u : 0u);
    EXPECT_EQ(iCurrentCard, c.bootScene ? nilObject : kept);
  }
}

TEST_F(FinishBootingTest, AColdBootActivatesTheAutoActivatePackagesInOneBatch) {
  auto package = [&](bool autoActivate) {
    const RAMReference contents =
        w.world.AddObject(gCurrentCluster, 4 * PackageContentsFields::fieldCount, kPackageContentsClass);
    WriteWordField(contents, 4 * PackageContentsFields::autoActivateField,
                   autoActivate ? PackageContentsFields::kAutoActivateBit : 0);
    const RAMReference cluster = w.world.AddObject(gCurrentCluster, PackageClusterFields::size, ClassNumber(1306));
    WriteWordField(cluster, PackageClusterFields::packageContentsOffset, contents.Value());
    return cluster;
  };
  const RAMReference wanted = package(true);
  const RAMReference packed = package(false);
  gAllPackagesList = ObjectList_NewNonOwningList();
  for (RAMReference p : {packed, wanted}) ObjectMethod(gAllPackagesList.Value(), kAddLastOperation, Arguments(p.Value()));
  SetVault({0});
  hiBootRetry = 0;
  Object_FinishBooting();
  EXPECT_TRUE(PackageCluster_Active(wanted));
  EXPECT_FALSE(PackageCluster_Active(packed));
  const InstallationQueueRecord queue = InstallationQueueCalls();
  EXPECT_EQ(queue.begins, 1u);
  EXPECT_EQ(queue.ends, 1u);
  EXPECT_FALSE(queue.queuedInstalls);
  EXPECT_EQ(PackageLayerCalls().reinitializations, 1u);
  EXPECT_EQ(PackageLayerCalls().failureReports, 1u);
}

TEST_F(FinishBootingTest, AFailureWhilePackagesAreReinitialisedStillEndsTheBootAndThenTravelsOn) {
  const RAMReference damaged = New(kTestAnnouncementClass);
  SetReinitializationFailure(damaged);
  SetVault({kPOFF, false, true});
  hiBootRetry = 1;
  const uint32_t aborts = PostOffice_AbortAllCount();
  EXPECT_EQ(Try([] { Object_FinishBooting(); }), damaged);
  // The steps after the failure did not run...
  EXPECT_EQ(PowerStandIn::PowerUpCount(), 0u);
  EXPECT_EQ(Stages(), (std::vector<SystemBringupStage>{SystemBringupStage::kUserActorReady,
                                                       SystemBringupStage::kFull}));
  // ...but the boot was closed: full, collecting, marked and aborted.
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  EXPECT_EQ(garbageCollectorDisableDepth, 0u);
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot));
  EXPECT_EQ(PostOffice_AbortAllCount(), aborts + 1);
  EXPECT_FALSE(SystemFlag(uint32_t(SystemFields::kBootingBit) << 24));
}

TEST_F(FinishBootingTest, WhatAHeapRepairLostIsAnnouncedOnceAndItsFlagsCleared) {
  const RAMReference mainRepaired = New(kTestAnnouncementClass);
  const RAMReference cardRepaired = New(kTestAnnouncementClass);
  iMainHeapWasRepaired = mainRepaired;
  iCardHeapWasRepaired = cardRepaired;
  const RAMHeap heap = w.world.heap;
  const RAMReference expected = heap.IsMainRAMHeap() ? mainRepaired : cardRepaired;
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.what);
    heap.SetFlags((heap.Flags() & ~RAMHeap::kRepairFlagsMask) | c.flags);
    ClassWorldFixture::ClearCalls();
    RestartStages();
    SetVault({kPOFF, false, true});
    hiBootRetry = 1;
    iCurrentScene = iBootScene;
    Object_FinishBooting();
    EXPECT_EQ(Announced(), c.announced ? std::vector<uint32_t>{expected.Value()} : std::vector<uint32_t>{});
    EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
  }
  iMainHeapWasRepaired = iCardHeapWasRepaired = nilObject;
}

TEST_F(FinishBootingTest, TheFingerprintIsHiddenOnlyWhenTheOldScreenWasKept) {
  for (uint32_t reason : {kSLNT, kRSET}) {
    SCOPED_TRACE(reason);
    ResetFingerprint();
    TouchInput_ShowFingerprint();  // as the boot logo does when it keeps the screen
    RestartStages();
    iCurrentScene = iBootScene;
    SetVault({reason, false, true});
    hiBootRetry = 1;
    Object_FinishBooting();
    const bool kept = !DecideBoot(BootFacts{reason}).clearScreen;
    EXPECT_EQ(BusyCursorLevel(), kept ? 0 : 1);
    EXPECT_EQ(FingerprintHidePending(), kept);
  }
}


// Cards ----------------------------------------------------------------------------------------

inline constexpr ClassNumber kOtherCardServerClass{1389};  // a server that takes no storage cards
inline constexpr ClassNumber kDeviceTestClass{1390};       // a memory device naming the world's volume
constexpr CodeWord kDeviceRosterCode = SystemCode(4640);
// A package cluster's FailCreatePackage (Packages/PackageCluster.h, whose
// commit number clashes with the system's header included here).
constexpr OperationNumber kFailCreatePackage{0x21};

Address gDeviceRoster = kNilAddress;


using card_package_bytes::Joined;

// A package whose contents are of the test's contents class.
Bytes PackageBytes(bool autoActivate, ClassNumber clusterClass = kPackageClusterClass) {
  return card_package_bytes::PackageBytes(kPackageContentsClass, autoActivate, clusterClass);
}

// A current storage card header at its place in a card's memory, its
// checksum worked out by hand for these 40 bytes.
Bytes CardWithHeader(const Bytes& header40) {
  Bytes card(kStorageCardHeaderOffset + kStorageCardHeaderSize, 0);
  std::copy(header40.begin(), header40.end(), card.begin() + kStorageCardHeaderOffset);
  return card;
}
const Bytes kCurrentHeader = HexBytes(
    "4F544156 00020001 000000B0 80000000 12345678 00000000 00000000 00000000 00000000 00000000"
    "F053E7E8");

class FinishBootingWithCardsTest : public FinishBootingTest {
 protected:
  FinishBootingWithCardsTest() {
    auto& world = w.world;
    InstallMemoryDeviceRoutines();
    ResetCardSlotStandIn();
    ResetStoreroomShelfRecord();
    // The package cluster's contents word is a reference.
    world.SetFixedWords(kPackageClusterClass, PackageClusterFields::size / 4);
    // The reader's own objects.
    world.SetFixedWords(kObjectRangeListClass, object_range_list_fields::kFixedWords);
    world.SetFixedWords(kFlattenerClass, flattener_fields::kFixedWords);
    Board::Store8(Locator::Of(Object_AbbreviatedClassFromNumber(kPackageClusterClass)).BlockPointer() + 1 +
                      PackageClusterFields::packageContentsOffset / 8,
                  0x0D);
    // A package cluster's sharing tables, as plain objects: this world
    // keeps no formats for the hash tables.
    for (ClassNumber k : {kObjectKeyHashTableClass, kObjectValueHashTableClass}) {
      world.classes.DefineClass(k, {.precedence = {1}});
      world.SetFixedWords(k, 0);
    }
    world.SetFixedWords(kCardSlotClass, 9);
    world.SetFixedWords(kStorageCardClass, 3);
    world.SetFixedWords(kStoreroomShelfClass, 0);
    for (ClassNumber k : {kStorageCardServerClass, kOtherCardServerClass, kDeviceTestClass}) world.SetFixedWords(k, 0);
    world.classes.DefineClass(kStorageCardServerClass, {.precedence = {1}});
    world.classes.DefineClass(kOtherCardServerClass, {.precedence = {1}});
    NativeCodeTable::RegisterSystemRoutine(kDeviceRosterCode, [](ArgumentWord, const ArgumentWords&, uint32_t) {
      return ArgumentWord(gDeviceRoster.Value());
    });
    world.classes.DefineClass(kDeviceTestClass, {.precedence = {1},
                                                 .operations = {NativeEntry(kVolumeRosterAddressOperation.Value(),
                                                                            kDeviceRosterCode)}});
    device = New(kDeviceTestClass);
    gDeviceRoster = world.roster.GetAddress();
    world.roster.SetContainer(device);
    iNewItemsGoHere = gCurrentCluster;
    gAllPackagesList = ObjectList_NewNonOwningList();
    iCardSlots = ObjectList_NewNonOwningList();
    for (uint32_t number = 1; number <= kCardSlotCount; ++number) {
      slots[number - 1] = w.world.AddObject(gCurrentCluster, 36, kCardSlotClass);
      const RAMReference slot = slots[number - 1];
      WriteWordField(slot, 0, number);
      WriteWordField(slot, 4, CardBaseInSlot(number).Value());
      WriteWordField(slot, 8, CardBaseInSlot(number).Value());
      WriteWordField(slot, 16, CardWindowSize(number));
      WriteWordField(slot, 32, ObjectList_NewNonOwningList().Value());
      ObjectMethod(iCardSlots.Value(), kAddLastOperation, Arguments(slot.Value()));
    }
  }
  ~FinishBootingWithCardsTest() override {
    ResetCardSlotStandIn();
    ResetStoreroomShelfRecord();
    gDeviceRoster = kNilAddress;
  }

  void ServeSlotBy(uint32_t number, ClassNumber serverClass) {
    const RAMReference servers(ReadWordField(slots[number - 1], 32));
    ObjectMethod(servers.Value(), kAddLastOperation, Arguments(New(serverClass).Value()));
  }

  static std::vector<RAMReference> Listed() {
    std::vector<RAMReference> listed;
    const uint32_t count = uint32_t(ObjectMethod(gAllPackagesList.Value(), kCountOperation));
    for (uint32_t i = 1; i <= count; ++i) listed.push_back(ObjectList_At(gAllPackagesList, i));
    return listed;
  }
  // Takes the packages read out again, as a failed read would.
  static void Undo(const std::vector<RAMReference>& packages) {
    for (RAMReference package : packages) {
      ObjectMethod(gAllPackagesList.Value(), kRemoveOperation, Arguments(package.Value()));
      ObjectMethod(package.Value(), kFailCreatePackage);
    }
  }

  struct HeapState {
    uint32_t freeSpace;
    uint32_t usedLocators;
    friend bool operator==(const HeapState&, const HeapState&) = default;
  };
  HeapState State() {
    LocatorStatisticParams params{};
    DirectoryOf(w.world.heap).LocatorStatistics(&params);
    return {w.world.heap.FreeSpace(), params.numUsed};
  }

  void ColdBoot() {
    RestartStages();
    SetVault({0});
    hiBootRetry = 0;
    Object_FinishBooting();
  }

  RAMReference device;
  RAMReference slots[kCardSlotCount];
};

TEST_F(FinishBootingWithCardsTest, PackagesAtTheStartOfACardAreReadIntoTheNewItemsContainerAndTheAutoActivateOnesOpened) {
  OfferCardInSlot(2, {.volumeBase = kNilAddress, .commonMemory = Joined({PackageBytes(true), PackageBytes(false)})});
  ColdBoot();

  const std::vector<RAMReference> read = Listed();
  ASSERT_EQ(read.size(), 2u);
  for (RAMReference package : read) {
    EXPECT_TRUE(Object_Implements(package, kPackageClusterClass));
    EXPECT_EQ(Object_ObjectContainer(package), device);
  }
  EXPECT_TRUE(PackageCluster_AutoActivate(read[0]));
  EXPECT_TRUE(PackageCluster_Active(read[0]));
  EXPECT_FALSE(PackageCluster_Active(read[1]));
  EXPECT_TRUE(CardSeated(2));
  // The boot went on to its end.
  EXPECT_EQ(Stages(), kStagesInOrder);
  EXPECT_EQ(iCurrentScene, iBootScene);
}

TEST_F(FinishBootingWithCardsTest, WhileNewItemsHaveNoPlaceTheInternalMemoryReceivesTheCardsPackages) {
  iNewItemsGoHere = nilObject;
  const RAMReference internal = iInternalMemory;
  iInternalMemory = device;
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = PackageBytes(true)});
  const std::vector<RAMReference> read = LoadSeparatePackagesOnCard(slots[0]);
  iInternalMemory = internal;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Object_ObjectContainer(read[0]), device);
  EXPECT_TRUE(PackageCluster_Active(read[0]));
}

// Which cards the boot reads packages from: by the slot's first server,
// the card's storage card header, its lever and whether it can be seated.
enum class CardServer { kNone, kStorage, kOther };
struct CardReadCase {
  const char* what;
  bool card;
  Bytes memory;
  CardServer server;
  bool slotLocked;
  bool seats;
  bool touched;  // the step seated the card
  uint32_t packages;
};
std::vector<CardReadCase> CardReadCases() {
  Bytes damagedHeader = kCurrentHeader;
  damagedHeader[16] ^= 1;  // the checksum no longer matches
  Bytes newerHeader = kCurrentHeader;
  newerHeader[7] = 0x02;   // version 0x00020002
  const Bytes packages = Joined({PackageBytes(true), PackageBytes(false)});
  using enum CardServer;
  return {
      {"an empty slot", false, {}, kNone, true, true, false, 0},
      {"a storage card with a current header is left alone", true, CardWithHeader(kCurrentHeader), kStorage, true,
       true, false, 0},
      {"a current header that no storage server serves", true, CardWithHeader(kCurrentHeader), kOther, true, true,
       true, 0},
      {"a current header and no server", true, CardWithHeader(kCurrentHeader), kNone, true, true, true, 0},
      {"a damaged header", true, CardWithHeader(damagedHeader), kStorage, true, true, true, 0},
      {"a newer header", true, CardWithHeader(newerHeader), kStorage, true, true, true, 0},
      {"a blank card", true, Bytes(kStorageCardHeaderOffset + kStorageCardHeaderSize, 0), kStorage, true, true, true,
       0},
      {"packages behind an open lever", true, packages, kNone, false, true, false, 0},
      {"packages on a card that cannot be seated", true, packages, kNone, true, false, false, 0},
      {"packages served by a storage server without a header", true, packages, kStorage, true, true, true, 2},
  };
}

void OfferTheCaseCard(const CardReadCase& c) {
  ResetCardSlotStandIn();
  if (c.card)
    OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = c.memory, .slotLocked = c.slotLocked,
                        .seats = c.seats});
}

TEST_F(FinishBootingWithCardsTest, WhichCardsAreReadByServerHeaderAndSlot) {
  for (const CardReadCase& c : CardReadCases()) {
    SCOPED_TRACE(c.what);
    const RAMReference servers(ReadWordField(slots[0], 32));
    FixedList_SetCount(servers, 0);
    if (c.server != CardServer::kNone)
      ServeSlotBy(1, c.server == CardServer::kStorage ? kStorageCardServerClass : kOtherCardServerClass);
    OfferTheCaseCard(c);
    const uint32_t before = uint32_t(Listed().size());
    EXPECT_EQ(LoadSeparatePackagesOnCard(slots[0]).size(), c.packages);
    EXPECT_EQ(Listed().size(), before + c.packages);
    EXPECT_EQ(CardSeated(1), c.touched);
  }
}

TEST_F(FinishBootingWithCardsTest, ADamagedPackageEndsItsCardsWalkLeavingNothingAndTheBootGoesOn) {
  const Bytes notAPackage = PackageBytes(true, kPackageContentsClass);  // its first object is no cluster
  const Bytes card = Joined({PackageBytes(true), notAPackage, PackageBytes(true)});
  // The heap's records of clusters grow with the clusters alive at once and
  // stay grown: two read and undone first leave only what a read takes.
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = Joined({PackageBytes(false), PackageBytes(false)})});
  Undo(LoadSeparatePackagesOnCard(slots[0]));
  const HeapState before = State();

  // The first package is in and open, the one after the damaged one is
  // not read; without the first, the heap is as it was.
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = card});
  const std::vector<RAMReference> read = LoadSeparatePackagesOnCard(slots[0]);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_TRUE(PackageCluster_Active(read[0]));
  EXPECT_EQ(Listed(), read);
  Undo(read);
  EXPECT_EQ(State(), before);

  // In a boot, the other slot is still read and the boot goes to its end.
  OfferCardInSlot(2, {.volumeBase = kNilAddress, .commonMemory = PackageBytes(false)});
  ResetPackageLayerRecord();
  ColdBoot();
  const std::vector<RAMReference> booted = Listed();
  ASSERT_EQ(booted.size(), 2u);
  EXPECT_TRUE(PackageCluster_Active(booted[0]));
  EXPECT_FALSE(PackageCluster_Active(booted[1]));
  EXPECT_EQ(Stages(), kStagesInOrder);
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  EXPECT_EQ(iCurrentScene, iBootScene);
}

TEST_F(FinishBootingWithCardsTest, EveryStorageCardWithoutAShelfGetsOne) {
  auto card = [&](uint32_t number) {
    const RAMReference c = w.world.AddObject(gCurrentCluster, 12, kStorageCardClass);
    WriteWordField(c, 4, slots[number - 1].Value());
    return c;
  };
  const RAMReference bare = card(1);
  const RAMReference shelved = card(2);
  const RAMReference shelf = New(kStoreroomShelfClass);
  WriteWordField(shelved, 8, shelf.Value());
  iStorageCards = ObjectList_NewNonOwningList();
  for (RAMReference c : {bare, shelved}) ObjectMethod(iStorageCards.Value(), kAddLastOperation, Arguments(c.Value()));
  ColdBoot();

  const StoreroomShelfRecord record = StoreroomShelfCalls();
  EXPECT_EQ(record.created, 1u);
  EXPECT_EQ(record.lastCard, bare);
  EXPECT_EQ(record.lastSlot, slots[0]);
  const RAMReference made(ReadWordField(bare, 8));
  EXPECT_TRUE(Object_HasObject(made.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(made), kStoreroomShelfClass);
  EXPECT_EQ(ReadWordField(shelved, 8), shelf.Value());
  // The next boot finds both shelved.
  ColdBoot();
  EXPECT_EQ(StoreroomShelfCalls().created, 1u);
}


// On the linked image -------------------------------------------------------------------------

// The whole boot of the image the build links, from power-on or a warm
// restart through the high boot to the user actor, which finishes it: the
// vault as the last stop left it decides what the finish shows and keeps.
class LinkedFinishBootingTest : public ::testing::Test, public HighBootWorld {
 protected:
  LinkedFinishBootingTest() {
    EnterFinishingBootRoutines();
    ResetSceneRecord();
    ResetToolRecord();
    SetCurrentTouchCalibration({});
    Stages().clear();
    BringupStage::WatchSystemStages(&RecordStage);
  }
  ~LinkedFinishBootingTest() override {
    BringupStage::WatchSystemStages(nullptr);
    ResetToolRecord();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }

  // A restart keeping RAM and the vault as the stop left it, then the
  // user actor's run.
  void RestartAfter(const VaultSetUp& v) {
    RestartUpToTheUserActor(v);
    RunTheUserActor();
  }
  // Its two halves: the restart through the high boot, which leaves the
  // user actor ready, and the user actor's run, which finishes the boot.
  void RestartUpToTheUserActor(const VaultSetUp& v) {
    WriteVault(v, false);
    Stages().clear();
    ClearDebugLog();
    ASSERT_EQ(harness.Run([] { WellKnownReset(kResetKeepingVault); }), Board::BoardStop::kWarmReset);
  }
  static void RunTheUserActor() {
    Scheduler_RunUntilQuiet();
    ExpectEverySendAnswered();
  }
  void PowerOnAndRun() {
    ClearDebugLog();
    harness.PowerOn();
    Scheduler_RunUntilQuiet();
    ExpectEverySendAnswered();
  }
  // Whatever the boot sends finds its method and its receiver, and is sent
  // when the receiver expects it.
  static void ExpectEverySendAnswered() {
    for (const std::string& line : DebugLogLines()) {
      EXPECT_EQ(line.find("method not found"), std::string::npos) << line;
      EXPECT_EQ(line.find("dispatched against nil"), std::string::npos) << line;
      EXPECT_EQ(line.find("not allowed"), std::string::npos) << line;
    }
  }
  // The stages the finish sets, the last of every boot.
  static std::vector<SystemBringupStage> LastStages() {
    const std::vector<SystemBringupStage>& all = Stages();
    return {all.end() - std::min<size_t>(all.size(), kStagesInOrder.size()), all.end()};
  }
};

// The breaks a boot takes for the remote debugger: length and first word.
std::vector<std::pair<uint32_t, uint32_t>> gDebuggerBreaks;
void SeeDebuggerBreak(uint32_t code, uint32_t message, uint32_t length) {
  if (code == kRemoteDebugBreakCode) gDebuggerBreaks.push_back({length, Board::Load32(Address(message))});
}

TEST_F(LinkedFinishBootingTest, EveryBootEndsWithTheLastStagesInOrderAndTheVaultMarkedRestarted) {
  testsupport::RemoteDebugRecorder debugger;
  gDebuggerBreaks.clear();
  PowerOnAndRun();
  // PowerOnBoard removes the board's observers: the cold boot's break is
  // seen through the recorder, the warm boots' through both.
  Board::SetBreakpointObserver(&SeeDebuggerBreak);
  for (const BootCase& c : kBootCases) {
    SCOPED_TRACE(c.what);
    if (c.warm) RestartAfter(c.vault);
    ASSERT_EQ(debugger.messages().size(), 1u) << "one message at the end of each boot";
    EXPECT_EQ(debugger.messages()[0].bytes, (std::vector<uint8_t>{0, 0, 0, 2}));
    debugger.clear();
    if (c.warm) {
      // The device traps into the monitor, which lets the boot go on with
      // no debugger attached; the simulator has no such link.
      EXPECT_EQ(gDebuggerBreaks, (kDeviceBuild ? std::vector<std::pair<uint32_t, uint32_t>>{{4, 2}}
                                               : std::vector<std::pair<uint32_t, uint32_t>>{}));
      gDebuggerBreaks.clear();
    }
    EXPECT_NE(postReset, 0);
    EXPECT_EQ(hiBootRetry, c.warm ? 1 : 0);
    EXPECT_EQ(LastStages(), kStagesInOrder);
    EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
    const VaultRecord vault = TheVault();
    EXPECT_TRUE(VaultIsValid());
    EXPECT_EQ(vault.ShutdownReason(), kRSET);
    EXPECT_FALSE(vault.Flag1(VaultRecord::enteredBoot));
    EXPECT_FALSE(vault.Flag1(VaultRecord::reEnteredBoot));
    EXPECT_TRUE(vault.Flag2(VaultRecord::everBooted));
    EXPECT_EQ(System_Word(iSystem, SystemFields::flagsOffset) & (uint32_t(SystemFields::kBootingBit) << 24), 0u);
    EXPECT_EQ(garbageCollectorDisableDepth, 0u);
    EXPECT_EQ(PowerStandIn::SleepRequests(), 0u);
    EXPECT_EQ(CurrentScene(), Object_DirectID(iBootScene));
    // The cold boot chose the touch tool; no boot announced anything; each
    // ended every mail transfer once.
    if (!c.warm) {
      EXPECT_EQ(Tool_GetTool(), Object_DirectID(iTouchTool));
    }
    EXPECT_EQ(AnnouncementsOfThisBoot(), std::vector<RAMReference>{});
    EXPECT_EQ(PostOffice_AbortAllCount(), 1u);
  }
}

// A warm boot leaves the pen with the tool the stop left current: the
// touch tool the cold boot chose, or a tool chosen since, committed or not,
// but for the constrained touch tool, which the class reset replaces.
TEST_F(LinkedFinishBootingTest, AWarmBootKeepsTheCurrentTool) {
  struct Case {
    const char* what;
    RAMReference* chosen;  // nullptr: the cold boot's choice stays
    bool committed;
    VaultSetUp vault;
  };
  const Case cases[] = {
      {"the cold boot's touch tool, after a power-off", nullptr, false, {kPOFF, false, true}},
      {"the cold boot's touch tool, after a re-entered boot", nullptr, false, {kSLEE, true, true}},
      {"a tool chosen and committed", &iConstrainedTouchTool, true, {kPOFF, false, true}},
      {"a tool chosen, not committed", &iConstrainedTouchTool, false, {kPOFF, false, true}},
      {"the touch tool chosen again and committed", &iTouchTool, true, {kRSET, false, true}},
  };
  PowerOnAndRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.chosen != nullptr) Tool_SetTool(*c.chosen);
    if (c.committed) System_CommitAllChanges(kSystemClass);
    const RAMReference before = Tool_GetTool();
    ASSERT_EQ(Object_DirectID(before), Object_DirectID(c.chosen != nullptr ? *c.chosen : iTouchTool));
    RestartAfter(c.vault);
    EXPECT_EQ(hiBootRetry, 1);
    // The boot's class reset gives the touch tool the place of the
    // constrained one; any other tool stays.
    const RAMReference expected =
        c.chosen == &iConstrainedTouchTool ? Object_DirectID(iTouchTool) : before;
    EXPECT_EQ(Tool_GetTool(), expected);
    EXPECT_EQ(Intrinsic(boot_services::kGetToolIntrinsic), expected.Value());
  }
}

// A warm boot that finds no current tool, or one whose object is gone,
// puts the touch tool back: the system object joins the image's make-active
// list while the packages are made valid, and its MakeActive runs after.
TEST_F(LinkedFinishBootingTest, AWarmBootPutsTheTouchToolBackForACurrentToolThatIsGone) {
  struct Case {
    const char* what;
    bool destroyed;  // false: no tool at all
  };
  const Case cases[] = {
      {"no current tool", false},
      {"a current tool destroyed before the stop", true},
  };
  PowerOnAndRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference tool = c.destroyed ? Object_NewNear(kChooseableToolClass, Object_DirectID(iSystem), 0) : nilObject;
    Tool_SetTool(tool);
    if (c.destroyed) Object_Destroy(tool);
    System_CommitAllChanges(kSystemClass);
    ASSERT_FALSE(Object_HasObject(Tool_GetTool().Value()));
    RestartAfter({kPOFF, false, true});
    EXPECT_EQ(hiBootRetry, 1);
    EXPECT_EQ(Tool_GetTool(), Object_DirectID(iTouchTool));
    EXPECT_EQ(list_calls::Count(iMakeActiveList), 0u) << "emptied after its pass";
  }
  EXPECT_TRUE(Object_IsIndexical(iMakeActiveList)) << "the image's list";
}

TEST_F(LinkedFinishBootingTest, AfterPOF2TheDeviceGoesBackToSleep) {
  PowerOnAndRun();
  RestartUpToTheUserActor({kPOF2, false, true});
  // The power manager's attempt runs soon after the boot and ends with the
  // supply cut.
  EXPECT_EQ(Board::RunUntilStopped([] { Scheduler_RunUntilQuiet(); }), Board::BoardStop::kPowerLoss);
  ExpectEverySendAnswered();
  EXPECT_EQ(hiBootRetry, 1);
  EXPECT_EQ(PowerStandIn::SleepRequests(), 1u);
  EXPECT_EQ(TheVault().ShutdownReason(), kPOFF);  // asked to sleep with power off
  EXPECT_EQ(LastStages(), kStagesInOrder);
}

// A restart after every kind of stop of a device that has booted: a reset
// of everything boots cold, shows the boot scene and takes the calibration
// and the clock the vault kept; every other stop boots warm and keeps the
// scene (a warm boot sets the clock from the vault whatever the reason).
TEST_F(LinkedFinishBootingTest, OnlyAResetOfEverythingRestartsColdAndTakesTheCalibrationAndTheClockFromTheVault) {
  struct Case {
    uint32_t reason;
    bool warm;
  };
  const Case cases[] = {{kRSAL, false}, {kRS2, true}, {kBK1, true}, {kRS1, true}, {kRSET, true}, {kPOFF, true}};
  PowerOnAndRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    SetCurrentTouchCalibration({});
    WriteWordField(iCurrentTimeDateOffset, 0, 0);
    WriteWordField(iCurrentTimeDateOffset, 4, 0);
    RestartAfter({c.reason, false, true, true, true});
    EXPECT_EQ(hiBootRetry, c.warm ? 1 : 0);
    EXPECT_EQ(LastStages(), kStagesInOrder);
    EXPECT_EQ(CurrentScene(), Object_DirectID(iBootScene));
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 0), 0x00012345u);
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 4), 0x6789u);
    EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
    if (c.warm) continue;
    const TouchCalibration bounds = CurrentTouchCalibration();
    EXPECT_EQ(bounds.horizontalMin, 100u);
    EXPECT_EQ(bounds.verticalMin, 400u);
    EXPECT_EQ(bounds.horizontalMax, 700u);
    EXPECT_EQ(bounds.verticalMax, 1000u);
  }
}

// A warm boot keeps the scene the committed world names, and shows the
// boot scene when that is no scene, is gone or is nil.
TEST_F(LinkedFinishBootingTest, AWarmBootKeepsACommittedSceneAndShowsTheBootSceneWhenThereIsNone) {
  struct Case {
    const char* what;
    RAMReference (*scene)();
    bool bootScene;
  };
  const Case cases[] = {
      {"the storeroom", [] { return Object_DirectID(iStoreroom); }, false},
      {"no scene", [] { return nilObject; }, true},
      {"an object that is no scene",
       [] { return Object_NewNear(kObjectListClass, VolumeRoster(mainRAMVolumeRoster).VolumeCluster(), 0); }, true},
      {"a scene since destroyed",
       [] {
         const RAMReference gone = Object_NewNear(kSceneClass, VolumeRoster(mainRAMVolumeRoster).VolumeCluster(), 0);
         ObjectMethod(VolumeRoster(mainRAMVolumeRoster).VolumeCluster().Value(), kRemoveObjectOperation,
                      Arguments(gone.Value()));
         return gone;
       },
       true},
  };
  PowerOnAndRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference scene = c.scene();
    SetCurrentScene(scene);
    // A scene is shown by going to it, which puts it on the screen; going
    // to the current scene leaves it as it is, so the scene is gone to from
    // none.
    if (!c.bootScene) {
      SetCurrentScene(nilObject);
      ObjectMethod(scene.Value(), boot_services::kGoToOperation);
    }
    System_CommitAllChanges(kSystemClass);
    ResetSceneRecord();
    RestartAfter({kPOFF, false, true});
    EXPECT_EQ(hiBootRetry, 1);
    EXPECT_EQ(CurrentScene(), c.bootScene ? Object_DirectID(iBootScene) : scene);
    EXPECT_EQ(SceneGoToCount(), c.bootScene ? 1u : 0u);
  }
}

// The fingerprint a kept screen shows through the boot is hidden once the
// boot is finished, by the boot's last redraw.
TEST_F(LinkedFinishBootingTest, TheFingerprintIsHiddenOnlyWhenTheOldScreenWasKept) {
  PowerOnAndRun();
  for (uint32_t reason : {kSLNT, kRSET}) {
    SCOPED_TRACE(reason);
    ResetFingerprint();
    RestartAfter({reason, false, true});
    // The boot's last redraw carries out a hide the kept screen asked for
    // (which boots ask for it is FinishBootingTest's).
    EXPECT_FALSE(FingerprintHidePending());
  }
}

// A cold boot reads the packages at the start of a card and opens the ones
// that ask for it. The card slots' layer is not built: the test adds the
// slot it would to the image's list.
TEST_F(LinkedFinishBootingTest, AColdBootOpensTheCardsAutoActivatePackagesOnly) {
  harness.PowerOn();
  ASSERT_TRUE(Object_IsIndexical(iCardSlots));
  card_package_bytes::OfferPackagesInSlotOne(Joined({PackageBytes(true), PackageBytes(false)}), iCardSlots);
  const uint32_t before = gAllPackagesList.IsNil() ? 0 : FixedList_Count(gAllPackagesList);
  ClearDebugLog();
  Scheduler_RunUntilQuiet();
  ExpectEverySendAnswered();
  EXPECT_EQ(LastStages(), kStagesInOrder);
  ASSERT_FALSE(gAllPackagesList.IsNil());
  ASSERT_EQ(FixedList_Count(gAllPackagesList), before + 2);
  const RAMReference wanted = ObjectList_At(gAllPackagesList, before + 1);
  const RAMReference packed = ObjectList_At(gAllPackagesList, before + 2);
  EXPECT_TRUE(PackageCluster_AutoActivate(wanted));
  EXPECT_TRUE(PackageCluster_Active(wanted));
  EXPECT_FALSE(PackageCluster_AutoActivate(packed));
  EXPECT_FALSE(PackageCluster_Active(packed));
  EXPECT_TRUE(CardSeated(1));
  iCardSlots = nilObject;
  ResetCardSlotStandIn();
}

// A cold boot shows the boot scene with the touch tool; the cold boot that
// goes on with a backup it was restarted for shows the storeroom with the
// backup's announcement and the constrained touch tool, targeted at
// nothing. Both take the calibration and the clock from the vault.
TEST_F(LinkedFinishBootingTest, AColdBootShowsTheBootSceneAndABackupTheStoreroomWithItsAnnouncementAndTool) {
  struct Case {
    const char* what;
    uint32_t reason;
    uint8_t backupStatus;
    RAMReference* scene;
    RAMReference* tool;
    RAMReference* announcement;  // nullptr: none
  };
  const Case cases[] = {
      {"a reset of everything", kRSAL, NoBackupInProgress, &iBootScene, &iTouchTool, nullptr},
      {"a backup triggered", kBK1, BackupTriggered, &iStoreroom, &iConstrainedTouchTool, &iProlongedBackup},
  };
  PowerOnAndRun();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentTouchCalibration({});
    WriteWordField(iCurrentTimeDateOffset, 0, 0);
    WriteWordField(iCurrentTimeDateOffset, 4, 0);
    gBackupStream().SetBackupStatus(c.backupStatus);
    RestartAfter({c.reason, false, true, true, true});
    ASSERT_FALSE(c.scene->IsNil());
    ASSERT_FALSE(c.tool->IsNil());
    EXPECT_EQ(hiBootRetry, 0);
    EXPECT_EQ(LastStages(), kStagesInOrder);
    EXPECT_EQ(CurrentScene(), Object_DirectID(*c.scene));
    EXPECT_EQ(Tool_GetTool(), Object_DirectID(*c.tool));
    EXPECT_EQ(ConstrainedTouchToolTarget(), nilObject);
    EXPECT_EQ(AnnouncementsOfThisBoot(), c.announcement == nullptr ? std::vector<RAMReference>{}
                                                                    : std::vector<RAMReference>{Object_DirectID(*c.announcement)});
    EXPECT_NE(System_Word(iSystem, SystemFields::flagsOffset) & 0x40000000u, 0u);  // everCalibrated
    const TouchCalibration bounds = CurrentTouchCalibration();
    EXPECT_EQ(bounds.horizontalMin, 100u);
    EXPECT_EQ(bounds.verticalMin, 400u);
    EXPECT_EQ(bounds.horizontalMax, 700u);
    EXPECT_EQ(bounds.verticalMax, 1000u);
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 0), 0x00012345u);
    EXPECT_EQ(ReadWordField(iCurrentTimeDateOffset, 4), 0x6789u);
    EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  }
}

// A repair of main memory that lost committed data is announced once when
// the boot that repaired it finishes; one that lost only uncommitted
// changes is not. The finish clears the repair's flags either way. (The
// flags are set as the bring-up's repair sets them, before the user actor
// runs.)
TEST_F(LinkedFinishBootingTest, WhatARepairOfMainMemoryLostIsAnnouncedOnceAndItsFlagsCleared) {
  PowerOnAndRun();
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.what);
    RestartUpToTheUserActor({kPOFF, false, true});
    const RAMHeap heap = MainRAMHeap();
    heap.SetFlags((heap.Flags() & ~RAMHeap::kRepairFlagsMask) | c.flags);
    RunTheUserActor();
    ASSERT_FALSE(iMainHeapWasRepaired.IsNil());
    EXPECT_EQ(hiBootRetry, 1);
    EXPECT_EQ(AnnouncementsOfThisBoot(), c.announced ? std::vector<RAMReference>{Object_DirectID(iMainHeapWasRepaired)}
                                                      : std::vector<RAMReference>{});
    EXPECT_EQ(MainRAMHeap().Flags() & RAMHeap::kRepairFlagsMask, 0u);
  }
}


// A package on a card that cannot be read ends the walk of that card: the
// packages before it are in (and open when they ask), none after it is
// read, and the boot reads the other slot and goes to its end.
TEST_F(LinkedFinishBootingTest, ADamagedPackageEndsItsCardsWalkAndTheBootReadsTheOtherSlot) {
  const Bytes notAPackage = PackageBytes(true, kPackageContentsClass);  // its first object is no cluster
  harness.PowerOn();
  ASSERT_TRUE(Object_IsIndexical(iCardSlots));
  card_package_bytes::OfferPackagesInSlot(1, Joined({PackageBytes(true), notAPackage, PackageBytes(true)}), iCardSlots);
  card_package_bytes::OfferPackagesInSlot(2, PackageBytes(false), iCardSlots);
  const uint32_t before = gAllPackagesList.IsNil() ? 0 : FixedList_Count(gAllPackagesList);
  ClearDebugLog();
  Scheduler_RunUntilQuiet();
  ExpectEverySendAnswered();
  EXPECT_EQ(LastStages(), kStagesInOrder);
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  EXPECT_EQ(CurrentScene(), Object_DirectID(iBootScene));
  ASSERT_FALSE(gAllPackagesList.IsNil());
  ASSERT_EQ(FixedList_Count(gAllPackagesList), before + 2);
  const RAMReference first = ObjectList_At(gAllPackagesList, before + 1);
  const RAMReference otherSlots = ObjectList_At(gAllPackagesList, before + 2);
  EXPECT_TRUE(PackageCluster_Active(first));
  EXPECT_FALSE(PackageCluster_AutoActivate(otherSlots));
  EXPECT_FALSE(PackageCluster_Active(otherSlots));
  EXPECT_TRUE(CardSeated(1));
  EXPECT_TRUE(CardSeated(2));
  iCardSlots = nilObject;
  ResetCardSlotStandIn();
}

// The boot gives each mounted storage card without a shelf one of its own,
// and leaves a card that has one alone.
TEST_F(LinkedFinishBootingTest, EveryStorageCardWithoutAShelfGetsOne) {
  constexpr uint32_t kSlotOffset = _StorageCard_slot_fixedOffset_;
  constexpr uint32_t kShelfOffset = _StorageCard_shelf_fixedOffset_;
  harness.PowerOn();
  ASSERT_TRUE(Object_IsIndexical(iStorageCards));
  auto card = [&] {
    const RAMReference c = Object_NewTransient(kStorageCardClass, 0);
    WriteWordField(c, kSlotOffset, Object_NewTransient(kCardSlotClass, 0).Value());
    ObjectMethod(iStorageCards.Value(), kAddLastOperation, Arguments(c.Value()));
    return c;
  };
  const RAMReference bare = card();
  const RAMReference shelved = card();
  const RAMReference shelf = Object_NewTransient(kStoreroomShelfClass, 0);
  WriteWordField(shelved, kShelfOffset, shelf.Value());
  ResetStoreroomShelfRecord();
  ClearDebugLog();
  Scheduler_RunUntilQuiet();
  ExpectEverySendAnswered();
  EXPECT_EQ(LastStages(), kStagesInOrder);
  const StoreroomShelfRecord record = StoreroomShelfCalls();
  EXPECT_EQ(record.created, 1u);
  EXPECT_EQ(record.lastCard, bare);
  EXPECT_EQ(record.lastSlot.Value(), ReadWordField(bare, kSlotOffset));
  const RAMReference made(ReadWordField(bare, kShelfOffset));
  EXPECT_TRUE(Object_HasObject(made.Value()));
  EXPECT_EQ(Object_ClassNumberOfObject(made), kStoreroomShelfClass);
  EXPECT_EQ(ReadWordField(shelved, kShelfOffset), shelf.Value());
  iStorageCards = nilObject;
  ResetStoreroomShelfRecord();
}

// A slot of the image's class for the card in slot `number`, its servers'
// list holding the server given (none for nil). It is not in the image's
// list of slots, so only the test reads its card.
RAMReference LinkedSlot(uint32_t number, RAMReference server) {
  const RAMReference slot = Object_NewTransient(kCardSlotClass, 0);
  WriteWordField(slot, _CardSlot_slotNumber_fixedOffset_, number);
  WriteWordField(slot, _CardSlot_commonAddress_fixedOffset_, CardBaseInSlot(number).Value());
  WriteWordField(slot, _CardSlot_attributeAddress_fixedOffset_, CardBaseInSlot(number).Value());
  WriteWordField(slot, _CardSlot_windowSize_fixedOffset_, CardWindowSize(number));
  const RAMReference servers = Object_NewTransient(kObjectListClass, 0);
  if (!server.IsNil()) ObjectMethod(servers.Value(), kAddLastOperation, Arguments(server.Value()));
  WriteWordField(slot, _CardSlot_servers_fixedOffset_, servers.Value());
  return slot;
}

uint32_t PackagesListed() { return gAllPackagesList.IsNil() ? 0 : FixedList_Count(gAllPackagesList); }

TEST_F(LinkedFinishBootingTest, WhichCardsAreReadByServerHeaderAndSlot) {
  PowerOnAndRun();
  for (const CardReadCase& c : CardReadCases()) {
    SCOPED_TRACE(c.what);
    // A server of another kind is any object that is no storage card server.
    const RAMReference server = c.server == CardServer::kStorage ? Object_NewTransient(kStorageCardServerClass, 0)
                                : c.server == CardServer::kOther ? Object_NewTransient(kObjectListClass, 0)
                                                                 : nilObject;
    const RAMReference slot = LinkedSlot(1, server);
    OfferTheCaseCard(c);
    const uint32_t before = PackagesListed();
    ClearDebugLog();
    EXPECT_EQ(LoadSeparatePackagesOnCard(slot).size(), c.packages);
    ExpectEverySendAnswered();
    EXPECT_EQ(PackagesListed(), before + c.packages);
    EXPECT_EQ(CardSeated(1), c.touched);
  }
  ResetCardSlotStandIn();
}

TEST_F(LinkedFinishBootingTest, WhileNewItemsHaveNoPlaceTheInternalMemoryReceivesTheCardsPackages) {
  PowerOnAndRun();
  ASSERT_TRUE(Object_HasObject(iInternalMemory.Value()));
  const RAMReference newItems = iNewItemsGoHere;
  iNewItemsGoHere = nilObject;
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = PackageBytes(true)});
  const std::vector<RAMReference> read = LoadSeparatePackagesOnCard(LinkedSlot(1, nilObject));
  iNewItemsGoHere = newItems;
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Object_DirectID(Object_ObjectContainer(read[0])), Object_DirectID(iInternalMemory));
  EXPECT_TRUE(PackageCluster_Active(read[0]));
  ResetCardSlotStandIn();
}

// A repair of a card's memory that lost committed data is announced about
// the card (the announcement's target); one that lost only uncommitted
// changes is not. The finish clears the card heap's flags either way. (The
// card is mounted, and its flags set as its repair sets them, between the
// bring-up and the user actor's run.)
TEST_F(LinkedFinishBootingTest, WhatARepairOfACardLostIsAnnouncedAboutTheCardAndItsFlagsCleared) {
  constexpr uint32_t kSlot = 1;
  constexpr uint32_t kCardSize = 0x40000;
  for (const RepairCase& c : kRepairCases) {
    SCOPED_TRACE(c.what);
    harness.PowerOn();
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, 0x12345678));
    const RAMReference card = Object_NewTransient(kStorageCardClass, 0);
    WriteWordField(card, _StorageCard_slot_fixedOffset_, LinkedSlot(kSlot, nilObject).Value());
    RAMVolumeRoster roster;
    ASSERT_TRUE(MountStorageCard(kSlot, card, &roster).IsNil());
    const RAMHeap heap(roster.GetHeap().GetAddress());
    heap.SetFlags((heap.Flags() & ~RAMHeap::kRepairFlagsMask) | c.flags);
    ClearDebugLog();
    RunTheUserActor();
    ASSERT_FALSE(iCardHeapWasRepaired.IsNil());
    EXPECT_EQ(LastStages(), kStagesInOrder);
    EXPECT_EQ(AnnouncementsOfThisBoot(), c.announced ? std::vector<RAMReference>{Object_DirectID(iCardHeapWasRepaired)}
                                                      : std::vector<RAMReference>{});
    EXPECT_EQ(TargetedAnnouncement_Target(iCardHeapWasRepaired), c.announced ? card : nilObject);
    EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
    ResetCardSlotStandIn();
  }
}

// What the boot had done when its failure reached the user actor's
// recovery, which then restarts the system with the failure recorded.
struct AtTheRecovery {
  bool reached = false;
  RAMReference exception;
  std::vector<SystemBringupStage> stages;
  SystemBringupStage stage = SystemBringupStage::kInitial;
  uint32_t collectorDisableDepth = 0;
  uint32_t reason = 0;
  bool enteredBoot = true;
  uint32_t aborts = 0;
  bool booting = true;
  uint32_t powerUps = 0;
};
AtTheRecovery gAtTheRecovery;

ArgumentWord RecoverFromAfterLooking(ArgumentWord exception, const ArgumentWords&, uint32_t) {
  const VaultRecord vault = TheVault();
  gAtTheRecovery = {.reached = true,
                    .exception = RAMReference(uint32_t(exception)),
                    .stages = Stages(),
                    .stage = BringupStage::SystemStage(),
                    .collectorDisableDepth = garbageCollectorDisableDepth,
                    .reason = vault.ShutdownReason(),
                    .enteredBoot = vault.Flag1(VaultRecord::enteredBoot),
                    .aborts = PostOffice_AbortAllCount(),
                    .booting = (System_Word(iSystem, SystemFields::flagsOffset) &
                                (uint32_t(SystemFields::kBootingBit) << 24)) != 0,
                    .powerUps = PowerStandIn::PowerUpCount()};
  return RecoverFrom(RAMReference(uint32_t(exception)));
}

// A failure while the packages are reinitialised ends the boot all the
// same (the steps after it do not run, but the boot is closed: fully up,
// collecting, the vault marked, every transfer aborted, no longer
// booting); the failure goes on to the user actor's recovery, which
// restarts the system with it recorded, and that boot finishes.
TEST_F(LinkedFinishBootingTest, AFailureWhilePackagesAreReinitialisedStillEndsTheBootAndTheRestartFinishes) {
  PowerOnAndRun();
  // A scene a warm boot would keep, were it not for the failure.
  SetCurrentScene(Object_DirectID(iStoreroom));
  System_CommitAllChanges(kSystemClass);
  RestartUpToTheUserActor({kPOFF, false, true});
  ASSERT_EQ(CurrentScene(), Object_DirectID(iStoreroom));
  const RAMReference damaged = Object_NewTransient(kObjectListClass, 0);
  SetReinitializationFailure(damaged);
  const uint32_t powerUps = PowerStandIn::PowerUpCount();
  const uint32_t aborts = PostOffice_AbortAllCount();
  gAtTheRecovery = {};
  // The recovery's routine looks first, then recovers.
  constexpr CodeWord kRecoverFromCode = SystemRoutineCode::kExceptions_RecoverFrom;
  const NativeRoutine recoverFrom = NativeCodeTable::Routine(kRecoverFromCode);
  NativeCodeTable::RegisterSystemRoutine(kRecoverFromCode, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kRecoverFromCode, &RecoverFromAfterLooking);
  ClearDebugLog();
  Stages().clear();
  const Board::BoardStop stop = harness.Run([] { Scheduler_RunUntilQuiet(); });
  ExpectEverySendAnswered();
  NativeCodeTable::RegisterSystemRoutine(kRecoverFromCode, nullptr);
  NativeCodeTable::RegisterSystemRoutine(kRecoverFromCode, recoverFrom);
  SetReinitializationFailure(nilObject);
  EXPECT_EQ(stop, Board::BoardStop::kWarmReset);
  ASSERT_TRUE(gAtTheRecovery.reached);
  const AtTheRecovery& at = gAtTheRecovery;
  EXPECT_EQ(at.exception, damaged);
  // The steps after the failure did not run...
  EXPECT_EQ(at.powerUps, powerUps);
  EXPECT_EQ(at.stages, (std::vector<SystemBringupStage>{SystemBringupStage::kUserActorReady,
                                                          SystemBringupStage::kFull}));
  // ...but the boot was closed: full, collecting, marked and aborted.
  EXPECT_EQ(at.stage, SystemBringupStage::kFull);
  EXPECT_EQ(at.collectorDisableDepth, 0u);
  EXPECT_EQ(at.reason, kRSET);
  EXPECT_FALSE(at.enteredBoot);
  EXPECT_EQ(at.aborts, aborts + 1);
  EXPECT_FALSE(at.booting);

  // The restart keeps the failure in the vault, and its boot finishes: it
  // reports the failure and shows the boot scene.
  EXPECT_EQ(TheVault().ShutdownReason(), kEXPT);
  EXPECT_EQ(TheVault().Exception(), damaged.Value());
  RunTheUserActor();
  EXPECT_EQ(hiBootRetry, 1);
  EXPECT_EQ(LastStages(), kStagesInOrder);
  EXPECT_EQ(mostRecentUncaughtException, damaged);
  EXPECT_EQ(CurrentScene(), Object_DirectID(iBootScene));
  EXPECT_EQ(TheVault().ShutdownReason(), kRSET);
  EXPECT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
}

}  // namespace
