// The backup of a heap into its own space and the restore from the one
// block it leaves; the backup cut off at every store and taken up again by
// the next boot leaves a stream that always holds every object as before.
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "AttachableVolume.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/ResetPoint.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/HeapBackupStream.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Locator.h"

namespace {

using attachable::AttachableVolume;

constexpr Address kImage = Board::kMainRAM.base + 0x100000;
constexpr Address kRecord = Board::kMainRAM.base + 0x2000;
constexpr Address kHolder = Board::kMainRAM.base + 0x3000;
constexpr Address kCopy = Board::kMainRAM.base + 0x200000;

class PowerFailSafeBackupStreamTest : public ::testing::Test {
 protected:
  // The volume's objects and `extra` more of random bytes, `extraLength` each.
  void Build(uint32_t size, uint32_t extra, uint32_t extraLength) {
    Board::AddressSpace::Clear(Board::kMainRAM);
    ClearBackupStream();
    built.reset();
    built.emplace(kImage, size, kRecord);
    extras.clear();
    std::mt19937 random(69);
    for (uint32_t k = 0; k < extra; ++k) {
      RAMReference object =
          built->heap.NewRelocatableBlock(extraLength, 0, built->clusters[k % 2], ClassNumber(1301));
      ASSERT_FALSE(object.IsNil());
      std::vector<uint8_t> bytes(extraLength);
      for (uint8_t& byte : bytes) byte = uint8_t(random());
      for (uint32_t i = 0; i < extraLength; ++i) Board::Store8(Locator::Of(object).BlockPointer() + i, bytes[i]);
      extras.push_back({object, bytes});
    }
    PowerFailSafeBackupStream stream = gBackupStream();
    stream.SetLargestClassNumber(1301);
    stream.SetSizeOfFreeSpace(built->heap.FreeSpace());
    stream.SetBackupStatus(BackupStarted);
    oldHeapEnd = built->heap.HeapEnd();
  }

  bool ExtrasIntact() const {
    for (const auto& [object, bytes] : extras) {
      Locator locator = Locator::Of(object);
      if (locator.Kind() != Locator::kFastDispatchedRAM) return false;
      for (uint32_t i = 0; i < bytes.size(); ++i)
        if (Board::Load8(locator.BlockPointer() + i) != bytes[i]) return false;
    }
    return true;
  }
  bool EveryObjectIntact() const {
    for (uint32_t i = 0; i < built->objects.size(); ++i)
      if (!built->Intact(i, 0)) return false;
    return ExtrasIntact();
  }

  // The next boot's take-over of the heap, finishing what a reset cut short.
  RAMHeap Attach(bool repair) {
    PrimordialHeapProxy proxy(kImage);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(kRecord, proxy, repair, &ok, &failure);
    EXPECT_TRUE(ok) << uint32_t(failure);
    return heap;
  }

  // Between the backup and the restore the boot builds a new heap below the
  // stream: nothing of the old one survives but the stream's block.
  void ForgetTheOldHeap() {
    Address final = gBackupStream().FinalBackupDataBlockHeader();
    for (Address at = kImage + attachable::kHeapOffset; at < final; at = at + 4) Board::Store32(at, 0xDEADBEEF);
    gBackupStream().SetBackupStatus(SystemRestoreStarted);
  }
  void ExpectRestoredHeap() {
    PowerFailSafeBackupStream stream = gBackupStream();
    EXPECT_EQ(stream.BackupStatus(), InternalSystemRestoreComplete);
    RAMHeap restored = stream.MyRAMHeap();
    EXPECT_EQ(restored.GetAddress(), kHolder);
    EXPECT_EQ(restored.HeapEnd(), oldHeapEnd);
    EXPECT_TRUE(EveryObjectIntact());
    EXPECT_EQ(restored.CheckConsistency(3), 0u);
    EXPECT_EQ(RAMReference(stream.StorageVolumeClusterLocator()), built->volume);
  }

