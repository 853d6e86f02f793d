// The full backup window's decisions, stopped short of the restart: the
// memory a backup needs and the estimate the device is asked about, worked
// by hand, and the refusals of a restore.
#include <gtest/gtest.h>

#include "Applications/Storeroom/BackupWindow.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "StoreroomWorld.h"
#include "Underpinnings/MemoryManager/SupportsBackup.h"
#include "Underpinnings/Packages/BackupPackageContents.h"

using namespace storeroom_world;

namespace {

// Transient objects and nonrelocatable blocks count as memory the backup can have, on top of what
// is free. The need is 100000 + 32768 = 132768, so with 2768 from those two, 130000 free bytes is
// the exact limit.
TEST(BackupPlanTest, TheBackupStartsWithExactlyTheLargestBlockAnd32768Free) {
  BackupAnalysis analysis;
  analysis.sizeOfLargestRelocatableBlock = 100000;
  analysis.spaceOfTransientObjects = 2000;
  analysis.spaceOfNonrelocatableBlocks = 768;
  EXPECT_TRUE(PlanBackup(analysis, 130000).enoughMemory);   // 130000 + 2000 + 768 = 132768
  EXPECT_FALSE(PlanBackup(analysis, 129999).enoughMemory);  // one byte short
  // Sums that pass 32 bits do not wrap into "not enough".
  analysis.spaceOfTransientObjects = 0xFFFFFFF0u;
  // The true sum is 0x1000003F0. Cut to 32 bits it would be 0x3F0, or 1008, far below the need of
  // 132768.
  EXPECT_TRUE(PlanBackup(analysis, 0x100).enoughMemory);
}

// Both divisions round down. In the last case a product kept in 32 bits would become 0xFFFFFFFC
// and give 76695844 instead of 306783378.
TEST(BackupPlanTest, TheEstimateIsLocatorBitsAndFourSeventhsOfBlockBitsInBytes) {
  struct Case {
    uint32_t locators, blocks, bytes;
  };
  const Case cases[] = {
      {1000, 7001, 625},  // (1000 + ⌊28004 ÷ 7⌋ = 4000) ÷ 8
      {7, 10, 1},         // (7 + ⌊40 ÷ 7⌋ = 5) ÷ 8
      {0, 0, 0},
      {0, 0xFFFFFFFFu, 306783378},  // 4 × the block bits passes 32 bits
  };
  for (const Case& c : cases) {
    BackupAnalysis analysis;
    analysis.backupSizeForLocators = c.locators;
    analysis.backupSizeForBlocks = c.blocks;
    // Free memory is passed as zero, since only the estimate is checked here.
    EXPECT_EQ(PlanBackup(analysis, 0).estimate, c.bytes) << c.locators << " " << c.blocks;
  }
}

// The defaults describe a backup that can be restored, so each case names only its flaws.
struct Backup {
  bool corrupted = false, compatible = true, fits = true;
};
// Keyed by the contents object's reference. Looking up a contents object without an entry creates
// one with the defaults, a good backup.
inline std::map<uint32_t, Backup> backups;

const FixtureMethod kBackupContentsMethods[] = {
    {operation_BackupCorrupted.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return backups[uint32_t(s)].corrupted; }},
    {operation_IsBackupCompatible.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return backups[uint32_t(s)].compatible; }},
    {operation_BackupFitsInMemory.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return backups[uint32_t(s)].fits; }},
};

