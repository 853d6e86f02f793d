// The whole backup to a storage card cut by a power loss at each of its
// stores, from the user's request to the finish after the last restart:
// after the cut the flow is driven on as a device drives it (each boot's
// card mounted as the card server mounts it, the user actor run until
// quiet, every restart booted), and then every object of main memory is
// there with its class and bytes, the heap checks clean, no check of the
// system failed, and the backup ended with its whole image on the card or
// with the user told that it failed (the finish's alert).
//
// The flow falls into segments at its restarts: the request up to its
// restart; the packing boot and the card write up to the restart for the
// rebuilding; that boot and the finish. A cut of a later segment starts from
// the RAM and the card as the restart before it left them; a cut of the
// request from the prepared world. Cut n of the whole flow falls to shard
// n mod kShards of its sweep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Text/Text.h"
#include "FullBackupRestoreBootWorld.h"
#include "ObjectWorldFixture/RAMImage.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"

namespace {

using namespace full_backup_restore;

// The card in slot 1 as it stands, put back past the store hook.
class CardImage {
 public:
  CardImage() : bytes_(kCardSize) { Board::ReadBytes(Board::kCardSlot1.base, bytes_.data(), kCardSize); }
  void PutBack() const { std::memcpy(Board::HostPointer(Board::kCardSlot1.base), bytes_.data(), kCardSize); }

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

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

enum Segment : uint32_t { kRequest, kPackingAndCardWrite, kRebuildAndFinish, kSegments };

// The failed checks from the power's coming back on: a check that fails
// while a loss unwinds (a destructor reading what the cut left half
// written, its stores refused) is none of the system's, as no code runs on
// a device without power. The first boot after the cut takes the mark.
size_t gChecksMark = 0;
bool gWaitingForTheLoss = false;
void BootNotingTheLoss() {
  if (gWaitingForTheLoss && !Board::PowerLossArmed() && !Board::PowerLossHeldBack()) {
    gChecksMark = FailedChecksReported().size();
    gWaitingForTheLoss = false;
  }
  device_boot::BootTheDevice();
}

class FullBackupPowerLossTest : public FullBackupRestoreBootWorld {
 protected:
  FullBackupPowerLossTest() { harness = Board::RebootHarness(&BootNotingTheLoss); }

  // Powered on with a fresh card, objects made and committed, the card
  // mounted and the backup's package named: what a user has when asking
  // for the backup.
  void Prepare() {
    objects.clear();
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    harness.PowerOn();
    ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    Scheduler_RunUntilQuiet();
    MakeNamedObjects();
    backedUp = NamedState();
    PrepareBootParameters(MountCard(), kPackageName);
    Hold();
  }

  // Objects of every size class, each named by its index: a boot after an
  // abnormal stop compacts locators and so renumbers them, and the sweep
  // finds them again by their names.
  void MakeNamedObjects() {
    const RAMReference cluster = VolumeRoster(mainRAMVolumeRoster).VolumeCluster();
    for (uint32_t i = 0; i < kObjectCount; ++i) {
      const uint32_t size = kSizes[i];
      const RAMReference object = Object_NewNear(kObjectClass, cluster, 0);
      Object_SetObjectSize(object, size);
      for (uint32_t k = 0; k < size; ++k) Board::Store8(Object_PeekExtra(object) + k, uint8_t(size + 7 * k));
      const std::u16string name = NameOf(i);
      Object_SetFlatName(object, NewTextFromCharacters(name.data(), uint32_t(name.size())));
      objects.push_back(object);
    }
    System_CommitAllChanges(kSystemClass);
  }
  static constexpr uint32_t kSizes[kObjectCount] = {1, 16, 300, 5000};
  static std::u16string NameOf(uint32_t i) { return u"kept " + std::u16string(1, char16_t(u'0' + i)); }

