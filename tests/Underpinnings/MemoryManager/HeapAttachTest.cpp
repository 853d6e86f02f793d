// Taking over the heap of a volume image at a restart: the round trip from
// a heap built for a new volume to the heap attached where its image lies
// now, the shutdown state the attach leaves, the records it must finish
// first, and the images it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/HeapRepair.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/MemoryManager/AttachableVolume.h"

namespace {

using attachable::AttachableVolume;
using attachable::CountNonrelocatableBlocks;

constexpr Address kA = Board::kMainRAM.base + 0x100000;
constexpr Address kB = Board::kMainRAM.base + 0x300000;
constexpr uint32_t kSize = 0x80000;
constexpr Address kBuildRecord = Board::kMainRAM.base + 0x1000;
constexpr Address kRecord = Board::kMainRAM.base + 0x2000;
// Words of the volume header, by offset: the heap information's word 9
// (locator array size), 23 (first block offset) and 10 (compaction record).
constexpr uint32_t kHeapInfo = 32;

class HeapAttachTest : public ::testing::Test {
 protected:
  HeapAttachTest() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    ClearDebugLog();
  }
  RAMHeap Attach(Address image, bool repair, bool* ok, HeapAttachFailure* failure = nullptr) {
    PrimordialHeapProxy proxy(image);
    return RAMHeap::AttachedHeap(kRecord, proxy, repair, ok, failure);
  }
  DebuggerOutputCapture quiet_;
};

TEST_F(HeapAttachTest, AHeapCopiedElsewhereIsTakenOverWithEveryObjectUnderItsMovedReference) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  const uint32_t delta = kB - kA;
  const uint32_t freeSpace = built.heap.FreeSpace();
  const Address firstBlock = built.heap.FirstBlock();
  const uint32_t arrayLength = built.heap.LocatorArrayLength();
  const uint32_t buffer = built.heap.EmergencyBufferLength();
  const RAMReference clusterList = built.heap.ClusterList();
  const uint32_t nonrelocatableLength = NonrelocatableBlock(built.nonrelocatable - 8).PhysicalLength();
  ASSERT_EQ(CountNonrelocatableBlocks(built.heap), 1u);
  built.MoveTo(kB);
  for (uint32_t offset = 0; offset < RAMHeap::size; offset += 4) Board::Store32(kBuildRecord + offset, 0xEEEEEEEE);

  bool ok = false;
  RAMHeap heap = Attach(kB, false, &ok);
  ASSERT_TRUE(ok);
  for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, delta)) << i;
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  EXPECT_EQ(heap.LocatorArray(), kB + 256);
  EXPECT_EQ(heap.LocatorArrayLength(), arrayLength);
  EXPECT_EQ(heap.FirstBlock(), firstBlock + delta);
  EXPECT_EQ(heap.EmergencyBufferLength(), buffer);
  EXPECT_EQ(heap.FreeSpace(), freeSpace);
  EXPECT_EQ(heap.ClusterList().Value(), clusterList.Value() + delta);
  EXPECT_EQ(heap.Flags() & RAMHeap::kRepairFlagsMask, 0u);
  EXPECT_EQ(BringupStage::VolumeStage(heap), VolumeBringupStage::kReady);
  // The header words the heap keeps current are those of the image here.
  EXPECT_EQ(heap.ShutdownStateAddress(), kB + 148 + 4);
  EXPECT_EQ(heap.AtomicWriteStateRecord().GetAddress(), kB + 148 + 52);
  EXPECT_EQ(heap.OverlappedMoveTrackRec().GetAddress(), kB + 148 + 12);
  EXPECT_EQ(heap.GetLocatorCompactionInfoInVolumeHeader(), kB + kHeapInfo + 4 * 10);
  Board::Store32(kB + kHeapInfo + 4 * 9, 0);
  Board::Store32(kB + kHeapInfo + 4 * 23, 0);
  heap.UpdateLocatorArraySizeInVolumeHeader();
  heap.UpdateFirstBlockOffsetInVolumeHeader();
  EXPECT_EQ(Board::Load32(kB + kHeapInfo + 4 * 9), arrayLength);
  EXPECT_EQ(Board::Load32(kB + kHeapInfo + 4 * 23), firstBlock - (kA + 256));
  EXPECT_TRUE(DebugLogLines().empty()) << DebugLogLines().front();

  // The heap works: new objects come from it, native blocks go.
  RAMReference cluster(built.clusters[0].Value() + delta);
  RAMReference added = heap.NewRelocatableBlock(300, 0, cluster, attachable::kObjectClass);
  ASSERT_FALSE(added.IsNil());
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  uint32_t before = heap.FreeSpace();
  heap.DeleteAllNonrelocatableBlocks();
  EXPECT_EQ(CountNonrelocatableBlocks(heap), 0u);
  EXPECT_GE(heap.FreeSpace(), before + nonrelocatableLength);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, delta)) << i;
}

