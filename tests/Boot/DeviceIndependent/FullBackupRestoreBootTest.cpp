// A full backup of main memory to a storage card and a restore from it, on
// the linked image, through the requests and every restart they make: the
// boot packs the heap ("BK 1"), the running system writes it into a package
// on the card and restarts to rebuild the heap ("RS 2"); a restore makes
// room ("RS 1"), brings the stream in from the card and restarts to rebuild
// it. The card is a RAM volume in slot 1, mounted after each boot as the
// card server would.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FullBackupRestoreBootWorld.h"

namespace {

using namespace full_backup_restore;
using FullBackupRestoreBootTest = FullBackupRestoreBootWorld;

TEST_F(FullBackupRestoreBootTest, ABackupToTheCardIsRestoredByAnRS1BootWithEveryObjectAsItWasBackedUp) {
  const FailedChecksSince checks;
  const uint32_t imageSize = BackUpToTheCard();

  // The heap changes after the backup.
  Board::Store8(Object_PeekExtra(objects[1]), 0xEE);
  ObjectMethod(VolumeRoster(mainRAMVolumeRoster).VolumeCluster().Value(), kRemoveObjectOperation,
               Arguments(objects[2].Value()));
  System_CommitAllChanges(kSystemClass);
  ASSERT_NE(State(), backedUp);

  // The restore: room made at "RS 1", the stream brought in from the card,
  // the heap rebuilt at "RS 2", and the finish announced.
  Hold();
  EXPECT_EQ(harness.Run([=] { SupportsBackup_InitFullRestore(kMemoryDeviceClass, imageSize); }),
            Board::BoardStop::kWarmReset);
  EXPECT_EQ(gBackupStream().BackupStatus(), RestoreStarted);
  MountCard();
  EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kWarmReset);
  // The boot the restore restarted for showed the storeroom with the
  // restore's announcement until the stream was in.
  EXPECT_EQ(LastRestart().scene, Object_DirectID(iStoreroom));
  EXPECT_NE(std::find(LastRestart().announced.begin(), LastRestart().announced.end(),
                      Object_DirectID(iFullRestoreInProgress)),
            LastRestart().announced.end());
  EXPECT_EQ(gBackupStream().BackupStatus(), BackupRestoreComplete);
  EXPECT_EQ(gBackupStream().ErrorStatus(), 0u);
  EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kReturned);
  EXPECT_EQ(gBackupStream().BackupStatus(), NoBackupInProgress);
  EXPECT_EQ(State(), backedUp);
  const RAMReference restored = TheVault().Flag1(VaultRecord::dateTimeValid) ? iRestoredFromBackupWithClock
                                                                              : iRestoredFromBackup;
  ASSERT_FALSE(restored.IsNil());
  const std::vector<RAMReference> announced = AnnouncementsOfThisBoot();
  EXPECT_NE(std::find(announced.begin(), announced.end(), Object_DirectID(restored)), announced.end());
  checks.ExpectNone("after the backup and the restore");
  ExpectNoFaultLogged();
}

