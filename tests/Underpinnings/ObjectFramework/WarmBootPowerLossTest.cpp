// A warm boot cut off at every one of its stores, each cut followed by
// another warm boot: after a cold boot, committed objects, uncommitted
// changes and a running volume (its state kAbnormalShutdown), the world
// always comes up with every committed object as committed, every
// uncommitted change aborted and a silent heap checker. Then the same after
// a commit cut at every store: the reboot finishes it or aborts it, and a
// cut of that reboot changes nothing of the outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "BootChangesWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/RAMImage.h"

namespace boot_changes {
namespace {

constexpr uint32_t kShards = 48;

class WarmBootSweepTest : public BootChangesTest {
 protected:
  explicit WarmBootSweepTest(BootImage image = BootImage::kLinked) : BootChangesTest(image) {}

  // The world as committed: what every reboot must give back.
  void ExpectCommittedWorld(const World& w) {
    EXPECT_EQ(StatesOf({w.changed, w.deleted, w.systemObject}),
              (std::vector<ObjectState>{w.committed[0], w.committed[1], w.committed[3]}));
    EXPECT_EQ(Elements(w.changed), std::vector<RAMReference>{w.element});
    EXPECT_EQ(ReadWordField(w.systemObject, SystemFields::clockRolloversOffset), 0u);
    EXPECT_FALSE(StateOf(w.created).present);
    EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
  }
  // A warm boot started from `image`, cut after n stores (never, for n = ~0),
  // and the boots that follow through the harness. Answers how the first
  // boot stopped.
  // The failed checks from the cut on (checks_, which a cut's checks end
  // with) count the boots after it as well.
  Board::BoardStop CutWarmBoot(const RAMImage& image, uint64_t n) {
    image.PutBack();
    Board::RestartBoard();
    if (n != ~uint64_t(0)) Board::ArmPowerLoss(n);
    Board::BoardStop stop = Board::RunUntilStopped(&BootWorld::Boot);
    checks_ = FailedChecksSince();
    if (stop != Board::BoardStop::kReturned) world.harness.Reboot();
    Board::DisarmPowerLoss();
    return stop;
  }
  FailedChecksSince checks_;
  // The world of `w` made again from a cold boot, its changes committed
  // and the commit cut after n stores.
  void CutCommit(const World& w, uint64_t n) {
    world.harness.PowerOn();
    ASSERT_EQ(MakeChanges(kKept).changed, w.changed);
    RecordStop(kEmergencyShutdown);
    Board::ArmPowerLoss(n);
    ASSERT_EQ(Board::RunUntilStopped([] { PersistentCluster_CommitChangesMarkingVolume(VolumeCluster()); }),
              Board::BoardStop::kPowerLoss);
    Board::DisarmPowerLoss();
  }
  uint64_t WarmBootStores(const RAMImage& image) {
    image.PutBack();
    Board::RestartBoard();
    Board::StartCountingStores();
    BootWorld::Boot();
    const uint64_t total = Board::StoresCounted();
    Board::StopCountingStores();
    return total;
  }
};

// The warm boot's stores are many (some 30,000): its sweep is dealt out over
// shards, cut n to shard n mod kShards (under the sanitizers every
// kLongSweepStride-th of each shard's cuts).
class WarmBootPowerLossTest : public WarmBootSweepTest, public ::testing::WithParamInterface<uint32_t> {};

// The cuts fall in every step of the boot, among them every store of the
// early deletion of the uncommitted locators and of each cluster's
// FinishAbortingChanges: the boot after such a cut runs the abort again
// over what the cut one left.
TEST_P(WarmBootPowerLossTest, AWarmBootCutAnywhereIsFollowedByABootThatAbortsTheChanges) {
  World w = MakeChanges(kKept);
  RecordStop(kEmergencyShutdown);
  const RAMImage image;
  const uint64_t total = WarmBootStores(image);
  ASSERT_GT(total, 0u);
  uint64_t cuts = 0;
  for (uint64_t n = GetParam(); n <= total; n += kShards * kLongSweepStride) {
    SCOPED_TRACE("cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
    Board::BoardStop stop = CutWarmBoot(image, n);
    ASSERT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned);
    cuts += stop == Board::BoardStop::kPowerLoss;
    ExpectBootedSoundly();
    ExpectCommittedWorld(w);
    // The world works: a committed list takes a change again.
    ObjectMethod(w.changed.Value(), kAddUniqueOperation, Arguments(w.element.Value()));
    ObjectMethod(w.changed.Value(), kAddUniqueOperation, Arguments(w.changed.Value()));
    EXPECT_EQ(Elements(w.changed), (std::vector<RAMReference>{w.element, w.changed}));
    checks_.ExpectNone();
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(cuts, 0u);
  RecordProperty("WarmBootStores", std::to_string(total));
}

// The stores counted when the boot entered each stage (while counting).
uint64_t gStoresAtStage[16];
void CountStoresAtStage(SystemBringupStage stage) { gStoresAtStage[uint32_t(stage)] = Board::StoresCounted(); }

// A commit cut at every store, then a warm boot: the commit is finished or
// wholly aborted. After a cut while the volume says a commit is under way,
// the reboot is itself cut at every store of the finishing of the clusters
// (stages 8 to 9, where the commit is restarted), and the boot after that
// cut must reach the same end as an uncut reboot.
// The commit's cuts are dealt out over shards, cut n to shard n mod
// kCommitShards: each cut of the commit is followed by many boots.
constexpr uint32_t kCommitShards = 12;
class CommitRebootPowerLossTest : public WarmBootSweepTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CommitRebootPowerLossTest, ACommitCutAnywhereAndItsRebootCutAgainEndWhollyCommittedOrAborted) {
  World w = MakeChanges(kKept);
  // The volume's cluster's objects (the system object's change is finished
  // or aborted with the other clusters' by the reboot, whatever the cut).
  const std::vector<RAMReference> watched = {w.element, w.changed, w.deleted, w.created};
  const std::vector<ObjectState> aborted = {StateOf(w.element), w.committed[0], w.committed[1], ObjectState()};
  Board::StartCountingStores();
  PersistentCluster_CommitChangesMarkingVolume(VolumeCluster());
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  const std::vector<ObjectState> committed = StatesOf(watched);
  ASSERT_EQ(Locator::Of(w.changed).Generation(), Locator::kGenerationCommitted);

