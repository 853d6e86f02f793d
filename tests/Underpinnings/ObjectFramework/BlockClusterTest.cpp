/*
 * Exercises clusters and the objects in them: creation, resizing, locking, removal, walks, and the
 * questions of which cluster an object belongs to or is near. Each test gets its own ClusterWorld
 * from the fixture, adds clusters and objects to it, and then acts through dispatched operations,
 * intrinsics or direct BlockCluster_ calls. Results are read back from locators, block headers and
 * cluster fields. Side effects show in globals such as the change notice record, the count of
 * deleted transients and the debug log, so a test resets these or takes a starting value where
 * earlier steps could blur the result.
 */
#include "Underpinnings/ObjectFramework/BlockCluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"

namespace {

constexpr ClassNumber kItemClass{700};

// Looks up the block pointer at every call, so a header fetched after a resize or a lock belongs
// to the block where it lies now.
CommonHeader HeaderOf(RAMReference object) { return CommonHeader::OfData(Locator::Of(object).BlockPointer()); }

class BlockClusterTest : public ::testing::Test {
 protected:
  BlockClusterTest() {
    world.classes.DefineClass(kItemClass, {.precedence = {1}});
    // Two words make 8 fixed bytes; whatever an item has beyond them counts as extra in the size
    // tests.
    world.SetFixedWords(kItemClass, 2);
    ClearDebugLog();
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

TEST_F(BlockClusterTest, NewClusterTakesItsRosterFromItsAddressOrFromTheParameters) {
  RAMReference plain = world.NewCluster();
  BlockClusterFields fields(plain);
  EXPECT_EQ(fields.SourceRoster(), world.roster.GetAddress());
  EXPECT_EQ(fields.Flags(), 0u);
  EXPECT_EQ(BlockCluster_TargetHeap(plain).GetAddress(), world.heap.GetAddress());
  EXPECT_EQ(ObjectMethod(plain.Value(), kTargetHeapOperation), world.heap.GetAddress().Value());
  EXPECT_EQ(ObjectMethod(plain.Value(), kActiveOperation), 1u);
  EXPECT_EQ(ObjectMethod(plain.Value(), kIsPersistentClusterOperation), 0u);
  // The record is the class's fixed size, and the cluster owns its page.
  EXPECT_EQ(Object_ObjectSize(plain), BlockClusterFields::size);
  EXPECT_EQ(Object_ShallowCluster(plain), plain);

  // The roster here differs from the world's, so finding 0x1234 in the record shows that the
  // parameters win over the default.
  NewBlockClusterParameters parameters{.sourceRoster = Address(0x1234), .isPackageCluster = 1};
  RAMReference package = world.NewCluster(&parameters);
  EXPECT_EQ(BlockClusterFields(package).SourceRoster(), Address(0x1234));
  EXPECT_EQ(ObjectMethod(package.Value(), kIsPackageClusterOperation), 1u);
  EXPECT_EQ(ObjectMethod(package.Value(), kIsROMClusterOperation), 0u);
  EXPECT_EQ(ObjectMethod(plain.Value(), kIsPackageClusterOperation), 0u);

  // Taking over a temporary cluster copies its package bit only.
  ObjectMethod(plain.Value(), kExtractDataFromTemporaryClusterOperation, Arguments(package.Value()));
  EXPECT_EQ(BlockClusterFields(plain).Flags(), BlockClusterFields::kIsPackageCluster);
  EXPECT_EQ(BlockClusterFields(plain).SourceRoster(), world.roster.GetAddress());
}

TEST_F(BlockClusterTest, AddObjectMakesAnIncompleteObjectWithReferencesInTheCluster) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 12, kItemClass);
  ASSERT_FALSE(object.IsNil());
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(Locator::ClassSelectorOf(Locator::Of(object).FlagsAndClass()), 700);
  // Both bits of the mask must be set; the other header flags are left out of the comparison.
  EXPECT_EQ(HeaderOf(object).Flags() & 0x0C000000u, 0x0C000000u);
  EXPECT_EQ(Object_ObjectSize(object), 12u);
  EXPECT_EQ(Object_Cluster(object), cluster);
  EXPECT_EQ(Object_ObjectContainer(object), world.container);
  // The argument is the cluster itself, which works because a cluster lies in a page it owns and
  // so counts as its own member.
  EXPECT_EQ(Intrinsic(kSameClusterIntrinsic, object.Value(), Arguments(cluster.Value())), 1u);
}

TEST_F(BlockClusterTest, AFailedAddObjectNamesTheHeapsContainer) {
  RAMReference cluster = world.NewCluster();
  // Clears the recorded container first, so the value checked at the end must come from the
  // failure below.
  ObjectMethod(iCannotAllocateMemory.Value(), kSetFailingContainerOperation, Arguments(0));
  // 0x100000 bytes is 1 MiB: more than this heap can supply, yet under the 16 MiB limit, so it is
  // the allocation that fails and not the size check.
  EXPECT_EQ(Try([&] { world.AddObject(cluster, 0x100000, kItemClass); }), iCannotAllocateMemory);
  EXPECT_EQ(FailingContainer(), world.container);
}

TEST_F(BlockClusterTest, AnIndexicalsShallowClusterIsItsOwnWhileClusterFollowsIt) {
  RAMReference home = world.NewCluster();
  RAMReference other = world.NewCluster();
  RAMReference target = world.AddObject(home, 8, kItemClass);
  // Builds an indexical by hand: a locator that lives in one cluster while its data is a reference
  // to an object in another. Writing the whole flags word replaces what AllocateLocator put there
  // with the indirect kind and the hitch bits.
  Locator indexical = world.heap.AllocateLocator(ClassNumber(0), other);
  indexical.SetData(target.Value());
  indexical.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
  EXPECT_EQ(Object_ShallowCluster(indexical.Reference()), other);
  EXPECT_EQ(Object_Cluster(indexical.Reference()), home);
  // The comparison follows the indexical to its target, so both sides come out as home, although
  // the indexical itself lies in the other cluster.
  EXPECT_TRUE(Object_SameCluster(indexical.Reference(), target));
  EXPECT_FALSE(Object_SameCluster(other, target));
  // A reference outside every heap's locator pages has no cluster.
  RAMReference loose = world.classes.World().NewObject(kItemClass, 8);
  EXPECT_EQ(Object_Cluster(loose), nilObject);
  EXPECT_EQ(Object_Cluster(nilObject), nilObject);
}

TEST_F(BlockClusterTest, SetObjectSizeInClusterAnswersTheOldSizeAndNoticesOnlyAChange) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 16, kItemClass);
  HeaderOf(object).SetObserved(true);
  // Marking the header as observed is not enough; this call carries the mark over to the locator's
  // write hitch, which the next line requires before the notices are tested.
  Locator::Of(object).SynchronizeWriteHitch();
  ASSERT_TRUE(Locator::Of(object).WriteHitch());
  gChangeNotices = ChangeNoticeRecord();
  Address before = Locator::Of(object).BlockPointer();
  // The last argument asks for a notice. The size stays 16, so the block does not move and no
  // notice is counted even though one was asked for.
  EXPECT_EQ(ObjectMethod(cluster.Value(), kSetObjectSizeInClusterOperation, Arguments(object.Value(), 16, 1)), 16u);
  EXPECT_EQ(Locator::Of(object).BlockPointer(), before);
  EXPECT_EQ(gChangeNotices.count, 0u);
  // Answers the old size, 16, and not the new 40. This real change gives the one notice.
  EXPECT_EQ(ObjectMethod(cluster.Value(), kSetObjectSizeInClusterOperation, Arguments(object.Value(), 40, 1)), 16u);
  EXPECT_EQ(Object_ObjectSize(object), 40u);
  EXPECT_EQ(gChangeNotices.count, 1u);
  EXPECT_EQ(gChangeNotices.lastObject, object);
  // Without the notice flag nothing is noticed.
  EXPECT_EQ(ObjectMethod(cluster.Value(), kSetObjectSizeInClusterOperation, Arguments(object.Value(), 24, 0)), 40u);
  EXPECT_EQ(gChangeNotices.count, 1u);
}