class BackupWindowTest : public ::testing::Test, public StoreroomWorld {
 protected:
  BackupWindowTest() {
    // The map outlives a test, and a later world could hand out the same reference again.
    backups.clear();
    DefineFixtureClass(kBackupContents, {1}, kBackupContentsMethods, kBackupWindowTestCode, kContentsWords);
    // The window has no operations: the tests call the restore routine directly, and the object
    // only holds the fields it reads.
    world.classes.DefineClass(kBackupWindowClass, {.precedence = {1}});
    // The offset and the leaf size are in bytes, while fixed words count four bytes each.
    world.SetFixedWords(kBackupWindowClass, (_BackupWindow_fixedOffset_ + _BackupWindow_leafSize_) / 4);
    for (RAMReference* announcement : {&iBadBackupPackage, &iBackupIncompatible, &iNotEnoughMemoryToRestore,
                                       &iMainRamRestoreNotPossible})
      *announcement = Object_NewTransient(kAnnouncementClass, 0);
    // The expected log lines carry these names after "announce ", so a test can tell which
    // announcement was made.
    names[iBadBackupPackage.Value()] = "iBadBackupPackage";
    names[iBackupIncompatible.Value()] = "iBackupIncompatible";
    names[iNotEnoughMemoryToRestore.Value()] = "iNotEnoughMemoryToRestore";
    names[iMainRamRestoreNotPossible.Value()] = "iMainRamRestoreNotPossible";
    card = NewDevice(kCardClass, "card");
    package = NewPackage(kBackupContents, "backup");
    // The tests describe the backup under this reference, not under the package's.
    contents = packages[package.Value()].contents;
    // The image: the 32-byte header and a stream.
    WriteReferenceField(contents, _BackupPackageContents_backupData_fixedOffset_,
                        world.classes.World().NewObject(ClassNumber(1), 64));
    window = Object_NewTransient(kBackupWindowClass, 0);
    WriteReferenceField(window, _BackupWindow_containerDevice_fixedOffset_, card);
    WriteReferenceField(window, _BackupWindow_storageBox_fixedOffset_, BoxFor(package, "box"));
  }
  ~BackupWindowTest() {
    iBadBackupPackage = iBackupIncompatible = iNotEnoughMemoryToRestore = iMainRamRestoreNotPossible = nilObject;
  }
  // Empties the log first, so what a test reads afterwards comes from this one restore.
  RestoreOutcome Restore() {
    log.clear();
    return BackupWindow_PerformRestore(window, false);
  }

  RAMReference card, package, contents, window;
};

TEST_F(BackupWindowTest, ARestoreRefusesWhatItCannotRestore) {
  struct Case {
    Backup backup;
    RestoreOutcome outcome;
    const char* said;
  };
  // The last case has two flaws and expects one announcement: corruption is checked before
  // compatibility, and the first refusal ends the restore.
  const Case cases[] = {
      {{.corrupted = true}, RestoreOutcome::kCorrupted, "announce iBadBackupPackage"},
      {{.compatible = false}, RestoreOutcome::kIncompatible, "announce iBackupIncompatible"},
      {{.fits = false}, RestoreOutcome::kTooLarge, "announce iNotEnoughMemoryToRestore"},
      {{.corrupted = true, .compatible = false}, RestoreOutcome::kCorrupted, "announce iBadBackupPackage"},
  };
  for (const Case& c : cases) {
    backups[contents.Value()] = c.backup;
    EXPECT_EQ(Restore(), c.outcome);
    EXPECT_EQ(log, std::vector<std::string>{c.said});
  }
  // With the defaults back, the same window gets through, which shows that the refusals came from
  // the flaws and not from the setup.
  backups[contents.Value()] = {};
  EXPECT_EQ(Restore(), RestoreOutcome::kStarted);
  EXPECT_TRUE(log.empty());
}

// Its size less the header would wrap: the image counts as corrupted even
// when its own check would pass it.
TEST_F(BackupWindowTest, AnImageShorterThanItsHeaderIsCorrupted) {
  // 16 bytes less the 32 of the header would be 0xFFFFFFF0 unsigned. No entry is set for these
  // contents, so the three checks give the answers of a good backup and only the size can cause
  // the refusal.
  WriteReferenceField(contents, _BackupPackageContents_backupData_fixedOffset_,
                      world.classes.World().NewObject(ClassNumber(1), 16));
  EXPECT_EQ(Restore(), RestoreOutcome::kCorrupted);
  EXPECT_EQ(log, std::vector<std::string>{"announce iBadBackupPackage"});
}

TEST_F(BackupWindowTest, ARestoreFromBuiltInMemoryOrOfAVanishedPackageStartsNothing) {
  // Makes the card that holds the package the built-in memory.
  iInternalMemory = card;
  EXPECT_EQ(Restore(), RestoreOutcome::kFromMainMemory);
  EXPECT_EQ(log, std::vector<std::string>{"announce iMainRamRestoreNotPossible"});
  // Must go back to nil, or the steps below would be refused for this reason instead. The
  // fixture's destructor does not clear it.
  iInternalMemory = nilObject;
  // Without a box there is no package to find, and the restore ends with no announcement.
  WriteReferenceField(window, _BackupWindow_storageBox_fixedOffset_, nilObject);
  EXPECT_EQ(Restore(), RestoreOutcome::kNothingToRestore);
  EXPECT_TRUE(log.empty());
  // The box is put back so that the destroyed card is the only thing wrong in the last step, where
  // the window still refers to it.
  WriteReferenceField(window, _BackupWindow_storageBox_fixedOffset_, BoxFor(package, "box"));
  Object_Destroy(card);
  EXPECT_EQ(Restore(), RestoreOutcome::kNothingToRestore);
}

}  // namespace
