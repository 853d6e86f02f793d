// A whole locator compaction over a heap of objects that refer to one
// another: afterwards every reference names the object it named before,
// nothing is left marked, a reference to a free locator is nil, and the
// pages are one run in cluster order.
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/ReferenceHolders.h"
#include "ObjectWorldFixture/MemorySnapshot.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

constexpr ClassNumber kHolderClass{1394};

class LocatorCompactionRenumberingTest : public ::testing::Test {
 protected:
  LocatorCompactionRenumberingTest() {
    record = LocatorCompactionInfo(world.region + 0x800);
    for (uint32_t offset = 0; offset < LocatorCompactionInfo::kReservedSize; offset += 4)
      Board::Store32(record.GetAddress() + offset, 0);
  }
  ~LocatorCompactionRenumberingTest() override {
    locatorCompactionNumVolumes = 0;
    DiscardLocatorCompactionMap();
  }

  void Build(uint32_t count, const std::vector<uint32_t>& freed) { made.Build(count, freed); }

  void SetUpRun() {
    locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
    locatorCompactionNumVolumes = 1;
  }

  std::map<uint32_t, RAMReference> HoldersByNumber() const { return made.ByNumber(); }

  void ExpectEveryReferenceNamesItsObject() {
    EXPECT_EQ(record.State(), kLocatorCompactionStateNone);
    EXPECT_EQ(made.FirstFault(), "");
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

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  ReferenceHolders made{world, kHolderClass};
  LocatorCompactionInfo record{kNilAddress};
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

// A reset forced at a point of the run, at each of its passes in turn
// (countdowns 1, 2, ... until a run passes the point fewer times): running
// again from the record, as the next boots' recoveries do, finishes it.
// Every countdown starts from the same heap, put back from a snapshot.
class LocatorCompactionResetPointTest : public LocatorCompactionRenumberingTest,
                                        public ::testing::WithParamInterface<const char*> {};

TEST_P(LocatorCompactionResetPointTest, ARunResetAtThePointAtAnyCountdownIsFinishedByTheNextBoots) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  RegisterLocatorCompactionResetPoints();
  Build(120, kFreed);
  ResetPoint* point = FindResetPoint(GetParam());
  ASSERT_NE(point, nullptr);
  const MemorySnapshot built;
  uint32_t resets = 0;
  for (uint32_t countdown = 1;; ++countdown) {
    SCOPED_TRACE(countdown);
    ASSERT_LE(countdown, 16u) << "the point is passed without end";
    built.Restore();
    SetUpRun();
    point->SetCount(countdown);
    Board::BoardStop stop = Board::RunUntilStopped([&] { PerformLocatorCompaction(false); });
    if (stop == Board::BoardStop::kReturned) {
      // The countdown outlasted the run: nothing was cut.
      point->SetCount(0);
      ExpectEveryReferenceNamesItsObject();
      break;
    }
    ASSERT_EQ(stop, Board::BoardStop::kWarmReset);
    ++resets;
    EXPECT_EQ(point->Count(), 0u);
    EXPECT_STREQ(Board::TakePostedWarmReset(), GetParam());
    EXPECT_NE(record.State(), kLocatorCompactionStateNone);
    ClearDebugLog();
    FailedChecksSince since;
    bool finished = false;
    for (int boot = 0; boot < 4 && !finished; ++boot) {
      SetUpRun();
      stop = Board::RunUntilStopped([&] { finished = PerformLocatorCompaction(false); });
      ASSERT_EQ(stop, Board::BoardStop::kReturned);
    }
    ASSERT_TRUE(finished);
    ExpectEveryReferenceNamesItsObject();
    since.ExpectNone();
  }
  EXPECT_GE(resets, 1u);
}

INSTANTIATE_TEST_SUITE_P(EveryPoint, LocatorCompactionResetPointTest,
                         ::testing::Values("marking locator references for compaction", "locator references marked",
                                           "locator reference renumbering", "marking exceptions",
                                           "reseting volume import table entries", "locator compacting in clusters",
                                           "updating free locators", "compacting locator pages in clusters",
                                           "compacting locator pages"));

}  // namespace