TEST_F(BlockClusterTest, ASizeAbove16MiBIsReportedAndFails) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 16, kItemClass);
  // One byte over the limit is enough to be refused, and the object keeps its 16 bytes.
  EXPECT_EQ(Try([&] { BlockCluster_SetObjectSizeInCluster(cluster, object, kMaxClusterObjectSize + 1, true); }),
            iCannotAllocateMemory);
  // Compared with the build constant, so the message must appear in a simulator build and must be
  // absent in others.
  EXPECT_EQ(DebugLogContains("newSize <= 16 * 1024 * 1024"), kSimulatorBuild);
  EXPECT_EQ(Object_ObjectSize(object), 16u);
}

TEST_F(BlockClusterTest, SetObjectSizeAndSetExtraSizeGoThroughTheCluster) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 8, kItemClass);
  ObjectMethod(object.Value(), kSetObjectSizeOperation, Arguments(20));
  EXPECT_EQ(Object_ObjectSize(object), 20u);
  // An extra list of length fixed + 4 has extra size 0; 8 more bytes of
  // extra make it fixed + 12.
  RAMReference list = world.AddObject(cluster, 12, kItemClass);
  // With this flag 4 bytes of the block are not counted as extra: 12 - 8 fixed - 4 = 0. Asking for
  // 8 extra bytes then gives 8 + 4 + 8 = 20.
  HeaderOf(list).SetExtraIsListBlock(true);
  EXPECT_EQ(Object_ExtraSize(list), 0u);
  ObjectMethod(list.Value(), kSetExtraSizeOperation, Arguments(8));
  EXPECT_EQ(Object_ObjectSize(list), 20u);
  // This object lacks the list flag, so no 4 bytes are added and extra size 0 shrinks it from 20
  // to the 8 fixed bytes.
  ObjectMethod(object.Value(), kSetExtraSizeOperation, Arguments(0));
  EXPECT_EQ(Object_ObjectSize(object), 8u);
}

