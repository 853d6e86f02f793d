// A whole locator compaction over a heap of objects that refer to one
// another: afterwards every reference names the object it named before,
// nothing is left marked, a reference to a free locator is nil, and the
// pages are one run in cluster order.
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <map>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

// Holders: two strong references, their number, a weak reference.
constexpr ClassNumber kHolderClass{1394};
constexpr uint32_t kHolderSize = 16;
constexpr uint32_t kIdTag = 0x1D000000;

class LocatorCompactionRenumberingTest : public ::testing::Test {
 protected:
  LocatorCompactionRenumberingTest() {
    world.classes.DefineClass(kHolderClass, {.precedence = {1}});
    world.SetFixedWords(kHolderClass, 4);
    const uint8_t formats[] = {uint8_t(strongObjectWord << 4 | strongObjectWord),
                               uint8_t(integerWord << 4 | weakObjectWord)};
    Object_StoreFixedFormatBytes(Object_AbbreviatedClassFromNumber(kHolderClass), 1, formats, 2);
    record = LocatorCompactionInfo(world.region + 0x800);
    for (uint32_t offset = 0; offset < LocatorCompactionInfo::kReservedSize; offset += 4)
      Board::Store32(record.GetAddress() + offset, 0);
  }
  ~LocatorCompactionRenumberingTest() override {
    locatorCompactionNumVolumes = 0;
    DiscardLocatorCompactionMap();
  }

  // Three clusters of holders made in turn (so their pages interleave),
  // each holding the two made before it and the one after; some are then
  // destroyed and their locators freed.
  void Build(uint32_t count, const std::vector<uint32_t>& freed) {
    for (int c = 0; c < 3; ++c) clusters.push_back(world.NewCluster());
    for (uint32_t i = 0; i < count; ++i) holders.push_back(world.AddObject(clusters[i % 3], kHolderSize, kHolderClass));
    for (uint32_t i = 0; i < count; ++i) {
      Address data = Locator::Of(holders[i]).BlockPointer();
      // Made whole, as its creator would: an incomplete block is skipped.
      MovableBlock::FromData(data).Header().SetIncomplete(false);
      Board::Store32(data, i >= 1 ? holders[i - 1].Value() : 0);
      Board::Store32(data + 4, i >= 2 ? holders[i - 2].Value() : 0);
      Board::Store32(data + 8, kIdTag | i);
      Board::Store32(data + 12, i + 1 < count ? holders[i + 1].Value() : 0);
    }
    expected.assign(count, {});
    for (uint32_t i = 0; i < count; ++i)
      expected[i] = {i >= 1 ? int32_t(i - 1) : -1, i >= 2 ? int32_t(i - 2) : -1, i + 1 < count ? int32_t(i + 1) : -1};
    live.assign(count, true);
    for (uint32_t i : freed) {
      ASSERT_LT(i, count);
      world.heap.DestroyRelocatableBlock(holders[i]);
      DirectoryOf(world.heap).ReleaseLocator(Locator::Of(holders[i]));
      live[i] = false;
    }
  }

  void SetUpRun() {
    locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
    locatorCompactionNumVolumes = 1;
  }

  // The holders by number, as the locators name them now.
  std::map<uint32_t, RAMReference> HoldersByNumber() const {
    std::map<uint32_t, RAMReference> found;
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page)
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() != Locator::kFastDispatchedRAM ||
            (locator.FlagsAndClass() & Locator::classMask) != kHolderClass.Value())
          continue;
        found[Board::Load32(locator.BlockPointer() + 8) & ~kIdTag] = locator.Reference();
      }
    return found;
  }

  void ExpectEveryReferenceNamesItsObject() {
    EXPECT_EQ(record.State(), kLocatorCompactionStateNone);
    std::map<uint32_t, RAMReference> byNumber = HoldersByNumber();
    for (uint32_t i = 0; i < live.size(); ++i) {
      if (!live[i]) {
        EXPECT_EQ(byNumber.count(i), 0u);
        continue;
      }
      ASSERT_EQ(byNumber.count(i), 1u) << "holder " << i << " is lost";
      Address data = Locator::Of(byNumber[i]).BlockPointer();
      EXPECT_EQ(MovableBlock::FromData(data).Header().Handle(), byNumber[i]) << "holder " << i;
      const int32_t words[3] = {0, 1, 3};
      for (int k = 0; k < 3; ++k) {
        uint32_t value = Board::Load32(data + 4 * uint32_t(words[k]));
        int32_t target = expected[i][k];
        if (target < 0 || !live[uint32_t(target)]) {
          EXPECT_EQ(value, 0u) << "holder " << i << " word " << words[k] << " should be nil";
        } else {
          EXPECT_EQ(value, byNumber[uint32_t(target)].Value()) << "holder " << i << " word " << words[k];
        }
      }
    }
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      EXPECT_FALSE(IsMarkedReference(entry.Cluster().Value())) << "page " << page;
      int32_t next = entry.NextClusterPageIndex();
      EXPECT_TRUE(next == nullPageIndex || next == page + 1) << "page " << page << " is followed by " << next;
    }
    EXPECT_FALSE(IsMarkedReference(world.roster.Container().Value()));
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  ClusterWorld world;
  LocatorCompactionInfo record{kNilAddress};
  std::vector<RAMReference> clusters;
  std::vector<RAMReference> holders;
  std::vector<std::array<int32_t, 3>> expected;
  std::vector<bool> live;
  DebuggerOutputCapture quiet_;
};

