#include "Underpinnings/MemoryManager/OverlappedMove.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "ObjectWorldFixture/HeapWorkload.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/TestHeap.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

namespace {

using Board::Load32;

constexpr uint32_t kLength = 400;

// The proxy of the test heap's volume at the next attach: the image is main
// RAM, as it lies now or moved up by `moved` bytes since the records were
// written; the locators lie before the heap, the blocks area from the heap.
// The header (before the heap's record) says so.
PrimordialHeapProxy ProxyFor(uint32_t moved = 0) {
  Address image = Board::kMainRAM.base;
  uint32_t handle = ReferenceOfLocator(TestHeap::kLocators).Value() - moved;
  WriteTestRAMVolumeHeader(image, Board::AddressSpace::MainRAMSize(), image - moved,
                           {.heapStart = 0,
                            .locatorsSize = TestHeap::kHeapBegin - image,
                            .blocksOffset = TestHeap::kHeapBegin - image,
                            .heapSize = Board::AddressSpace::MainRAMSize(),
                            .pageDirectory = handle,
                            .storageVolumeCluster = handle,
                            .clusterList = handle});
  PrimordialHeapProxy proxy(image);
  EXPECT_TRUE(proxy.InitOK());
  return proxy;
}

// An object with a free block before it that is shorter than the object,
// so that sliding it down makes the ranges overlap (and the same upwards
// into the free space after it).
struct MoveWorld {
  MoveWorld() {
    RAMReference before = test->NewObject(64);
    object = test->NewObject(kLength);
    FillPattern(Locator::Of(object).BlockPointer(), kLength, 5);
    test->heap.DestroyRelocatableBlock(before);
    block = MovableBlock::FromData(Locator::Of(object).BlockPointer()).GetAddress();
  }
  std::unique_ptr<TestHeap> test = std::make_unique<TestHeap>();
  RAMReference object;
  Address block;
};

// The locator leads to the whole object, at its old place or its new one;
// once the record said a move was under way, at the new one.
void ExpectWhole(RAMReference object, Address oldData, Address newData, bool mustHaveMoved) {
  Address data = Locator::Of(object).BlockPointer();
  EXPECT_TRUE(data == newData || (!mustHaveMoved && data == oldData)) << std::hex << data.Value();
  EXPECT_TRUE(PatternIntact(data, kLength, 5));
  EXPECT_EQ(Load32(data - 4), object.Value());  // the handle came along
}

TEST(OverlappedMoveTest, APowerLossAtEveryStoreOfAnOverlappingMoveIsCompletedAtTheNextAttach) {
  for (int32_t delta : {-72, 72}) {
    SCOPED_TRACE(delta);
    std::optional<MoveWorld> world;
    Address oldData, newData;
    SweepPowerLosses(
        [&] {
          world.reset();
          world.emplace();
          oldData = world->block + 8;
          newData = world->block + uint32_t(delta) + 8;
        },
        [&] { world->test->heap.MoveBlockBy(world->block, delta); },
        [&](uint64_t, bool finished) {
          OverlappedMoveTrackingRecord record = world->test->TrackingRecord();
          AtomicWriteState state = world->test->AtomicState();
          bool underWay = record.MoveInProgress();
          if (!finished) {
            // The next attach: a pending atomic write first, then the move.
            PrimordialHeapProxy proxy = ProxyFor();
            ASSERT_EQ(FinishPendingAtomicWrite(state, proxy), 1u);
            ASSERT_TRUE(CompleteOverlappedMove(record, state, proxy));
            if (underWay) {
              EXPECT_EQ(Locator::Of(world->object).BlockPointer(), record.NewBlockPointer());
            }
          }
          EXPECT_FALSE(record.MoveInProgress());
          EXPECT_EQ(state.Selector(), kNoPendingAtomicWrites);
          ExpectWhole(world->object, oldData, newData, finished || underWay);
        });
  }
}

// The record of a move interrupted half way, then the volume image moved by
// 0x1000 bytes: the record's own address and its pointers are shifted
// before the move is finished where the image lies now. The block pointer
// stored stays in the volume's old addresses, as every pointer of the
// image does until the volume is renumbered.
TEST(OverlappedMoveTest, ARecordWhoseVolumeMovedIsShiftedFirst) {
  MoveWorld world;
  OverlappedMoveTrackingRecord record = world.test->TrackingRecord();
  AtomicWriteState state = world.test->AtomicState();
  Board::ArmPowerLoss(60);
  EXPECT_THROW(world.test->heap.MoveBlockBy(world.block, -72), Board::PowerLoss);
  Board::DisarmPowerLoss();
  ASSERT_TRUE(record.MoveInProgress());
  ASSERT_EQ(state.Selector(), kNoPendingAtomicWrites);
  // As the records read had they been written 0x1000 lower.
  const uint32_t moved = 0x1000;
  record.SetTrackRecord(record.TrackRecord() - moved);
  record.SetSourcePtr(record.SourcePtr() - moved);
  record.SetDestinationPtr(record.DestinationPtr() - moved);
  record.SetDestinationPtrEnd(record.DestinationPtrEnd() - moved);
  record.SetObjectBeingMoved(RAMReference(world.object.Value() - moved));
  record.SetNewBlockPointer(record.NewBlockPointer() - moved);
  ASSERT_TRUE(CompleteOverlappedMove(record, state, ProxyFor(moved)));
  EXPECT_EQ(record.TrackRecord(), record.GetAddress());
  EXPECT_EQ(record.DestinationPtr(), record.DestinationPtrEnd());
  Address newData = world.block - 72 + 8;
  EXPECT_EQ(Locator::Of(world.object).BlockPointer(), newData - moved);
  EXPECT_TRUE(PatternIntact(newData, kLength, 5));
  EXPECT_FALSE(record.MoveInProgress());
}

TEST(OverlappedMoveTest, ARecordThatCannotBeTrustedIsRefusedUntouched) {
  struct Case {
    const char* what;
    void (*damage)(OverlappedMoveTrackingRecord);
  };
  const Case cases[] = {
      {"a misaligned pointer", [](OverlappedMoveTrackingRecord r) { r.SetDestinationPtr(r.DestinationPtr() + 4); }},
      {"a pointer of a backup merge's move off its word",
       [](OverlappedMoveTrackingRecord r) {
         r.SetBackupFunction(BlockHasBeenMovedBackupFunction);
         r.SetDestinationPtr(r.DestinationPtr() + 2);
       }},
      {"pointers against the direction",
       [](OverlappedMoveTrackingRecord r) { r.SetDestinationPtrEnd(r.DestinationPtr() - 8); }},
      {"a pointer outside the blocks area",
       [](OverlappedMoveTrackingRecord r) { r.SetSourcePtr(r.SourcePtr() + 0x08000000); }},
      {"an unknown backup function", [](OverlappedMoveTrackingRecord r) { r.SetBackupFunction(PastLastBackupFunction); }},
      {"an object outside the locator array",
       [](OverlappedMoveTrackingRecord r) { r.SetObjectBeingMoved(RAMReference(TestHeap::kHeapBegin.Value() + 4)); }},
      {"a misaligned object", [](OverlappedMoveTrackingRecord r) { r.SetObjectBeingMoved(RAMReference(0x01001006)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MoveWorld world;
    OverlappedMoveTrackingRecord record = world.test->TrackingRecord();
    Board::ArmPowerLoss(60);
    EXPECT_THROW(world.test->heap.MoveBlockBy(world.block, -72), Board::PowerLoss);
    Board::DisarmPowerLoss();
    ASSERT_TRUE(record.MoveInProgress());
    c.damage(record);
    std::vector<uint8_t> before(OverlappedMoveTrackingRecord::size);
    Board::ReadBytes(record.GetAddress(), before.data(), uint32_t(before.size()));
    uint32_t locatorData = Locator::Of(world.object).Data();
    EXPECT_FALSE(CompleteOverlappedMove(record, world.test->AtomicState(), ProxyFor()));
    std::vector<uint8_t> after(before.size());
    Board::ReadBytes(record.GetAddress(), after.data(), uint32_t(after.size()));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Locator::Of(world.object).Data(), locatorData);
  }
}

TEST(OverlappedMoveTest, TheRecordIsPinnedByItsStoredWords) {
  MoveWorld world;
  OverlappedMoveTrackingRecord record = world.test->TrackingRecord();
  Board::ArmPowerLoss(12);  // the record's fields, then the flag: stopped before the copy
  EXPECT_THROW(world.test->heap.MoveBlockBy(world.block, 72), Board::PowerLoss);
  Board::DisarmPowerLoss();
  // The record is the volume's shutdown-state record from word 3.
  EXPECT_EQ(record.GetAddress(), TestHeap::kShutdownState + 12);
  EXPECT_EQ(world.test->AtomicState().GetAddress(), TestHeap::kShutdownState + 52);
  // Moving up: both pointers start at the end of their ranges.
  const uint32_t source = world.block.Value(), destination = source + 72, bytes = kLength + 8;
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < 10; ++i) words.push_back(Load32(record.GetAddress() + 4 * i));
  EXPECT_EQ(words, (std::vector<uint32_t>{0, record.GetAddress().Value(), 0, bytes, world.object.Value(),
                                          source + 72 + 8, source + bytes, destination + bytes, destination,
                                          0x01000000}));
}

}  // namespace
