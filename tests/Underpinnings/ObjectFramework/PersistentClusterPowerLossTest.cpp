// Shadowing, deleting, committing and aborting, each cut off at every one
// of its stores and followed by what the next boot does to the cluster:
// the journal replayed, then the restarted commit or the abort that the
// volume's shutdown state calls for. Every object ends as it was before or
// as the finished work leaves it, the tables keep their invariants, and
// the heap checker is silent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "PersistentClusterWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

namespace {

using namespace persistent_test;

class PersistentClusterPowerLossTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  // An object as a test sees it: where its locator leads and what it holds.
  struct State {
    Locator::ObjectKind kind;
    Locator::GenerationKind generation;
    uint32_t value;
    friend bool operator==(const State&, const State&) = default;
  };
  static State Of(RAMReference object) {
    Locator locator = Locator::Of(object);
    bool block = locator.Kind() == Locator::kFastDispatchedRAM;
    return {locator.Kind(), locator.Generation(), block ? Value(object) : 0};
  }
  // A RAM object's block points back at it.
  static void ExpectConnected(RAMReference object) {
    Locator locator = Locator::Of(object);
    if (locator.Kind() != Locator::kFastDispatchedRAM) return;
    EXPECT_EQ(CommonHeader::OfData(locator.BlockPointer()).Handle(), object);
    EXPECT_FALSE(Archived(object));
  }
  void ExpectSound() {
    ExpectTablesSound();
    EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
    // Level 3: the blocks, the free space and the locator page directory
    // (the attach's repair puts the pages' free lists right again).
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
  }
  // Neither count of a table may name an entry its block does not hold.
  void ExpectCountsWithinTheBlocks() const {
    for (RAMReference table : {Committed(), Pristine()}) {
      uint32_t length = MovableBlock::FromData(Locator::Of(table).BlockPointer()).LogicalLength();
      EXPECT_LE(8 + 8 * uint64_t(ShadowTable_NumEntries(table)), length) << "numEntries beyond the block";
      EXPECT_LE(8 + 8 * uint64_t(ShadowTable_Count(table)), length) << "firstFreeEntry beyond the block";
    }
  }
};

// Shadowing a committed object, and deleting one, each cut anywhere: the
// abort of the next boot gives the object back as it was committed.
TEST_F(PersistentClusterPowerLossTest, AShadowOrADeletionCutAnywhereIsAbortedToTheCommittedObject) {
  struct Case {
    const char* name;
    OperationNumber operation;
  };
  const Case cases[] = {
      {"ShadowObject", kShadowObjectOperation},
      {"deleting a committed object", kRemoveObjectOperation},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<RAMReference> objects = NewCommitted(2);
    RAMReference object = objects[1];
    const State committed = Of(object);
    std::vector<std::byte> image = Snapshot();
    uint32_t cuts = 0;
    SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, c.operation, object.Value()); },
                     [&](uint64_t n, bool finished) {
                       SCOPED_TRACE(n);
                       if (finished) {
                         EXPECT_EQ(Generation(object), Locator::kGenerationUncommitted);
                         EXPECT_FALSE(ShadowTable_FindOldGeneration(Committed(), object).IsNil());
                       } else {
                         ++cuts;
                       }
                       Reboot();
                       EXPECT_EQ(Of(object), committed);
                       ExpectConnected(object);
                       EXPECT_EQ(Of(objects[0]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 100}));
                       EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
                       ExpectSound();
                     });
    EXPECT_GT(cuts, 3u);
  }
}

// The copy a shadow saves is a block of the cluster with a locator of its
// own from its allocation on. A cut before it is an archive entered in the
// table must leave it no object of the cluster: a walk over the cluster's
// objects (as the boot's repair of packages makes) would take its half
// copied words for the object's fields.
TEST_F(PersistentClusterPowerLossTest, AShadowCutAnywhereAddsNoObjectToTheClustersWalk) {
  std::vector<RAMReference> objects = NewCommitted(2, 64);
  RAMReference object = objects[1];
  const auto walked = [&] {
    std::vector<uint32_t> found;
    BlockCluster_Each(
        cluster,
        [](RAMReference each, void* parameters) -> uint32_t {
          static_cast<std::vector<uint32_t>*>(parameters)->push_back(each.Value());
          return 0;
        },
        &found);
    return found;
  };
  const std::vector<uint32_t> before = walked();
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, kShadowObjectOperation, object.Value()); },
                   [&](uint64_t n, bool) {
                     SCOPED_TRACE(n);
                     EXPECT_EQ(walked(), before) << "right after the cut";
                     Reboot();
                     EXPECT_EQ(walked(), before) << "after the boot";
                     ExpectSound();
                   });
}

