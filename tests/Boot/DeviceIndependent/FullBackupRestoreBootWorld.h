// The world of a full backup to a storage card and a restore from it, on
// the linked image, through the requests and every restart they make: a
// card in slot 1, objects of every size class committed in main memory, the
// backup run through the system, and what the objects and the card hold
// read back to compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "IndicatorGraphicsFixture/IndicatorGraphicsRecorder.h"
#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Communications/MailFramework/PostOfficeIntrinsics.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Hardware/Sound/Sound.h"
#include "Hardware/Sound/Speaker.h"
#include "Platform/Board/SystemGlobals.h"
#include "Input/Fingerprint.h"
#include "Input/TouchInput.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Runtime/Vault/AcrossBootParameters.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageCluster.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "ViewSystem/Announcements/AnnouncementRoutines.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ToolRecordFixture/RecordingTool.h"
#include "../../ObjectWorldFixture/PowerLossSweep.h"
#include "AnnouncementsOfThisBoot.h"
#include "HighBootWorld.h"
#include "MountedCard.h"
#define TAVEL_GENERATED_HEADER "StorageCard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PackageContents.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"


namespace full_backup_restore {

constexpr uint32_t kSlot = 1;
constexpr uint32_t kCardSize = 0x200000;
constexpr uint32_t kUniqueID = 0x0BAC0001;
constexpr ClassNumber kBufferClass{35};
const std::u16string kPackageName = u"Backup of the communicator";
constexpr uint32_t kObjectCount = 4;

// The test's objects, where the collector the backup's housekeeping runs
// sees them (nothing else of the system refers to them).
inline TAVEL_SYSTEM_GLOBAL constinit RAMReference gKeptObjects[kObjectCount];

// What the system showed when it restarted last: its scene and the
// announcements of that boot.
struct AtRestart {
  RAMReference scene;
  std::vector<RAMReference> announced;
};
inline AtRestart& LastRestart() {
  static AtRestart last;
  return last;
}
inline void NoteTheRestart() { LastRestart() = {CurrentScene(), AnnouncementsOfThisBoot()}; }

// A committed object of main memory: its class and its bytes.
struct Kept {
  RAMReference object;
  uint32_t classNumber;
  std::vector<uint8_t> bytes;
  friend bool operator==(const Kept&, const Kept&) = default;
};

inline Kept Read(RAMReference object) {
  Kept kept{object, 0, {}};
  if (!Object_HasObject(object.Value())) return kept;
  kept.classNumber = Locator::Of(object).FlagsAndClass() & Locator::classMask;
  kept.bytes.resize(Object_ExtraSize(object));
  Board::ReadBytes(Object_PeekExtra(object), kept.bytes.data(), uint32_t(kept.bytes.size()));
  return kept;
}

class FullBackupRestoreBootWorld : public ::testing::Test, public HighBootWorld {
 protected:
  FullBackupRestoreBootWorld() {
    EnterFinishingBootRoutines();
    ResetCardSlotStandIn();
    gWellKnownResetOnHost = &NoteTheRestart;
  }
  ~FullBackupRestoreBootWorld() override {
    gWellKnownResetOnHost = nullptr;
    iCardSlots = nilObject;
    ResetCardSlotStandIn();
    SetTouchToolHooks({});
    SetTouchIndicatorGraphics({});
    indicator_graphics::Reset();
  }

  // The card's slot and the card mounted, as a card server does once the
  // system runs. The boot integrates no card on the cold boots a backup
  // and a restore make.
  static RAMReference MountCard() { return MountCardInSlot(kSlot); }

  // Runs the user actor until it is quiet; a restart it asks for boots the
  // system again (up to the next user actor), with the card left in.
  Board::BoardStop RunTheUserActor() {
    Hold();
    return harness.Run([] { Scheduler_RunUntilQuiet(); });
  }
  // Every restart rebuilds the system globals: the objects are held again.
  void Hold() const {
    for (uint32_t i = 0; i < kObjectCount; ++i) gKeptObjects[i] = objects[i];
  }

