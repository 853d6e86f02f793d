// A sweep that cuts a whole backup or restore flow, from the user's request
// to the finish after the last restart, at each of its stores: after the cut
// the flow is driven on as a device drives it (each boot's card mounted as
// the card server mounts it, the user actor run until quiet, every restart
// booted), and then the heap checks clean, no check of the system failed,
// and what the flow's own sweep asks of main memory and the card holds.
//
// The flow falls into segments at its restarts: the request up to its
// restart; the boot it restarts for and the work of its user actor up to
// the restart for the heap's rebuilding; that boot and the finish. A cut of
// a later segment starts from the RAM and the card as the restart before it
// left them; a cut of the request from the prepared world. Cut n of the
// whole flow falls to shard n mod shards of its sweep.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "FullBackupRestoreBootWorld.h"
#include "ObjectWorldFixture/RAMImage.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace full_backup_restore {

// Every store is cut in the simulator's own configuration. The device
// build, which checks no invariant, and the sanitizer build, where a cut
// costs some twenty times as much, run an evenly spread subset of the
// shards: every kShardStride-th.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr uint32_t kShardStride = 128;
#else
inline constexpr uint32_t kShardStride = kSimulatorBuild ? 1 : 32;
#endif

// The card in slot 1 as it stands, put back past the store hook.
class CardImage {
 public:
  CardImage() : bytes_(kCardSize) { Board::ReadBytes(Board::kCardSlot1.base, bytes_.data(), kCardSize); }
  void PutBack() const { PutBackChangedPages(Board::kCardSlot1.base, bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

// What a restart keeps, the card with it.
struct StopImage {
  void PutBack() const {
    ram.PutBack();
    card.PutBack();
  }
  RAMImage ram;
  CardImage card;
};

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

enum Segment : uint32_t { kRequest, kUpToTheRebuild, kRebuildAndFinish, kSegments };

// The failed checks from the power's coming back on: a check that fails
// while a loss unwinds (a destructor reading what the cut left half
// written, its stores refused) is none of the system's, as no code runs on
// a device without power. The first boot after the cut takes the mark.
inline size_t gChecksMark = 0;
inline bool gWaitingForTheLoss = false;
inline void BootNotingTheLoss() {
  if (gWaitingForTheLoss && !Board::PowerLossArmed() && !Board::PowerLossHeldBack()) {
    gChecksMark = FailedChecksReported().size();
    gWaitingForTheLoss = false;
  }
  device_boot::BootTheDevice();
}

class FullFlowPowerLossSweep : public FullBackupRestoreBootWorld {
 protected:
  FullFlowPowerLossSweep() { harness = Board::RebootHarness(&BootNotingTheLoss); }

  // The world the flow starts from, made anew for each cut of the request
  // (the card put back blank first).
  virtual void Prepare() = 0;
  // The user's request the flow starts with.
  virtual void Request() = 0;
  // What must hold once a cut of `segment` was driven on to the flow's end,
  // each outcome counted with Count.
  virtual void CheckTheCut(uint32_t segment) = 0;
  void Count(const std::string& outcome) { ++outcomes_[outcome]; }

  // Powered on with a fresh card, objects made and committed, the card
  // mounted and the backup's package named: what a user has when asking
  // for a backup.
  void PowerOnWithKeptObjects() {
    objects.clear();
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    harness.PowerOn();
    ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    Scheduler_RunUntilQuiet();
    MakeKeptObjects();
    backedUp = KeptState();
    for (const Kept& kept : backedUp) ASSERT_NE(kept.classNumber, 0u) << "a kept object not found";
    PrepareBootParameters(MountCard(), kPackageName);
    Hold();
  }

  // Objects of every size class, of the root class, which nothing else of
  // main memory is of here: a boot after an abnormal stop compacts
  // locators and so renumbers them, and the sweep finds each again by its
  // size, which is its own.
  void MakeKeptObjects() {
    const RAMReference cluster = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    for (uint32_t i = 0; i < kObjectCount; ++i) {
      const uint32_t size = kSizes[i];
      const RAMReference object = Object_NewNear(kObjectClass, cluster, 0);
      Object_SetObjectSize(object, size);
      for (uint32_t k = 0; k < size; ++k) Board::Store8(Object_PeekExtra(object) + k, uint8_t(size + 7 * k));
      objects.push_back(object);
    }
    System_CommitAllChanges(kSystemClass);
  }
  static constexpr uint32_t kSizes[kObjectCount] = {1, 16, 300, 5000};

  // Each kept object's class and bytes, found by its size among the
  // objects of the root class in the volume's cluster (class 0 and no
  // bytes for a size none has; a size two have fails, and so does an
  // object of the root class of another size).
  static std::vector<Kept> KeptState() {
    std::vector<Kept> state(kObjectCount);
    BlockCluster_Each(
        VolumeRoster(mainRAMVolumeRoster).VolumeCluster(),
        [](RAMReference object, void* p) -> uint32_t {
          if ((Locator::Of(object).FlagsAndClass() & Locator::classMask) != kObjectClass.Value()) return 0;
          const uint32_t size = Object_ExtraSize(object);
          const auto at = std::find(std::begin(kSizes), std::end(kSizes), size);
          EXPECT_NE(at, std::end(kSizes)) << "an object of the root class of size " << size;
          if (at == std::end(kSizes)) return 0;
          Kept& kept = (*static_cast<std::vector<Kept>*>(p))[size_t(at - std::begin(kSizes))];
          EXPECT_EQ(kept.classNumber, 0u) << "two objects of size " << size;
          kept = Read(object);
          kept.object = nilObject;
          return 0;
        },
        &state);
    return state;
  }

  // The card's backup image (empty when there is none).
  static std::vector<uint8_t> ImageOnCard() {
    const RAMReference package = BackupPackageOnCard();
    if (package.IsNil()) return {};
    const RAMReference contents(uint32_t(ObjectMethod(package.Value(), kPackageContentsOperation)));
    const RAMReference data(ReadWordField(contents, _BackupPackageContents_backupData_fixedOffset_));
    if (!Object_HasObject(data.Value())) return {};
    std::vector<uint8_t> bytes(Object_ExtraSize(data));
    Board::ReadBytes(Object_PeekExtra(data), bytes.data(), uint32_t(bytes.size()));
    return bytes;
  }

  // Each boot's card mounted and its user actor run until the flow's work
  // is over, or the boots a flow takes are spent. Answers whether it
  // ended; finishHonked_ tells whether its last round sounded the alert of
  // a failed finish.
  bool DriveOn() {
    for (uint32_t round = 0; round < kRounds; ++round) {
      if (gBackupStream().BackupStatus() == NoBackupInProgress &&
          gBackupStream().UserOperation() == NoBackupRestoreInProgress)
        return true;
      harness.Run([] { MountCard(); });
      const uint32_t honks = HonkCount();
      RunTheUserActor();
      finishHonked_ = HonkCount() > honks;
    }
    return false;
  }
  static constexpr uint32_t kRounds = 6;
  bool finishHonked_ = false;

  // The flow taken up at the start of a segment: the request from the
  // prepared world, or the boot after the restart a segment begins with.
  bool RunFrom(uint32_t segment) {
    if (segment == kRequest)
      harness.Run([this] { Request(); });
    else
      stops_[segment - 1].PutBack(), harness.Reboot();
    return DriveOn();
  }

  // The flow run once uncut, its stores counted per segment; the restarts'
  // stops are kept for the cuts to start from.
  void SizeTheSegments() {
    Board::StartCountingStores();
    ASSERT_EQ(Board::RunUntilStopped([this] { Request(); }), Board::BoardStop::kWarmReset);
    storesIn_[kRequest] = Board::StoresCounted();
    stops_.emplace_back();
    Board::StartCountingStores();
    harness.Reboot();
    harness.Run([] { MountCard(); });
    Hold();
    ASSERT_EQ(Board::RunUntilStopped([] { Scheduler_RunUntilQuiet(); }), Board::BoardStop::kWarmReset);
    ASSERT_EQ(gBackupStream().BackupStatus(), SystemRestoreTriggered);
    storesIn_[kUpToTheRebuild] = Board::StoresCounted();
    stops_.emplace_back();
    Board::StartCountingStores();
    harness.Reboot();
    ASSERT_TRUE(DriveOn());
    storesIn_[kRebuildAndFinish] = Board::StoresCounted();
    Board::StopCountingStores();
    ASSERT_EQ(KeptState(), backedUp);
    MountCard();
    wholeImage_ = ImageOnCard();
    ASSERT_FALSE(wholeImage_.empty());
  }

  // Every cut of shard `shard` of the segments [from, to].
  void Sweep(uint32_t from, uint32_t to, uint32_t shard, uint32_t shards) {
    const CardImage blank;
    Prepare();
    if (HasFatalFailure()) return;
    {
      const FailedChecksSince uncut;
      SizeTheSegments();
      uncut.ExpectNone("in the uncut flow");
    }
    if (HasFatalFailure()) return;
    uint64_t first = 0, cuts = 0;
    for (uint32_t segment = kRequest; segment <= to; first += storesIn_[segment++]) {
      if (segment < from) continue;
      for (uint64_t n = first + (shard + shards - first % shards) % shards; n < first + storesIn_[segment]; n += shards) {
        SCOPED_TRACE("cut after " + std::to_string(n) + " stores (segment " + std::to_string(segment) + ")");
        if (segment == kRequest) {
          blank.PutBack();
          Prepare();
        }
        gChecksMark = FailedChecksReported().size();
        gWaitingForTheLoss = true;
        Board::ArmPowerLoss(n - first);
        ASSERT_TRUE(RunFrom(segment)) << "the flow never ended";
        Board::DisarmPowerLoss();
        gWaitingForTheLoss = false;
        ++cuts;
        ClearDebugLog();
        EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << Joined(DebugLogLines());
        CheckTheCut(segment);
        const std::vector<std::string>& failed = FailedChecksReported();
        EXPECT_EQ(failed.size(), gChecksMark)
            << "failed checks after the cut:\n"
            << Joined(std::vector<std::string>(failed.begin() + long(std::min(gChecksMark, failed.size())), failed.end()));
        if (HasFailure()) return;
      }
    }
    EXPECT_GT(cuts, 0u);
    RecordProperty("Cuts", std::to_string(cuts));
    for (uint32_t segment = from; segment <= to; ++segment)
      RecordProperty("StoresOfSegment" + std::to_string(segment), std::to_string(storesIn_[segment]));
    for (const auto& [outcome, count] : outcomes_) RecordProperty(outcome, std::to_string(count));
  }

  uint64_t storesIn_[kSegments] = {};
  std::vector<StopImage> stops_;
  std::vector<uint8_t> wholeImage_;
  std::map<std::string, uint64_t> outcomes_;
};

}  // namespace full_backup_restore