// Shadowing an indexical before it is rebound, cut anywhere: the abort
// gives it back its committed binding.
TEST_F(PersistentClusterPowerLossTest, AnIndexicalShadowCutAnywhereIsAbortedToTheCommittedBinding) {
  std::vector<RAMReference> targets = NewCommitted(2);
  RAMReference indexical = NewCommittedIndexical(targets[0]);
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); },
                   [&] {
                     Send(cluster, kShadowIndexicalOperation, indexical.Value());
                     Locator::Of(indexical).SetData(targets[1].Value());
                   },
                   [&](uint64_t n, bool) {
                     SCOPED_TRACE(n);
                     Reboot();
                     Locator locator = Locator::Of(indexical);
                     EXPECT_EQ(locator.Kind(), Locator::kIndirect);
                     EXPECT_EQ(locator.Data(), targets[0].Value());
                     EXPECT_EQ(locator.Generation(), Locator::kGenerationCommitted);
                     EXPECT_FALSE(Archived(indexical));
                     EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
                     ExpectSound();
                   });
}

// The same for an original: the shadow goes to the pristine table, and the
// abort puts the original back on the object's locator.
TEST_F(PersistentClusterPowerLossTest, AShadowOfAnOriginalCutAnywhereIsAbortedToTheOriginal) {
  RAMReference object = NewOriginal(9);
  const State original = Of(object);
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, kShadowObjectOperation, object.Value()); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     if (finished) {
                       EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
                     }
                     Reboot();
                     EXPECT_EQ(Of(object), original);
                     ExpectConnected(object);
                     EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
                     ExpectSound();
                   });
}

// A commit of every kind of change, cut anywhere. A cut while the volume
// says a commit is under way restarts the commit: every object ends
// committed with its new contents. A cut before that is aborted: every
// object ends as it was. Nothing ends half one and half the other.
TEST_F(PersistentClusterPowerLossTest, ACommitCutAnywhereEndsWhollyCommittedOrWhollyAborted) {
  std::vector<RAMReference> objects = NewCommitted(3);
  RAMReference original = NewOriginal(9);
  RAMReference backAgain = NewOriginal(19);
  RAMReference created = NewObject(5);
  Write(objects[0], 111);
  Send(cluster, kRemoveObjectOperation, objects[1].Value());
  Write(original, 99);
  Write(backAgain, 20);
  Write(backAgain, 19);
  const State deleted{Locator::kUnattached, Locator::kGenerationCommitted, 0};
  const std::vector<RAMReference> all = {objects[0], objects[1], objects[2], original, backAgain, created};
  const std::vector<State> before = {
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 100},
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 200},
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 300},
      {Locator::kFastDispatchedRAM, Locator::kGenerationPristine, 9},
      {Locator::kFastDispatchedRAM, Locator::kGenerationPristine, 19},
      {Locator::kUnattached, Locator::kGenerationUncommitted, 0},
  };
  const std::vector<State> after = {
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 111},
      deleted,
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 300},
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 99},
      {Locator::kFastDispatchedRAM, Locator::kGenerationPristine, 19},
      {Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 5},
  };
  std::vector<std::byte> image = Snapshot();
  bool sawRestart = false, sawAbort = false;
  SweepPowerLosses(
      [&] { Restore(image); }, [&] { PersistentCluster_CommitChangesMarkingVolume(cluster); },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        bool underWay = ShutdownState() == kAbnormalShutdownDuringCommit;
        bool done = finished || ShadowTable_Count(Committed()) == 0;
        if (!finished) Reboot();
        std::vector<State> now;
        for (RAMReference object : all) now.push_back(Of(object));
        // The early deletion of an aborted new object leaves it
        // early-deleted; its generation is of no further interest.
        if (now[5].kind == Locator::kUnattached) now[5].generation = Locator::kGenerationUncommitted;
        if (now == after) {
          sawRestart |= underWay && !finished;
        } else {
          EXPECT_EQ(now, before) << "neither before nor after";
          EXPECT_FALSE(done && underWay);
          sawAbort = true;
        }
        for (RAMReference object : all) ExpectConnected(object);
        EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
        // The original that changed keeps its original as pristine version.
        if (now == after) {
          EXPECT_FALSE(ShadowTable_FindOldGeneration(Pristine(), original).IsNil());
        }
        EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), backAgain));
        EXPECT_EQ(ShutdownState(), kAbnormalShutdown);
        ExpectSound();
      });
  EXPECT_TRUE(sawRestart && sawAbort);
}