  bool sawAbort = false, sawCommit = false, sawRestart = false;
  uint64_t rebootCuts = 0;
  for (uint64_t n = GetParam(); n < total; n += kCommitShards) {
    SCOPED_TRACE("commit cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
    CutCommit(w, n);
    if (HasFatalFailure()) return;
    const bool underWay = MainShutdownState() == kAbnormalShutdownDuringCommit;
    const RAMImage stopped;

    // The reboot, uncut, and where it ends.
    const FailedChecksSince checks;
    BringupStage::WatchSystemStages(&CountStoresAtStage);
    WarmBootStores(stopped);
    BringupStage::WatchSystemStages(nullptr);
    const uint64_t from = gStoresAtStage[uint32_t(SystemBringupStage::kVolumesIntegrated)];
    const uint64_t to = gStoresAtStage[uint32_t(SystemBringupStage::kDispatcherOn)];
    ExpectBootedSoundly();
    const std::vector<ObjectState> end = StatesOf(watched);
    if (end == committed) {
      sawCommit = true;
      sawRestart |= underWay;
    } else {
      EXPECT_EQ(end, aborted) << "neither committed nor aborted";
      EXPECT_FALSE(underWay) << "a commit under way was not finished";
      sawAbort = true;
    }
    EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
    checks.ExpectNone();
    if (HasFatalFailure()) return;
    if (!underWay) continue;

    // The reboot cut at each store of the restarted commit (under the
    // sanitizers at every kLongSweepStride-th), then the boots after it.
    for (uint64_t m = from; m <= to; m += kLongSweepStride) {
      SCOPED_TRACE("reboot cut after " + std::to_string(m) + " stores");
      ASSERT_EQ(CutWarmBoot(stopped, m), Board::BoardStop::kPowerLoss);
      ++rebootCuts;
      ExpectBootedSoundly();
      EXPECT_EQ(StatesOf(watched), end);
      checks_.ExpectNone();
      if (HasFatalFailure()) return;
    }
  }
  // The cut before the first store is aborted (the commit is not yet
  // marked as under way); every shard has restarted commits.
  if (GetParam() == 0) {
    EXPECT_TRUE(sawAbort);
  }
  EXPECT_TRUE(sawCommit);
  EXPECT_TRUE(sawRestart);
  RecordProperty("RestartedCommitRebootCuts", std::to_string(rebootCuts));
}

INSTANTIATE_TEST_SUITE_P(Shards, CommitRebootPowerLossTest, ::testing::Range(0u, kCommitShards));

// A commit cut at every store, then its reboot cut at stores all through
// the boot (not only where the commit is restarted), and the boot after
// that: the end is the uncut reboot's. The reboot after commit cut n is cut
// at each store m with n + m a multiple of kRebootCutSpacing: the commit's
// some 55 cuts hold every residue twice or more, so that every store of the
// reboot (some 69,000) is cut after two or three different commit cuts,
// some 160,000 reboot cuts in all instead of the 3.8 million of every pair.
// The j-th reboot cut after commit cut n falls to shard (n + j) mod
// kEveryRebootStoreShards: each shard makes every commit cut again and
// takes an even share of the reboot cuts of each.
constexpr uint32_t kRebootCutSpacing = 24;
constexpr uint32_t kEveryRebootStoreShards = 64;
// The device build and the sanitizer build run an evenly spread subset of
// the shards, every kEveryRebootStoreShardStride-th.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kEveryRebootStoreShardStride = 64;
#else
constexpr uint32_t kEveryRebootStoreShardStride = kSimulatorBuild ? 1 : 8;
#endif
class CommitRebootEveryStorePowerLossTest : public WarmBootSweepTest,
                                            public ::testing::WithParamInterface<uint32_t> {};

TEST_P(CommitRebootEveryStorePowerLossTest, ACommitCutAnywhereAndItsRebootCutAnywhereEndAsTheUncutReboot) {
  World w = MakeChanges(kKept);
  const std::vector<RAMReference> watched = {w.element, w.changed, w.deleted, w.created};
  Board::StartCountingStores();
  PersistentCluster_CommitChangesMarkingVolume(VolumeCluster());
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  // Every residue of the spacing has commit cuts.
  ASSERT_GE(total, kRebootCutSpacing);

  uint64_t rebootCuts = 0, longestReboot = 0;
  for (uint64_t n = 0; n < total; ++n) {
    SCOPED_TRACE("commit cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
    CutCommit(w, n);
    if (HasFatalFailure()) return;
    const RAMImage stopped;
    const uint64_t rebootStores = WarmBootStores(stopped);
    longestReboot = std::max(longestReboot, rebootStores);
    ExpectBootedSoundly();
    const std::vector<ObjectState> end = StatesOf(watched);
    if (HasFatalFailure()) return;
    const uint64_t firstCut = (kRebootCutSpacing - n % kRebootCutSpacing) % kRebootCutSpacing;
    const uint64_t firstOfShard = (GetParam() + kEveryRebootStoreShards - n % kEveryRebootStoreShards) % kEveryRebootStoreShards;
    for (uint64_t m = firstCut + firstOfShard * kRebootCutSpacing; m < rebootStores;
         m += kRebootCutSpacing * kEveryRebootStoreShards) {
      SCOPED_TRACE("reboot cut after " + std::to_string(m) + " of " + std::to_string(rebootStores) + " stores");
      ASSERT_EQ(CutWarmBoot(stopped, m), Board::BoardStop::kPowerLoss);
      ++rebootCuts;
      ExpectBootedSoundly();
      EXPECT_EQ(StatesOf(watched), end);
      EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
      checks_.ExpectNone();
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(rebootCuts, 0u);
  RecordProperty("CommitStores", std::to_string(total));
  RecordProperty("LongestRebootStores", std::to_string(longestReboot));
  RecordProperty("RebootCuts", std::to_string(rebootCuts));
}

INSTANTIATE_TEST_SUITE_P(Shards, CommitRebootEveryStorePowerLossTest,
                         ::testing::Range(0u, kEveryRebootStoreShards, kEveryRebootStoreShardStride));

INSTANTIATE_TEST_SUITE_P(Shards, WarmBootPowerLossTest, ::testing::Range(0u, kShards));

}  // namespace
}  // namespace boot_changes
