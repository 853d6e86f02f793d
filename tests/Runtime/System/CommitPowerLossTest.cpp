// A whole CommitAllChanges of a few changed objects in the booted system,
// cut off by a power loss at every store and followed by a boot through
// the device-independent boot (the vault says why the device stopped, and
// that boot decides warm from it): every
// object ends in its committed or its previous state, all of them alike, as
// the volume's shutdown state at the cut allows (before the commit's mark:
// previous; after the mark is cleared again: committed; in between: either).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Hardware/Basics/WellKnownReset.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/BoardDescription.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/System/CommitChanges.h"
#include "Runtime/System/System.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/BootWorld.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "../../Boot/DeviceIndependent/DeviceBoot.h"

namespace {

RAMReference VolumeCluster() { return VolumeRoster(mainRAMVolumeRoster).VolumeCluster(); }

RAMReference KeptList(const std::vector<RAMReference>& elements) {
  RAMReference list = Object_NewNear(kObjectListClass, VolumeCluster(), 0);
  for (RAMReference element : elements) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(element.Value()));
  return list;
}

std::vector<RAMReference> Elements(RAMReference list) {
  std::vector<RAMReference> elements;
  // A list whose locator a compaction at boot found free is nil.
  if (list.IsNil() || Locator::Of(list).Kind() != Locator::kFastDispatchedRAM) return elements;
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    elements.push_back(RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i)))));
  return elements;
}

uint32_t ShutdownState() { return Board::Load32(MainRAMHeap().ShutdownStateAddress()); }

// What the lists hold: two committed lists changed, one made since.
struct Lists {
  RAMReference a, b, made;
  RAMReference e1, e2;
  std::vector<std::vector<RAMReference>> Contents() const { return {Elements(a), Elements(b), Elements(made)}; }
  // What they hold before the commit and after it, under the references
  // they have now.
  std::vector<std::vector<RAMReference>> Previous() const { return {{e1}, {}, {}}; }
  std::vector<std::vector<RAMReference>> Committed() const { return {{e1, e2}, {a}, {e1, e2}}; }
};

// The high boot's stand-in: counts the warm boots the device-independent
// boot hands on.
uint32_t gWarmHighBoots = 0;
void CountingHighBoot(uint8_t warmBoot) {
  gWarmHighBoots += warmBoot;
  device_boot::MarkBootedAfterAColdBoot(warmBoot);
}

class CommitPowerLossTest : public ::testing::Test {
 protected:
  // A fresh world with the lists committed once, then changed.
  CommitPowerLossTest() {
    Board::ResetBoardDescription();
    gHiBoot = &CountingHighBoot;
  }
  ~CommitPowerLossTest() override { gHiBoot = nullptr; }

  Lists Prepare() {
    Board::PowerOnBoard();
    harness.PowerOn();
    Lists lists;
    lists.e1 = KeptList({});
    lists.e2 = KeptList({});
    lists.a = KeptList({lists.e1});
    lists.b = KeptList({});
    ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
    ObjectMethod(lists.a.Value(), kAddUniqueOperation, Arguments(lists.e2.Value()));
    ObjectMethod(lists.b.Value(), kAddUniqueOperation, Arguments(lists.a.Value()));
    lists.made = KeptList({lists.e1, lists.e2});
    // A reset keeps RAM and the next boot takes main RAM over: the device
    // has booted before and the vault names the reset; the volume is left
    // as a running system leaves it.
    EarlySetShutdownReason(kResetShutdown);
    EXPECT_TRUE(TheVault().Flag2(VaultRecord::everBooted));
    return lists;
  }
  // The image the build links.
  BootWorld world{BootImage::kLinked};
  Board::RebootHarness harness{&device_boot::BootTheDevice};
};

TEST_F(CommitPowerLossTest, ACommitAllChangesCutAtAnyStoreEndsCommittedOrPreviousAsTheVolumeSays) {
  Lists lists = Prepare();
  // The boot after a cut may compact the locators: the test keeps its
  // lists as the system keeps its globals, renumbered with them.
  const KeptAcrossBoots kept({&lists.a, &lists.b, &lists.made, &lists.e1, &lists.e2});
  Board::StartCountingStores();
  ClassMethod(kSystemClass, kCommitAllChangesClassOperation);
  const uint64_t total = Board::StoresCounted();
  Board::StopCountingStores();
  ASSERT_EQ(lists.Contents(), lists.Committed());
  ASSERT_GT(total, 0u);

  bool markSeen = false;
  uint32_t endedPrevious = 0, endedCommitted = 0, cutDuringMark = 0, reboots = 0;
  gWarmHighBoots = 0;
  for (uint64_t n = 1; n <= total; ++n) {
    SCOPED_TRACE(testing::Message() << "cut after " << n << " of " << total << " stores");
    lists = Prepare();
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop =
        Board::RunUntilStopped([] { ClassMethod(kSystemClass, kCommitAllChangesClassOperation); });
    const FailedChecksSince checks;
    Board::DisarmPowerLoss();
    const uint32_t stateAtCut = ShutdownState();
    if (stop == Board::BoardStop::kPowerLoss) {
      harness.Reboot();
      ++reboots;
    }
    const bool during = stateAtCut == kAbnormalShutdownDuringCommit;
    markSeen |= during;
    cutDuringMark += during;
    const auto now = lists.Contents();
    const auto previous = lists.Previous();
    const auto committed = lists.Committed();
    if (during) {
      EXPECT_TRUE(now == committed || now == previous) << "a mix of committed and previous objects";
    } else if (!markSeen) {
      EXPECT_EQ(now, previous) << "cut before the commit was marked";
    } else {
      EXPECT_EQ(now, committed) << "cut after the commit was done";
    }
    endedPrevious += now == previous;
    endedCommitted += now == committed;
    EXPECT_EQ(ShutdownState(), uint32_t(kAbnormalShutdown)) << "the booted system runs unmarked";
    ASSERT_EQ(MainRAMHeap().CheckConsistency(2), 0u);
    checks.ExpectNone();
  }
  // Every cut was followed by a warm boot through the device-independent
  // boot (the preparing boots are cold).
  EXPECT_GT(reboots, 0u);
  EXPECT_EQ(gWarmHighBoots, reboots);
  EXPECT_GT(cutDuringMark, 0u);
  EXPECT_GT(endedPrevious, 0u);
  EXPECT_GT(endedCommitted, 0u);
  RecordProperty("CommitAllChangesStores", std::to_string(total));
}

}  // namespace