// The abort itself cut anywhere and run again by the next boot.
TEST_F(PersistentClusterPowerLossTest, AnAbortCutAnywhereIsFinishedByTheNextOne) {
  std::vector<RAMReference> objects = NewCommitted(3);
  RAMReference original = NewOriginal(9);
  RAMReference created = NewObject(5);
  Write(objects[0], 111);
  Send(cluster, kRemoveObjectOperation, objects[1].Value());
  Write(original, 99);
  // The boot's part before the abort: uncommitted locators early-deleted.
  EarlyDeleteUncommitted();
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, kFinishAbortingChangesOperation); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     if (!finished) Reboot();
                     EXPECT_EQ(Of(objects[0]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 100}));
                     EXPECT_EQ(Of(objects[1]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 200}));
                     EXPECT_EQ(Of(objects[2]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, 300}));
                     EXPECT_EQ(Of(original), (State{Locator::kFastDispatchedRAM, Locator::kGenerationPristine, 9}));
                     EXPECT_EQ(Locator::Of(created).Kind(), Locator::kUnattached);
                     for (RAMReference object : {objects[0], objects[1], objects[2], original}) ExpectConnected(object);
                     EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
                     EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
                     ExpectSound();
                   });
}

// A commit of eight objects with six changed, and the abort of the same
// changes, each cut at every store, in a cluster whose tables grow by 4
// and in the system cluster, whose tables grow by 8. Both empty the
// committed table, shrinking its block back to a step, and both give back
// the room of a pristine table left with 18 dead entries. No cut may leave
// a table whose counts name entries beyond its block: the next boot walks
// the table by them, and what lies past the block is another block's
// bytes, which it would take for entries and write through.
TEST_F(PersistentClusterPowerLossTest, NoCutLeavesATablesCountsBeyondItsBlock) {
  struct Case {
    const char* name;
    bool inSystemCluster;
    uint32_t step;
    bool abort;
  };
  const Case cases[] = {
      {"commit, plain cluster", false, 4, false},
      {"commit, system cluster", true, 8, false},
      {"abort, plain cluster", false, 4, true},
      {"abort, system cluster", true, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cluster = NewPersistentCluster();
    systemCluster = c.inSystemCluster ? cluster : nilObject;
    ShadowTable_Clear(Committed());
    ShadowTable_Clear(Pristine());
    ASSERT_EQ(ShadowTable_NumEntries(Committed()), c.step);
    std::vector<RAMReference> originals;
    for (uint32_t i = 0; i < 18; ++i) originals.push_back(NewOriginal(2000 + i));
    std::vector<RAMReference> objects = NewCommitted(8);
    for (uint32_t i = 0; i < 6; ++i) Write(objects[i], 1000 + i);
    // A commit finds the originals written back unchanged and drops their
    // shadows; the abort drops those of the originals written.
    for (uint32_t i = 0; i < 18; ++i) {
      Write(originals[i], 7);
      if (!c.abort) Write(originals[i], 2000 + i);
    }
    ASSERT_EQ(ShadowTable_Count(Committed()), 6u);
    ASSERT_EQ(ShadowTable_Count(Pristine()), 18u);
    ASSERT_GE(ShadowTable_NumEntries(Pristine()), 18u + 17u);
    if (c.abort) EarlyDeleteUncommitted();
    std::vector<std::byte> image = Snapshot();
    const SimulatedBytesOutside outside(world.region, kVolumeSize);
    bool sawCommitted = false;
    SweepPowerLosses(
        [&] { Restore(image); },
        [&] {
          if (c.abort)
            Send(cluster, kFinishAbortingChangesOperation);
          else
            PersistentCluster_CommitChangesMarkingVolume(cluster);
        },
        [&](uint64_t n, bool finished) {
          SCOPED_TRACE(n);
          ExpectCountsWithinTheBlocks();
          ClearDebugLog();
          if (!finished) Reboot();
          ExpectCountsWithinTheBlocks();
          EXPECT_TRUE(outside.Unchanged()) << "a store outside the volume";
          // Wholly committed or wholly as before.
          bool committed = Value(objects[0]) == 1000;
          sawCommitted |= committed;
          for (uint32_t i = 0; i < 8; ++i) {
            uint32_t expected = committed && i < 6 ? 1000 + i : 100 * (i + 1);
            EXPECT_EQ(Of(objects[i]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationCommitted, expected}));
            ExpectConnected(objects[i]);
          }
          for (uint32_t i = 0; i < 18; ++i) {
            EXPECT_EQ(Of(originals[i]), (State{Locator::kFastDispatchedRAM, Locator::kGenerationPristine, 2000 + i}));
            ExpectConnected(originals[i]);
          }
          EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
          EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
          // The committed table is back to a step; the pristine table gave
          // its room back, unless the cut fell in the give-back itself (the
          // rerun finds no dead entry and leaves the room as it is).
          EXPECT_EQ(ShadowTable_NumEntries(Committed()), c.step);
          EXPECT_TRUE(!finished || ShadowTable_NumEntries(Pristine()) == 16u) << ShadowTable_NumEntries(Pristine());
          ExpectSound();
          EXPECT_FALSE(DebugLogContains("assertion")) << "a failed check after the reboot";
        });
    EXPECT_EQ(sawCommitted, !c.abort);
  }
}

}  // namespace
