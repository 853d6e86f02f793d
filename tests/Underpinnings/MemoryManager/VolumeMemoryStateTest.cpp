// The heap's side of a shortage: giving up its low-on-memory level marks
// its volume low on memory pending, and the out-of-memory level goes only
// while the volume is out of memory. Both flags live in the volume cluster,
// which may be committed or observed: setting one from inside the failing
// allocation must make no shadow and send no notice, since either needs
// memory the heap has just run out of.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace {

// A main heap with both levels (65,536 and 32,768 bytes) over a volume
// cluster set up for persistence: its rosters and its two tables.
class VolumeMemoryStateWorld {
 public:
  VolumeMemoryStateWorld() {
    BlockClusterFields(world.volume).SetSourceRoster(world.roster.GetAddress());
    WriteWordField(world.volume, PersistentClusterFields::shadowRosterOffset, world.roster.GetAddress().Value());
    PersistentCluster_MakeTablesIfNone(world.volume);
    ClearDebugLog();
  }
  ~VolumeMemoryStateWorld() {
    for (Address block : blocks_) heap.DestroyNonrelocatableBlock(block);
  }

  // Takes blocks until the heap has none left: what follows a shortage that
  // gave up every level the heap would give up.
  void Exhaust() {
    while (true) {
      Address block = heap.NewNonrelocatableBlock(4000, 0, nilObject, ClassNumber(1));
      if (block.IsNil()) return;
      blocks_.push_back(block);
    }
  }
  uint32_t StateWord(RAMReference version) const {
    return Board::Load32(Locator::Of(version).BlockPointer() + StorageVolumeClusterFields::memoryStateOffset);
  }
  void SetVolumeFlag(uint32_t flag) const { SetVolumeMemoryFlag(world.roster.GetAddress(), flag, true); }

  ClusterWorld world{0x80000, 65536 + 4096, true};
  RAMHeap heap = world.heap;

 private:
  std::vector<Address> blocks_;
};

