// The whole restore from a storage card cut by a power loss at each of its
// stores, from the user's request to the finish after the last restart
// (FullFlowPowerLossSweep.h drives each cut on). The heap was backed up to
// the card and then changed (an object's byte, an object removed). After
// each cut every object of main memory is there as the backup holds it, or
// as it was before the restore with the user told that the restore failed
// (or never asked, for a cut before the request was recorded); a main
// memory that was given up comes with the alert, and a restore from the
// card's backup, which the cut left whole, gives every object back. Its
// segments: the request; the boot that makes room ("RS 1") and the stream
// brought in from the card; the boot that rebuilds the heap ("RS 2") and
// the finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FullFlowPowerLossSweep.h"

namespace {

using namespace full_backup_restore;

class FullRestorePowerLossTest : public FullFlowPowerLossSweep {
 protected:
  // The objects backed up to the card uncut, then changed and committed.
  void Prepare() override {
    PowerOnWithKeptObjects();
    if (HasFatalFailure()) return;
    ASSERT_EQ(harness.Run([] { SupportsBackup_InitFullBackup(kMemoryDeviceClass); }), Board::BoardStop::kWarmReset);
    ASSERT_TRUE(DriveOn());
    ASSERT_EQ(KeptState(), backedUp);
    Board::Store8(Object_PeekExtra(objects[1]), 0xEE);
    ObjectMethod(VolumeRoster(mainRAMVolumeRoster).VolumeCluster().Value(), kRemoveObjectOperation,
                 Arguments(objects[2].Value()));
    System_CommitAllChanges(kSystemClass);
    changed_ = KeptState();
    ASSERT_NE(changed_, backedUp);
    MountCard();
    imageSize_ = ImageSizeOnCard();
    ASSERT_GT(imageSize_, 0u);
    Hold();
  }
  void Request() override { SupportsBackup_InitFullRestore(kMemoryDeviceClass, imageSize_); }

  void CheckTheCut(uint32_t segment) override {
    const std::vector<Kept> state = KeptState();
    MountCard();
    EXPECT_EQ(ImageOnCard(), wholeImage_) << "the card's backup changed";
    if (state == backedUp) {
      Count("Restored");
    } else if (state == changed_) {
      if (segment == kRequest && !finishHonked_) {
        // Cut before the request was recorded: no restore was asked for.
        EXPECT_EQ(gBackupStream().ErrorStatus(), 0u);
        Count("Unasked");
      } else {
        EXPECT_TRUE(finishHonked_) << "main memory as before the restore, and the user not told";
        Count("Told");
      }
    } else {
      // Main memory was given up: the user was told, and the card's
      // backup gives it back.
      EXPECT_TRUE(finishHonked_) << "main memory lost without the alert of a failed restore";
      Count("ToldAndRestoredAgain");
      ASSERT_EQ(harness.Run([this] { Request(); }), Board::BoardStop::kWarmReset);
      ASSERT_TRUE(DriveOn()) << "the second restore never ended";
      EXPECT_EQ(KeptState(), backedUp) << "the card's backup did not give main memory back";
    }
  }

  std::vector<Kept> changed_;
  uint32_t imageSize_ = 0;
};

// The request, the "RS 1" boot and the stream brought in from the card, up
// to the restart for the heap's rebuilding: some 139,000 cuts.
constexpr uint32_t kUpToTheRebuildShards = 192;
class RestoreUpToTheRebuildPowerLossTest : public FullRestorePowerLossTest,
                                           public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RestoreUpToTheRebuildPowerLossTest, ACutAtAnyStoreEndsWithEveryObjectRestoredOrTheAlertAndNothingLost) {
  Sweep(kRequest, kUpToTheRebuild, GetParam(), kUpToTheRebuildShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, RestoreUpToTheRebuildPowerLossTest,
                         ::testing::Range(0u, kUpToTheRebuildShards, kShardStride));

// The "RS 2" boot that rebuilds the heap from the stream brought in, and
// the finish after it: some 114,000 cuts.
constexpr uint32_t kRebuildShards = 64;
class RestoreRebuildPowerLossTest : public FullRestorePowerLossTest,
                                    public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RestoreRebuildPowerLossTest, ACutAtAnyStoreEndsWithEveryObjectRestoredOrTheAlertAndNothingLost) {
  Sweep(kRebuildAndFinish, kRebuildAndFinish, GetParam(), kRebuildShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, RestoreRebuildPowerLossTest, ::testing::Range(0u, kRebuildShards, kShardStride));

}  // namespace
