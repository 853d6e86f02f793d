// The collector over a persistent cluster: what the committed state still
// reaches survives, and what only the current state dropped gets its
// committed content back.
#include <gtest/gtest.h>

#include "ObjectWorldFixture/VolumeRosters.h"
#include "PersistentClusterWorld.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/ObjectFramework/GarbageCollector.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/Volumes/BringupStage.h"

namespace {

using namespace persistent_test;

// The cluster field the tests use as the committed state's root: one of the
// persistent cluster's reference words that nothing else in this world uses.
constexpr uint32_t kRootField = PersistentClusterFields::needReinitializeCallsListOffset.offset;

class GarbageCollectorCommittedStateTest : public ::testing::Test, protected PersistentClusterWorld {
 protected:
  GarbageCollectorCommittedStateTest() {
    // A thing's first word refers to another; the cluster's reference words
    // are followed as the system's class says.
    SetFixedFormat(kThingClass, {strongObjectWord, integerWord, integerWord, integerWord});
    std::vector<WordFormat> cluster(PersistentClusterFields::size / 4, unstructuredWord);
    for (uint32_t at = BlockClusterFields::nameDictionaryOffset; at < PersistentClusterFields::size - 4; at += 4)
      cluster[at / 4] = strongObjectWord;
    cluster[PersistentClusterFields::shadowRosterOffset.offset / 4] = unstructuredWord;
    SetFixedFormat(kPersistentClusterClass, cluster);
    transientCluster = plain;
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
  }
  ~GarbageCollectorCommittedStateTest() override { BringupStage::SetSystemStage(SystemBringupStage::kInitial); }

  void SetRoot(RAMReference object) {
    Board::Store32(Locator::Of(cluster).BlockPointer() + kRootField, object.Value());
  }
  // A root thing referring to a child, both committed.
  void MakeCommittedPair() {
    root = NewObject(1);
    child = NewObject(2);
    Board::Store32(Locator::Of(root).BlockPointer(), child.Value());
    SetRoot(root);
    Commit();
  }
  static bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

  RAMReference root, child;
};

TEST_F(GarbageCollectorCommittedStateTest, AnUncommittedObjectOnlyTheCommittedStateReachesGetsItsCommittedContentBack) {
  MakeCommittedPair();
  Write(child, 7);  // the child shadowed
  Write(root, 0);   // the current state lets go of it
  ASSERT_EQ(Generation(child), Locator::kGenerationUncommitted);
  RAMReference old = ShadowTable_FindOldGeneration(Committed(), child);
  ASSERT_FALSE(old.IsNil());

  DeallocateGarbage();
  ASSERT_TRUE(Exists(child));
  EXPECT_EQ(Value(child), 2u);  // the committed content, on the public locator
  EXPECT_NE(Generation(child), Locator::kGenerationUncommitted);
  EXPECT_TRUE(ShadowTable_FindOldGeneration(Committed(), child).IsNil());
  EXPECT_TRUE(IsFreeLocatorReference(old));
  EXPECT_TRUE(Exists(root));
  EXPECT_EQ(Value(root), 0u);  // a reached change is kept
  ExpectTablesSound();

  // Committed, the current state is the only one, and the child goes.
  Commit();
  DeallocateGarbage();
  EXPECT_FALSE(Exists(child));
  EXPECT_TRUE(Exists(root));
  ExpectTablesSound();
}

TEST_F(GarbageCollectorCommittedStateTest, WhatNeitherStateReachesIsFreedAndTheTablesAreCleaned) {
  MakeCommittedPair();
  RAMReference fresh = NewObject(9);  // made since the commit, never referred to
  Write(child, 7);
  Write(root, 0);
  SetRoot(nilObject);  // neither state reaches the pair any more
  DeallocateGarbage();
  EXPECT_FALSE(Exists(fresh));
  EXPECT_FALSE(Exists(child));
  EXPECT_FALSE(Exists(root));
  ExpectTablesSound();
  for (const DoubleWord& e : Entries(Committed())) EXPECT_EQ(e.word1, 0u) << std::hex << e.word1;
}

TEST_F(GarbageCollectorCommittedStateTest, TheCommittedStateKeepsAnUnchangedObjectTheCurrentStateNoLongerReaches) {
  MakeCommittedPair();
  Write(root, 0);  // only the root is shadowed; the child is committed as it was
  DeallocateGarbage();
  ASSERT_TRUE(Exists(child));
  EXPECT_EQ(Value(child), 2u);
  EXPECT_EQ(Value(root), 0u);
  // An abort brings the committed reference back, to a child that is there.
  EarlyDeleteUncommitted();
  Send(cluster, kFinishAbortingChangesOperation);
  EXPECT_EQ(Board::Load32(Locator::Of(root).BlockPointer()), child.Value());
  ExpectTablesSound();
}

// Originals in a package image and in ROM are the volume's, not the heap's:
// no root reaching them, they still stay, beside a committed object that
// goes.
TEST_F(GarbageCollectorCommittedStateTest, PristineAndROMOriginalsAreNeverFreed) {
  world.classes.World().InstallNativeHeap(1u << 16);
  [[maybe_unused]] ROMVolumeRoster romRoster = LinkROMWindowRoster();
  struct RostersGone {
    ~RostersGone() { DeleteAllVolumeRosters(); }
  } rostersGone;
  RAMReference pristine = NewOriginal(5);
  ROMOriginal rom = NewROMOriginal(70, Board::kROMImage.base + 0x1000, 0x100);
  RAMReference committed = NewCommitted(1)[0];
  SetRoot(nilObject);
  DeallocateGarbage();
  EXPECT_FALSE(Exists(committed));
  ASSERT_TRUE(Exists(pristine));
  EXPECT_EQ(Value(pristine), 5u);
  EXPECT_EQ(Generation(pristine), Locator::kGenerationPristine);
  ASSERT_TRUE(Exists(rom.object));
  EXPECT_EQ(Locator::Of(rom.object).Kind(), Locator::kFastDispatchedROM);
  EXPECT_EQ(Board::Load32(rom.data), 70u);
  ExpectTablesSound();
}

}  // namespace