const std::vector<uint32_t> kFreed = {0, 4, 5, 9, 30, 31, 32, 33, 34, 35, 60, 61, 62, 63, 64, 65, 66, 90};

TEST_F(LocatorCompactionRenumberingTest, AFullRunKeepsEveryReferenceOnItsObjectAndClearsOnesToFreeLocators) {
  Build(120, kFreed);
  ClearDebugLog();
  SetUpRun();
  ASSERT_TRUE(PerformLocatorCompaction(false));
  EXPECT_EQ(LocatorCompactionMapPieces(), 1u);
  ExpectEveryReferenceNamesItsObject();
  // A second run over the packed heap moves nothing.
  std::map<uint32_t, RAMReference> before = HoldersByNumber();
  ASSERT_TRUE(PerformLocatorCompaction(false));
  EXPECT_EQ(HoldersByNumber(), before);
}

TEST_F(LocatorCompactionRenumberingTest, WithRoomForOnlyAFewRunsTheMapIsBuiltInPiecesAndTheRunFinishes) {
  Build(120, kFreed);
  SetUpRun();
  // The main heap full but for a few small blocks.
  Native::NewHandler previous = Native::set_new_handler(nullptr);
  std::vector<Address> ballast;
  for (Address block = Native::New(64); !block.IsNil(); block = Native::New(64)) ballast.push_back(block);
  for (uint32_t size = 32; size >= 8; size /= 2)
    for (Address block = Native::New(size); !block.IsNil(); block = Native::New(size)) ballast.push_back(block);
  for (int k = 0; k < 4; ++k) {
    Native::Delete(ballast.back());
    ballast.pop_back();
  }
  for (int k = 0; k < 4; ++k) {
    Native::Delete(ballast.front());
    ballast.erase(ballast.begin());
  }
  Native::set_new_handler(previous);
  ClearDebugLog();
  bool finished = PerformLocatorCompaction(false);
  for (Address block : ballast) Native::Delete(block);
  ASSERT_TRUE(finished);
  EXPECT_GT(LocatorCompactionMapPieces(), 1u);
  ExpectEveryReferenceNamesItsObject();
}

TEST_F(LocatorCompactionRenumberingTest, ARunWhoseMapCannotHoldOnePlaceStopsBeforeMovingAnything) {
  Build(40, {1, 2});
  SetUpRun();
  std::map<uint32_t, RAMReference> before = HoldersByNumber();
  Native::NewHandler previous = Native::set_new_handler(nullptr);
  // The main heap full: not a single place can be mapped.
  std::vector<Address> ballast;
  for (uint32_t size = 64; size >= 8; size /= 2)
    for (Address block = Native::New(size); !block.IsNil(); block = Native::New(size)) ballast.push_back(block);
  Native::set_new_handler(previous);
  bool finished = PerformLocatorCompaction(false);
  for (Address block : ballast) Native::Delete(block);
  EXPECT_FALSE(finished);
  EXPECT_EQ(record.State(), kLocatorCompactionState2);
  EXPECT_EQ(HoldersByNumber(), before) << "no locator moved";
  // With memory back, the run resumes from its record and finishes.
  ASSERT_TRUE(PerformLocatorCompaction(false));
  ExpectEveryReferenceNamesItsObject();
}

// A reset forced at a point of the run: running again from the record
// (as the next boot's recovery does) finishes it.
class LocatorCompactionResetPointTest : public LocatorCompactionRenumberingTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(LocatorCompactionResetPointTest, ARunResetAtThePointIsFinishedByRunningAgainFromTheRecord) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  RegisterLocatorCompactionResetPoints();
  Build(120, kFreed);
  SetUpRun();
  ResetPoint* point = FindResetPoint(GetParam());
  ASSERT_NE(point, nullptr);
  point->Arm();
  Board::BoardStop stop = Board::RunUntilStopped([&] { PerformLocatorCompaction(false); });
  point->SetCount(0);
  EXPECT_EQ(stop, Board::BoardStop::kWarmReset);
  EXPECT_STREQ(Board::TakePostedWarmReset(), GetParam());
  EXPECT_NE(record.State(), kLocatorCompactionStateNone);
  ClearDebugLog();
  ASSERT_TRUE(PerformLocatorCompaction(false));
  ExpectEveryReferenceNamesItsObject();
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, LocatorCompactionResetPointTest,
                         ::testing::Values("marking locator references for compaction", "locator references marked",
                                           "locator reference renumbering", "marking exceptions",
                                           "reseting volume import table entries", "locator compacting in clusters",
                                           "updating free locators", "compacting locator pages in clusters",
                                           "compacting locator pages"));

}  // namespace