TEST_F(HeapAttachTest, AScheduledShutdownReadsAbnormalOnceTheHeapIsAttached) {
  const struct {
    uint32_t stored;
    uint32_t afterAttach;
  } cases[] = {{kUnknownShutdown, kUnknownShutdown},
               {kAbnormalShutdown, kAbnormalShutdown},
               {kAbnormalShutdownDuringCommit, kAbnormalShutdownDuringCommit},
               {kScheduledShutdown, kAbnormalShutdown}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    AttachableVolume built(kA, kSize, kBuildRecord);
    built.ShutdownState(kA).SetShutdownState(c.stored);
    bool ok = false;
    RAMHeap heap = Attach(kA, false, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(built.ShutdownState(kA).ShutdownState(), c.afterAttach);
    EXPECT_EQ(heap.ShutdownStateAddress(), built.ShutdownState(kA).ShutdownStateWord());
  }
}

// An atomic write into an object cut off at every store, the image then
// moved: the attach replays a pending write where the image lies now, so
// the object holds either both old words or both new ones.
TEST_F(HeapAttachTest, AnAttachFinishesAnAtomicWriteThatAPowerLossInterrupted) {
  std::optional<AttachableVolume> built;
  const uint32_t delta = kB - kA;
  Address data;
  bool sawOld = false, sawNew = false;
  SweepPowerLosses(
      [&] {
        Board::AddressSpace::Clear(Board::kMainRAM);
        built.reset();
        built.emplace(kA, kSize, kBuildRecord);
        data = Locator::Of(built->objects[3]).BlockPointer();
      },
      [&] { AtomicDoublewordWrite::AtomicWrite(built->heap.AtomicWriteStateRecord(), data, {0x11111111, 0x22222222}); },
      [&](uint64_t stores, bool finished) {
        built->MoveTo(kB);
        bool ok = false;
        RAMHeap heap = Attach(kB, false, &ok);
        ASSERT_TRUE(ok) << stores;
        uint32_t word1 = Board::Load32(data + delta), word2 = Board::Load32(data + delta + 4);
        bool old = word1 == attachable::PatternWord(3, 0) && word2 == attachable::PatternWord(3, 1);
        bool now = word1 == 0x11111111 && word2 == 0x22222222;
        EXPECT_TRUE(old || now) << stores;
        EXPECT_TRUE(!finished || now);
        sawOld |= old;
        sawNew |= now && !finished;
        EXPECT_EQ(heap.AtomicWriteStateRecord().Selector(), kNoPendingAtomicWrites);
        EXPECT_EQ(heap.CheckConsistency(3), 0u) << stores;
      });
  EXPECT_TRUE(sawOld && sawNew);
}

// A compaction whose moves overlap, cut off at every store, the image then
// moved: the attach completes the interrupted move through the tracking
// record where the image lies now, and its repair (which the bring-up asks
// for after any reset of a running system: the shutdown state reads
// abnormal while the system runs) turns the rest of the half-done
// compaction into free space; every object is found whole.
TEST_F(HeapAttachTest, AnAttachCompletesAMoveThatAPowerLossInterrupted) {
  std::optional<AttachableVolume> built;
  const uint32_t delta = kB - kA;
  bool sawMoveUnderWay = false;
  SweepPowerLosses(
      [&] {
        Board::AddressSpace::Clear(Board::kMainRAM);
        built.reset();
        built.emplace(kA, kSize, kBuildRecord);
        built->ShutdownState(kA).SetShutdownState(kAbnormalShutdown);
        // A hole shorter than the blocks after it: sliding them down overlaps.
        built->heap.DestroyRelocatableBlock(built->objects[2]);
      },
      [&] { built->heap.CompactAndFreeBlockLookup(kSize, Subheap()); },
      [&](uint64_t stores, bool) {
        bool moving = built->heap.OverlappedMoveTrackRec().MoveInProgress();
        sawMoveUnderWay |= moving;
        bool repair = moving || built->ShutdownState(kA).ShutdownState() != kScheduledShutdown;
        built->MoveTo(kB);
        bool ok = false;
        RAMHeap heap = Attach(kB, repair, &ok);
        ASSERT_TRUE(ok) << stores;
        for (uint32_t i = 0; i < built->objects.size(); ++i)
          EXPECT_TRUE(i == 2 || built->Intact(i, delta)) << i << " after " << stores;
        EXPECT_FALSE(heap.OverlappedMoveTrackRec().MoveInProgress());
        EXPECT_EQ(heap.Flags() & (kRepairDeletedCommitted | kRepairDeletedUncommitted), 0u) << stores;
        EXPECT_EQ(heap.CheckConsistency(3), 0u) << stores;
      });
  EXPECT_TRUE(sawMoveUnderWay);
}

TEST_F(HeapAttachTest, AnImageThatCannotBeTrustedIsRefusedWithItsReason) {
  struct Case {
    const char* what;
    void (*damage)(Address image);
    HeapAttachFailure failure;
  };
  const Case cases[] = {
      {"no heap information", [](Address image) { Board::Store16(image + 4, 15); }, HeapAttachFailure::kProxyRefused},
      {"a shutdown state without its records",
       [](Address image) { Board::Store32(image + 148, 2); }, HeapAttachFailure::kNoShutdownState},
      {"an atomic write of an unknown kind",
       [](Address image) { Board::Store8(image + 148 + 52, 0x40); }, HeapAttachFailure::kAtomicWriteNotFinished},
      {"a move with a misaligned pointer",
       [](Address image) {
         Board::Store8(image + 148 + 12 + 36, 1);
         Board::Store32(image + 148 + 12 + 28, image.Value() + 0x1004);
       },
       HeapAttachFailure::kOverlappedMoveNotFinished},
      {"a locator array of part of a page",
       [](Address image) {
         Address word = image + kHeapInfo + 4 * 9;
         Board::Store32(word, Board::Load32(word) - 16);
       },
       HeapAttachFailure::kLayoutDoesNotFit},
      {"a first block inside the locator array",
       [](Address image) { Board::Store32(image + kHeapInfo + 4 * 23, 0x100); }, HeapAttachFailure::kLayoutDoesNotFit},
      {"a compaction cut off while laying pages out, its list outside the array",
       [](Address image) {
         Board::Store8(image + kHeapInfo + 4 * 10 + 16, kLocatorCompactionState4C);
         Board::Store32(image + kHeapInfo + 4 * 10 + 20, 0x7FFF);
       },
       HeapAttachFailure::kLocatorCompactionInterrupted},
      {"a compaction cut off while moving a locator outside the array",
       [](Address image) {
         Board::Store8(image + kHeapInfo + 4 * 10 + 16, kLocatorCompactionState4A);
         Board::Store32(image + kHeapInfo + 4 * 10 + 20, 0x1000);
       },
       HeapAttachFailure::kLocatorCompactionInterrupted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    c.damage(kA);
    bool ok = true;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    Attach(kA, false, &ok, &failure);
    EXPECT_FALSE(ok);
    EXPECT_EQ(failure, c.failure);
  }
}

TEST(LocatorCompactionRecoveryTest, OnlyTheStatesOfThePageLayoutBelongToTheEarlyRecovery) {
  for (uint32_t state = 0; state <= 12; ++state) {
    SCOPED_TRACE(state);
    bool early = state >= kLocatorCompactionState4A && state <= kLocatorCompactionState4B;
    bool late = state >= kLocatorCompactionState1 && state <= kLocatorCompactionState3C;
    EXPECT_EQ(NeedResetRecovery(true, state), early);
    EXPECT_EQ(NeedResetRecovery(false, state), late);
  }
}

// A compaction cut off before it moved any locator is the late recovery's:
// the attach goes on; an unknown state is reported and left alone.
TEST_F(HeapAttachTest, ACompactionStateOfTheLateHalfOrUnknownDoesNotStopTheAttach) {
  for (uint8_t state : {uint8_t(kLocatorCompactionState2), uint8_t(kLocatorCompactionState3C), uint8_t(10)}) {
    SCOPED_TRACE(int(state));
    Board::AddressSpace::Clear(Board::kMainRAM);
    ClearDebugLog();
    AttachableVolume built(kA, kSize, kBuildRecord);
    Board::Store8(kA + kHeapInfo + 4 * 10 + 16, state);
    bool ok = false;
    Attach(kA, false, &ok);
    EXPECT_TRUE(ok);
    bool reported = !DebugLogLines().empty() &&
                    DebugLogLines().back().find("unknown locator compaction state") != std::string::npos;
    EXPECT_EQ(reported, kSimulatorBuild && state == 10);
  }
}

// Damage the attach meets without being asked to repair: a block of no
// known kind stops its walk over the blocks, a locator leading outside the
// heap stops the unlocking. Either way the heap is attached again with the
// repair, and the damaged object is lost.
TEST_F(HeapAttachTest, DamageFoundWithoutARepairRequestedIsRepaired) {
  struct Case {
    const char* what;
    void (*damage)(const AttachableVolume& built);
  };
  const Case cases[] = {
      {"a block of no known kind", [](const AttachableVolume& built) {
         Board::Store32(built.HeaderOf(5), 0x60000000 | Board::Load32(built.HeaderOf(5)));
       }},
      {"a locator leading outside the heap",
       [](const AttachableVolume& built) { Locator::Of(built.objects[5]).SetData(0x7FFF0008); }},
      {"a locator leading to the middle of a block", [](const AttachableVolume& built) {
         Locator::Of(built.objects[5]).SetData(Locator::Of(built.objects[6]).BlockPointer().Value() + 8);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    c.damage(built);
    bool ok = false;
    RAMHeap heap = Attach(kA, false, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(heap.Flags() & kRepairDeletedUncommitted, kRepairDeletedUncommitted);
    EXPECT_EQ(Locator::Of(built.objects[5]).Kind(), Locator::kUnattached);
    for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(i == 5 || built.Intact(i, 0)) << i;
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }
}

// The main RAM heap keeps its larger buffer levels when it is taken over.
TEST_F(HeapAttachTest, TheMainHeapTakenOverKeepsItsLevels) {
  Board::AddressSpace::Clear(Board::kSystemGlobals);
  AttachableVolume built(kA, kSize, MainRAMHeapHolder().GetAddress());
  const uint32_t buffer = built.heap.EmergencyBufferLength();
  ASSERT_GE(buffer, 65536u);
  PrimordialHeapProxy proxy(kA);
  bool ok = false;
  RAMHeap heap = RAMHeap::AttachedHeap(MainRAMHeapHolder().GetAddress(), proxy, false, &ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(heap.IsMainRAMHeap());
  EXPECT_EQ(heap.EmergencyBufferLength(), buffer);
  EXPECT_EQ(heap.MinimalEmergencyBufferLength(), 65536u);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

// No observer survives a restart: the attach clears Observed and with it
// the write hitch it caused.
TEST_F(HeapAttachTest, ObservedBlocksLoseTheirMarkAndTheirWriteHitch) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  for (uint32_t i : {2u, 3u}) {
    CommonHeader::OfData(Locator::Of(built.objects[i]).BlockPointer()).SetObserved(true);
    Locator::Of(built.objects[i]).SynchronizeWriteHitch();
    ASSERT_TRUE(Locator::Of(built.objects[i]).WriteHitch());
  }
  // A committed object keeps its hitch.
  Locator committed = Locator::Of(built.objects[3]);
  committed.SetFlagsAndClass(committed.FlagsAndClass() | Locator::kGenerationCommitted << Locator::generationPos);
  bool ok = false;
  Attach(kA, false, &ok);
  ASSERT_TRUE(ok);
  for (uint32_t i : {2u, 3u}) EXPECT_FALSE(CommonHeader::OfData(Locator::Of(built.objects[i]).BlockPointer()).Observed());
  EXPECT_FALSE(Locator::Of(built.objects[2]).WriteHitch());
  EXPECT_TRUE(Locator::Of(built.objects[3]).WriteHitch());
}

// The attach itself cut off at every store, after an orderly shutdown: the
// next attach finishes the work (the repair of a damaged heap, or the
// unlocking of a locked block) and leaves a sound heap with every object.
// It repairs when the shutdown state no longer reads scheduled, as the
// bring-up decides: the attach marks it abnormal before it changes
// anything, since a half-done unlocking leaves a block copy that only the
// repair can tell from an object.
TEST_F(HeapAttachTest, AnAttachCutOffAtAnyStoreIsFinishedByTheNextOne) {
  struct Case {
    const char* what;
    bool repair;
    void (*prepare)(AttachableVolume& built);
  };
  const Case cases[] = {
      {"repairing a damaged heap", true,
       [](AttachableVolume& built) {
         Board::Store32(built.HeaderOf(5), 0x60000000 | Board::Load32(built.HeaderOf(5)));
       }},
      {"unlocking a locked block", false,
       [](AttachableVolume& built) {
         ASSERT_TRUE(built.heap.SetBlockLocked(built.objects[5], true));
         InitRAMVolumeHeader(built.base, built.size, built.heap, built.volume);
       }},
  };
  constexpr uint32_t kSweepSize = 0x40000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<AttachableVolume> built;
    SweepPowerLosses(
        [&] {
          built.reset();
          built.emplace(kA, kSweepSize, kBuildRecord, 8);
          c.prepare(*built);
          built->ShutdownState(kA).SetShutdownState(kScheduledShutdown);
        },
        [&] {
          bool ok = false;
          Attach(kA, c.repair, &ok);
        },
        [&](uint64_t stores, bool finished) {
          bool ok = false;
          bool repair = c.repair || built->ShutdownState(kA).ShutdownState() != kScheduledShutdown;
          RAMHeap heap = finished ? RAMHeap(kRecord) : Attach(kA, repair, &ok);
          ASSERT_TRUE(finished || ok) << stores;
          for (uint32_t i = 0; i < built->objects.size(); ++i)
            EXPECT_TRUE((c.repair && i == 5) || built->Intact(i, 0)) << i << " after " << stores;
          if (c.repair) {
            EXPECT_EQ(Locator::Of(built->objects[5]).Kind(), Locator::kUnattached) << stores;
          } else {
            EXPECT_FALSE(CommonHeader::OfData(Locator::Of(built->objects[5]).BlockPointer()).LockedBlock()) << stores;
          }
          EXPECT_EQ(heap.CheckConsistency(3), 0u) << stores;
          EXPECT_EQ(built->ShutdownState(kA).ShutdownState(), kAbnormalShutdown);
        });
  }
}

// Locking ---------------------------------------------------------------------------------------

TEST_F(HeapAttachTest, ALockedBlockKeepsItsAddressUntilUnlockedAndEveryAttachUnlocksIt) {
  for (uint32_t length : {200u, 24000u}) {
    SCOPED_TRACE(length);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    RAMHeap heap = built.heap;
    RAMReference object = heap.NewRelocatableBlock(length, 0, built.clusters[1], attachable::kObjectClass);
    ASSERT_FALSE(object.IsNil());
    Board::Store32(Locator::Of(object).BlockPointer(), 0x5EA15EA1);
    ASSERT_TRUE(heap.SetBlockLocked(object, true));
    Address locked = Locator::Of(object).BlockPointer();
    EXPECT_TRUE(CommonHeader::OfData(locked).LockedBlock());
    EXPECT_TRUE(heap.ContainingSubheap(locked).IsNil());  // no subheap's
    if (length >= 20480) {
      // Framed by the two fillers: a 40-byte and an 8-byte nonrelocatable block of class 0.
      Address block = locked - 16;
      uint32_t physical = MovableBlock(block).PhysicalLength();
      EXPECT_EQ(Board::Load32(block - 40) & ~BlockHeaderBits::previousFreeMask, 0xC0000005u);
      EXPECT_EQ(Board::Load32(block - 36), 0u);
      EXPECT_EQ(Board::Load32(block + physical), 0xC0000001u);
      EXPECT_EQ(Board::Load32(block + physical + 4), 0u);
    }
    EXPECT_TRUE(heap.SetBlockLocked(object, true));  // already locked: nothing moves
    EXPECT_EQ(Locator::Of(object).BlockPointer(), locked);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    heap.CompactAndFreeBlockLookup(0x70000, Subheap());
    EXPECT_EQ(Locator::Of(object).BlockPointer(), locked);

    InitRAMVolumeHeader(kA, kSize, heap, built.volume);
    bool ok = false;
    RAMHeap attached = Attach(kA, false, &ok);
    ASSERT_TRUE(ok);
    Address data = Locator::Of(object).BlockPointer();
    EXPECT_FALSE(CommonHeader::OfData(data).LockedBlock());
    EXPECT_FALSE(attached.ContainingSubheap(data).IsNil());
    EXPECT_EQ(Board::Load32(data), 0x5EA15EA1u);
    EXPECT_EQ(attached.Flags() & RAMHeap::kRepairFlagsMask, 0u);  // no repair was needed
    EXPECT_EQ(attached.CheckConsistency(3), 0u);
    for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, 0)) << i;
  }
}

// Locked and unlocked again while the system runs: small blocks by copying,
// from 20480 bytes on between fillers that become a subheap again, merged
// with its neighbours so that the heap has as many subheaps as before.
TEST_F(HeapAttachTest, LockingAndUnlockingLeaveTheHeapAsItWas) {
  for (uint32_t physical : {208u, 20472u, 20480u, 24000u}) {
    SCOPED_TRACE(physical);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    RAMHeap heap = built.heap;
    uint32_t header = physical <= kLargestSmallMovablePhysicalLength ? kSmallHeaderSize : kLargeHeaderSize;
    RAMReference object = heap.NewRelocatableBlock(physical - header, 0, built.clusters[1], attachable::kObjectClass);
    ASSERT_EQ(MovableBlock::FromData(Locator::Of(object).BlockPointer()).PhysicalLength(), physical);
    Board::Store32(Locator::Of(object).BlockPointer() + physical - 20, 0x5EA15EA1);
    auto subheaps = [&] {
      uint32_t count = 0;
      heap.Walk(nullptr, nullptr, [](BlockHeader, void* n) { return ++*static_cast<uint32_t*>(n), 0u; }, &count);
      return count;
    };
    uint32_t before = subheaps();
    ASSERT_TRUE(heap.SetBlockLocked(object, true));
    Address locked = Locator::Of(object).BlockPointer();
    bool framed = Board::Load32(MovableBlock::FromData(locked).GetAddress() - 40) >> 29 == kNonrelocatableBlockKind;
    EXPECT_EQ(framed, physical >= 20480);
    ASSERT_TRUE(heap.SetBlockLocked(object, false));
    Address data = Locator::Of(object).BlockPointer();
    EXPECT_FALSE(CommonHeader::OfData(data).LockedBlock());
    EXPECT_FALSE(heap.ContainingSubheap(data).IsNil());
    EXPECT_EQ(physical >= 20480, data == locked);  // unlocked in place
    EXPECT_EQ(Board::Load32(data + physical - 20), 0x5EA15EA1u);
    EXPECT_EQ(subheaps(), before);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }
}

// The last resort for a large block: its subheap is split around it. At the
// subheap's end the part after the back filler is an 8-byte sliver over the
// old end mark (56 bytes of overhead); with blocks after it a subheap of its
// own (96 bytes). Unlocking merges everything back.
TEST_F(HeapAttachTest, LockingInPlaceSplitsTheSubheapAroundTheBlockAndUnlockingMergesIt) {
  struct Case {
    const char* what;
    bool blockAfter;
    uint32_t overhead;
  };
  for (const Case& c : {Case{"at the subheap's end", false, 56}, Case{"before another block", true, 96}}) {
    SCOPED_TRACE(c.what);
    Board::AddressSpace::Clear(Board::kMainRAM);
    AttachableVolume built(kA, kSize, kBuildRecord);
    RAMHeap heap = built.heap;
    RAMReference object = heap.NewRelocatableBlock(24000, 0, built.clusters[1], attachable::kObjectClass);
    ASSERT_FALSE(object.IsNil());
    Board::Store32(Locator::Of(object).BlockPointer() + 23996, 0x5EA15EA1);
    RAMReference after;
    if (c.blockAfter) {
      after = heap.NewRelocatableBlock(200, 0, built.clusters[1], attachable::kObjectClass);
      Board::Store32(Locator::Of(after).BlockPointer(), 0xAF7E0001);
    }
    const Address oldHeader = MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress();
    const Subheap subheap = heap.ContainingSubheap(oldHeader);
    const Address subheapEnd = subheap.End();
    const uint32_t freeBefore = heap.FreeSpace();

    ASSERT_TRUE(heap.LockBlockInPlaceAllowUnlockInPlace(object));
    Address locked = Locator::Of(object).BlockPointer();
    MovableBlock block = MovableBlock::FromData(locked);
    EXPECT_TRUE(block.Header().LockedBlock());
    EXPECT_TRUE(heap.ContainingSubheap(locked).IsNil());
    EXPECT_EQ(Board::Load32(locked + 23996), 0x5EA15EA1u);
    EXPECT_GT(block.GetAddress(), oldHeader);
    EXPECT_LT(block.GetAddress(), subheapEnd);
    // The shortened subheap ends at the front filler, which knows it follows one.
    EXPECT_EQ(subheap.End(), block.GetAddress() - 40);
    EXPECT_EQ(Board::Load32(block.GetAddress() - 40), 0xC0000005u | BlockHeaderBits::previousFreeMask);
    const Address back = block.GetAddress() + block.PhysicalLength();
    EXPECT_EQ(Board::Load32(back), 0xC0000001u);
    Subheap trailing(back + 8);
    EXPECT_EQ(trailing.Kind(), kSubheapBlockKind);
    EXPECT_EQ(trailing.End(), subheapEnd);
    EXPECT_EQ(trailing.Length() == 8, !c.blockAfter);
    EXPECT_EQ(freeBefore - heap.FreeSpace(), c.overhead);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    if (c.blockAfter) {
      EXPECT_EQ(heap.ContainingSubheap(Locator::Of(after).BlockPointer()), trailing);
      EXPECT_EQ(Board::Load32(Locator::Of(after).BlockPointer()), 0xAF7E0001u);
    }

    ASSERT_TRUE(heap.SetBlockLocked(object, false));
    EXPECT_EQ(Locator::Of(object).BlockPointer(), locked);
    EXPECT_EQ(heap.ContainingSubheap(locked), subheap);
    EXPECT_EQ(subheap.End(), subheapEnd);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, 0)) << i;
  }
}

TEST_F(HeapAttachTest, LockingInPlaceNeedsNinetySixFreeBytesInTheSubheap) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  RAMHeap heap = built.heap;
  RAMReference object = heap.NewRelocatableBlock(24000, 0, built.clusters[1], attachable::kObjectClass);
  Address data = Locator::Of(object).BlockPointer();
  Subheap subheap = heap.ContainingSubheap(data);
  // Fill the subheap but for 88 bytes.
  const uint32_t fill = subheap.AvailableSpace() - 88;
  RAMReference filler = heap.NewRelocatableBlock(fill - 16, 0, built.clusters[0], attachable::kObjectClass);
  ASSERT_EQ(heap.ContainingSubheap(Locator::Of(filler).BlockPointer()), subheap);
  ASSERT_EQ(subheap.AvailableSpace(), 88u);
  const uint32_t freeBefore = heap.FreeSpace();
  EXPECT_FALSE(heap.LockBlockInPlaceAllowUnlockInPlace(object));
  EXPECT_EQ(Locator::Of(object).BlockPointer(), data);
  EXPECT_FALSE(CommonHeader::OfData(data).LockedBlock());
  EXPECT_EQ(heap.FreeSpace(), freeBefore);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

// Too large to be copied anywhere: SetBlockLocked locks it in place.
TEST_F(HeapAttachTest, ABlockTooLargeToCopyIsLockedInPlace) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  RAMHeap heap = built.heap;
  // Even with the emergency buffer given up, what is left cannot hold a copy.
  const uint32_t length = heap.FreeSpace() - 0x10000;
  RAMReference object = heap.NewRelocatableBlock(length, 0, built.clusters[1], attachable::kObjectClass);
  ASSERT_FALSE(object.IsNil());
  Board::Store32(Locator::Of(object).BlockPointer() + length - 4, 0x5EA15EA1);
  const Address oldHeader = MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress();
  const Address subheapEnd = heap.ContainingSubheap(oldHeader).End();
  ASSERT_TRUE(heap.SetBlockLocked(object, true));
  Address locked = Locator::Of(object).BlockPointer();
  EXPECT_TRUE(CommonHeader::OfData(locked).LockedBlock());
  EXPECT_EQ(Board::Load32(locked + length - 4), 0x5EA15EA1u);
  // Where the subheap was: split around the block, not copied out of it, so
  // a subheap lies on either side of the fillers.
  EXPECT_GE(locked, oldHeader);
  EXPECT_LT(locked, subheapEnd);
  const MovableBlock block = MovableBlock::FromData(locked);
  EXPECT_EQ(Board::Load32(block.GetAddress() - 40), 0xC0000005u | BlockHeaderBits::previousFreeMask);
  EXPECT_EQ(BlockHeader(block.GetAddress() + block.PhysicalLength() + 8).Kind(), kSubheapBlockKind);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
  ASSERT_TRUE(heap.SetBlockLocked(object, false));
  EXPECT_EQ(Locator::Of(object).BlockPointer(), locked);
  EXPECT_EQ(heap.CheckConsistency(3), 0u);
}

