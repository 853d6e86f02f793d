// Changes to a heap's blocks and locator pages, each cut off at every one of
// its stores and followed by the attach of the next boot, with the repair
// that any reset of a running system asks for. Every cut leaves the change
// either not made or wholly made, the heap checker silent, no failed check
// in the log, and no space lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "AttachableVolume.h"
#include "ObjectWorldFixture/LocatorWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"

namespace {

using attachable::AttachableVolume;

constexpr Address kImage = Board::kMainRAM.base + 0x100000;
constexpr uint32_t kSize = 0x80000;
constexpr Address kBuildRecord = Board::kMainRAM.base + 0x1000;
constexpr Address kRecord = Board::kMainRAM.base + 0x2000;

class HeapChangesPowerLossTest : public ::testing::Test {
 protected:
  void Build() {
    Board::AddressSpace::Clear(Board::kMainRAM);
    built.reset();
    built.emplace(kImage, kSize, kBuildRecord);
    // A running system: a reset now is abnormal, and the attach repairs.
    built->ShutdownState(kImage).SetShutdownState(kAbnormalShutdown);
  }
  // The next boot's take-over of the volume where it lies.
  RAMHeap Attach() {
    ClearDebugLog();
    PrimordialHeapProxy proxy(kImage);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(kRecord, proxy, true, &ok, &failure);
    EXPECT_TRUE(ok) << uint32_t(failure);
    return heap;
  }
  static void ExpectSound(RAMHeap heap) {
    EXPECT_EQ(heap.AtomicWriteStateRecord().Selector(), kNoPendingAtomicWrites);
    EXPECT_EQ(heap.CheckConsistency(3), 0u);
    EXPECT_FALSE(DebugLogContains("assertion")) << "a failed check after the reboot";
  }