  // The finished stream: where the backup leaves it, and read back (from a copy
  // elsewhere, since the heap it describes covers its block) into a heap
  // that holds every object.
  void ExpectFinishedStream() {
    PowerFailSafeBackupStream stream = gBackupStream();
    ASSERT_EQ(stream.BackupStatus(), InternalSystemBackupComplete);
    Address final = stream.FinalBackupDataBlockHeader();
    MovableBlock block(final);
    uint32_t length = block.PhysicalLength();
    ASSERT_EQ(final + length, oldHeapEnd) << std::hex << final.Value() << " " << Board::Load32(final) << " " << Board::Load32(final + 8) << " " << oldHeapEnd.Value();
    EXPECT_TRUE(block.Header().LockedBlock());
    Address data = final + BackupBlock::kOverheadWithHeader;
    uint32_t size = length - 32;
    EXPECT_TRUE(IsBackupChecksumOK(data, data + size));
    for (uint32_t k = 0; k < size; k += 4) Board::Store32(kCopy + k, Board::Load32(data + k));
    CompressedBackupBlockBitStream reader(kCopy, kCopy + size);
    RAMHeap heap = ReadHeapFromBackupStream(reader, kHolder, kImage + attachable::kHeapOffset, oldHeapEnd);
    ASSERT_FALSE(heap.IsNil());
    EXPECT_TRUE(EveryObjectIntact());
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
  }

  std::optional<AttachableVolume> built;
  std::vector<std::pair<RAMReference, std::vector<uint8_t>>> extras;
  Address oldHeapEnd;
  DebuggerOutputCapture quiet_;
};

// The backup: the stream ends as one locked block at the old heap's end,
// its checksum holds, and a heap read from a copy of it holds every object.
TEST_F(PowerFailSafeBackupStreamTest, ABackupLeavesItsStreamInOneLockedBlockAndTheRestoreGivesTheHeapBack) {
  struct Case {
    const char* name;
    uint32_t size, extra, extraLength;
  };
  const Case cases[] = {
      {"a one-block ring", 0x80000, 20, 600},
      {"a ring of several blocks merged", 0x100000, 160, 3000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.size, c.extra, c.extraLength);
    ASSERT_TRUE(EveryObjectIntact());
    ClearDebugLog();
    ASSERT_TRUE(HeapBackup(built->heap));
    ExpectFinishedStream();
    ForgetTheOldHeap();
    ASSERT_TRUE(HeapRestore(kImage, RAMHeap(kHolder)));
    ExpectRestoredHeap();
    EXPECT_FALSE(DebugLogContains("assertion"));
  }
}

TEST_F(PowerFailSafeBackupStreamTest, AFirstBlockThatCannotBeHadLeavesTheHeapWhole) {
  Build(0x28000, 4, 100);
  ASSERT_FALSE(HeapBackup(built->heap));
  PowerFailSafeBackupStream stream = gBackupStream();
  EXPECT_EQ(stream.BackupStatus(), BackupRestoreComplete);
  EXPECT_EQ(stream.ErrorStatus() & BackupCaughtCannotAllocateMainMemory, BackupCaughtCannotAllocateMainMemory);
  EXPECT_TRUE(EveryObjectIntact());
  EXPECT_EQ(built->heap.CheckConsistency(3), 0u);
}

// The backup cut at every store, then the next boot: a cut in the first
// preparation step abandons the backup (the heap is taken over and
// repaired), any later one is taken up again where it stood; the restore
// that follows always gives every object back.
TEST_F(PowerFailSafeBackupStreamTest, ABackupCutAnywhereIsFinishedOrAbandonedWithTheHeapWhole) {
  auto prepare = [&] { Build(0x80000, 6, 300); };
  bool sawAbandoned = false;
  bool sawResumed = false;
  SweepPowerLosses(prepare, [&] { HeapBackup(built->heap); }, [&](uint64_t n, bool) {
    SCOPED_TRACE(n);
    if (n % kLongSweepStride != 0) return;
    PowerFailSafeBackupStream stream = gBackupStream();
    uint8_t status = stream.BackupStatus();
    if (status <= PrepareSystemBackupPart1) {
      stream.SetBackupStatus(BackupRestoreComplete);
      stream.ClearSpaceForEarlyFirstBackupBlockLocator();
      RAMHeap heap = Attach(true);
      EXPECT_TRUE(EveryObjectIntact());
      EXPECT_EQ(heap.CheckConsistency(3), 0u);
      sawAbandoned = true;
      return;
    }
    if (status == FinishSystemBackupPart3) {
      PrimordialHeapProxy proxy(kImage);
      EXPECT_EQ(RAMHeap::FinishInterruptedWork(proxy), HeapAttachFailure::kNone);
    }
    if (stream.BackupStatus() != InternalSystemBackupComplete) {
      RAMHeap heap = Attach(true);
      ASSERT_TRUE(HeapBackup(heap)) << int(status);
      sawResumed = true;
    }
    ExpectFinishedStream();
  });
  EXPECT_TRUE(sawAbandoned);
  EXPECT_TRUE(sawResumed);
}

// The restore cut at every store, then the next boot: it takes the restore
// up again where it stood, and the heap it gives back holds every object
// and passes the full check, also when the cut falls inside the merge of a
// released piece of the stream's block into the last subheap.
TEST_F(PowerFailSafeBackupStreamTest, ARestoreCutAnywhereIsTakenUpAgainAndGivesEveryObjectBack) {
  auto prepare = [&] {
    Build(0x80000, 6, 300);
    ASSERT_TRUE(HeapBackup(built->heap));
    ForgetTheOldHeap();
  };
  std::set<int> resumedAt;
  SweepPowerLosses(prepare, [&] { HeapRestore(kImage, RAMHeap(kHolder)); }, [&](uint64_t n, bool finished) {
    SCOPED_TRACE(n);
    if (n % kLongSweepStride != 0) return;
    uint8_t status = gBackupStream().BackupStatus();
    if (!finished) {
      ASSERT_TRUE(HeapRestore(kImage, RAMHeap(kHolder))) << int(status);
      resumedAt.insert(status);
    }
    ExpectRestoredHeap();
  });
  for (uint8_t status : {SystemRestoreStarted, PrepareSystemRestore, SystemRestoreInProgress, FinishSystemRestore})
    EXPECT_TRUE(resumedAt.count(status)) << int(status);
}

// A reset forced by the simulator's point at the n-th checkpoint of a
// backup or of a restore, for every n the work reaches: the next boot takes
// the work up from that checkpoint and finishes it, with every object kept
// and no failed check logged.
TEST_F(PowerFailSafeBackupStreamTest, AResetForcedAtAnyCheckpointIsTakenUpByTheNextBoot) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  struct Case {
    const char* name;
    bool restore;
  };
  for (const Case& c : {Case{kBackupCheckpointResetPoint, false}, Case{kRestoreCheckpointResetPoint, true}}) {
    SCOPED_TRACE(c.name);
    ResetPoint& point = CheckpointResetPoint(c.restore);
    ASSERT_EQ(FindResetPoint(c.name), &point);
    uint32_t resets = 0;
    for (uint32_t count = 1;; ++count) {
      SCOPED_TRACE(count);
      Build(0x80000, 6, 300);
      if (c.restore) {
        ASSERT_TRUE(HeapBackup(built->heap));
        ForgetTheOldHeap();
      }
      point.SetCount(count);
      Board::BoardStop stop = Board::RunUntilStopped([&] {
        if (c.restore)
          HeapRestore(kImage, RAMHeap(kHolder));
        else
          HeapBackup(built->heap);
      });
      point.SetCount(0);
      if (stop == Board::BoardStop::kReturned) break;
      ASSERT_EQ(stop, Board::BoardStop::kWarmReset);
      ++resets;
      Board::RestartBoard();
      ClearDebugLog();
      if (c.restore) {
        ASSERT_TRUE(HeapRestore(kImage, RAMHeap(kHolder)));
        ExpectRestoredHeap();
      } else {
        ASSERT_TRUE(HeapBackup(Attach(true)));
        ExpectFinishedStream();
      }
      EXPECT_FALSE(DebugLogContains("assertion"));
    }
    // One reset for each record and more: the point is passed at every
    // checkpoint.
    EXPECT_GT(resets, 20u);
  }
}

