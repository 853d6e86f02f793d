// An object that interrupt code reads while it moves (a CanAccessWhileMoving
// object with its tracker open) taken through the heap's own work: slid down
// by a compaction, over a hole shorter than itself (an overlapping move,
// journaled) and into a longer one, locked in place (moved to the top of its
// subheap, which splits around it) and unlocked in place again (three
// subheaps merging into one). Each is cut off at every one of its stores and
// followed by the next boot's attach of the volume, which finishes an
// interrupted move from its journal and repairs the heap. After every cut the
// object and its neighbours are whole, the heap checker is silent and no
// check of the system failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "PersistentWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/OverlappedMove.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

using namespace persistent_test;

constexpr ClassNumber kSampledSoundClass{1590};
constexpr uint32_t kLength = 512;

uint32_t SoundWord(uint32_t i) { return 0x5A000000u + i * 0x01010101u; }
uint32_t NeighbourWord(uint32_t seed, uint32_t i) { return (seed << 24) + i; }

// What interrupt code does while the object moves: it reads through the
// tracker after every doubleword the mover copies.
struct Player {
  BlockTracker tracker;
  Address sample;
  uint32_t position = 0;
  uint32_t calls = 0;
};
Player gPlayer;

void PlayOneSample(void*) {
  gPlayer.tracker.ReadTrackedBytes(gPlayer.position, 8, gPlayer.sample);
  gPlayer.position = (gPlayer.position + 8) % kLength;
  ++gPlayer.calls;
}

class TrackedMovePowerLossTest : public ::testing::Test, public PersistentWorld {
 protected:
  TrackedMovePowerLossTest() {
    world.classes.DefineClass(kSampledSoundClass,
                              {.precedence = {kCanAccessWhileMovingClass.Value(), 1310, 1}});
    world.SetFixedWords(kSampledSoundClass, 0);
    // A running system, far enough up that tracked objects move themselves:
    // a reset now is abnormal, and the attach repairs.
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
    BringupStage::SetSystemStage(SystemBringupStage::kLimitedSystemDispatch);
    readBack = NewLockedBufferWithoutReferences(kLength);
    gPlayer = Player{};
    gPlayer.sample = NewLockedBufferWithoutReferences(8);
  }
  ~TrackedMovePowerLossTest() override {
    SetTrackedMoveInterruptHook(nullptr, nullptr);
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  }

  RAMReference NewNeighbour(uint32_t seed, uint32_t size) {
    RAMReference thing = NewThing(plain, size);
    Address data = Locator::Of(thing).BlockPointer();
    for (uint32_t i = 0; i < size / 4; ++i) Board::Store32(data + 4 * i, NeighbourWord(seed, i));
    return thing;
  }
  static bool NeighbourWhole(RAMReference thing, uint32_t seed, uint32_t size) {
    Locator locator = Locator::Of(thing);
    if (locator.Kind() != Locator::kFastDispatchedRAM) return false;
    Address data = locator.BlockPointer();
    if (CommonHeader::OfData(data).Handle() != thing) return false;
    for (uint32_t i = 0; i < size / 4; ++i)
      if (Board::Load32(data + 4 * i) != NeighbourWord(seed, i)) return false;
    return true;
  }
  // The sound, as its class's Init leaves it: Tracked set in its header.
  RAMReference NewSound() {
    RAMReference sound = world.AddObject(plain, kLength, kSampledSoundClass);
    Address data = Locator::Of(sound).BlockPointer();
    CommonHeader::OfData(data).SetTracked(true);
    for (uint32_t i = 0; i < kLength / 4; ++i) Board::Store32(data + 4 * i, SoundWord(i));
    return sound;
  }
  static bool SoundWordsAt(Address data) {
    for (uint32_t i = 0; i < kLength / 4; ++i)
      if (Board::Load32(data + 4 * i) != SoundWord(i)) return false;
    return true;
  }

  // The next boot, as far as this volume goes: the attach takes it over
  // where it lies (a pending atomic write done again, an interrupted move
  // finished from its journal, the heap repaired), and no tracker survives.
  RAMHeap Reboot() {
    PrimordialHeapProxy proxy(world.region);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(world.heap.GetAddress(), proxy, true, &ok, &failure);
    EXPECT_TRUE(ok) << uint32_t(failure);
    CanAccessWhileMoving_ReinitializeClass();
    return heap;
  }

  Address readBack;
};