// How the volume cluster stands when the heap runs short.
TEST(VolumeMemoryStateTest, AShortageMarksTheVolumeLowOnMemoryPendingWithoutAShadowOrANotice) {
  enum class Volume { kPlain, kObserved, kCommitted, kWithoutContainer };
  struct Case {
    const char* name;
    Volume volume;
    uint32_t stateAfter;
  };
  const Case cases[] = {
      {"a plain volume cluster", Volume::kPlain, kVolumePendingLowOnMemory},
      {"an observed one", Volume::kObserved, kVolumePendingLowOnMemory},
      {"a committed one", Volume::kCommitted, kVolumePendingLowOnMemory},
      {"a heap without a container", Volume::kWithoutContainer, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VolumeMemoryStateWorld w;
    RAMReference volume = w.world.volume;
    if (c.volume == Volume::kObserved) {
      CommonHeader::OfData(Locator::Of(volume).BlockPointer()).SetObserved(true);
      Locator::Of(volume).SynchronizeWriteHitch();
    }
    if (c.volume == Volume::kCommitted) Locator::Of(volume).SetCommitted();
    if (c.volume == Volume::kWithoutContainer) w.world.roster.SetContainer(nilObject);
    const uint32_t flagsBefore = Locator::Of(volume).FlagsAndClass();
    const uint32_t freeBefore = w.heap.FreeSpace() + w.heap.EmergencyBufferLength();
    gChangeNotices = ChangeNoticeRecord();

    w.Exhaust();

    EXPECT_EQ(w.StateWord(volume), c.stateAfter);
    EXPECT_FALSE(w.heap.LowOnMemoryBufferAvailable());
    EXPECT_EQ(w.heap.EmergencyBufferLength(), 36864u);
    // The same generation (the compactor may have moved the block): no
    // shadow, no entry, no notice.
    EXPECT_EQ(Locator::Of(volume).FlagsAndClass(), flagsBefore);
    EXPECT_EQ(ShadowTable_Count(PersistentCluster_CommittedTable(volume)), 0u);
    EXPECT_EQ(gChangeNotices.count, 0u);
    EXPECT_EQ(w.heap.CheckConsistency(3), 0u);
    EXPECT_TRUE(DebugLogLines().empty());
    EXPECT_LE(w.heap.FreeSpace() + w.heap.EmergencyBufferLength(), freeBefore);
  }
}

// The last level, the out-of-memory buffer, is given up by the next
// shortage only once the volume is marked out of memory.
TEST(VolumeMemoryStateTest, TheOutOfMemoryLevelGoesOnlyWhileTheVolumeIsOutOfMemory) {
  for (bool outOfMemory : {false, true}) {
    SCOPED_TRACE(outOfMemory ? "out of memory" : "only low");
    VolumeMemoryStateWorld w;
    w.Exhaust();
    ASSERT_EQ(w.heap.EmergencyBufferLength(), 36864u);
    if (outOfMemory) w.SetVolumeFlag(kVolumeOutOfMemory);

    w.Exhaust();

    EXPECT_EQ(w.heap.EmergencyBufferLength(), outOfMemory ? 4096u : 36864u);
    EXPECT_EQ(w.heap.OutOfMemoryBufferAvailable(), !outOfMemory);
    EXPECT_EQ(w.heap.CheckConsistency(3), 0u);
  }
}

// While the volume cluster has a change not yet committed, a memory flag
// goes into both versions: an abort after a reset puts the committed
// version back, and that keeps the flag too.
TEST(VolumeMemoryStateTest, AFlagSetOverAnUncommittedChangeReachesTheCommittedVersionToo) {
  VolumeMemoryStateWorld w;
  RAMReference volume = w.world.volume;
  Locator::Of(volume).SetCommitted();
  constexpr uint32_t kChange = 0x00000001u;  // a bit of the word that no flag uses
  WriteWordField(volume, StorageVolumeClusterFields::memoryStateOffset, kChange);
  ASSERT_EQ(Locator::Of(volume).Generation(), Locator::kGenerationUncommitted);
  RAMReference committed = PersistentCluster_GetCommittedVersion(volume, volume);
  ASSERT_FALSE(committed.IsNil());
  ASSERT_NE(committed, volume);
  const uint32_t entries = ShadowTable_Count(PersistentCluster_CommittedTable(volume));
  ASSERT_EQ(entries, 1u);

  w.SetVolumeFlag(kVolumeLowOnMemory);
  EXPECT_EQ(w.StateWord(volume), kChange | kVolumeLowOnMemory);
  EXPECT_EQ(w.StateWord(committed), kVolumeLowOnMemory);
  EXPECT_EQ(ShadowTable_Count(PersistentCluster_CommittedTable(volume)), entries);
  EXPECT_EQ(PersistentCluster_GetCommittedVersion(volume, volume), committed);
  // Clearing reaches both versions the same way.
  SetVolumeMemoryFlag(w.world.roster.GetAddress(), kVolumeLowOnMemory, false);
  EXPECT_EQ(w.StateWord(volume), kChange);
  EXPECT_EQ(w.StateWord(committed), 0u);
  EXPECT_EQ(w.heap.CheckConsistency(3), 0u);
}

// A cut at any store leaves each version with its old word or its new one,
// the committed version written first: at worst a flag survives that the
// current version had not taken yet, which only makes a report early.
TEST(VolumeMemoryStateTest, ACutWhileAFlagIsStoredLeavesEachVersionWholeOldOrNew) {
  VolumeMemoryStateWorld w;
  RAMReference volume = w.world.volume;
  Locator::Of(volume).SetCommitted();
  constexpr uint32_t kChange = 0x00000001u;
  WriteWordField(volume, StorageVolumeClusterFields::memoryStateOffset, kChange);
  RAMReference committed = PersistentCluster_GetCommittedVersion(volume, volume);
  ASSERT_NE(committed, volume);
  auto word = [](RAMReference version) {
    return Locator::Of(version).BlockPointer() + StorageVolumeClusterFields::memoryStateOffset;
  };
  std::vector<uint64_t> cuts;
  SweepPowerLosses(
      [&] {
        Board::Store32(word(volume), kChange);
        Board::Store32(word(committed), 0);
      },
      [&] { w.SetVolumeFlag(kVolumePendingLowOnMemory); },
      [&](uint64_t stores, bool finished) {
        cuts.push_back(stores);
        const bool committedNew = Board::Load32(word(committed)) == kVolumePendingLowOnMemory;
        const bool currentNew = Board::Load32(word(volume)) == (kChange | kVolumePendingLowOnMemory);
        EXPECT_TRUE(committedNew || Board::Load32(word(committed)) == 0) << stores;
        EXPECT_TRUE(currentNew || Board::Load32(word(volume)) == kChange) << stores;
        EXPECT_TRUE(committedNew || !currentNew) << stores;
        if (finished) {
          EXPECT_TRUE(committedNew && currentNew);
        }
      });
  EXPECT_EQ(cuts.size(), 3u);  // no store, one, both
}

// A write-protected volume cluster keeps its word: the flag is dropped, as
// a refused write is.
TEST(VolumeMemoryStateTest, AVolumeClusterThatProhibitsWritesKeepsItsWord) {
  VolumeMemoryStateWorld w;
  RAMReference volume = w.world.volume;
  CommonHeader::OfData(Locator::Of(volume).BlockPointer()).SetProhibitWrites(true);
  Locator::Of(volume).SynchronizeWriteHitch();
  w.SetVolumeFlag(kVolumePendingLowOnMemory);
  EXPECT_EQ(w.StateWord(volume), 0u);
  CommonHeader::OfData(Locator::Of(volume).BlockPointer()).SetProhibitWrites(false);
  Locator::Of(volume).SynchronizeWriteHitch();
}

}  // namespace