TEST_F(BlockClusterTest, LockingThroughTheClusterFixesTheBlockAndAnswersTheSameStateOnce) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 24, kItemClass);
  // A marker to show that the contents survive, should locking or unlocking move the block.
  Board::Store32(Locator::Of(object).BlockPointer(), 0x5A5A0001);
  // A step complains when it asks for the state the block already has. The block then stays as it
  // is, so the header matches the requested state in all four steps.
  struct Step {
    bool lock;
    bool complains;
  };
  // Lock, lock again (refused as a mistake), unlock, unlock again.
  for (Step step : {Step{true, false}, Step{true, true}, Step{false, false}, Step{false, true}}) {
    ClearDebugLog();
    ObjectMethod(cluster.Value(), kSetObjectLockedInClusterOperation, Arguments(object.Value(), step.lock));
    EXPECT_EQ(HeaderOf(object).LockedBlock(), step.lock);
    EXPECT_EQ(Board::Load32(Locator::Of(object).BlockPointer()), 0x5A5A0001u);
    EXPECT_FALSE(DebugLogContains("method not found"));
    const char* text = step.lock ? "Attempting to lock a locked object" : "Attempting to unlock an unlocked object";
    EXPECT_EQ(DebugLogContains(text), step.complains && kSimulatorBuild) << text;
  }
  // The extra locks of kind 2 objects reach the cluster too.
  ClearDebugLog();
  // Sent to the object and not to the cluster, yet the same header bit must change.
  ObjectMethod(object.Value(), kLockReadExtraOperation);
  EXPECT_TRUE(HeaderOf(object).LockedBlock());
  ObjectMethod(object.Value(), kUnlockReadExtraOperation);
  EXPECT_FALSE(HeaderOf(object).LockedBlock());
  EXPECT_FALSE(DebugLogContains("method not found"));
}

TEST_F(BlockClusterTest, RemovingAReferenceLeavesADeletedLocatorAndCountsOnlyTransient) {
  RAMReference cluster = world.NewCluster();
  RAMReference other = world.NewCluster();
  // The count depends on this global: removals from this cluster are counted, those from the other
  // are not.
  transientCluster = cluster;
  struct Case {
    RAMReference cluster;
    Locator::GenerationKind generation;
    uint32_t counted;
  };
  for (Case c : {Case{cluster, Locator::kGenerationNone, 1}, Case{other, Locator::kGenerationCommitted, 0},
                 Case{cluster, Locator::kGenerationUncommitted, 1}}) {
    RAMReference object = world.AddObject(c.cluster, 8, kItemClass);
    Locator locator = Locator::Of(object);
    // The generation is merged in by OR, which relies on a new object having those bits clear.
    locator.SetFlagsAndClass(locator.FlagsAndClass() | (c.generation << Locator::generationPos));
    uint32_t before = numRecentlyDeletedTransient;
    ObjectMethod(c.cluster.Value(), kRemoveReferenceFromClusterOperation, Arguments(object.Value()));
    // Just the generation outlives the removal; the class and the remaining flags give way to a
    // fixed pattern.
    EXPECT_EQ(locator.FlagsAndClass(), (uint32_t(c.generation) << Locator::generationPos) | 0xC0000000u);
    EXPECT_EQ(locator.Data(), 1u);
    // The counter runs on through the rounds, so each one compares against the value taken before
    // its own removal.
    EXPECT_EQ(numRecentlyDeletedTransient - before, c.counted);
  }
}