// The storeroom's restore command checks the chosen package before it asks
// for the restore: an image with a byte of its stream flipped, of version 2,
// of another heap address, or whose used heap would end above the present
// main heap (its checksum made good again) is refused with its announcement,
// without a restart, the heap and the work state as they were. The image as
// written passes and the restore is requested for the whole image.
TEST_F(FullBackupRestoreBootTest, TheStoreroomRefusesACorruptIncompatibleOrTooLargeBackupAndRestoresAGoodOne) {
  const FailedChecksSince checks;
  const uint32_t imageSize = BackUpToTheCard();
  const RAMReference card = MountCard();
  const RAMReference package = BackupPackageOnCard();
  ASSERT_FALSE(package.IsNil());
  const RAMReference contents(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
  const Address image = Object_PeekExtra(RAMReference(ReadWordField(contents, _BackupPackageContents_backupData_fixedOffset_)));
  ASSERT_EQ((imageSize - 32) % 4, 0u);
  std::vector<uint8_t> written(imageSize);
  Board::ReadBytes(image, written.data(), imageSize);
  const auto storeWord = [&](uint32_t offset, uint32_t value, bool bigEndian) {
    for (uint32_t k = 0; k < 4; ++k) Board::Store8(image + offset + k, uint8_t(value >> (bigEndian ? 24 - 8 * k : 8 * k)));
  };
  const uint32_t presentEnd = MainRAMHeap().HeapEnd().Value();
  struct Case {
    const char* what;
    std::function<void()> change;
    RAMReference* announcement;
    RestoreRefusal refusal;
  };
  const Case cases[] = {
      {"a byte of the stream flipped",
       [&] { Board::Store8(image + imageSize / 2, uint8_t(written[imageSize / 2] ^ 0x10)); }, &iBadBackupPackage,
       RestoreRefusal::kBadBackupPackage},
      {"the checksum word changed", [&] { storeWord(imageSize - 4, 0, true); }, &iBadBackupPackage,
       RestoreRefusal::kBadBackupPackage},
      {"version 2", [&] { storeWord(4, 2, true); }, &iBackupIncompatible, RestoreRefusal::kBackupIncompatible},
      {"another heap address", [&] { storeWord(24, MainRAMHeap().LocatorArray().Value() + 8, true); },
       &iBackupIncompatible, RestoreRefusal::kBackupIncompatible},
      {"its used heap ending 8 bytes above the present one",
       [&] {
         storeWord(32, presentEnd + 8, false);
         storeWord(36, 0, false);
         ComputeBackupChecksum(image + 32, image + imageSize);
       },
       &iNotEnoughMemoryToRestore, RestoreRefusal::kNotEnoughMemoryToRestore},
  };
  const std::vector<Kept> before = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    ClearDebugLog();
    RestoreRefusal refusal{};
    Hold();
    EXPECT_EQ(harness.Run([&] { refusal = Storeroom_PerformRestore(card, package); }), Board::BoardStop::kReturned);
    EXPECT_EQ(refusal, c.refusal);
    ASSERT_FALSE(c.announcement->IsNil());
    const std::vector<RAMReference> announced = AnnouncementsOfThisBoot();
    EXPECT_NE(std::find(announced.begin(), announced.end(), Object_DirectID(*c.announcement)), announced.end());
    EXPECT_EQ(gBackupStream().BackupStatus(), NoBackupInProgress);
    EXPECT_EQ(gBackupStream().UserOperation(), NoBackupRestoreInProgress);
    EXPECT_EQ(State(), before);
    ExpectNoFaultLogged();
    for (uint32_t k = 0; k < imageSize; ++k) Board::Store8(image + k, written[k]);
  }

  Hold();
  EXPECT_EQ(harness.Run([&] { Storeroom_PerformRestore(card, package); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(gBackupStream().BackupStatus(), RestoreStarted);
  EXPECT_EQ(gBackupStream().BackupSize(), imageSize);
  EXPECT_EQ(TheAcrossBootParameters().BackupCardSlotNumber(), kSlot);
  EXPECT_EQ(TheAcrossBootParameters().BackupPackageName(), kPackageName);
  checks.ExpectNone("after the storeroom's checks");
}

// A restore whose card is gone when the stream is to be brought in: the
// error is recorded, the restart is "RSAL" (a cold boot: the old heap was
// already given up for the temporary one), and the finish clears the work.
TEST_F(FullBackupRestoreBootTest, ARestoreWhoseCardIsGoneRestartsColdAndItsFinishClearsTheWork) {
  const FailedChecksSince checks;
  const uint32_t imageSize = BackUpToTheCard();
  Hold();
  EXPECT_EQ(harness.Run([=] { SupportsBackup_InitFullRestore(kMemoryDeviceClass, imageSize); }),
            Board::BoardStop::kWarmReset);
  EXPECT_EQ(gBackupStream().BackupStatus(), RestoreStarted);
  RemoveCardFromSlot(kSlot);
  EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kWarmReset);
  EXPECT_EQ(gBackupStream().BackupStatus(), BackupRestoreComplete);
  EXPECT_EQ(gBackupStream().ErrorStatus(), uint32_t(PCCardStolen));
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("RSAL"));
  // The failed finish sounds the alert once: the error sound through the
  // speaker the boot made, not the beep.
  const uint32_t honksBefore = HonkCount();
  const uint32_t beepsBefore = Speaker::BootBeepCount();
  EXPECT_EQ(RunTheUserActor(), Board::BoardStop::kReturned);
  EXPECT_EQ(HonkCount(), honksBefore + 1);
  EXPECT_EQ(Speaker::BootBeepCount(), beepsBefore);
  EXPECT_EQ(gBackupStream().BackupStatus(), NoBackupInProgress);
  EXPECT_EQ(gBackupStream().UserOperation(), NoBackupRestoreInProgress);
  for (const Kept& kept : State()) EXPECT_EQ(kept.classNumber, 0u);  // the cold boot's empty heap
  checks.ExpectNone("after the restore without its card");
  ExpectNoFaultLogged();
}

}  // namespace
