/*
 * Drives the destroy intrinsics against small ownership graphs and checks which objects go, in
 * what order they are finalized and what is reported. Graphs come from the fixture's world, whose
 * nodes are given the objects they point at. Tests observe the middle of a destroy through the
 * global gOnFinalize hook, which runs while an object is being finalized, and the aftermath
 * through the call counts and the debug log. Since the log outlives a single destroy, it is
 * cleared before the calls whose messages matter.
 */
#include "Underpinnings/ObjectFramework/Destroying.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnershipWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"

namespace {

using namespace ownership_world;

bool Finalized(RAMReference object) { return ObjectMethod(object.Value(), kFinalizedOperation) != 0; }

// Matches a substring within a single log line, so callers can leave out whatever surrounds the
// message.
bool Logged(const std::string& text) {
  for (const std::string& line : DebugLogLines())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

class DestroyingTest : public ::testing::Test {
 protected:
  // Goes through the intrinsic table, so the dispatch to the destroy routine is exercised along
  // with the routine itself.
  void Destroy(RAMReference object) { Intrinsic(kDestroyIntrinsic, object.Value()); }
  OwnershipWorld w;
};

TEST_F(DestroyingTest, AnOwnerOfAChainOfTwentyFinalizesAllBeforeRemovingAny) {
  std::vector<RAMReference> chain;  // chain[0] is the owner; each owns the next
  RAMReference next;
  // Built from the tail, because a node needs its successor's reference when it is made: node 20
  // gets nil, node 19 gets node 20, and so on. Inserting at the front makes chain[k] node k, 21
  // nodes in total.
  for (int i = 20; i >= 0; --i) chain.insert(chain.begin(), next = w.Node(uint32_t(i), next));
  RAMReference outsider = w.Node(99);
  uint32_t allAlive = 0;
  std::vector<std::pair<bool, bool>> neighbours;  // Finalized of the one before and the one after
  gOnFinalize = [&](RAMReference self) {
    bool alive = true;
    // One missing node spoils the count for this call, so allAlive reaches 21 only if nothing was
    // removed before the last Finalize ran.
    for (RAMReference node : chain) alive = alive && OwnershipWorld::Exists(node);
    allAlive += alive;
    size_t k = 0;
    while (chain[k] != self) ++k;
    // An object does not yet count as finalized while its own Finalize is running.
    EXPECT_FALSE(Finalized(self));
    EXPECT_FALSE(Finalized(outsider));
    // The ends have no neighbour on one side: k = 0 records true for the one before and k = 20
    // false for the one after, so the loop below can expect the same pair throughout.
    neighbours.emplace_back(k == 0 || Finalized(chain[k - 1]), k + 1 < chain.size() && Finalized(chain[k + 1]));
  };
  EXPECT_FALSE(Finalized(chain[0]));
  Destroy(chain[0]);
  EXPECT_EQ(allAlive, 21u);
  ASSERT_EQ(neighbours.size(), 21u);
  for (size_t k = 0; k < neighbours.size(); ++k) {
    EXPECT_TRUE(neighbours[k].first) << k;   // the one before: already finalized
    EXPECT_FALSE(neighbours[k].second) << k;  // the one after: not yet reached
  }
  for (RAMReference node : chain) {
    EXPECT_FALSE(OwnershipWorld::Exists(node));
    EXPECT_EQ(OwnershipWorld::CallsOf(Call::finalize, node), 1u);
  }
  EXPECT_TRUE(OwnershipWorld::Exists(outsider));
  EXPECT_TRUE(firstDestroySet.IsNil());
  EXPECT_FALSE(Finalized(outsider));
}

TEST_F(DestroyingTest, WhatIsOnlyPointedAtWeaklySurvivesAndSharedOwnershipIsFollowedOnce) {
  RAMReference weakTarget = w.Node(1);
  RAMReference both = w.Node(2);
  RAMReference a = w.Node(3, both);
  // The node both is reachable twice, directly from root and through a, yet must be finalized
  // once.
  RAMReference root = w.Node(4, a, both, weakTarget);
  Destroy(root);
  for (RAMReference gone : {root, a, both}) {
    EXPECT_FALSE(OwnershipWorld::Exists(gone));
    EXPECT_EQ(OwnershipWorld::CallsOf(Call::finalize, gone), 1u);
  }
  EXPECT_TRUE(OwnershipWorld::Exists(weakTarget));
}

// A Finalize that destroys another object of the same tree, one not yet
// reached and one already finalized: neither is finalized twice, and every
// object is removed once.
TEST_F(DestroyingTest, AFinalizeThatDestroysPartOfItsOwnTreeFinalizesNothingTwice) {
  struct Case {
    const char* name;
    int destroyer;  // index into the nodes
    int destroyed;
  };
  // Indices follow {root, middle, leaf}: in the first case root's Finalize destroys leaf, in the
  // second leaf's Finalize destroys middle.
  for (Case c : {Case{"one not yet reached", 0, 2}, Case{"one already finalized", 2, 1}}) {
    gEvents.clear();
    RAMReference leaf = w.Node(3);
    RAMReference middle = w.Node(2, leaf);
    RAMReference root = w.Node(1, middle, leaf);
    std::vector<RAMReference> nodes = {root, middle, leaf};
    bool done = false;
    gOnFinalize = [&](RAMReference self) {
      if (self == nodes[size_t(c.destroyer)] && !done) {
        // Set before the nested call, which can enter this hook again; a repeated Finalize then
        // shows up as a count of 2 instead of recursing.
        done = true;
        Destroy(nodes[size_t(c.destroyed)]);
      }
    };
    Destroy(root);
    // The hook holds references to this iteration's locals, so it must not outlive them.
    gOnFinalize = nullptr;
    for (RAMReference node : nodes) {
      EXPECT_EQ(OwnershipWorld::CallsOf(Call::finalize, node), 1u) << c.name;
      EXPECT_FALSE(OwnershipWorld::Exists(node)) << c.name;
    }
    EXPECT_TRUE(firstDestroySet.IsNil()) << c.name;
  }
}

TEST_F(DestroyingTest, EphemeralsAndBadReferencesAreLeftAloneAndReported) {
  RAMReference ephemeral = w.Node(1);
  CommonHeader::OfData(Locator::Of(ephemeral).BlockPointer()).SetEphemeral(true);
  RAMReference owner = w.Node(2, ephemeral);
  ClearDebugLog();
  Destroy(ephemeral);
  EXPECT_TRUE(OwnershipWorld::Exists(ephemeral));
  Destroy(RAMReference(0x12345679));  // not a reference's form
  Destroy(owner);                     // what it owns that is ephemeral stays
  EXPECT_FALSE(OwnershipWorld::Exists(owner));
  EXPECT_TRUE(OwnershipWorld::Exists(ephemeral));
  EXPECT_EQ(OwnershipWorld::CallsOf(Call::finalize, ephemeral), 0u);
  Intrinsic(kFlatDestroyIntrinsic, ephemeral.Value());
  EXPECT_TRUE(OwnershipWorld::Exists(ephemeral));
  // The messages are expected in the simulator build alone, while the existence checks above hold
  // in every build.
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(Logged("trying to destroy ephemeral with Destroy"));
    EXPECT_TRUE(Logged("Destroy called on bad reference 0x12345679"));
    EXPECT_TRUE(Logged("FlatDestroy called on ephemeral"));
  }
  // A destroyed object's reference is reported as such when destroyed again.
  ClearDebugLog();
  Destroy(owner);
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(Logged("which is already destroyed"));
  }
}

TEST_F(DestroyingTest, FlatDestroyRemovesOneObjectWithoutFinalizingOrFollowingIt) {
  RAMReference child = w.Node(1);
  RAMReference parent = w.Node(2, child);
  Intrinsic(kFlatDestroyIntrinsic, parent.Value());
  EXPECT_FALSE(OwnershipWorld::Exists(parent));
  EXPECT_TRUE(OwnershipWorld::Exists(child));
  // An empty event list shows that neither parent nor child was finalized.
  EXPECT_TRUE(gEvents.empty());
}

}  // namespace
