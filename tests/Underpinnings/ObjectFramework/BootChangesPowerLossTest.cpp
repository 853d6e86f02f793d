// Changes to persistent objects cut off at every store, each cut followed by
// a real reboot: the harness restarts the board and the bring-up takes main
// RAM over, replays the journal and then finishes the commit or aborts the
// changes, as the volume's shutdown state says. Every watched object ends
// wholly as it was before or wholly as the finished work left it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BootChangesWorld.h"

namespace boot_changes {
namespace {

// What a case prepares after the cold boot: committed kept lists, and the
// system image's ROM list (iStorageCards' object, pristine: a cold boot
// never writes it; a change to it that outlived a reboot would meet the
// boot's walk over the cards, so only aborted changes use it).
struct Prepared {
  RAMReference element, first, second;
  RAMReference romList;
};
Prepared PrepareCommitted() {
  Prepared p;
  p.element = KeptList({});
  p.first = KeptList({p.element});
  p.second = KeptList({p.element, p.first});
  Commit(VolumeCluster());
  p.romList = Object_DirectID(iStorageCards);
  return p;
}

// Work that leaves an uncommitted change (or a half-made one when cut): the
// next boot aborts it, so every cut, and the finished work too, ends as the
// committed world was.
struct AbortedCase {
  const char* name;
  // Index into the watched objects of the one the finished work changed.
  size_t changed;
  void (*work)(const Prepared&);
};

std::vector<RAMReference> Watched(const Prepared& p) { return {p.element, p.first, p.second, p.romList, iNewItemsGoHere}; }

const AbortedCase kAbortedCases[] = {
    {"ShadowObject of a committed RAM object", 1,
     [](const Prepared& p) { ObjectMethod(VolumeCluster().Value(), kShadowObjectOperation, Arguments(p.first.Value())); }},
    {"a write through the write hitch of a committed RAM object", 2,
     [](const Prepared& p) { ObjectMethod(p.second.Value(), kAddUniqueOperation, Arguments(p.second.Value())); }},
    {"deleting a committed object", 1,
     [](const Prepared& p) { ObjectMethod(VolumeCluster().Value(), kRemoveObjectOperation, Arguments(p.first.Value())); }},
    {"ShadowObject of the image's ROM original", 3,
     [](const Prepared& p) { ObjectMethod(systemCluster.Value(), kShadowObjectOperation, Arguments(p.romList.Value())); }},
    {"a write through the write hitch of the image's ROM original", 3,
     [](const Prepared& p) { ObjectMethod(p.romList.Value(), kAddUniqueOperation, Arguments(p.first.Value())); }},
    {"ShadowIndexical of the image's ROM indexical, then its rebinding", 4,
     [](const Prepared& p) {
       ObjectMethod(systemCluster.Value(), kShadowIndexicalOperation, Arguments(iNewItemsGoHere.Value()));
       Locator::Of(iNewItemsGoHere).SetData(p.second.Value());
     }},
};

// Each of these sweeps is short (tens of stores): one test each.
class AbortedChangePowerLossTest : public BootChangesTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(AbortedChangePowerLossTest, ACutAnywhereAndTheRebootLeaveTheCommittedWorld) {
  const AbortedCase& c = kAbortedCases[GetParam()];
  SCOPED_TRACE(c.name);
  Prepared p;
  uint32_t finishedRuns = 0;
  const uint64_t stores = SweepWithReboots(
      0, 1,
      [&] {
        p = PrepareCommitted();
        return Watched(p);
      },
      [&] { c.work(p); },
      [&](uint64_t, bool finished, const std::vector<ObjectState>& before, const std::vector<ObjectState>& after,
          const std::vector<ObjectState>& now) {
        if (finished) {
          ++finishedRuns;
          // The finished work did change the object (or its binding).
          EXPECT_NE(after[c.changed], before[c.changed]);
        }
        for (size_t i = 0; i < now.size(); ++i)
          EXPECT_EQ(now[i], before[i]) << "object " << i << " is " << Describe(now[i]) << ", was "
                                       << Describe(before[i]);
        EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
        EXPECT_EQ(Elements(p.second), (std::vector<RAMReference>{p.element, p.first}));
      });
  EXPECT_GT(stores, 3u);
  RecordProperty("Stores", std::to_string(stores));
}

INSTANTIATE_TEST_SUITE_P(Cases, AbortedChangePowerLossTest, ::testing::Range(size_t(0), std::size(kAbortedCases)));

// A commit of every kind of change, cut anywhere, through the per-cluster
// commit that marks the volume while it runs. A cut while the volume says a
// commit is under way makes the boot finish it: every object ends committed
// with its new contents. A cut before that is aborted: every object ends as
// it was.
struct CommitCase {
  const char* name;
  bool systemCluster;
};
const CommitCase kCommitCases[] = {
    {"the main RAM volume's cluster: a changed, a deleted, an unchanged and a new object", false},
    {"the system cluster: the system object, made from the image's ROM original, changed", true},
};

class CommitPowerLossTest : public BootChangesTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(CommitPowerLossTest, ACommitCutAnywhereEndsWhollyCommittedOrWhollyAborted) {
  const CommitCase& c = kCommitCases[GetParam()];
  SCOPED_TRACE(c.name);
  Prepared p;
  std::vector<ObjectState> committed;  // the watched objects before the changes
  bool sawBefore = false, sawAfter = false, sawRestart = false;
  SweepWithReboots(
      0, 1,
      [&] {
        p = PrepareCommitted();
        if (c.systemCluster) {
          RAMReference system = Object_DirectID(iSystem);
          committed = StatesOf({system});
          WriteWordField(system, SystemFields::clockRolloversOffset, kRollovers);
          return std::vector<RAMReference>{system};
        }
        // The new object does not exist before the changes.
        committed = StatesOf({p.element, p.first, p.second});
        committed.push_back(ObjectState());
        ObjectMethod(p.first.Value(), kAddUniqueOperation, Arguments(p.first.Value()));
        ObjectMethod(VolumeCluster().Value(), kRemoveObjectOperation, Arguments(p.second.Value()));
        RAMReference created = KeptList({p.first});
        return std::vector<RAMReference>{p.element, p.first, p.second, created};
      },
      [&] { PersistentCluster_CommitChangesMarkingVolume(c.systemCluster ? systemCluster : VolumeCluster()); },
      [&](uint64_t, bool finished, const std::vector<ObjectState>&, const std::vector<ObjectState>& after,
          const std::vector<ObjectState>& now) {
        if (now == after) {
          sawAfter = true;
          sawRestart |= !finished;
        } else {
          EXPECT_EQ(now, committed) << "neither before nor after the commit";
          sawBefore = true;
        }
        if (!c.systemCluster) {
          EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
        }
      });
  EXPECT_TRUE(sawBefore);
  EXPECT_TRUE(sawAfter);
  // Some cut fell while the volume said a commit was under way.
  EXPECT_TRUE(sawRestart);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommitPowerLossTest, ::testing::Range(size_t(0), std::size(kCommitCases)));

}  // namespace
}  // namespace boot_changes
