// Names entered in a persistent cluster's dictionary and committed, cut off
// at every store and followed by what the next boot does to the cluster
// (the journal replayed, the heap repaired, then the restarted commit or
// the abort the volume's shutdown state calls for): every name ends as it
// was committed before or as the finished commit left it, the current and
// the committed name agree, and the dictionary's table stays findable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "NameDictionaryWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"

namespace {

using namespace name_test;

class NameDictionaryPowerLossTest : public ::testing::Test, public NameDictionaryWorld {};

TEST_F(NameDictionaryPowerLossTest, NamesEnteredAndCommittedEndWhollyBeforeOrWhollyAfter) {
  // A committed object renamed, one named for the first time, one whose
  // name is removed; the last is a new object, named too.
  std::vector<RAMReference> objects = NewCommitted(3);
  SetName(cluster, objects[0], "old");
  SetName(cluster, objects[2], "gone");
  Commit();
  RAMReference created = NewObject(4);
  objects.push_back(created);
  // Each name made before the sweep: the texts lie outside the cut.
  std::vector<RAMReference> texts = {Text("renamed"), Text("first"), Text("new")};
  const std::vector<std::string> before = {"old", "<nil>", "gone", "<nil>"};
  const std::vector<std::string> after = {"renamed", "first", "<nil>", "new"};
  std::vector<std::byte> image = Snapshot();
  bool sawBefore = false, sawAfter = false, sawRestart = false;
  uint32_t cuts = 0;
  SweepPowerLosses(
      [&] { Restore(image); },
      [&] {
        Send(cluster, kSetObjectNameOperation, objects[0].Value(), texts[0].Value());
        Send(cluster, kSetObjectNameOperation, objects[1].Value(), texts[1].Value());
        Send(Dictionary(cluster), kRemoveNameIfFoundOperation, objects[2].Value());
        Send(cluster, kSetObjectNameOperation, created.Value(), texts[2].Value());
        PersistentCluster_CommitChangesMarkingVolume(cluster);
      },
      [&](uint64_t n, bool finished) {
        SCOPED_TRACE(n);
        cuts += finished ? 0 : 1;
        bool duringCommit = ShutdownState() == kAbnormalShutdownDuringCommit;
        Reboot();
        std::vector<std::string> now, committed;
        for (RAMReference object : objects) {
          now.push_back(Name(cluster, object));
          committed.push_back(CommittedName(cluster, object));
        }
        EXPECT_EQ(now, committed) << "a change of a name outlived the reboot uncommitted";
        if (now == after) {
          sawAfter = true;
          sawRestart |= !finished && duringCommit;
        } else {
          // The new object itself goes with an abort; its name went first.
          EXPECT_EQ(now, before) << "neither before nor after the commit";
          sawBefore = true;
        }
        ExpectEntriesFindable(Dictionary(cluster));
        EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
      });
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
  // Some cut fell inside the commit and was finished by the reboot.
  EXPECT_TRUE(sawRestart);
  EXPECT_GT(cuts, 50u);
  RecordProperty("Cuts", std::to_string(cuts));
}

}  // namespace