TEST_F(BlockClusterTest, RemoveObjectFreesTheBlockAndCountsUnlessOutOfMemory) {
  RAMReference cluster = world.NewCluster();
  // Taken after the cluster exists and before the objects do, so the three removals together must
  // bring the heap back to exactly this figure.
  uint32_t freeBefore = world.heap.FreeSpace();
  RAMReference a = world.AddObject(cluster, 64, kItemClass);
  RAMReference b = world.AddObject(cluster, 64, kItemClass);
  RAMReference c = world.AddObject(cluster, 64, kItemClass);
  ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(a.Value()));
  ObjectMethod(cluster.Value(), kRemoveObjectNoUnshadowOperation, Arguments(b.Value()));
  EXPECT_EQ(numRecentlyDeletedTransient, 2u);
  // This variant frees the block like the other two but leaves the counter at 2.
  ObjectMethod(cluster.Value(), kOutOfMemoryRemoveObjectOperation, Arguments(c.Value()));
  EXPECT_EQ(numRecentlyDeletedTransient, 2u);
  for (RAMReference removed : {a, b, c}) {
    EXPECT_EQ(Locator::Of(removed).Kind(), Locator::kUnattached);
    EXPECT_EQ(Locator::Of(removed).Data(), uint32_t(Locator::kDeleted));
  }
  EXPECT_EQ(world.heap.FreeSpace(), freeBefore);
}

// Expects raw to point to a vector of uint32_t. Answering 0 lets the walk go on.
uint32_t Collect(RAMReference reference, void* raw) {
  static_cast<std::vector<uint32_t>*>(raw)->push_back(reference.Value());
  return 0;
}

// Counts first and compares after, so the second call answers 9. A non-zero answer ends the walk
// and becomes its result.
uint32_t StopAtSecond(RAMReference, void* raw) { return ++*static_cast<uint32_t*>(raw) == 2 ? 9 : 0; }

TEST_F(BlockClusterTest, EachVisitsObjectsAndEachIncludingIndexicalsAddsIndexicalsOnly) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.AddObject(cluster, 8, kItemClass);
  // AddObject leaves an object incomplete, so the flag is cleared here to make it a finished
  // object for the walks.
  HeaderOf(object).SetIncomplete(false);
  RAMReference archived = world.AddObject(cluster, 8, kItemClass);
  HeaderOf(archived).SetIncomplete(false);
  // The archive bit keeps this complete object out of both walks, as removal does for the next
  // one.
  Locator::Of(archived).SetFlagsAndClass(Locator::Of(archived).FlagsAndClass() | (1u << Locator::archivePos));
  RAMReference deleted = world.AddObject(cluster, 8, kItemClass);
  ObjectMethod(cluster.Value(), kRemoveReferenceFromClusterOperation, Arguments(deleted.Value()));
  Locator indexical = world.heap.AllocateLocator(ClassNumber(0), cluster);
  indexical.SetData(object.Value());
  indexical.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);

  std::vector<uint32_t> objects, withIndexicals;
  EXPECT_EQ(ObjectMethod(cluster.Value(), kEachOperation, Arguments(&Collect, &objects)), 0u);
  EXPECT_EQ(ObjectMethod(cluster.Value(), kEachIncludingIndexicalsOperation, Arguments(&Collect, &withIndexicals)),
            0u);
  // Sorted because the test makes no demand on the order of the visits.
  std::sort(objects.begin(), objects.end());
  std::sort(withIndexicals.begin(), withIndexicals.end());
  // The cluster is in its own list, since it lies among the objects it holds.
  std::vector<uint32_t> expectedObjects{cluster.Value(), object.Value()};
  std::sort(expectedObjects.begin(), expectedObjects.end());
  EXPECT_EQ(objects, expectedObjects);
  std::vector<uint32_t> expectedAll{cluster.Value(), object.Value(), indexical.Reference().Value()};
  std::sort(expectedAll.begin(), expectedAll.end());
  EXPECT_EQ(withIndexicals, expectedAll);

  uint32_t calls = 0;
  // Three items could be visited here, so a count of 2 shows that the walk really stopped early.
  EXPECT_EQ(BlockCluster_EachIncludingIndexicals(cluster, &StopAtSecond, &calls), 9u);
  EXPECT_EQ(calls, 2u);
}