// A locked block that cannot be copied back (the heap has no free block as
// long as it) forces the repair, which unlocks it where it lies.
TEST_F(HeapAttachTest, ABlockThatCannotBeUnlockedForcesTheRepair) {
  AttachableVolume built(kA, kSize, kBuildRecord);
  RAMHeap heap = built.heap;
  // Longer than what the emergency buffer could still give up.
  RAMReference object = heap.NewRelocatableBlock(6000, 0, built.clusters[0], attachable::kObjectClass);
  ASSERT_TRUE(heap.SetBlockLocked(object, true));
  Address locked = Locator::Of(object).BlockPointer();
  // Ballast: nonrelocatable blocks until no room for the block is left.
  while (!heap.NewNonrelocatableBlock(1500, 0, nilObject, ClassNumber(1)).IsNil()) {
  }
  while (!heap.NewNonrelocatableBlock(64, 0, nilObject, ClassNumber(1)).IsNil()) {
  }
  ASSERT_TRUE(heap.LookupTable().Lookup(6016).IsNil());
  InitRAMVolumeHeader(kA, kSize, heap, built.volume);

  bool ok = false;
  RAMHeap attached = Attach(kA, false, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(Locator::Of(object).BlockPointer(), locked);  // unlocked in place
  EXPECT_FALSE(CommonHeader::OfData(locked).LockedBlock());
  EXPECT_EQ(CountNonrelocatableBlocks(attached), 0u);     // the repair freed them
  EXPECT_EQ(Subheap(attached.FirstBlock()).End(), attached.HeapEnd());
  EXPECT_EQ(attached.CheckConsistency(3), 0u);
  // Native blocks are no objects: nothing committed or uncommitted was lost.
  EXPECT_EQ(attached.Flags() & (kRepairDeletedCommitted | kRepairDeletedUncommitted), 0u);
  for (uint32_t i = 0; i < built.objects.size(); ++i) EXPECT_TRUE(built.Intact(i, 0)) << i;
}

}  // namespace