// The restore gives the read part of the stream's block back only once
// 1,024 bytes of it are read, and always a multiple of 8 bytes: stopped at
// each of its checkpoints in turn, the block's start has moved by 0 or by
// such a piece since the checkpoint before.
TEST_F(PowerFailSafeBackupStreamTest, ARestoreGivesItsBlockBackInPiecesOfAtLeast1024BytesAndMultiplesOf8) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  ResetPoint& point = CheckpointResetPoint(true);
  Address previous;
  uint32_t pieces = 0;
  for (uint32_t count = 1;; ++count) {
    SCOPED_TRACE(count);
    Build(0x80000, 40, 2000);
    ASSERT_TRUE(HeapBackup(built->heap));
    ForgetTheOldHeap();
    if (count == 1) previous = gBackupStream().FinalBackupDataBlockHeader();
    point.SetCount(count);
    const Board::BoardStop stop = Board::RunUntilStopped([&] { HeapRestore(kImage, RAMHeap(kHolder)); });
    point.SetCount(0);
    if (stop == Board::BoardStop::kReturned) break;
    ASSERT_EQ(stop, Board::BoardStop::kWarmReset);
    Board::RestartBoard();
    const PowerFailSafeBackupStream stream = gBackupStream();
    const Address final = stream.FinalBackupDataBlockHeader();
    ASSERT_GE(final, previous);
    const uint32_t piece = final - previous;
    EXPECT_EQ(piece % 8, 0u);
    if (piece != 0) {
      EXPECT_GE(piece, 1024u);
      ++pieces;
    }
    previous = final;
  }
  // The stream is long enough to be given back in many pieces.
  EXPECT_GT(pieces, 10u);
}

