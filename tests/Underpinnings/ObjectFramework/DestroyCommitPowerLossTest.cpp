// Destroying a committed tree of a persistent cluster and committing that,
// cut off at every store and followed by the next boot's part for the
// cluster: the tree is there whole, as it was committed, or not at all, and
// nothing that is left refers to an object that is gone.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "PersistentClusterWorld.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace persistent_test;

constexpr uint32_t kNodes = 20;
constexpr uint32_t kLeft = 0, kRight = 4, kValue = 8;

class DestroyCommitPowerLossTest : public ::testing::Test, public PersistentClusterWorld {
 protected:
  DestroyCommitPowerLossTest() {
    SetFixedFormat(kThingClass, {strongObjectWord, strongObjectWord, integerWord, integerWord});
  }

  // Node i owns nodes 2i + 1 and 2i + 2, as far as there are any.
  std::vector<RAMReference> NewCommittedTree() {
    std::vector<RAMReference> nodes;
    for (uint32_t i = 0; i < kNodes; ++i) nodes.push_back(NewObject(1000 * (i + 1)));
    for (uint32_t i = 0; i < kNodes; ++i) {
      Address data = Locator::Of(nodes[i]).BlockPointer();
      Board::Store32(data + kLeft, 2 * i + 1 < kNodes ? nodes[2 * i + 1].Value() : 0);
      Board::Store32(data + kRight, 2 * i + 2 < kNodes ? nodes[2 * i + 2].Value() : 0);
    }
    Commit();
    return nodes;
  }
  static bool IsWhole(RAMReference node, uint32_t i) {
    Locator locator = Locator::Of(node);
    return locator.Kind() == Locator::kFastDispatchedRAM && locator.Generation() == Locator::kGenerationCommitted &&
           Board::Load32(locator.BlockPointer() + kValue) == 1000 * (i + 1) + kValue;
  }
};

TEST_F(DestroyCommitPowerLossTest, ADestroyedTreeCommittedAndCutAnywhereIsThereWholeOrNotAtAll) {
  std::vector<RAMReference> nodes = NewCommittedTree();
  std::vector<std::byte> image = Snapshot();
  uint32_t kept = 0, gone = 0;
  SweepPowerLosses([&] { Restore(image); },
                   [&] {
                     Object_Destroy(nodes[0]);
                     PersistentCluster_CommitChangesMarkingVolume(cluster);
                   },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     Reboot();
                     uint32_t whole = 0, present = 0;
                     for (uint32_t i = 0; i < kNodes; ++i) {
                       present += Object_HasObject(nodes[i].Value());
                       whole += IsWhole(nodes[i], i);
                     }
                     EXPECT_TRUE((whole == kNodes && present == kNodes) || present == 0)
                         << whole << " whole, " << present << " present";
                     if (finished) {
                       EXPECT_EQ(present, 0u);
                     }
                     // What is left refers only to what is left.
                     for (uint32_t i = 0; i < kNodes; ++i) {
                       if (!Object_HasObject(nodes[i].Value())) continue;
                       Address data = Locator::Of(nodes[i]).BlockPointer();
                       for (uint32_t offset : {kLeft, kRight}) {
                         uint32_t child = Board::Load32(data + offset);
                         EXPECT_TRUE(child == 0 || Object_HasObject(child)) << i;
                       }
                     }
                     (present == 0 ? gone : kept) += 1;
                     ExpectTablesSound();
                     EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
                     EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
                   });
  // Both outcomes happen: cuts before the commit took hold, and after.
  EXPECT_GT(kept, 10u);
  EXPECT_GT(gone, 10u);
}

}  // namespace