  std::optional<AttachableVolume> built;
  DebuggerOutputCapture quiet_;
};

// Destroying an object's block, cut anywhere: the object is there whole
// under its locator, or its locator is deleted and the block's space is
// free again, as much of it as the finished destruction frees.
TEST_F(HeapChangesPowerLossTest, ADestroyedBlockCutAnywhereIsWholeOrGoneWithItsLocatorDeleted) {
  struct Case {
    const char* name;
    uint32_t object;
    bool locked;
  };
  const Case cases[] = {
      {"a movable block between others", 5, false},
      {"the last block made", 11, false},
      {"a locked block", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prepare = [&] {
      Build();
      if (c.locked) {
        ASSERT_TRUE(built->heap.SetBlockLocked(built->objects[c.object], true));
      }
    };
    auto destroy = [&] { built->heap.DestroyRelocatableBlock(built->objects[c.object]); };
    // The free space of the heap attached after no destruction, and after
    // a whole one.
    prepare();
    const uint32_t freeBefore = Attach().FreeSpace();
    prepare();
    destroy();
    const uint32_t freeAfter = Attach().FreeSpace();
    ASSERT_GT(freeAfter, freeBefore);
    bool sawGone = false;
    SweepPowerLosses(prepare, destroy, [&](uint64_t n, bool) {
      SCOPED_TRACE(n);
      RAMHeap heap = Attach();
      for (uint32_t i = 0; i < built->objects.size(); ++i) {
        EXPECT_TRUE(i == c.object || built->Intact(i, 0)) << i;
      }
      Locator locator = Locator::Of(built->objects[c.object]);
      bool gone = locator.Kind() == Locator::kUnattached && int32_t(locator.Data()) == Locator::kDeleted;
      EXPECT_TRUE(gone || built->Intact(c.object, 0)) << "neither the object nor a deleted locator";
      EXPECT_EQ(heap.FreeSpace(), gone ? freeAfter : freeBefore);
      sawGone |= gone;
      ExpectSound(heap);
    });
    EXPECT_TRUE(sawGone);
  }
}

// A large block locked in place by splitting its subheap, and unlocked in
// place again (merging three subheaps into one), cut anywhere: the attach
// of the next boot finds the object whole and a sound heap.
TEST_F(HeapChangesPowerLossTest, ALockInPlaceOrAnUnlockThatMergesCutAnywhereLeavesTheObjectWhole) {
  constexpr uint32_t kLength = 24000;
  struct Case {
    const char* name;
    bool unlock;
  };
  for (const Case& c : {Case{"locking in place", false}, Case{"unlocking in place", true}}) {
    SCOPED_TRACE(c.name);
    RAMReference object;
    auto prepare = [&] {
      Build();
      object = built->heap.NewRelocatableBlock(kLength, 0, built->clusters[1], attachable::kObjectClass);
      ASSERT_FALSE(object.IsNil());
      Address data = Locator::Of(object).BlockPointer();
      for (uint32_t k = 0; k < kLength / 4; k += 97) Board::Store32(data + 4 * k, attachable::PatternWord(99, k));
      if (c.unlock) {
        ASSERT_TRUE(built->heap.LockBlockInPlaceAllowUnlockInPlace(object));
      }
    };
    auto change = [&] {
      if (c.unlock)
        built->heap.UnlockBlockInPlace(object);
      else
        ASSERT_TRUE(built->heap.LockBlockInPlaceAllowUnlockInPlace(object));
    };
    SweepPowerLosses(prepare, change, [&](uint64_t n, bool) {
      SCOPED_TRACE(n);
      RAMHeap heap = Attach();
      for (uint32_t i = 0; i < built->objects.size(); ++i) EXPECT_TRUE(built->Intact(i, 0)) << i;
      Locator locator = Locator::Of(object);
      ASSERT_EQ(locator.Kind(), Locator::kFastDispatchedRAM);
      Address data = locator.BlockPointer();
      EXPECT_FALSE(CommonHeader::OfData(data).LockedBlock());  // every attach unlocks
      for (uint32_t k = 0; k < kLength / 4; k += 97)
        ASSERT_EQ(Board::Load32(data + 4 * k), attachable::PatternWord(99, k)) << k;
      ExpectSound(heap);
    });
  }
}

uint32_t RememberTopLevelBlock(BlockHeader block, void* last) {
  *static_cast<Address*>(last) = block.GetAddress();
  return 0;
}

// A block at the heap's end given back, cut anywhere after the heap's end
// moved over it: the merge planned before the move, done again, and the
// indexes rebuilt from the blocks give the heap the uncut merge gives (the
// same free space, ending in a subheap that holds the block's space), with
// the heap checker silent.
TEST_F(HeapChangesPowerLossTest, ABlockGivenBackAtTheHeapsEndIsMergedWholeByDoingTheMergeAgain) {
  constexpr uint32_t kPiece = 4096;
  struct Case {
    const char* name;
    bool afterNonrelocatable;  // the heap ends in a nonrelocatable block, not a subheap
  };
  for (const Case& c : {Case{"after a subheap ending in free space", false},
                        Case{"after a nonrelocatable block: a subheap of its own", true}}) {
    SCOPED_TRACE(c.name);
    Address piece;
    Address pieceEnd;
    RAMHeap::EndMerge plan;
    // A nonrelocatable block laid just past the heap's end.
    auto layAtEnd = [&](uint32_t length) {
      RAMHeap heap = built->heap;
      Address at = heap.HeapEnd();
      Address last;
      heap.Walk(&RememberTopLevelBlock, &last);
      InitNonrelocatableBlock(at, length - kLargeHeaderSize, 0, nilObject, ClassNumber());
      NonrelocatableBlock(at).Header().SetPreviousFree(BlockHeader(last).Kind() == kSubheapBlockKind);
      return at;
    };
    auto prepare = [&] {
      Build();
      if (c.afterNonrelocatable) {
        ASSERT_TRUE(built->heap.AddNonEmptyPrimaryBlockToHeap(layAtEnd(1024)));
      }
      piece = layAtEnd(kPiece);
      pieceEnd = piece + NonrelocatableBlock(piece).PhysicalLength();
      plan = built->heap.PlanEndMerge(piece);
    };
    auto release = [&] { built->heap.AddNonEmptyPrimaryBlockToHeapAndDelete(piece); };
    prepare();
    release();
    const uint32_t freeAfter = built->heap.FreeSpace();
    ASSERT_EQ(built->heap.CheckConsistency(3), 0u);
    bool sawRedone = false;
    SweepPowerLosses(prepare, release, [&](uint64_t n, bool) {
      SCOPED_TRACE(n);
      RAMHeap heap = built->heap;
      ClearDebugLog();
      if (heap.HeapEnd() == piece) {
        ASSERT_TRUE(heap.RebuildBlockIndexes());
        release();
      } else {
        heap.RedoEndMerge(plan);
        ASSERT_TRUE(heap.RebuildBlockIndexes());
        sawRedone = true;
      }
      EXPECT_EQ(heap.HeapEnd(), pieceEnd);
      EXPECT_EQ(heap.FreeSpace(), freeAfter);
      Address last;
      heap.Walk(&RememberTopLevelBlock, &last);
      ASSERT_EQ(BlockHeader(last).Kind(), kSubheapBlockKind);
      EXPECT_EQ(Subheap(last).End(), pieceEnd);
      EXPECT_EQ(heap.CheckConsistency(3), 0u);
      EXPECT_FALSE(DebugLogContains("assertion"));
    });
    EXPECT_TRUE(sawRedone);
  }
}

// Adding pages to a cluster, cut anywhere: the cluster's chain names only
// pages that are its own (never one the attach takes for free and hands
// out again): its old pages, then the new ones that were linked before the
// cut, in order.
TEST_F(HeapChangesPowerLossTest, PagesAddedToAClusterAndCutAnywhereAreNeverLeftFreeInItsChain) {
  struct Case {
    const char* name;
    uint32_t pages;
  };
  const Case cases[] = {
      {"one page", 1},
      {"three pages, the locator array growing", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build();
    const RAMReference cluster = built->clusters[0];
    const std::vector<int32_t> before = ClusterChain(DirectoryOf(built->heap), cluster);
    auto add = [&] {
      ASSERT_NE(DirectoryOf(built->heap).AddClusterPages(cluster, c.pages, Locator::kFree, Locator::kGenerationNone),
                nullPageIndex);
    };
    add();
    const std::vector<int32_t> after = ClusterChain(DirectoryOf(built->heap), cluster);
    ASSERT_EQ(after.size(), before.size() + c.pages);
    bool sawAdded = false;
    SweepPowerLosses([&] { Build(); }, add, [&](uint64_t n, bool) {
      SCOPED_TRACE(n);
      RAMHeap heap = Attach();
      LocatorPageDirectory directory = DirectoryOf(heap);
      const std::vector<int32_t> chain = ClusterChain(directory, cluster);
      for (int32_t page : chain) {
        PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
        EXPECT_FALSE(entry.InFreeTree()) << "page " << page << " is free but in the chain";
        EXPECT_EQ(entry.Cluster(), cluster) << "page " << page;
      }
      EXPECT_TRUE(chain.size() >= before.size() && chain.size() <= after.size() &&
                  std::equal(chain.begin(), chain.end(), after.begin()))
          << "a chain of " << chain.size() << " pages";
      sawAdded |= chain == after;
      for (uint32_t i = 0; i < built->objects.size(); ++i) EXPECT_TRUE(built->Intact(i, 0)) << i;
      // A page taken now by the other cluster is not one of this chain's.
      int32_t taken = directory.AddClusterPages(built->clusters[1], 1, Locator::kFree, Locator::kGenerationNone);
      for (int32_t page : chain) EXPECT_NE(page, taken);
      ExpectSound(heap);
    });
    EXPECT_TRUE(sawAdded);
  }
}

// A new cluster, cut anywhere: every cluster the heap lists is one whose
// first page names it, its own locator on it, so that no listed cluster
// lies on a page the attach takes for free and hands out again.
TEST_F(HeapChangesPowerLossTest, ANewClusterCutAnywhereIsNeverListedWithoutItsPage) {
  std::vector<RAMReference> listed;
  auto collect = [](RAMReference cluster, void* p) -> uint32_t {
    static_cast<std::vector<RAMReference>*>(p)->push_back(cluster);
    return 0;
  };
  RAMReference made;
  auto make = [&] { made = built->heap.NewRawCluster(kBlockClusterClass, 24); };
  Build();
  make();
  ASSERT_FALSE(made.IsNil());
  const RAMReference newcomer = made;
  bool sawListed = false;
  SweepPowerLosses([&] { Build(); }, make, [&](uint64_t n, bool) {
    SCOPED_TRACE(n);
    RAMHeap heap = Attach();
    LocatorPageDirectory directory = DirectoryOf(heap);
    listed.clear();
    heap.EachHeapCluster(collect, &listed);
    for (RAMReference cluster : listed) {
      SCOPED_TRACE(cluster.Value());
      int32_t page = directory.PageIndexFromLocator(Locator::Of(cluster));
      ASSERT_GE(page, 0);
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      EXPECT_FALSE(entry.InFreeTree()) << "a listed cluster on a free page";
      EXPECT_EQ(entry.Cluster(), cluster);
    }
    sawListed |= std::find(listed.begin(), listed.end(), newcomer) != listed.end();
    for (uint32_t i = 0; i < built->objects.size(); ++i) EXPECT_TRUE(built->Intact(i, 0)) << i;
    // A page taken now is none of a listed cluster's.
    int32_t taken = directory.AddClusterPages(built->clusters[1], 1, Locator::kFree, Locator::kGenerationNone);
    for (RAMReference cluster : listed)
      EXPECT_NE(directory.PageIndexFromLocator(Locator::Of(cluster)), taken) << cluster.Value();
    ExpectSound(heap);
  });
  EXPECT_TRUE(sawListed);
}

// Pages outside the free tree that hold locators in use while no listed
// cluster owns them: those naming no cluster, and those naming one the
// cluster list does not hold (the volume's own cluster excepted).
uint32_t PagesOfObjectsOwnedBy(RAMHeap heap, RAMReference volume, bool namingACluster) {
  LocatorPageDirectory directory = DirectoryOf(heap);
  std::vector<RAMReference> listed;
  heap.EachHeapCluster(
      [](RAMReference cluster, void* into) {
        static_cast<std::vector<RAMReference>*>(into)->push_back(cluster);
        return 0u;
      },
      &listed);
  uint32_t pages = 0;
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index) {
    PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(index);
    RAMReference cluster = entry.Cluster();
    if (entry.InFreeTree() || cluster.IsNil() == namingACluster || cluster == volume) continue;
    if (std::find(listed.begin(), listed.end(), cluster) != listed.end()) continue;
    LocatorPage page = directory.LocatorFromPageIndex(index);
    bool used = false;
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) used |= !LocatorPage::IsFreeLocator(page.LocatorAt(slot));
    pages += used;
  }
  return pages;
}

// A raw cluster's making cut at every store, then the next boot's attach
// and early deletion (twice, as after a cut of that boot): a half-made
// cluster's first page (taken before it names the cluster, named before
// the cluster list holds it) goes back to the free tree with its objects
// destroyed, and the heap stays sound. Left behind, a compaction would
// pass such a page by, or list its cluster again after moving the rest.
TEST_F(HeapChangesPowerLossTest, AClusterCutWhileBeingMadeLeavesNoPageOfObjectsNoListedClusterOwns) {
  struct Case {
    const char* name;
    bool namingACluster;
  };
  for (const Case& c : {Case{"a page of no cluster", false}, Case{"a page of an unlisted cluster", true}}) {
    SCOPED_TRACE(c.name);
    uint32_t cutsLeavingSuchAPage = 0;
    SweepPowerLosses([&] { Build(); }, [&] { built->heap.NewRawCluster(kBlockClusterClass, 24); },
                     [&](uint64_t n, bool) {
                       SCOPED_TRACE(n);
                       RAMHeap heap = Attach();
                       cutsLeavingSuchAPage += PagesOfObjectsOwnedBy(heap, built->volume, c.namingACluster) != 0;
                       for (int pass = 0; pass < 2; ++pass) {
                         heap.EarlyDeleteNonKeepBlocks(false);
                         EXPECT_EQ(PagesOfObjectsOwnedBy(heap, built->volume, c.namingACluster), 0u) << pass;
                       }
                       EXPECT_EQ(heap.VolumeCluster(), built->volume);
                       ExpectSound(heap);
                     });
    EXPECT_GT(cutsLeavingSuchAPage, 0u);
  }
}

// A raw cluster's deletion cut at every store, then the next boot's attach
// and early deletion: the cluster list names each cluster once (a removal
// cut before its count repeats the last cluster, which the boot would then
// delete twice, or a locator compaction walk twice), and finishing the
// early deletion leaves a sound heap.
TEST_F(HeapChangesPowerLossTest, AClusterDeletionCutAnywhereLeavesEachClusterListedOnce) {
  bool sawRepeat = false;
  SweepPowerLosses([&] { Build(); }, [&] { built->heap.DeleteRawCluster(built->clusters[0]); },
                   [&](uint64_t n, bool) {
                     SCOPED_TRACE(n);
                     RAMHeap heap = Attach();
                     auto listed = [&] {
                       std::vector<uint32_t> clusters;
                       for (uint32_t k = 1; k <= ObjectListCount(heap.ClusterList()); ++k)
                         clusters.push_back(ObjectListAt(heap.ClusterList(), k));
                       return clusters;
                     };
                     auto repeats = [](std::vector<uint32_t> clusters) {
                       std::sort(clusters.begin(), clusters.end());
                       return std::adjacent_find(clusters.begin(), clusters.end()) != clusters.end();
                     };
                     const std::vector<uint32_t> before = listed();
                     sawRepeat |= repeats(before);
                     heap.EarlyDeleteNonKeepBlocks(false);
                     const std::vector<uint32_t> after = listed();
                     EXPECT_FALSE(repeats(after));
                     // Nothing but the repeats went, and the order stayed.
                     std::vector<uint32_t> firsts;
                     for (uint32_t cluster : before)
                       if (std::find(firsts.begin(), firsts.end(), cluster) == firsts.end()) firsts.push_back(cluster);
                     EXPECT_EQ(after, firsts);
                     heap.FinishEarlyDeletingTransient();
                     ExpectSound(heap);
                   });
  EXPECT_TRUE(sawRepeat);
}

}  // namespace
