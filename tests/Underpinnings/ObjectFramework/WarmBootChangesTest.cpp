// What a warm boot does with the persistent changes a stop left behind: an
// orderly power-off keeps them, any other stop aborts them (and the shared
// objects' changes), and a stop in the middle of a commit has every
// persistent cluster finish its commit, with each cluster's keep flag taking
// the value meant for after the commit. Then a ROM object of the system image
// changed and changed back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BootChangesWorld.h"
#include "ObjectWorldFixture/KeptAcrossBoots.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ObjectFlags.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

namespace boot_changes {
namespace {

class WarmBootChangesTest : public BootChangesTest {
 protected:
  // The world's references, renumbered as the system's globals are should
  // a boot move their locators.
  static std::vector<RAMReference*> SlotsOf(World& w) {
    return {&w.other, &w.element, &w.changed, &w.deleted, &w.otherChanged, &w.created, &w.otherCreated,
            &w.systemObject};
  }

  // The states as they read under the world's references of now.
  static std::vector<ObjectState> Renamed(const std::vector<ObjectState>& states, World before, World after) {
    return boot_changes::Renamed(states, ValuesOf(SlotsOf(before)), ValuesOf(SlotsOf(after)));
  }
  static std::vector<RAMReference> ValuesOf(const std::vector<RAMReference*>& slots) {
    std::vector<RAMReference> values;
    for (const RAMReference* slot : slots) values.push_back(*slot);
    return values;
  }
};

TEST_F(WarmBootChangesTest, AfterPowerOffMainRAMIsTakenOverWithTheChangesKept) {
  World w = MakeChanges(kKept);
  const KeptAcrossBoots kept(SlotsOf(w));
  const World before = w;
  const std::vector<ObjectState> changes = StatesOf({w.changed, w.deleted, w.otherChanged, w.systemObject});
  ShutDownInOrder(kPowerOffShutdown);
  ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
  ExpectBootedSoundly();
  // Nothing aborted: the changes are there, still uncommitted.
  EXPECT_EQ(StatesOf({w.changed, w.deleted, w.otherChanged, w.systemObject}), Renamed(changes, before, w));
  EXPECT_EQ(Locator::Of(w.changed).Generation(), Locator::kGenerationUncommitted);
  EXPECT_EQ(Elements(w.changed), (std::vector<RAMReference>{w.element, w.changed}));
  EXPECT_EQ(ReadWordField(w.systemObject, SystemFields::clockRolloversOffset), kRollovers);
  EXPECT_TRUE(Present(w.created));
  EXPECT_TRUE(Present(w.otherCreated));
  EXPECT_GT(UncommittedEntries(VolumeCluster()), 0u);
  EXPECT_TRUE(Unshared(VolumeCluster()));
  // And they can still be committed.
  Commit(VolumeCluster());
  EXPECT_EQ(Locator::Of(w.changed).Generation(), Locator::kGenerationCommitted);
  EXPECT_FALSE(Present(w.deleted));
}

// Any stop but an orderly one: the reason alone (the volume says it was
// shut down on schedule), and the volume's state alone (an orderly reason).
TEST_F(WarmBootChangesTest, AfterAnyOtherStopEveryClustersChangesAndSharedObjectChangesAreAborted) {
  struct Row {
    const char* name;
    uint32_t reason;
    uint32_t volumeState;
  };
  const Row rows[] = {
      {"EMER, shut down on schedule", kEmergencyShutdown, kScheduledShutdown},
      {"RSET, shut down on schedule", kResetShutdown, kScheduledShutdown},
      {"POFF, but the volume was running", kPowerOffShutdown, kAbnormalShutdown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w = MakeChanges(kKept);
    MainRAMHeap().SetVolumeShutdownState(row.volumeState);
    RecordStop(row.reason);
    ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
    ExpectBootedSoundly();
    EXPECT_EQ(StatesOf({w.changed, w.deleted, w.systemObject}),
              (std::vector<ObjectState>{w.committed[0], w.committed[1], w.committed[3]}));
    EXPECT_EQ(Elements(w.changed), std::vector<RAMReference>{w.element});
    EXPECT_EQ(ReadWordField(w.systemObject, SystemFields::clockRolloversOffset), 0u);
    EXPECT_FALSE(Present(w.created));
    EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
    // The shared objects' changes were aborted too.
    EXPECT_FALSE(Unshared(VolumeCluster()));
  }
}

// A stop in the middle of a commit: the commit is finished in every
// persistent cluster, even under a reason that would abort, and each
// cluster's keep flag takes its keepAfterCommit value.
TEST_F(WarmBootChangesTest, AStopDuringACommitHasEveryClusterFinishItsCommit) {
  struct Row {
    const char* name;
    uint8_t otherFlags;
    bool otherKept;  // keepAfterCommit: the cluster is kept after the boot
  };
  const Row rows[] = {
      {"keep clear, keepAfterCommit set", BlockClusterFields::kKeepAfterCommit, true},
      {"both set", kKept, true},
      {"keep set, keepAfterCommit clear", BlockClusterFields::kKeep, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    World w = MakeChanges(row.otherFlags);
    const KeptAcrossBoots kept(SlotsOf(w));
    MainRAMHeap().SetVolumeShutdownState(kAbnormalShutdownDuringCommit);
    RecordStop(kEmergencyShutdown);
    ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
    ExpectBootedSoundly();
    // The commit was finished: the changes are committed, nothing aborted.
    EXPECT_EQ(Locator::Of(w.changed).Generation(), Locator::kGenerationCommitted);
    EXPECT_EQ(Elements(w.changed), (std::vector<RAMReference>{w.element, w.changed}));
    EXPECT_FALSE(Present(w.deleted));
    EXPECT_TRUE(Present(w.created));
    EXPECT_EQ(Locator::Of(w.created).Generation(), Locator::kGenerationCommitted);
    // The system cluster committed too: the system object keeps its change.
    EXPECT_EQ(ReadWordField(w.systemObject, SystemFields::clockRolloversOffset), kRollovers);
    EXPECT_EQ(UncommittedEntries(VolumeCluster()), 0u);
    // keep := keepAfterCommit, in every cluster.
    const uint8_t flags = BlockClusterFields(w.other).Flags();
    EXPECT_EQ((flags & BlockClusterFields::kKeep) != 0, row.otherKept);
    EXPECT_EQ((flags & BlockClusterFields::kKeepAfterCommit) != 0, row.otherKept);
    EXPECT_TRUE(BlockClusterFields(VolumeCluster()).Keep());
    // A cluster that is not kept after the commit loses its objects at
    // the boot's early deletion.
    EXPECT_EQ(Present(w.otherChanged), row.otherKept);
    // What was committed survives the abort after a later stop.
    RecordStop(kEmergencyShutdown);
    ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
    EXPECT_EQ(ReadWordField(w.systemObject, SystemFields::clockRolloversOffset), kRollovers);
    EXPECT_EQ(Elements(w.changed), (std::vector<RAMReference>{w.element, w.changed}));
    EXPECT_TRUE(Present(w.created));
  }
}

// A package cluster of main RAM is one of the persistent clusters the boot
// finishes: after an emergency stop its change is aborted, after a stop
// during a commit its commit is finished, as for the volume's own cluster.
TEST_F(WarmBootChangesTest, APackageClusterInMainRAMIsAbortedOrHasItsCommitFinished) {
  struct Row {
    const char* name;
    uint32_t volumeState;
    bool committed;  // the change survives, committed
  };
  const Row rows[] = {
      {"an emergency stop", kAbnormalShutdown, false},
      {"a stop during a commit", kAbnormalShutdownDuringCommit, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    world.harness.PowerOn();
    RAMReference package = NewPersistentCluster(kKept, kPackageClusterClass);
    RAMReference element = ListIn(package, {});
    RAMReference list = ListIn(package, {element});
    const KeptAcrossBoots kept({&package, &element, &list});
    Commit(package);
    ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(list.Value()));
    MainRAMHeap().SetVolumeShutdownState(row.volumeState);
    RecordStop(kEmergencyShutdown);
    ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
    ExpectBootedSoundly();
    ASSERT_TRUE(Present(list));
    EXPECT_EQ(Locator::Of(list).Generation(), Locator::kGenerationCommitted);
    EXPECT_EQ(Elements(list), row.committed ? (std::vector<RAMReference>{element, list}) : std::vector<RAMReference>{element});
    // (The boot's Init gives the package what it lacked, a name dictionary
    // and sharing tables: new, uncommitted objects of its own.)
    EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(PersistentCluster_CommittedTable(package), list));
    ExpectTablesSound(package);
  }
}

// What a package's committed object holds of other clusters lives on
// through a warm boot, whatever the stop and whether the package is open
// or packed up: the volume's own objects and a further cluster's are no
// package's components, and no package closing takes them away.
TEST_F(WarmBootChangesTest, APackagesReferencesIntoOtherClustersSurviveAWarmBoot) {
  struct Row {
    const char* name;
    uint32_t reason;
    uint32_t volumeState;
    uint8_t packageFlags;
  };
  const Row rows[] = {
      {"an emergency stop, a closed package", kEmergencyShutdown, kAbnormalShutdown, 0},
      {"an emergency stop, an active package", kEmergencyShutdown, kAbnormalShutdown, PackageClusterFields::kActive},
      {"a power-off, a closed package", kPowerOffShutdown, kScheduledShutdown, 0},
      {"a power-off, an active package", kPowerOffShutdown, kScheduledShutdown, PackageClusterFields::kActive},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    world.harness.PowerOn();
    RAMReference further = NewPersistentCluster(kKept);
    RAMReference package = NewPersistentCluster(kKept, kPackageClusterClass);
    PackageClusterRecord(Locator::Of(package).BlockPointer()).SetPackageFlags(row.packageFlags);
    RAMReference inVolume = KeptList({});
    RAMReference inFurther = ListIn(further, {});
    RAMReference list = ListIn(package, {inVolume, inFurther});
    const KeptAcrossBoots kept({&further, &package, &inVolume, &inFurther, &list});
    ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(list.Value()));
    Commit(VolumeCluster());
    Commit(further);
    Commit(package);
    MainRAMHeap().SetVolumeShutdownState(row.volumeState);
    RecordStop(row.reason);
    ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
    ExpectBootedSoundly();
    ASSERT_TRUE(Present(list));
    EXPECT_TRUE(Present(inVolume));
    EXPECT_TRUE(Present(inFurther));
    EXPECT_EQ(Elements(list), (std::vector<RAMReference>{inVolume, inFurther, list}));
  }
}

// A ROM object of the system image changed, committed, changed back to its
// ROM contents and committed again is pristine again: its locator leads to
// the ROM block, and it holds no RAM beyond its table entry.
TEST_F(WarmBootChangesTest, AROMObjectChangedAndChangedBackIsPristineOnceRoomIsMade) {
  world.harness.PowerOn();
  RAMReference romList = Object_DirectID(iStorageCards);
  const ObjectState original = StateOf(romList);
  ASSERT_EQ(Locator::Of(romList).Kind(), Locator::kFastDispatchedROM);
  const Address romBlock = Locator::Of(romList).BlockPointer();
  RAMReference element = KeptList({});
  Commit(VolumeCluster());
  Commit(systemCluster);

  ObjectMethod(romList.Value(), kAddUniqueOperation, Arguments(element.Value()));
  Commit(systemCluster);
  ASSERT_EQ(Locator::Of(romList).Kind(), Locator::kFastDispatchedRAM);
  ASSERT_EQ(Elements(romList), std::vector<RAMReference>{element});
  const uint32_t freeAfterChange = MainRAMHeap().FreeSpace();

  // Back to the ROM contents: the element removed, the list's block cut
  // back to the ROM block's size. The image keeps an empty list as a block
  // without extra data, so the list header the change put in goes too:
  // a block still marked as a list is not the ROM version.
  ObjectMethod(romList.Value(), kRemoveAtOperation, Arguments(1));
  ASSERT_EQ(Elements(romList), std::vector<RAMReference>{});
  const bool romIsList = CommonHeader::OfData(romBlock).ExtraIsListBlock();
  if (!romIsList) Object_InternalSetExtraIsList(romList, false);
  Object_SetObjectSize(romList, uint32_t(original.bytes.size()));
  ASSERT_EQ(StateOf(romList).bytes, original.bytes) << "the list is not back to its ROM bytes";
  ASSERT_EQ(CommonHeader::OfData(Locator::Of(romList).BlockPointer()).ExtraIsListBlock(), romIsList);
  Commit(systemCluster);
  // The commit compares bytes, not ROM words, and keeps the copy. Making
  // room (the heap's registered compactors, the extra-shadow destroyer
  // among them) finds it equal to ROM and makes it pristine again.
  ASSERT_EQ(Locator::Of(romList).Kind(), Locator::kFastDispatchedRAM);
  // This boot stops short of the full bring-up, which registers them.
  ASSERT_EQ(MainRAMHeap().NumCompactionFunctions(), 1u);
  MainRAMHeap().RegisterObjectCompactors(true);
  MainRAMHeap().RunAllCompactors();
  ASSERT_EQ(Locator::Of(romList).Kind(), Locator::kFastDispatchedROM);
  EXPECT_EQ(StateOf(romList), original);
  EXPECT_EQ(Locator::Of(romList).BlockPointer(), romBlock);
  EXPECT_TRUE(Locator::Of(romList).WriteHitch());
  // Its RAM copy was given back: only a table entry can remain of it.
  EXPECT_GT(MainRAMHeap().FreeSpace(), freeAfterChange);
  ExpectTablesSound(systemCluster);
  EXPECT_EQ(UncommittedEntries(systemCluster), 0u);
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(kHeapCheckLevel), 0u) << Joined(DebugLogLines());
}

}  // namespace
}  // namespace boot_changes
