// The whole backup to a storage card cut by a power loss at each of its
// stores, from the user's request to the finish after the last restart
// (FullFlowPowerLossSweep.h drives each cut on): every object of main
// memory is there with its class and bytes, and the backup ended with its
// whole image on the card or with the user told that it failed (the
// finish's alert). Its segments: the request; the packing boot and the
// card write; the boot that rebuilds the heap and the finish.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "FullFlowPowerLossSweep.h"

namespace {

using namespace full_backup_restore;

class FullBackupPowerLossTest : public FullFlowPowerLossSweep {
 protected:
  void Prepare() override { PowerOnWithKeptObjects(); }
  void Request() override { SupportsBackup_InitFullBackup(kMemoryDeviceClass); }

  void CheckTheCut(uint32_t segment) override {
    EXPECT_EQ(KeptState(), backedUp);
    MountCard();
    const std::vector<uint8_t> image = ImageOnCard();
    if (image == wholeImage_) {
      Count("Whole");
    } else if (segment == kRequest && image.empty() && !finishHonked_) {
      // Cut before the request was recorded: no backup was asked for.
      EXPECT_EQ(gBackupStream().ErrorStatus(), 0u);
      Count("Unasked");
    } else {
      EXPECT_TRUE(finishHonked_) << "neither a whole image nor the alert of a failed backup";
      Count("Told");
    }
  }
};

// The request, the packing boot and the card write, up to the restart for
// the heap's rebuilding: some 385,000 cuts, each followed by the rest of the
// flow, dealt out over enough shards that each runs about as long as the
// longest of the other sweeps.
constexpr uint32_t kUpToTheRebuildShards = 512;
class BackupUpToTheRebuildPowerLossTest : public FullBackupPowerLossTest,
                                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BackupUpToTheRebuildPowerLossTest, ACutAtAnyStoreKeepsEveryObjectAndEndsWithAWholeImageOrTheAlert) {
  Sweep(kRequest, kUpToTheRebuild, GetParam(), kUpToTheRebuildShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, BackupUpToTheRebuildPowerLossTest,
                         ::testing::Range(0u, kUpToTheRebuildShards, kShardStride));

// The boot that rebuilds the heap from the stream the packing left at the
// top of main RAM, and the finish after it: some 113,000 cuts.
constexpr uint32_t kRebuildShards = 96;
class BackupRebuildPowerLossTest : public FullBackupPowerLossTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BackupRebuildPowerLossTest, ACutAtAnyStoreGivesEveryObjectBackAndEndsWithTheWholeImage) {
  Sweep(kRebuildAndFinish, kRebuildAndFinish, GetParam(), kRebuildShards);
}

INSTANTIATE_TEST_SUITE_P(Shards, BackupRebuildPowerLossTest, ::testing::Range(0u, kRebuildShards, kShardStride));

}  // namespace
