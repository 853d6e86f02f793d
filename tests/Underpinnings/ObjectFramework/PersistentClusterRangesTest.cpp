#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "PersistentClusterWorld.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"

namespace {

using namespace persistent_test;

struct RangeRun {
  uint32_t first;
  uint32_t count;
  friend bool operator==(const RangeRun&, const RangeRun&) = default;
};
struct Side {
  std::vector<RangeRun> runs;
  uint32_t stopAt = 0;  // answer 7 at this call (1-based); 0: never
  std::set<uint32_t> References() const {
    std::set<uint32_t> all;
    for (const RangeRun& r : runs)
      for (uint32_t i = 0; i < r.count; ++i) all.insert(r.first + 8 * i);
    return all;
  }
};
uint32_t Record(RAMReference first, uint32_t count, void* p) {
  auto* side = static_cast<Side*>(p);
  side->runs.push_back({first.Value(), count});
  return side->runs.size() == side->stopAt ? 7 : 0;
}

class PersistentClusterRangesTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  uint32_t Walk(Side* originals, Side* changes) {
    return PersistentCluster_EachObjectRangeInCluster(cluster, originals ? &Record : nullptr, originals,
                                                      changes ? &Record : nullptr, changes);
  }
  // Runs hold adjacent locators and are as long as they can be: a run never
  // ends just before the next one of its side starts.
  static void ExpectMaximalRuns(const Side& side) {
    for (size_t i = 0; i < side.runs.size(); ++i) {
      EXPECT_GT(side.runs[i].count, 0u);
      if (i + 1 < side.runs.size()) {
        EXPECT_NE(side.runs[i].first + 8 * side.runs[i].count, side.runs[i + 1].first) << "run " << i;
      }
    }
  }
};

TEST_F(PersistentClusterRangesTest, OriginalsAndChangesAreWalkedAsRunsOfAdjacentLocators) {
  std::vector<RAMReference> committed = NewCommitted(4);
  RAMReference original = NewOriginal(1);
  RAMReference changedOriginal = NewOriginal(2);
  RAMReference committedChangedOriginal = NewOriginal(3);
  Write(committedChangedOriginal, 30);
  Commit();
  Write(changedOriginal, 20);
  Write(committed[1], 5);  // uncommitted with a committed version
  RAMReference created = NewObject(9);  // no committed version yet
  RAMReference savedCopy = ShadowTable_FindOldGeneration(Committed(), committed[1]);
  ASSERT_FALSE(savedCopy.IsNil());

  Side originals, changes;
  EXPECT_EQ(Walk(&originals, &changes), 0u);
  ExpectMaximalRuns(originals);
  ExpectMaximalRuns(changes);
  std::set<uint32_t> expectedOriginals = {cluster.Value(), original.Value(), changedOriginal.Value(),
                                          committedChangedOriginal.Value()};
  EXPECT_EQ(originals.References(), expectedOriginals);
  // The cluster comes as a run of its own.
  EXPECT_NE(std::find(originals.runs.begin(), originals.runs.end(), RangeRun{cluster.Value(), 1}), originals.runs.end());
  std::set<uint32_t> expectedChanges = {Committed().Value(), Pristine().Value(), committedChangedOriginal.Value()};
  for (RAMReference r : committed) expectedChanges.insert(r.Value());
  std::set<uint32_t> changed = changes.References();
  for (uint32_t r : expectedChanges) EXPECT_TRUE(changed.contains(r)) << std::hex << r;
  // Neither side: the new object, the saved copy.
  for (RAMReference r : {created, savedCopy}) {
    EXPECT_FALSE(changed.contains(r.Value())) << std::hex << r.Value();
    EXPECT_FALSE(originals.References().contains(r.Value())) << std::hex << r.Value();
  }
  // A side without a function gathers nothing; the other's runs stay.
  Side alone;
  EXPECT_EQ(Walk(nullptr, &alone), 0u);
  EXPECT_EQ(alone.runs, changes.runs);
}

TEST_F(PersistentClusterRangesTest, ANonZeroAnswerEndsTheWalk) {
  std::vector<RAMReference> committed = NewCommitted(6);
  // Every other one made an original: the changes come as several runs.
  for (size_t i = 0; i < committed.size(); i += 2) Locator::Of(committed[i]).SetPristine();
  Side full;
  ASSERT_EQ(Walk(nullptr, &full), 0u);
  ASSERT_GE(full.runs.size(), 2u);
  Side stopped;
  stopped.stopAt = 2;
  EXPECT_EQ(Walk(nullptr, &stopped), 7u);
  EXPECT_EQ(stopped.runs.size(), 2u);
  Side originals;
  originals.stopAt = 1;  // the first run of originals stops everything
  Side changes;
  EXPECT_EQ(Walk(&originals, &changes), 7u);
  EXPECT_EQ(originals.runs.size(), 1u);
}

}  // namespace
