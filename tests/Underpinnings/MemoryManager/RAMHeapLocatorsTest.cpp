/*
 * Exercises how a RAM heap hands out, groups and deletes locators, the 8-byte entries through
 * which objects are reached. Tests act through the heap and page directory of a shared world, then
 * read the result back from locators, page entries and the cluster list. Early deletion runs in
 * two ordered steps: EarlyDeleteNonKeepBlocks marks locators, then FinishEarlyDeletingTransient
 * releases them and drops clusters. A consistency check of the heap follows each test, so a test
 * that plants false state must put it right before it ends.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ObjectWorldFixture/ImaginaryLocators.h"
#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

constexpr ClassNumber kTestClass{1300};

class RAMHeapLocatorsTest : public ::testing::Test {
 protected:
  // Clearing the log here means that the first line TearDown prints on a failure comes from this
  // test or its teardown check, not from an earlier test.
  void SetUp() override { ClearDebugLog(); }
  void TearDown() override {
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  // Object list indices run from 1 to the count inclusive, so a loop from 0 would ask for an
  // element before the first and miss the last.
  std::vector<RAMReference> ClusterList() const {
    std::vector<RAMReference> clusters;
    for (uint32_t index = 1; index <= ObjectListCount(world.heap.ClusterList()); ++index)
      clusters.push_back(RAMReference(ObjectListAt(world.heap.ClusterList(), index)));
    return clusters;
  }
  // An object of the cluster with the generation given.
  RAMReference NewObject(RAMReference cluster, Locator::GenerationKind generation = Locator::kGenerationNone) {
    RAMReference object = world.heap.NewRelocatableBlock(24, 0, cluster, kTestClass);
    Locator locator = Locator::Of(object);
    // Only the generation bits are replaced; the class and the other flags that
    // NewRelocatableBlock set stay as they were.
    locator.SetFlagsAndClass((locator.FlagsAndClass() & ~Locator::generationMask) |
                             (uint32_t(generation) << Locator::generationPos));
    locator.SynchronizeWriteHitch();
    return object;
  }
  // Both parts are needed: the locator of a cluster deleted outright is unattached too, so the
  // kind alone would not tell early deletion apart.
  static bool EarlyDeleted(RAMReference object) {
    Locator locator = Locator::Of(object);
    return locator.Kind() == Locator::kUnattached && locator.Data() == uint32_t(Locator::kEarlyDeleted);
  }

  LocatorWorld world;
};

TEST_F(RAMHeapLocatorsTest, ARawClusterOwnsItsFirstPageAndIsListed) {
  // The world starts with its volume cluster already listed, so expected lists and counts in these
  // tests include it.
  EXPECT_EQ(ClusterList(), std::vector<RAMReference>{world.volume});
  RAMReference cluster = world.NewCluster();
  Locator own = Locator::Of(cluster);
  int32_t page = world.PageOf(own);
  EXPECT_EQ(world.SlotOf(own), 0u);
  EXPECT_EQ(world.Entry(page).Cluster(), cluster);
  EXPECT_EQ(own.Generation(), Locator::kGenerationNone);
  BlockClusterFields fields(cluster);
  EXPECT_EQ(fields.Flags(), 0u);
  EXPECT_EQ(fields.FirstPageIndex(), page);
  EXPECT_EQ(fields.LastPageIndex(), page);
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), page);
  EXPECT_EQ(ReadWordField(cluster, 20), 0u);
  EXPECT_EQ(ClusterList(), (std::vector<RAMReference>{world.volume, cluster}));

  // Its objects come from its page, next to it.
  RAMReference object = world.heap.NewRelocatableBlock(100, 0, cluster, kTestClass);
  EXPECT_EQ(world.PageOf(Locator::Of(object)), page);
  EXPECT_EQ(world.SlotOf(Locator::Of(object)), 1u);
  // The link runs both ways: the locator leads to the block, and the block's header names the same
  // locator as its handle.
  EXPECT_EQ(MovableBlock::FromData(Locator::Of(object).BlockPointer()).Header().Handle(), object);

  // A raw deletion takes the cluster's block and pages, not its objects.
  world.heap.DestroyRelocatableBlock(object);
  world.heap.DeleteRawCluster(cluster);
  EXPECT_EQ(ClusterList(), std::vector<RAMReference>{world.volume});
  EXPECT_TRUE(world.Entry(page).InFreeTree());
  EXPECT_EQ(own.Kind(), Locator::kUnattached);
}

TEST_F(RAMHeapLocatorsTest, AnObjectWithoutRoomTakesNoLocator) {
  RAMReference cluster = world.NewCluster();
  int32_t page = world.Chain(cluster)[0];
  // The free count is taken before the failing request. An equal count afterwards shows that no
  // locator was used up or leaked, and the chain length shows that no page was added for it.
  uint32_t free = world.Entry(page).NumFree();
  EXPECT_TRUE(world.heap.NewRelocatableBlock(0x100000, 0, cluster, kTestClass).IsNil());
  EXPECT_EQ(world.Entry(page).NumFree(), free);
  EXPECT_EQ(world.Chain(cluster).size(), 1u);
}

TEST_F(RAMHeapLocatorsTest, AChangesClusterTakesTheLocatorGiven) {
  Locator given = world.directory.AllocateReservedLocator(0, Locator::kGenerationNone);
  RAMReference cluster = world.heap.NewChangesCluster(kBlockClusterClass, 24, given.Reference());
  EXPECT_EQ(cluster, given.Reference());
  EXPECT_EQ(given.Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(ClusterList().back(), cluster);
}

TEST_F(RAMHeapLocatorsTest, ALocatorRangeIsOfItsKindAndTheRestOfItsLastPageIsFree) {
  RAMReference cluster = world.NewCluster();
  // With 32 locators to a page, 40 need two whole pages. The range does not use the free locators
  // on the cluster's first page, so the chain grows from one page to three and the range starts at
  // slot 0 of the second.
  RAMReference first = world.heap.AllocateLocatorRange(cluster, 40, Locator::kReserved, Locator::kGenerationCommitted);
  ASSERT_FALSE(first.IsNil());
  std::vector<int32_t> chain = world.Chain(cluster);
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(world.Page(chain[1]).LocatorAt(0).Reference(), first);
  // The two new pages are adjacent, so stepping 8 bytes at a time crosses from one to the other:
  // indices 0 to 39 are the range, 40 to 63 the free rest.
  for (uint32_t index = 0; index < 64; ++index) {
    Locator locator(Locator::Of(first).GetAddress() + 8 * index);
    if (index < 40) {
      EXPECT_EQ(locator.Data(), uint32_t(Locator::kReserved)) << index;
      EXPECT_EQ(locator.Generation(), Locator::kGenerationCommitted);
    } else {
      EXPECT_TRUE(LocatorPage::IsFreeLocator(locator)) << index;
    }
  }
  // Two pages hold 64 locators; 64 - 40 = 24 remain, all on the last page.
  EXPECT_EQ(world.Entry(chain[2]).NumFree(), 24u);
  EXPECT_TRUE(world.heap.AllocateLocatorRange(cluster, 0, Locator::kReserved, Locator::kGenerationNone).IsNil());
}

TEST_F(RAMHeapLocatorsTest, PagesWithoutAClusterAreMadeForEachRecordThatAsks) {
  // The first record asks for two pages and the second, with its last field false, asks for none,
  // so its ramPages must still be nil after the call.
  PageMappingRecord records[2] = {{2, kNilAddress, kNilAddress, true}, {1, kNilAddress, kNilAddress, false}};
  world.heap.AllocateLocatorPages(records, 2);
  ASSERT_FALSE(records[0].ramPages.IsNil());
  EXPECT_TRUE(records[1].ramPages.IsNil());
  int32_t page = world.PageOf(Locator(records[0].ramPages));
  EXPECT_TRUE(world.Entry(page).Cluster().IsNil());
  EXPECT_FALSE(world.Entry(page).InFreeTree());
  EXPECT_EQ(world.Entry(page).NextClusterPageIndex(), page + 1);
  // These pages belong to no cluster, so no cluster deletion would give them back; the test
  // releases both itself.
  world.directory.ReleaseConsecutivePages(page, 2);
}

TEST_F(RAMHeapLocatorsTest, ImaginaryLocatorsStayOnPagesEveryWalkSees) {
  // Forty imports are more than one page of 32 holds, so the check covers more than a single page.
  std::vector<RAMReference> imports = MakeImports(world.heap, 40);
  ASSERT_EQ(imports.size(), 40u);
  EXPECT_TRUE(ImportsResolve(world.heap, imports));
  EXPECT_EQ(world.Entry(world.PageOf(Locator::Of(imports[0]))).Cluster(), world.volume);
  // Neither early deletion (the volume cluster has no keep here) nor a
  // rebuild of the free-page tree takes them.
  world.heap.EarlyDeleteNonKeepBlocks(true);
  world.heap.FinishEarlyDeletingTransient();
  world.directory.RebuildFreePageTree(false);
  world.directory.RebuildFreePageTree(true);
  EXPECT_TRUE(ImportsResolve(world.heap, imports));
  // The volume cluster is a real object and not an import, which shows that ImportsResolve can
  // also answer false.
  EXPECT_FALSE(ImportsResolve(world.heap, {world.volume}));
}

TEST_F(RAMHeapLocatorsTest, TheClusterListIsRebuiltFromThePages) {
  RAMReference a = world.NewCluster();
  RAMReference b = world.NewCluster();
  // A second page for this cluster checks that the rebuild lists a cluster once, however many
  // pages it has.
  world.directory.AddClusterPages(a, 1, Locator::kFree, Locator::kGenerationNone);
  // A list gone wrong: the same count, other words.
  Address elements = Locator::Of(world.heap.ClusterList()).BlockPointer() + 4;
  for (uint32_t index = 0; index < 3; ++index) Board::Store32(elements + 4 * index, 0);
  RAMReference volume;
  // The volume cluster is handed back through the pointer and left out of both the count and the
  // rebuilt list, hence 2 and not 3.
  EXPECT_EQ(world.heap.ReconstructClusterList(&volume), 2u);
  EXPECT_EQ(volume, world.volume);
  EXPECT_EQ(ClusterList(), (std::vector<RAMReference>{a, b}));
}

uint32_t Collect(RAMReference cluster, void* raw) {
  static_cast<std::vector<RAMReference>*>(raw)->push_back(cluster);
  return 0;
}

TEST_F(RAMHeapLocatorsTest, TheClusterWalksGoInListOrderAndTheRostersVolumeClusterFirst) {
  RAMReference a = world.NewCluster();
  std::vector<RAMReference> seen;
  EXPECT_EQ(world.heap.EachHeapCluster(&Collect, &seen), 0u);
  EXPECT_EQ(seen, (std::vector<RAMReference>{world.volume, a}));
  Address roster = TestHeap::kLocators;  // any quiet memory serves as the roster record
  Board::Store32(roster + VolumeRoster::volumeClusterOffset, a.Value());
  world.heap.SetVolumeRoster(roster);
  seen.clear();
  world.heap.EachHeapClusterIncludingVolumeCluster(&Collect, &seen);
  // The roster names a cluster that is also in the list, so it is visited twice: first for the
  // roster, then at its own place. The walk does not filter duplicates.
  EXPECT_EQ(seen, (std::vector<RAMReference>{a, world.volume, a}));
  world.heap.SetVolumeRoster(kNilAddress);
}

TEST_F(RAMHeapLocatorsTest, TheTransientClusterIsTheObjectClusterWithANameDictionary) {
  RAMReference plain = world.NewCluster(kObjectClusterClass);
  EXPECT_TRUE(world.heap.FindTransientCluster().IsNil());
  RAMReference transient = world.NewCluster(kObjectClusterClass);
  RAMReference dictionary = NewObject(transient);
  WriteReferenceField(transient, BlockClusterFields::nameDictionaryOffset, dictionary);
  EXPECT_EQ(world.heap.FindTransientCluster(), transient);
  Locator named = Locator::Of(dictionary);
  // MakeEarlyDeleted overwrites the locator, so its flags and data are saved first and written
  // back at the end; the block is then reachable again when the teardown check runs.
  uint32_t flags = named.FlagsAndClass();
  uint32_t data = named.Data();
  named.MakeEarlyDeleted();
  EXPECT_TRUE(world.heap.FindTransientCluster().IsNil());
  EXPECT_TRUE(BlockClusterFields(plain).NameDictionary().IsNil());
  named.SetData(data);
  named.SetFlagsAndClass(flags);
}

struct EarlyCase {
  const char* name;
  uint8_t clusterFlags;
  bool deleteUncommitted;
  std::array<bool, 4> deletedByGeneration;  // none, uncommitted, committed, pristine
};

class EarlyDeletionTest : public RAMHeapLocatorsTest, public ::testing::WithParamInterface<EarlyCase> {};

TEST_P(EarlyDeletionTest, DeletesTheLocatorsItsClusterDoesNotKeep) {
  const EarlyCase& c = GetParam();
  RAMReference cluster = world.NewCluster();
  BlockClusterFields(cluster).SetFlags(c.clusterFlags);
  std::array<RAMReference, 4> objects;
  // The loop counter doubles as the generation value, so deletedByGeneration must keep the order
  // none, uncommitted, committed, pristine.
  for (uint32_t generation = 0; generation < 4; ++generation)
    objects[generation] = NewObject(cluster, Locator::GenerationKind(generation));
  world.heap.EarlyDeleteNonKeepBlocks(c.deleteUncommitted);
  for (uint32_t generation = 0; generation < 4; ++generation)
    EXPECT_EQ(EarlyDeleted(objects[generation]), c.deletedByGeneration[generation]) << "generation " << generation;
  // The first step spares the cluster's own locator even when the cluster has no keep flag and all
  // its objects are marked; such a cluster goes only in the finishing step.
  EXPECT_EQ(Locator::Of(cluster).Kind(), Locator::kFastDispatchedRAM);
  // The heap's own blocks stay whatever the volume cluster keeps.
  EXPECT_EQ(Locator::Of(world.directory.PageDirectoryArray()).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(Locator::Of(world.heap.ClusterList()).Kind(), Locator::kFastDispatchedRAM);

  world.heap.FinishEarlyDeletingTransient();
  bool keep = (c.clusterFlags & BlockClusterFields::kKeep) != 0;
  for (uint32_t generation = 0; generation < 4; ++generation)
    if (c.deletedByGeneration[generation] && keep) {
      EXPECT_TRUE(LocatorPage::IsFreeLocator(Locator::Of(objects[generation])));
    }
  // With keep the list holds the volume cluster and this one; without it only the volume cluster
  // is left.
  EXPECT_EQ(ClusterList().size(), keep ? 2u : 1u);
}

// The deleteUncommitted argument matters only for a cluster with keep alone, where it adds the
// uncommitted generation. Without keep all four generations go either way, and with kDeleteChanges
// the uncommitted and committed ones go either way.
INSTANTIATE_TEST_SUITE_P(
    Cases, EarlyDeletionTest,
    ::testing::Values(EarlyCase{"NoKeep", 0, false, {true, true, true, true}},
                      EarlyCase{"NoKeepAskedForUncommitted", 0, true, {true, true, true, true}},
                      EarlyCase{"KeepDeleteChanges", BlockClusterFields::kKeep | BlockClusterFields::kDeleteChanges,
                                false, {false, true, true, false}},
                      EarlyCase{"KeepDeleteChangesAskedForUncommitted",
                                BlockClusterFields::kKeep | BlockClusterFields::kDeleteChanges, true,
                                {false, true, true, false}},
                      EarlyCase{"Keep", BlockClusterFields::kKeep, false, {false, false, false, false}},
                      EarlyCase{"KeepAskedForUncommitted", BlockClusterFields::kKeep, true,
                                {false, true, false, false}}),
    [](const ::testing::TestParamInfo<EarlyCase>& info) { return std::string(info.param.name); });

TEST_F(RAMHeapLocatorsTest, FinishingKeepsTheTransientClusterAndReleasesItsEarlyDeletedLocators) {
  RAMReference transient = world.NewCluster(kObjectClusterClass);
  RAMReference doomed = world.NewCluster();
  RAMReference kept = world.NewCluster();
  BlockClusterFields(kept).SetFlags(BlockClusterFields::kKeep);
  // The transient cluster's name dictionary lives in the kept cluster.
  RAMReference dictionary = NewObject(kept);
  // The transient cluster has no keep flag of its own and is recognised by a live name dictionary.
  // In a cluster without keep, the dictionary would be early deleted in the first step and the
  // transient cluster no longer found.
  WriteReferenceField(transient, BlockClusterFields::nameDictionaryOffset, dictionary);
  std::vector<RAMReference> transientObjects;
  // Forty objects and the cluster itself take 41 locators, which is more than one page of 32, so a
  // second page is in use before the deletion.
  for (int i = 0; i < 40; ++i) transientObjects.push_back(NewObject(transient));
  // The page index is read now because the cluster's block, which holds it, is gone after the
  // finishing step.
  int32_t doomedPage = BlockClusterFields(doomed).FirstPageIndex();
  NewObject(doomed);

  world.heap.EarlyDeleteNonKeepBlocks(false);
  world.heap.FinishEarlyDeletingTransient();
  EXPECT_EQ(ClusterList(), (std::vector<RAMReference>{world.volume, transient, kept}));
  EXPECT_TRUE(world.Entry(doomedPage).InFreeTree());
  // The transient cluster's second page emptied and went; the first keeps
  // only the cluster itself.
  EXPECT_EQ(world.Chain(transient).size(), 1u);
  EXPECT_EQ(world.Entry(world.Chain(transient)[0]).NumFree(), kLocatorsPerPage - 1);
  EXPECT_EQ(Locator::Of(dictionary).Kind(), Locator::kFastDispatchedRAM);
}

}  // namespace
