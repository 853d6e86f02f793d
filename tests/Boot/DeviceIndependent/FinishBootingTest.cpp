#include "Boot/DeviceIndependent/FinishBooting.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "Boot/DeviceIndependent/HiBoot.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Input/Fingerprint.h"
#include "Input/TouchServer.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/Packages/InstallationQueue.h"
#include "Underpinnings/Packages/PackageClusterFields.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "Underpinnings/Packages/PackageContentsFields.h"
#include "Underpinnings/Packages/PackageReinitialization.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Tools/Tool.h"
#include "../../Runtime/System/SystemWorld.h"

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

// The system object's world with the stand-ins of what finish booting asks
// of the subsystems above the core, and their objects bound to the
// indexicals.
class FinishBootingTest : public ::testing::Test {
 protected:
  FinishBootingTest() {
    EnterSceneRoutines();
    EnterToolRoutines();
    EnterPostOfficeIntrinsics(IntrinsicList());
    ResetSceneRecord();
    ResetToolRecord();
    ResetTouchServerCalibration();
    ResetInstallationQueueRecord();
    ResetPackageLayerRecord();
    ResetFingerprint();
    auto& world = w.world;
    for (ClassNumber k : {kSceneClass, kChooseableToolClass, kConstrainedTouchToolClass, kTouchServerClass,
                          kInstallationQueueClass, kTestAnnouncementClass})
      world.SetFixedWords(k, 0);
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
    iTouchServer = New(kTouchServerClass);
    iInstallationQueue = New(kInstallationQueueClass);
    iCurrentTimeDateOffset = world.AddObject(gCurrentCluster, 8, kTwoWordsClass);
    BringupStage::SetSystemStage(SystemBringupStage::kLocatorsCompacted);
    Stages().clear();
    BringupStage::WatchSystemStages(&RecordStage);
    System_SetWord(iSystem, SystemFields::flagsOffset, uint32_t(SystemFields::kBootingBit) << 24);
  }
  ~FinishBootingTest() override {
    BringupStage::WatchSystemStages(nullptr);
    for (RAMReference* r : {&iBootScene, &iStoreroom, &iTouchTool, &iConstrainedTouchTool, &iProlongedBackup,
                            &iFullRestoreInProgress, &iTouchServer, &iInstallationQueue, &iCurrentTimeDateOffset,
                            &iCurrentScene, &iCurrentTool, &iCurrentCard, &iRebootActionItems, &gAllPackagesList})
      *r = nilObject;
    hiBootRetry = 0;
    ResetPackageLayerRecord();
  }

  // A new boot that has come as far as the object runtime takes it.
  static void RestartStages() {
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    BringupStage::SetSystemStage(SystemBringupStage::kLocatorsCompacted);
    Stages().clear();
  }

  RAMReference New(ClassNumber k) { return w.world.AddObject(gCurrentCluster, 4, k); }

  static void SetVault(const VaultSetUp& v) {
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetShutdownReason(v.reason);
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    copy.SetFlag1(VaultRecord::reEnteredBoot, v.reEnteredBoot);
    copy.SetFlag2(VaultRecord::everBooted, v.everBooted);
    copy.SetFlag1(VaultRecord::calibrationValid, v.calibration);
    copy.SetFlag1(VaultRecord::dateTimeValid, v.dateTime);
    for (uint32_t side = 0; side < 4; ++side) copy.SetCalibration(side, int32_t(100 + 300 * side));
    copy.SetDateTime(0x00012345, 0x6789);
    WriteVaultFields(copy);
  }

  bool SystemFlag(uint32_t bit) const { return (System_Word(iSystem, SystemFields::flagsOffset) & bit) != 0; }

  system_world::SystemWorld w;
  DebuggerOutputCapture quiet_;  // services not built yet report their missing methods
};

const std::vector<SystemBringupStage> kStagesInOrder = {
    SystemBringupStage::kUserActorReady, SystemBringupStage::kPackagesReinitialized, SystemBringupStage::kFull};

TEST_F(FinishBootingTest, EveryBootSetsTheLastStagesInOrderAndLeavesTheVaultMarkedRestarted) {
  struct Case {
    const char* what;
    VaultSetUp vault;
    bool warm;
  };
  const Case cases[] = {
      {"cold, first boot", {0}, false},
      {"warm after a power-off", {kPOFF, false, true}, true},
      {"warm after a re-entered boot", {kSLEE, true, true}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RestartStages();
    SetVault(c.vault);
    hiBootRetry = c.warm;
    const uint32_t aborts = PostOffice_AbortAllCount();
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
    EXPECT_EQ(LastRemoteDebugCode(), 2u);
    EXPECT_TRUE(PowerStandIn::PostResetFlag());
    EXPECT_EQ(PowerStandIn::SleepRequests(), 0u);
  }
}

TEST_F(FinishBootingTest, AfterPOF2TheDeviceGoesBackToSleep) {
  iCurrentScene = New(kSceneClass);
  SetVault({kPOF2, false, true});
  hiBootRetry = 1;
  Object_FinishBooting();
  EXPECT_EQ(PowerStandIn::SleepRequests(), 1u);
  EXPECT_EQ(TheVault().ShutdownReason(), kPOFF);  // asked to sleep with power off
  EXPECT_EQ(Stages().back(), SystemBringupStage::kFull);
}

TEST_F(FinishBootingTest, ABackupOrRestoreShowsTheStoreroomWithItsAnnouncementAndTakesCalibrationAndClockFromTheVault) {
  struct Case {
    uint32_t reason;
    RAMReference* announcement;
  };
  for (Case c : {Case{kBK1, &iProlongedBackup}, Case{kRS1, &iFullRestoreInProgress}}) {
    SCOPED_TRACE(c.reason);
    ResetSceneRecord();
    ResetTouchServerCalibration();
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
    const CalibrationBoundsRecord bounds = TouchServerCalibration();
    EXPECT_EQ(bounds.horizontalMin, 100u);
    EXPECT_EQ(bounds.verticalMin, 400u);
    EXPECT_EQ(bounds.horizontalMax, 700u);
    EXPECT_EQ(bounds.verticalMax, 1000u);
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
    ResetTouchServerCalibration();
    RestartStages();
    SetVault({c.reason, false, false, true, true});
    hiBootRetry = 0;
    Object_FinishBooting();
    EXPECT_EQ(iCurrentScene, iBootScene);
    EXPECT_EQ(iCurrentTool, iTouchTool);
    EXPECT_EQ(TouchServerCalibration().settings, c.calibrates ? 4u : 0u);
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
    WriteWordField(contents, PackageContentsFields::autoActivateField,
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
  EXPECT_EQ(PackageLayerCalls().activations, 1u);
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

}  // namespace
