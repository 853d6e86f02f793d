// The time stamp a package's contents get when their package cluster
// commits something: the clock's universal date and time, committed with
// the changes they date.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "PackageWorld.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"

namespace {

using namespace package_test;

class PackageContentsStampTest : public ::testing::Test, public PackageWorld {
 protected:
  PackageContentsStampTest() {
    gClock.Set(500, 1000);
    contents = NewPackageContents();
    // The commits below run on the package cluster.
    cluster = package;
    changed = NewObject(7);
    Commit();
  }
  uint32_t CommitCount() const { return Send(package, kCommitCountOperation); }

  RAMReference contents;
  RAMReference changed;
};

TEST_F(PackageContentsStampTest, ACommitOfChangesStampsTheContentsAndCommitsTheStamp) {
  struct Case {
    const char* name;
    int32_t dateCreatedBefore;
    int32_t dateCreatedAfter;
    uint32_t timeCreatedAfter;
  };
  // Made at 500/1000 and committed then; a creation date of 0 is set too.
  const Case cases[] = {{"made before", 500, 500, 1000}, {"no creation date", 0, 731, 4242}};
  uint32_t value = 8;
  for (const Case& k : cases) {
    // As contents that came without a creation date hold it (a write
    // through the accessors would be stamped by its own commit).
    if (k.dateCreatedBefore == 0) Board::Store32(Dates(contents).GetAddress(), 0);
    ASSERT_EQ(Dates(contents).DateCreated(), k.dateCreatedBefore) << k.name;
    uint32_t count = CommitCount();
    gClock.Set(731, 4242);
    Write(changed, ++value);
    Commit();
    EXPECT_EQ(Dates(contents).DateModified(), 731) << k.name;
    EXPECT_EQ(Dates(contents).TimeModified(), 4242u) << k.name;
    EXPECT_EQ(Dates(contents).DateCreated(), k.dateCreatedAfter) << k.name;
    EXPECT_EQ(Dates(contents).TimeCreated(), k.timeCreatedAfter) << k.name;
    // The stamp is committed with the change, and the commit counts once.
    EXPECT_EQ(Generation(contents), Locator::kGenerationCommitted) << k.name;
    EXPECT_EQ(ShadowTable_Count(Committed()), 0u) << k.name;
    EXPECT_EQ(CommitCount(), count + 1) << k.name;
    gClock.Set(500, 1000);
  }
}

TEST_F(PackageContentsStampTest, TheStampSurvivesAnAbortOfLaterChangesAndAReboot) {
  gClock.Set(800, 60);
  Write(changed, 8);
  Commit();
  ASSERT_EQ(Dates(contents).DateModified(), 800);
  // An uncommitted change, then a reset: the next boot aborts it.
  gClock.Set(900, 90);
  Write(changed, 9);
  Reboot();
  EXPECT_EQ(Value(changed), 8u);
  EXPECT_EQ(Dates(contents).DateModified(), 800);
  EXPECT_EQ(Dates(contents).TimeModified(), 60u);
  ExpectTablesSound();
  // A reset during the stamped commit's volume mark: the restarted commit
  // stamps again.
  Write(changed, 10);
  world.heap.SetVolumeShutdownState(kAbnormalShutdownDuringCommit);
  Reboot();
  EXPECT_EQ(Value(changed), 10u);
  EXPECT_EQ(Dates(contents).DateModified(), 900);
  EXPECT_EQ(Dates(contents).TimeModified(), 90u);
  EXPECT_EQ(Generation(contents), Locator::kGenerationCommitted);
}

TEST_F(PackageContentsStampTest, ACommitWithNothingToCommitAndAPlainPersistentClusterAreNotStamped) {
  uint32_t count = CommitCount();
  uint32_t reads = gClock.Reads();
  gClock.Set(600, 1);
  Commit();
  EXPECT_EQ(gClock.Reads(), reads);
  EXPECT_EQ(CommitCount(), count);
  EXPECT_EQ(Dates(contents).DateModified(), 500);

  // A persistent cluster that is no package: its commit asks no clock.
  cluster = persistent;
  RAMReference object = NewObject(3);
  Commit();
  Write(object, 4);
  Commit();
  EXPECT_EQ(Value(object), 4u);
  EXPECT_EQ(gClock.Reads(), reads);
}

TEST_F(PackageContentsStampTest, ADateThatRollsOverDuringTheReadIsReadAgain) {
  // Date, time, date: 100 then 101 straddle midnight, so the time read
  // between them may belong to either day; the second round agrees.
  gClock.dates = {100, 101, 101};
  gClock.times = {86399990, 5};
  uint32_t dateReads = gClock.dateReads, timeReads = gClock.timeReads;
  Write(changed, 8);
  Commit();
  EXPECT_EQ(Dates(contents).DateModified(), 101);
  EXPECT_EQ(Dates(contents).TimeModified(), 5u);
  EXPECT_EQ(gClock.dateReads - dateReads, 3u);
  EXPECT_EQ(gClock.timeReads - timeReads, 2u);
}

TEST_F(PackageContentsStampTest, NoRoomForTheStampLeavesItOutAndTheCommitStillCounts) {
  // Contents too big to be shadowed once the heap is filled.
  RAMReference big = NewContents();
  Object_SetExtraSize(big, 0x30000);
  ObjectMethod(package.Value(), kSetPackageContentsOperation, Arguments(big.Value()));
  Commit();
  std::vector<RAMReference> fill;
  for (RAMReference r; !(r = world.heap.NewRelocatableBlock(0x8000, 0, plain, kThingClass)).IsNil();) fill.push_back(r);
  int32_t before = Dates(big).DateModified();
  uint32_t count = CommitCount();
  gClock.Set(700, 7);
  Write(changed, 8);
  EXPECT_NO_THROW(Commit());
  EXPECT_EQ(Generation(changed), Locator::kGenerationCommitted);
  EXPECT_EQ(Dates(big).DateModified(), before);
  EXPECT_EQ(Generation(big), Locator::kGenerationCommitted);
  EXPECT_EQ(CommitCount(), count + 1);
  EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
}

// The commit of a change, stamp included, cut at every store and followed
// by the next boot (the restarted commit or the abort): the change is there
// or not, and the contents hold either their old dates or the whole new
// stamp, committed, never half of one.
TEST_F(PackageContentsStampTest, ACommitCutAnywhereLeavesTheOldDatesOrTheWholeStamp) {
  Write(changed, 8);
  const std::vector<std::byte> image = Snapshot();
  bool sawStamped = false, sawAborted = false;
  SweepPowerLosses(
      [&] {
        Restore(image);
        gClock.Set(731, 4242);
      },
      [&] { PersistentCluster_CommitChangesMarkingVolume(package); },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        if (!finished) Reboot();
        const HasDateFields dates = Dates(contents);
        const bool oldDates = dates.DateModified() == 500 && dates.TimeModified() == 1000;
        const bool stamped = dates.DateModified() == 731 && dates.TimeModified() == 4242;
        EXPECT_TRUE(oldDates || stamped) << dates.DateModified() << " " << dates.TimeModified();
        EXPECT_EQ(dates.DateCreated(), 500);
        EXPECT_EQ(dates.TimeCreated(), 1000u);
        EXPECT_TRUE(Value(changed) == 7 || Value(changed) == 8);
        // A stamp never outlives an aborted change.
        if (Value(changed) == 7) {
          EXPECT_TRUE(oldDates);
        }
        sawStamped |= stamped;
        sawAborted |= Value(changed) == 7;
        EXPECT_EQ(Generation(contents), Locator::kGenerationCommitted);
        EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
        ExpectTablesSound();
        EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
        EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
      });
  EXPECT_TRUE(sawStamped && sawAborted);
}

}  // namespace