TEST_F(TrackedMovePowerLossTest, ATrackedObjectMovedLockedOrUnlockedInPlaceIsWholeAfterACutAnywhere) {
  enum class Work { kCompact, kLockInPlace, kUnlockInPlace };
  struct Case {
    const char* name;
    uint32_t hole;  // bytes of the object just below the sound that goes first
    Work work;
    bool moves;
  };
  const Case cases[] = {
      {"slid down over a shorter hole", 64, Work::kCompact, true},
      {"slid down into a longer hole", kLength + 256, Work::kCompact, true},
      {"locked in place", 0, Work::kLockInPlace, true},
      {"unlocked in place, merging subheaps", 0, Work::kUnlockInPlace, false},
  };
  const std::vector<std::byte> empty = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore(empty);
    const RAMReference first = NewNeighbour(1, 200);
    RAMReference hole;
    if (c.hole != 0) hole = NewNeighbour(2, c.hole);
    const RAMReference sound = NewSound();
    const RAMReference last = NewNeighbour(3, 120);
    if (!hole.IsNil()) world.heap.DestroyRelocatableBlock(hole);
    if (c.work == Work::kUnlockInPlace) {
      ASSERT_TRUE(world.heap.LockBlockInPlaceAllowUnlockInPlace(sound));
    }
    const Address oldData = Locator::Of(sound).BlockPointer();
    const std::vector<std::byte> image = Snapshot();

    auto prepare = [&] {
      // A tracker left open by the run before lies in another heap.
      while (!FindTracker(sound).IsNil()) CanAccessWhileMoving_EndReadTrackedBytes(sound);
      Restore(image);
      gPlayer.tracker = CanAccessWhileMoving_BeginReadTrackedBytes(sound);
      gPlayer.calls = 0;
    };
    auto work = [&] {
      SetTrackedMoveInterruptHook(&PlayOneSample, nullptr);
      switch (c.work) {
        case Work::kCompact: {
          Subheap subheap = world.heap.ContainingSubheap(oldData);
          world.heap.CompactSubheap(subheap, subheap.Length(), true, true);
          break;
        }
        case Work::kLockInPlace:
          ASSERT_TRUE(world.heap.LockBlockInPlaceAllowUnlockInPlace(sound));
          break;
        case Work::kUnlockInPlace:
          world.heap.UnlockBlockInPlace(sound);
          break;
      }
      SetTrackedMoveInterruptHook(nullptr, nullptr);
    };

    // Uncut, the sound moves itself through its tracker, one doubleword at
    // a time, and the heap is sound.
    prepare();
    work();
    const Address newData = Locator::Of(sound).BlockPointer();
    if (c.moves) {
      ASSERT_NE(newData, oldData);
      EXPECT_EQ(gPlayer.calls, (kLength + 8) / 8);
    } else {
      EXPECT_EQ(newData, oldData);
    }
    EXPECT_TRUE(SoundWordsAt(newData));
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u);

    bool sawOld = false, sawNew = false;
    SweepPowerLosses(prepare, work, [&](uint64_t n, bool) {
      SCOPED_TRACE(n);
      SetTrackedMoveInterruptHook(nullptr, nullptr);
      CanAccessWhileMoving_EndReadTrackedBytes(sound);
      RAMHeap heap = Reboot();
      EXPECT_EQ(heap.AtomicWriteStateRecord().Selector(), kNoPendingAtomicWrites);
      EXPECT_FALSE(heap.OverlappedMoveTrackRec().MoveInProgress());
      EXPECT_EQ(heap.CheckConsistency(3), 0u);
      EXPECT_TRUE(NeighbourWhole(first, 1, 200));
      EXPECT_TRUE(NeighbourWhole(last, 3, 120));
      Locator locator = Locator::Of(sound);
      ASSERT_EQ(locator.Kind(), Locator::kFastDispatchedRAM);
      const Address data = locator.BlockPointer();
      EXPECT_TRUE(data == oldData || data == newData) << std::hex << data.Value();
      sawOld |= data == oldData;
      sawNew |= c.moves && data == newData;
      EXPECT_EQ(CommonHeader::OfData(data).Handle(), sound);
      EXPECT_TRUE(CommonHeader::OfData(data).Tracked());
      EXPECT_FALSE(CommonHeader::OfData(data).LockedBlock());  // every attach unlocks
      ASSERT_TRUE(SoundWordsAt(data));
      // The next boot's driver reads it through a new tracker.
      BlockTracker tracker = CanAccessWhileMoving_BeginReadTrackedBytes(sound);
      tracker.ReadTrackedBytes(0, kLength, readBack);
      EXPECT_TRUE(SoundWordsAt(readBack));
      CanAccessWhileMoving_EndReadTrackedBytes(sound);
    });
    EXPECT_TRUE(sawOld);
    EXPECT_EQ(sawNew, c.moves);
  }
}

}  // namespace