// The locators of the backup cluster of class 1128 that hold a block but are
// not in the ring: what a cut in the third preparation step leaves when it
// falls after the new locator was made and before the first block moved
// onto it.
std::vector<Address> LocatorsLeftOutOfTheRing() {
  const PowerFailSafeBackupStream stream = gBackupStream();
  struct Walk {
    PowerFailSafeBackupStream stream;
    std::vector<Address> left;
  } walk{stream, {}};
  DirectoryOf(RAMHeap(kRecord)).EachLocatorInCluster(
      [](RAMReference reference, void* p) -> uint32_t {
        Walk& w = *static_cast<Walk*>(p);
        const uint32_t flags = Board::Load32(Address(reference.Value() - 4));
        if ((flags & Locator::kindMask) != 0 && (flags & Locator::classMask) == 1128 &&
            w.stream.IsMember(reference) == BackupBlockChain::kNotInRing)
          w.left.push_back(Address(reference.Value() - 4));
        return 0;
      },
      stream.BackupCluster(), &walk);
  return walk.left;
}

// A cut in the third preparation step, at every store of it: the next boot
// runs the step again, keeps the first block and its contents, and makes a
// locator the cut run left out of the ring deleted without touching a block.
TEST_F(PowerFailSafeBackupStreamTest, ACutInTheThirdPreparationStepLeavesNoLocatorButTheRingsAttached) {
  auto statusAfterCut = [&](uint64_t n) {
    Build(0x80000, 6, 300);
    Board::ArmPowerLoss(n);
    const Board::BoardStop stop = Board::RunUntilStopped([&] { HeapBackup(built->heap); });
    Board::DisarmPowerLoss();
    Board::RestartBoard();
    EXPECT_EQ(stop, Board::BoardStop::kPowerLoss);
    return gBackupStream().BackupStatus();
  };
  // The stores of the step: from the first cut that finds status 7 to the
  // first that finds 8 (the status only grows with the stores made).
  auto firstCutReaching = [&](uint8_t status) {
    Build(0x80000, 6, 300);
    Board::StartCountingStores();
    HeapBackup(built->heap);
    uint64_t high = Board::StoresCounted();
    Board::StopCountingStores();
    uint64_t low = 0;
    while (low < high) {
      const uint64_t middle = (low + high) / 2;
      if (statusAfterCut(middle) >= status) high = middle;
      else low = middle + 1;
    }
    return low;
  };
  const uint64_t begin = firstCutReaching(PrepareSystemBackupPart3);
  const uint64_t end = firstCutReaching(SystemBackupInProgress);
  ASSERT_LT(begin, end);
  uint32_t leftOver = 0;
  for (uint64_t n = begin; n < end; ++n) {
    SCOPED_TRACE(n);
    ASSERT_EQ(statusAfterCut(n), PrepareSystemBackupPart3);
    const std::vector<Address> left = LocatorsLeftOutOfTheRing();
    RAMHeap heap = Attach(true);
    ASSERT_TRUE(HeapBackup(heap));
    ExpectFinishedStream();
    for (Address locator : left) {
      EXPECT_EQ(Board::Load32(locator) & (Locator::kindMask | Locator::classMask), 0u) << std::hex << locator.Value();
      EXPECT_EQ(Board::Load32(locator + 4), uint32_t(Locator::kDeleted)) << std::hex << locator.Value();
    }
    leftOver += uint32_t(left.size());
  }
  // Some cut fell between making the locator and moving the block onto it.
  EXPECT_GT(leftOver, 0u);
}