  // Some objects of every size class, committed.
  void MakeObjects() {
    const RAMReference cluster = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    for (uint32_t size : {1u, 16u, 300u, 5000u}) {
      const RAMReference buffer = Buffer_NewBufferNear(kBufferClass, cluster, size);
      for (uint32_t k = 0; k < size; ++k) Board::Store8(Object_PeekExtra(buffer) + k, uint8_t(size + 7 * k));
      objects.push_back(buffer);
    }
    Hold();
    System_CommitAllChanges(kSystemClass);
  }
  std::vector<Kept> State() const {
    std::vector<Kept> state;
    for (RAMReference object : objects) state.push_back(Read(object));
    return state;
  }

  // The size of the card's backup image (the storeroom reads it from the
  // package it offers); 0 when there is none.
  static uint32_t ImageSizeOnCard() {
    if (!Object_HasObject(gAllPackagesList.Value())) return 0;
    for (uint32_t i = FixedList_Count(gAllPackagesList); i >= 1; --i) {
      const RAMReference package = ObjectList_At(gAllPackagesList, i);
      const RAMReference contents(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
      if (!Object_HasObject(contents.Value()) || Object_ClassNumberOfObject(contents) != kBackupPackageContentsClass)
        continue;
      EXPECT_EQ(InternalPackageNameBytes(package), "Backup of the communicator");
      return Object_ExtraSize(RAMReference(ReadWordField(contents, _BackupPackageContents_backupData_fixedOffset_)));
    }
    return 0;
  }

  // The card's backup package (the last one); nil when there is none.
  static RAMReference BackupPackageOnCard() {
    if (!Object_HasObject(gAllPackagesList.Value())) return nilObject;
    for (uint32_t i = FixedList_Count(gAllPackagesList); i >= 1; --i) {
      const RAMReference package = ObjectList_At(gAllPackagesList, i);
      const RAMReference contents(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
      if (Object_HasObject(contents.Value()) && Object_ClassNumberOfObject(contents) == kBackupPackageContentsClass)
        return package;
    }
    return nilObject;
  }

  std::vector<RAMReference> objects;
  // Powered on with a fresh card in the slot, some objects made, then a
  // backup through the system: packed at "BK 1", written to the card,
  // restored at "RS 2", finished. Answers the size of the card's image.
  uint32_t BackUpToTheCard() {
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    harness.PowerOn();
    EXPECT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    Scheduler_RunUntilQuiet();
    MakeObjects();
    backedUp = State();
    ClearDebugLog();

    const RAMReference card = MountCard();
    PrepareBootParameters(card, kPackageName);
    EXPECT_EQ(TheAcrossBootParameters().BackupCardSlotNumber(), kSlot);
    Hold();
    EXPECT_EQ(harness.Run([] { SupportsBackup_InitFullBackup(kMemoryDeviceClass); }), Board::BoardStop::kWarmReset);
    EXPECT_EQ(gBackupStream().BackupStatus(), InternalSystemBackupComplete);
    EXPECT_EQ(TheAcrossBootParameters().BackupClass(), kMemoryDeviceClass.Value());
    MountCard();
    EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kWarmReset);
    EXPECT_EQ(gBackupStream().BackupStatus(), BackupRestoreComplete);
    EXPECT_EQ(gBackupStream().ErrorStatus(), 0u);
    const uint32_t streamSize = gBackupStream().BackupSize();
    EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kReturned);
    EXPECT_EQ(gBackupStream().BackupStatus(), NoBackupInProgress);
    EXPECT_EQ(gBackupStream().UserOperation(), NoBackupRestoreInProgress);
    EXPECT_EQ(State(), backedUp);
    MountCard();
    const uint32_t imageSize = ImageSizeOnCard();
    EXPECT_EQ(imageSize, streamSize + 32);
    return imageSize;
  }

  std::vector<Kept> backedUp;

  static void ExpectNoFaultLogged() {
    for (const std::string& line : DebugLogLines()) {
      EXPECT_EQ(line.find("method not found"), std::string::npos) << line;
      EXPECT_EQ(line.find("dispatched against nil"), std::string::npos) << line;
      EXPECT_EQ(line.find("not allowed"), std::string::npos) << line;
    }
  }
};

}  // namespace full_backup_restore