// A cluster whose roster is not of this boot has no heap: every walk over
// it finds nothing (they used to take a directory at address 0).
TEST_F(BlockClusterTest, TheWalksOfAClusterWithoutAHeapFindNothing) {
  RAMReference cluster = world.NewCluster();
  // A complete object is put in so that there is something a walk would find if it still reached
  // the heap.
  HeaderOf(world.AddObject(cluster, 8, kItemClass)).SetIncomplete(false);
  BlockClusterFields(cluster).SetSourceRoster(kNilAddress);
  ASSERT_TRUE(BlockCluster_TargetHeap(cluster).IsNil());

  std::vector<uint32_t> found;
  EXPECT_EQ(BlockCluster_Each(cluster, &Collect, &found), 0u);
  EXPECT_EQ(BlockCluster_EachIncludingIndexicals(cluster, &Collect, &found), 0u);
  EXPECT_TRUE(found.empty());
  ComponentRangeSet defined;
  BlockCluster_GetDefinedComponentNumbers(cluster, defined, true);
  EXPECT_TRUE(defined.empty());
  // Gives the cluster its heap back before the fixture is destroyed.
  BlockClusterFields(cluster).SetSourceRoster(world.roster.GetAddress());
}

TEST_F(BlockClusterTest, NearnessFollowsTheSystemAndTransientClusters) {
  RAMReference transient = world.NewCluster();
  RAMReference system = world.NewCluster();
  RAMReference package = world.NewCluster();
  // These two globals give the clusters their roles; the third cluster is neither and stands for a
  // package.
  transientCluster = transient;
  systemCluster = system;
  RAMReference t = world.AddObject(transient, 8, kItemClass);
  RAMReference s = world.AddObject(system, 8, kItemClass);
  RAMReference p = world.AddObject(package, 8, kItemClass);
  // One intrinsic with its expected answers for an object in the transient, system and package
  // cluster.
  struct Row {
    IntrinsicNumber intrinsic;
    uint32_t transientAnswer, systemAnswer, packageAnswer;
  };
  // Persistent is the reverse of transient in this table, while near system also holds for the
  // transient object. The package object alone counts as near a package.
  for (Row row : {Row{kNearPersistentIntrinsic, 0, 1, 1}, Row{kNearTransientIntrinsic, 1, 0, 0},
                  Row{kNearPackageIntrinsic, 0, 0, 1}, Row{kNearSystemIntrinsic, 1, 1, 0}}) {
    SCOPED_TRACE(row.intrinsic.Value());
    EXPECT_EQ(Intrinsic(row.intrinsic, t.Value()), row.transientAnswer);
    EXPECT_EQ(Intrinsic(row.intrinsic, s.Value()), row.systemAnswer);
    EXPECT_EQ(Intrinsic(row.intrinsic, p.Value()), row.packageAnswer);
  }
  // A nil object counts as near transient.
  EXPECT_EQ(Intrinsic(kNearTransientIntrinsic, 0), 1u);
  // Built in: the transient cluster; a cluster that answers nothing to
  // DontDeactivate is not.
  EXPECT_EQ(Intrinsic(kNearBuiltInIntrinsic, t.Value()), 1u);
  EXPECT_EQ(Intrinsic(kNearBuiltInIntrinsic, p.Value()), 0u);
  // The argument may be a cluster or an object in one: package matches the cluster of p, while t
  // leads to the transient cluster and does not.
  EXPECT_EQ(Intrinsic(kNearIntrinsic, p.Value(), Arguments(package.Value())), 1u);
  EXPECT_EQ(Intrinsic(kNearIntrinsic, p.Value(), Arguments(t.Value())), 0u);
  EXPECT_EQ(Intrinsic(kInternalTransientClusterIntrinsic), transient.Value());
  EXPECT_EQ(Intrinsic(kInternalSystemClusterIntrinsic), system.Value());
  // New items go near the object while iNewItemsGoHere leads to the system
  // cluster, else to that indexical.
  Locator goHere = world.heap.AllocateLocator(ClassNumber(0), system);
  goHere.SetData(system.Value());
  goHere.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask);
  iNewItemsGoHere = goHere.Reference();
  // The indexical leads to the system cluster here, so the answer is the cluster that p lies in.
  EXPECT_EQ(Intrinsic(kNewItemNearIntrinsic, p.Value()), package.Value());
  goHere.SetData(package.Value());
  // Once the indexical leads elsewhere, the answer is the indexical itself and not its target, and
  // the cluster of t plays no part.
  EXPECT_EQ(Intrinsic(kNewItemNearIntrinsic, t.Value()), iNewItemsGoHere.Value());
}

}  // namespace