// What a store watcher sees of a counted backup run (the watcher is a plain
// function, so it reports through this).
struct WatchedRun {
  // Of each checkpoint of the write step: the index of its first store (to
  // lastLocator), and the locator it checkpoints, read at the store after.
  std::vector<uint64_t> checkpointStores;
  std::vector<Address> checkpointed;
  bool readCheckpointedNext = false;
  // The first store of the merge (status 10).
  std::optional<uint64_t> firstStoreOfTheMerge;
  // The first store made while the merge's sub-status reads 3.
  std::optional<uint64_t> firstStoreAtSubStatus3;
  // The next block's logical length when the first store to the sub-status
  // comes (the resumed merge's recovery ends with that store).
  std::optional<uint32_t> nextLengthAtFirstSubStatusStore;
};
WatchedRun gWatched;

uint32_t NextBlockLogicalLength() {
  const BackupBlock root(gBackupStream().Root());
  return MovableBlock::FromData(BackupBlock(root.StreamNext()).DataPointer()).LogicalLength();
}

void WatchCheckpointsOfTheWriteStep(Address address, uint32_t) {
  const PowerFailSafeBackupStream stream = gBackupStream();
  if (gWatched.readCheckpointedNext) {
    gWatched.checkpointed.push_back(stream.LastLocator());
    gWatched.readCheckpointedNext = false;
  }
  if (stream.BackupStatus() == SystemBackupInProgress &&
      address == Board::kBackupStreamAddress + PowerFailSafeBackupStream::lastLocatorOffset.offset) {
    gWatched.checkpointStores.push_back(Board::StoresCounted());
    gWatched.readCheckpointedNext = true;
  }
}

void WatchForTheMerge(Address, uint32_t) {
  if (!gWatched.firstStoreOfTheMerge && gBackupStream().BackupStatus() == FinishSystemBackupPart2)
    gWatched.firstStoreOfTheMerge = Board::StoresCounted();
}

void WatchForSubStatus3(Address, uint32_t) {
  if (!gWatched.firstStoreAtSubStatus3 && gBackupStream().BackupStatus() == FinishSystemBackupPart2 &&
      gBackupStream().BackupSubStatus() == NextBlockHasBeenMoved)
    gWatched.firstStoreAtSubStatus3 = Board::StoresCounted();
}

void WatchTheFirstSubStatusStore(Address address, uint32_t) {
  if (!gWatched.nextLengthAtFirstSubStatusStore &&
      address == Board::kBackupStreamAddress + PowerFailSafeBackupStream::backupSubStatusOffset.offset)
    gWatched.nextLengthAtFirstSubStatusStore = NextBlockLogicalLength();
}

// Counts the stores of the work with the watcher looking on.
void CountStores(Board::StoreWatcher watcher, const std::function<void()>& work) {
  gWatched = {};
  Board::StartCountingStores();
  Board::WatchCountedStores(watcher);
  work();
  Board::WatchCountedStores(nullptr);
  Board::StopCountingStores();
}