  // Each named object's class and bytes (class 0 and no bytes for a name
  // no object of the volume's cluster has; a name two objects have fails).
  static std::vector<Kept> NamedState() {
    std::vector<Kept> state(kObjectCount);
    BlockCluster_Each(
        VolumeRoster(mainRAMVolumeRoster).VolumeCluster(),
        [](RAMReference object, void* p) -> uint32_t {
          const RAMReference name = Object_FlatName(object);
          if (!Object_HasObject(name.Value())) return 0;
          std::u16string text(Object_ExtraSize(name) / 2, u' ');
          for (size_t k = 0; k < text.size(); ++k)
            text[k] = char16_t(Board::Load8(Object_PeekExtra(name) + uint32_t(2 * k)) << 8 |
                               Board::Load8(Object_PeekExtra(name) + uint32_t(2 * k + 1)));
          while (!text.empty() && text.back() == 0) text.pop_back();
          for (uint32_t i = 0; i < kObjectCount; ++i) {
            if (text != NameOf(i)) continue;
            Kept& kept = (*static_cast<std::vector<Kept>*>(p))[i];
            EXPECT_EQ(kept.classNumber, 0u) << "two objects named " << i;
            kept = Read(object);
            kept.object = nilObject;
          }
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

  // Each boot's card mounted and its user actor run until the backup's
  // work is over, or the boots a backup takes are spent. Answers whether
  // it ended; finishHonked_ tells whether its last round sounded the
  // alert of a failed finish.
  bool DriveOn() {
    for (uint32_t round = 0; round < kRounds; ++round) {
      if (gBackupStream().BackupStatus() == NoBackupInProgress &&
          gBackupStream().UserOperation() == NoBackupRestoreInProgress)
        return true;
      harness.Run([] { MountCard(); });
      const uint32_t beeps = Speaker::BootBeepCount();
      RunTheUserActor();
      finishHonked_ = Speaker::BootBeepCount() > beeps && Speaker::LastBootBeep() == kHonkBeepSelector;
    }
    return false;
  }
  static constexpr uint32_t kRounds = 6;
  bool finishHonked_ = false;

  // The flow taken up at the start of a segment: the request from the
  // prepared world, or the boot after the restart a segment begins with.
  bool RunFrom(uint32_t segment) {
    if (segment == kRequest)
      harness.Run([] { SupportsBackup_InitFullBackup(kMemoryDeviceClass); });
    else
      stops_[segment - 1].PutBack(), harness.Reboot();
    return DriveOn();
  }

  // The flow run once uncut, its stores counted per segment; the restarts'
  // stops are kept for the cuts to start from.
  void SizeTheSegments() {
    Board::StartCountingStores();
    ASSERT_EQ(Board::RunUntilStopped([] { SupportsBackup_InitFullBackup(kMemoryDeviceClass); }),
              Board::BoardStop::kWarmReset);
    storesIn_[kRequest] = Board::StoresCounted();
    stops_.emplace_back();
    Board::StartCountingStores();
    harness.Reboot();
    harness.Run([] { MountCard(); });
    Hold();
    ASSERT_EQ(Board::RunUntilStopped([] { Scheduler_RunUntilQuiet(); }), Board::BoardStop::kWarmReset);
    ASSERT_EQ(gBackupStream().BackupStatus(), SystemRestoreTriggered);
    storesIn_[kPackingAndCardWrite] = Board::StoresCounted();
    stops_.emplace_back();
    Board::StartCountingStores();
    harness.Reboot();
    ASSERT_TRUE(DriveOn());
    storesIn_[kRebuildAndFinish] = Board::StoresCounted();
    Board::StopCountingStores();
    ASSERT_EQ(NamedState(), backedUp);
    MountCard();
    wholeImage_ = ImageOnCard();
    ASSERT_FALSE(wholeImage_.empty());
  }

  // Every cut of shard `shard` of the segments [from, to].
  void Sweep(uint32_t from, uint32_t to, uint32_t shard, uint32_t shards) {
    const CardImage blank;
    Prepare();
    {
      const FailedChecksSince uncut;
      SizeTheSegments();
      uncut.ExpectNone("in the uncut backup");
    }
    if (HasFatalFailure()) return;
    uint64_t first = 0, cuts = 0, whole = 0, told = 0, unasked = 0;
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
        ASSERT_TRUE(RunFrom(segment)) << "the backup never ended";
        Board::DisarmPowerLoss();
        gWaitingForTheLoss = false;
        ++cuts;
        EXPECT_EQ(NamedState(), backedUp);
        ClearDebugLog();
        EXPECT_EQ(MainRAMHeap().CheckConsistency(3), 0u) << Joined(DebugLogLines());
        MountCard();
        const std::vector<uint8_t> image = ImageOnCard();
        if (image == wholeImage_) {
          ++whole;
        } else if (segment == kRequest && image.empty() && !finishHonked_) {
          // Cut before the request was recorded: no backup was asked for.
          EXPECT_EQ(gBackupStream().ErrorStatus(), 0u);
          ++unasked;
        } else {
          EXPECT_TRUE(finishHonked_) << "neither a whole image nor the alert of a failed backup";
          ++told;
        }
        const std::vector<std::string>& failed = FailedChecksReported();
        EXPECT_EQ(failed.size(), gChecksMark)
            << "failed checks after the cut:\n"
            << Joined(std::vector<std::string>(failed.begin() + long(std::min(gChecksMark, failed.size())), failed.end()));
        if (HasFailure()) return;
      }
    }
    EXPECT_GT(cuts, 0u);
    RecordProperty("Cuts", std::to_string(cuts));
    RecordProperty("Whole", std::to_string(whole));
    RecordProperty("Told", std::to_string(told));
    RecordProperty("Unasked", std::to_string(unasked));
  }

  uint64_t storesIn_[kSegments] = {};
  std::vector<StopImage> stops_;
  std::vector<uint8_t> wholeImage_;
};

// Every store is cut in the simulator's own configuration. The device
// build, which checks no invariant, and the sanitizer build, where a cut
// costs some twenty times as much, run an evenly spread subset of the
// shards: every kShardStride-th.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint32_t kShardStride = 128;
#else
constexpr uint32_t kShardStride = kSimulatorBuild ? 1 : 32;
#endif

// The request, the packing boot and the card write, up to the restart for
// the heap's rebuilding: some 385,000 cuts, each followed by the rest of the
// flow, dealt out over enough shards that each runs about as long as the
// longest of the other sweeps.
constexpr uint32_t kUpToTheRebuildShards = 512;
class BackupUpToTheRebuildPowerLossTest : public FullBackupPowerLossTest,
                                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(BackupUpToTheRebuildPowerLossTest, ACutAtAnyStoreKeepsEveryObjectAndEndsWithAWholeImageOrTheAlert) {
  Sweep(kRequest, kPackingAndCardWrite, GetParam(), kUpToTheRebuildShards);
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