// The finished stream's bytes, header of its block excluded.
std::vector<uint8_t> FinishedStreamBytes() {
  const Address final = gBackupStream().FinalBackupDataBlockHeader();
  const Address data = final + BackupBlock::kOverheadWithHeader;
  std::vector<uint8_t> bytes(MovableBlock(final).PhysicalLength() - 32);
  Board::ReadBytes(data, bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

// A cut on the last store before a checkpoint of the write step, for every
// record: the record was written after the last checkpoint, which still
// names the record before it. The next boot's backup rolls back to that
// checkpoint and writes the record again: the finished stream is the very
// stream of a backup never cut, and a heap read from it holds every object.
TEST_F(PowerFailSafeBackupStreamTest, ACutBetweenTwoRecordsRewritesTheRecordNotCheckpointed) {
  auto build = [&] { Build(0x80000, 6, 300); };
  build();
  CountStores(&WatchCheckpointsOfTheWriteStep, [&] { ASSERT_TRUE(HeapBackup(built->heap)); });
  const WatchedRun uncut = gWatched;
  const std::vector<uint8_t> uncutStream = FinishedStreamBytes();
  ASSERT_GT(uncut.checkpointStores.size(), 20u);
  ASSERT_EQ(uncut.checkpointed.size(), uncut.checkpointStores.size());
  // The first checkpoint's record follows the header, checkpointed before.
  for (size_t k = 1; k < uncut.checkpointStores.size(); ++k) {
    SCOPED_TRACE(k);
    build();
    Board::ArmPowerLoss(uncut.checkpointStores[k] - 1);
    const Board::BoardStop stop = Board::RunUntilStopped([&] { HeapBackup(built->heap); });
    Board::DisarmPowerLoss();
    Board::RestartBoard();
    ASSERT_EQ(stop, Board::BoardStop::kPowerLoss);
    ASSERT_EQ(gBackupStream().BackupStatus(), SystemBackupInProgress);
    EXPECT_EQ(gBackupStream().LastLocator(), uncut.checkpointed[k - 1]);
    ClearDebugLog();
    ASSERT_TRUE(HeapBackup(Attach(true)));
    EXPECT_EQ(FinishedStreamBytes(), uncutStream);
    ExpectFinishedStream();
    EXPECT_FALSE(DebugLogContains("assertion"));
  }
}

// A cut in the merge just after the move of the next block's rest has
// reported itself (sub-status 3), before the block was shortened: the next
// boot's merge first shortens that block by incrementalSize, then finishes
// with a good stream. The merge moves a rest only when the root cannot grow
// by the whole next block: the heap is left too little room for that once
// the merge is reached.
TEST_F(PowerFailSafeBackupStreamTest, AMergeCutAtSubStatus3ShortensTheNextBlockByIncrementalSize) {
  auto build = [&] { Build(0x100000, 160, 3000); };
  build();
  CountStores(&WatchForTheMerge, [&] { ASSERT_TRUE(HeapBackup(built->heap)); });
  ASSERT_TRUE(gWatched.firstStoreOfTheMerge.has_value());
  const uint64_t mergeBegins = *gWatched.firstStoreOfTheMerge;
  // Cut where the merge begins, booted again, and all but a part of the
  // next block's size of free space taken by an object made meanwhile.
  auto reachTheMerge = [&]() -> RAMHeap {
    build();
    Board::ArmPowerLoss(mergeBegins);
    const Board::BoardStop stop = Board::RunUntilStopped([&] { HeapBackup(built->heap); });
    Board::DisarmPowerLoss();
    Board::RestartBoard();
    EXPECT_EQ(stop, Board::BoardStop::kPowerLoss);
    EXPECT_EQ(gBackupStream().BackupStatus(), FinishSystemBackupPart2);
    RAMHeap heap = Attach(true);
    const uint32_t nextSize = BackupBlock(BackupBlock(gBackupStream().Root()).StreamNext()).DataSize();
    EXPECT_GT(heap.FreeSpace(), nextSize);
    const uint32_t filler = heap.FreeSpace() - nextSize * 3 / 4;
    EXPECT_FALSE(heap.NewRelocatableBlock(filler, 0, built->clusters[0], ClassNumber(1301)).IsNil());
    return heap;
  };
  RAMHeap heap = reachTheMerge();
  CountStores(&WatchForSubStatus3, [&] { ASSERT_TRUE(HeapBackup(heap)); });
  ASSERT_TRUE(gWatched.firstStoreAtSubStatus3.has_value()) << "no merge moved a block's rest";
  const uint64_t cut = *gWatched.firstStoreAtSubStatus3;

  heap = reachTheMerge();
  Board::ArmPowerLoss(cut);
  const Board::BoardStop stop = Board::RunUntilStopped([&] { HeapBackup(heap); });
  Board::DisarmPowerLoss();
  Board::RestartBoard();
  ASSERT_EQ(stop, Board::BoardStop::kPowerLoss);
  const PowerFailSafeBackupStream stream = gBackupStream();
  ASSERT_EQ(stream.BackupStatus(), FinishSystemBackupPart2);
  ASSERT_EQ(stream.BackupSubStatus(), NextBlockHasBeenMoved);
  const uint32_t length = NextBlockLogicalLength();
  const uint32_t increment = stream.IncrementalSize();
  ASSERT_GT(increment, 0u);
  ASSERT_GT(length, increment);

  ClearDebugLog();
  heap = Attach(true);
  CountStores(&WatchTheFirstSubStatusStore, [&] { ASSERT_TRUE(HeapBackup(heap)); });
  ASSERT_TRUE(gWatched.nextLengthAtFirstSubStatusStore.has_value());
  EXPECT_EQ(*gWatched.nextLengthAtFirstSubStatusStore, length - increment);
  ExpectFinishedStream();
  EXPECT_FALSE(DebugLogContains("assertion"));
  EXPECT_FALSE(DebugLogContains("out of memory merging backup-blocks"));
}

}  // namespace
