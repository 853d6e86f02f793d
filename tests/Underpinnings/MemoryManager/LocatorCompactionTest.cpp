// The page half of locator compaction: locators packed within their
// clusters, pages laid out in cluster order, chains and back pointers
// rebuilt. The references are renumbered here by hand to the places the
// run must give (as its first half does), so that a run that moves anything
// elsewhere loses objects.
#include "Underpinnings/MemoryManager/LocatorCompaction.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "AttachableVolume.h"
#include "ObjectWorldFixture/LocatorWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

constexpr Address kImage = Board::kMainRAM.base + 0x100000;
constexpr uint32_t kSize = 0x80000;
constexpr Address kBuildRecord = Board::kMainRAM.base + 0x1000;
constexpr Address kRecord = Board::kMainRAM.base + 0x2000;
constexpr ClassNumber kObjectClass{1300};

uint32_t Pattern(uint32_t object, uint32_t word) { return 0x5A000000 | object << 8 | word; }

// How a test lays out the volume before the run.
struct Layout {
  // Objects made in turn in cluster (i % clusterCount) until each cluster
  // has its count.
  std::vector<uint32_t> objectsPerCluster = {};
  // Objects (by index of making) destroyed and their locators freed.
  std::vector<uint32_t> freed = {};
  // Empty pages added at the end of a cluster's chain: {cluster, pages}.
  std::vector<std::pair<uint32_t, uint32_t>> emptyPages = {};
  // Pages [0, n) marked immovable.
  uint32_t immovablePages = 0;
};

class LocatorCompactionTest : public ::testing::Test {
 protected:
  void TearDown() override { Board::RestartBoard(); }

  // Builds the volume, renumbers every reference the test keeps to the
  // place the run will give it, and leaves the record in `state`.
  void Build(const Layout& layout, uint8_t state = kLocatorCompactionState4A) {
    Board::PowerOnBoard();
    built.reset();
    built.emplace(kImage, kSize, kBuildRecord, 0);
    RAMHeap heap = built->heap;
    LocatorPageDirectory directory = DirectoryOf(heap);
    clusters.clear();
    for (uint32_t c = 0; c < layout.objectsPerCluster.size(); ++c)
      clusters.push_back(c < built->clusters.size() ? built->clusters[c]
                                                    : heap.NewRawCluster(kBlockClusterClass, 24));
    objects.clear();
    owner.clear();
    std::vector<uint32_t> made(clusters.size(), 0);
    for (bool more = true; more;) {
      more = false;
      for (uint32_t c = 0; c < clusters.size(); ++c) {
        if (made[c] == layout.objectsPerCluster[c]) continue;
        more = true;
        ++made[c];
        uint32_t i = uint32_t(objects.size());
        RAMReference object = heap.NewRelocatableBlock(16, 0, clusters[c], kObjectClass);
        ASSERT_FALSE(object.IsNil());
        for (uint32_t k = 0; k < 4; ++k) Board::Store32(Locator::Of(object).BlockPointer() + 4 * k, Pattern(i, k));
        objects.push_back(object);
        owner.push_back(c);
      }
    }
    live.assign(objects.size(), true);
    for (uint32_t i : layout.freed) {
      heap.DestroyRelocatableBlock(objects[i]);
      directory.ReleaseLocator(Locator::Of(objects[i]));
      live[i] = false;
    }
    for (auto [c, pages] : layout.emptyPages)
      ASSERT_NE(directory.AddClusterPages(clusters[c], pages, Locator::kFree, Locator::kGenerationNone), nullPageIndex);
    for (uint32_t p = 0; p < layout.immovablePages; ++p) directory.PageDirectoryEntryFromIndex(int32_t(p)).SetImmovable(true);
    RenumberByHand(directory);
    heap.RightsizeEmergencyBuffer();
    InitRAMVolumeHeader(kImage, kSize, heap, built->volume);
    built->ShutdownState(kImage).SetShutdownState(kAbnormalShutdown);
    Record().SetState(state);
    if (state == kLocatorCompactionState4C) {
      Record().SetMovablePagesHead(nullPageIndex);
      Record().SetCollectedTail(nullPageIndex);
      Record().SetFlag(LocatorCompactionInfo::swappingOffset, false);
      Record().SetFlag(LocatorCompactionInfo::finishedCollectingPagesOffset, false);
    } else {
      Record().SetMovingFrom(kNilAddress);
    }
  }

  LocatorCompactionInfo Record() const {
    Address info = SimpleVolumeProxy(kImage, true).GetAttribute(vaHeapInfo);
    return LocatorCompactionInfo(
        SimpleVolumeProxy::GetLimitedArrayWordAddress(info, VolumeHeapInfo::locatorCompactionInfoWord));
  }


  // The places the run gives: cluster by cluster in its order (volume
  // cluster, then the list's), each cluster's used movable locators in
  // chain order from a page boundary on.
  void RenumberByHand(LocatorPageDirectory directory) {
    std::map<uint32_t, uint32_t> places;
    int32_t first = 0;
    while (directory.PageDirectoryEntryFromIndex(first).Immovable()) ++first;
    uint32_t next = 0;  // places counted from the first movable page
    lastUsedPage = first - 1;
    std::vector<RAMReference> order{built->volume};
    order.insert(order.end(), clusters.begin(), clusters.end());
    for (RAMReference cluster : order) {
      bool anyMovable = false;
      uint32_t start = next;
      for (int32_t page : ClusterChain(directory, cluster)) {
        if (directory.PageDirectoryEntryFromIndex(page).Immovable()) continue;
        anyMovable = true;
        for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
          Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
          if (LocatorPage::IsFreeLocator(locator)) continue;
          places[locator.Reference().Value()] =
              directory.LocatorFromPageIndex(first).GetAddress().Value() + Locator::size * next + 4;
          ++next;
        }
      }
      if (!anyMovable) continue;
      uint32_t pages = next == start ? 1 : (next - start + kLocatorsPerPage - 1) / kLocatorsPerPage;
      next = start + pages * kLocatorsPerPage;
      lastUsedPage = first + int32_t(next / kLocatorsPerPage) - 1;
    }
    auto map = [&](RAMReference reference) {
      auto found = places.find(reference.Value());
      return found == places.end() ? reference : RAMReference(found->second);
    };
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      if (!entry.Cluster().IsNil()) entry.SetCluster(map(entry.Cluster()));
    }
    ASSERT_EQ(map(built->volume), built->volume) << "the volume cluster's locator moves";
    ASSERT_EQ(map(built->heap.ClusterList()), built->heap.ClusterList());
    for (RAMReference& cluster : clusters) cluster = map(cluster);
    for (RAMReference& object : objects) object = map(object);
  }

  RAMHeap Attach() {
    PrimordialHeapProxy proxy(kImage);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(kRecord, proxy, true, &ok, &failure);
    EXPECT_TRUE(ok) << uint32_t(failure);
    return heap;
  }

  bool Intact(uint32_t i) const {
    Locator locator = Locator::Of(objects[i]);
    if (locator.Kind() != Locator::kFastDispatchedRAM) return false;
    if ((locator.FlagsAndClass() & Locator::classMask) != kObjectClass.Value()) return false;
    Address data = locator.BlockPointer();
    if (MovableBlock::FromData(data).Header().Handle() != objects[i]) return false;
    for (uint32_t k = 0; k < 4; ++k)
      if (Board::Load32(data + 4 * k) != Pattern(i, k)) return false;
    return true;
  }

  // Everything a finished run leaves: the record back to None, every live
  // object under its new reference, each cluster's movable pages one run
  // in cluster order, chain successors -1 or the next index, free lists
  // ascending, and a sound heap.
  void ExpectCompacted(RAMHeap heap, uint32_t immovablePages) {
    EXPECT_EQ(Record().State(), kLocatorCompactionStateNone);
    for (uint32_t i = 0; i < objects.size(); ++i) {
      EXPECT_TRUE(!live[i] || Intact(i)) << "object " << i;
    }
    LocatorPageDirectory directory = DirectoryOf(heap);
    int32_t expectedNext = -1;
    for (uint32_t c = 0; c < clusters.size(); ++c) {
      std::vector<int32_t> chain = ClusterChain(directory, clusters[c]);
      ASSERT_FALSE(chain.empty()) << "cluster " << c;
      for (size_t k = 0; k < chain.size(); ++k) {
        if (chain[k] < int32_t(immovablePages)) continue;
        if (expectedNext >= 0) {
          EXPECT_EQ(chain[k], expectedNext) << "cluster " << c << " page " << k;
        }
        expectedNext = chain[k] + 1;
      }
      EXPECT_EQ(BlockClusterFields(clusters[c]).LastPageIndex(), chain.back());
    }
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      int32_t next = entry.NextClusterPageIndex();
      EXPECT_TRUE(next == nullPageIndex || next == page + 1 || (entry.Immovable() && next > page))
          << "page " << page << " is followed by " << next;
      if (entry.Cluster().IsNil()) continue;
      int32_t free = entry.FirstFree();
      for (int32_t seen = -1; free != -1; free = int32_t(directory.LocatorFromPageIndex(page).LocatorAt(uint32_t(free)).Data()) / 8) {
        ASSERT_GT(free, seen) << "page " << page << ": free list not ascending";
        seen = free;
      }
    }
    EXPECT_EQ(heap.AtomicWriteStateRecord().Selector(), kNoPendingAtomicWrites);
    EXPECT_EQ(heap.CheckConsistency(3), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  std::optional<attachable::AttachableVolume> built;
  std::vector<RAMReference> clusters;
  std::vector<RAMReference> objects;
  std::vector<uint32_t> owner;
  std::vector<bool> live;
  int32_t lastUsedPage = -1;
  DebuggerOutputCapture quiet_;
};

// Interleaved pages of two clusters with holes, an empty page at one
// cluster's end, and a third cluster.
const Layout kScattered{
    .objectsPerCluster = {70, 40, 3},
    .freed = {0, 3, 6, 7, 30, 31, 32, 33, 50, 51, 90, 100, 101},
    .emptyPages = {{1, 2}},
};

TEST_F(LocatorCompactionTest, ARunCutInItsPageHalfIsFinishedAtTheAttachWithEveryObjectUnderItsNewPlace) {
  struct Case {
    const char* name;
    Layout layout;
    uint8_t state;
  };
  const Case cases[] = {
      {"scattered, from 4A", kScattered, kLocatorCompactionState4A},
      // A restart in 4B finds the locators packed already.
      {"interleaved pages, from 4B", Layout{.objectsPerCluster = {40, 40}, .emptyPages = {{0, 1}}},
       kLocatorCompactionState4B},
      {"packed", Layout{.objectsPerCluster = {31, 31}}, kLocatorCompactionState4A},
      {"immovable pages at the front",
       Layout{.objectsPerCluster = {40, 40}, .freed = {2, 3, 40, 41}, .immovablePages = 2},
       kLocatorCompactionState4A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.layout, c.state);
    // The used locators of the immovable pages stay (their free lists are
    // relinked like every page's).
    auto usedLocators = [](LocatorPageDirectory directory, uint32_t pages) {
      std::vector<std::pair<uint32_t, uint32_t>> used;
      for (uint32_t p = 0; p < pages; ++p)
        for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
          Locator locator = directory.LocatorFromPageIndex(int32_t(p)).LocatorAt(slot);
          if (!LocatorPage::IsFreeLocator(locator)) used.emplace_back(locator.FlagsAndClass(), p * 32 + slot);
        }
      return used;
    };
    const auto immovableBefore = usedLocators(DirectoryOf(built->heap), c.layout.immovablePages);
    ClearDebugLog();
    RAMHeap heap = Attach();
    ExpectCompacted(heap, c.layout.immovablePages);
    EXPECT_EQ(usedLocators(DirectoryOf(heap), c.layout.immovablePages), immovableBefore);
  }
}

// A reset in 4A cut the run's first move short: recorded but not copied
// (the next boot copies it again), or copied, with its source freed or not
// (the next boot only frees the source: copying again would copy a free
// locator over the moved one).
TEST_F(LocatorCompactionTest, AMoveCutShortIn4AIsCopiedAgainOnlyWhileItsTargetIsFree) {
  enum Cut { kBeforeTheCopy, kAfterTheCopy, kAfterFreeingTheSource };
  for (Cut cut : {kBeforeTheCopy, kAfterTheCopy, kAfterFreeingTheSource}) {
    SCOPED_TRACE(int(cut));
    Build(Layout{.objectsPerCluster = {40, 12}, .freed = {4, 6}});
    LocatorPageDirectory directory = DirectoryOf(built->heap);
    // The run's first move in the cluster: its first hole takes the first
    // used locator after it.
    std::vector<Locator> chain;
    for (int32_t page : ClusterChain(directory, clusters[0]))
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
        chain.push_back(directory.LocatorFromPageIndex(page).LocatorAt(slot));
    size_t hole = 0;
    while (hole < chain.size() && !LocatorPage::IsFreeLocator(chain[hole])) ++hole;
    size_t used = hole;
    while (used < chain.size() && LocatorPage::IsFreeLocator(chain[used])) ++used;
    ASSERT_LT(used, chain.size());
    Locator to = chain[hole], from = chain[used];
    const uint32_t data = from.Data();
    Record().SetMovingTo(to.GetAddress());
    Record().SetMovingFrom(from.GetAddress());
    if (cut != kBeforeTheCopy) {
      to.SetFlagsAndClass(from.FlagsAndClass());
      to.SetData(data);
    }
    if (cut == kAfterFreeingTheSource) from.MakeFree(-1);
    ClearDebugLog();
    RAMHeap heap = Attach();
    ExpectCompacted(heap, 0);
    // The moved object has one locator.
    uint32_t holding = 0;
    for (int32_t page = 0; page < int32_t(DirectoryOf(heap).NumLocatorPages()); ++page)
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = DirectoryOf(heap).LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() == Locator::kFastDispatchedRAM && locator.Data() == data) ++holding;
      }
    EXPECT_EQ(holding, 1u);
  }
}

TEST_F(LocatorCompactionTest, TwoClustersOf33And1LocatorsTakeTwoPagesAndOneFromTheNextBoundary) {
  // The cluster's own locator counts: 32 objects make 33 used locators.
  Build(Layout{.objectsPerCluster = {32, 0}});
  RAMHeap heap = Attach();
  ExpectCompacted(heap, 0);
  LocatorPageDirectory directory = DirectoryOf(heap);
  std::vector<int32_t> first = ClusterChain(directory, clusters[0]);
  std::vector<int32_t> second = ClusterChain(directory, clusters[1]);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0], first[1] + 1);
  EXPECT_EQ(directory.LocatorFromPageIndex(second[0]).LocatorAt(0).Reference(), clusters[1]);
}

TEST_F(LocatorCompactionTest, TheNormalRunCutsTheArrayAfterItsLastUsedPage) {
  for (const Layout& layout : {kScattered, Layout{.objectsPerCluster = {31, 31}}}) {
    Build(layout);
    RAMHeap heap = Attach();
    // The attach finished the run; start a normal one over the result and
    // over a layout made afresh.
    Build(layout);
    heap = built->heap;
    LocatorCompactionData lcd = LocatorCompactionDataForHeap(heap, Record(), kNilAddress);
    lcd.volumeCluster = built->volume.Value();
    locatorCompactionVolumes[0] = lcd;
    locatorCompactionNumVolumes = 1;
    uint32_t emergencyBefore = heap.EmergencyBufferLength();
    uint32_t pagesBefore = DirectoryOf(heap).NumLocatorPages();
    PerformLocatorCompaction(false);
    locatorCompactionNumVolumes = 0;
    ExpectCompacted(heap, 0);
    EXPECT_EQ(DirectoryOf(heap).NumLocatorPages(), uint32_t(lastUsedPage + 1));
    EXPECT_EQ(DirectoryOf(heap).FreePageRoot(), LocatorPage());
    if (pagesBefore > uint32_t(lastUsedPage + 1)) {
      EXPECT_GE(heap.EmergencyBufferLength() + heap.FreeSpace(), emergencyBefore);
    }
  }
}

// Cut at every store of the recovery's run and of the attach around it:
// the next attach finishes the run, and nothing is lost.
TEST_F(LocatorCompactionTest, ARunCutAtAnyStoreIsFinishedByTheNextAttach) {
  struct Case {
    const char* name;
    Layout layout;
    uint8_t state;
  };
  const Case cases[] = {
      {"locators and pages, from 4A", Layout{.objectsPerCluster = {40, 12}, .freed = {0, 5, 6, 20}, .emptyPages = {{1, 1}}},
       kLocatorCompactionState4A},
      {"pages only, from 4C", Layout{.objectsPerCluster = {40, 20, 2}, .emptyPages = {{0, 1}}},
       kLocatorCompactionState4C},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t cuts = 0;
    SweepPowerLosses([&] { Build(c.layout, c.state); }, [&] { Attach(); },
                     [&](uint64_t n, bool) {
                       SCOPED_TRACE(n);
                       ++cuts;
                       FailedChecksSince since;
                       RAMHeap heap = Attach();
                       ExpectCompacted(heap, 0);
                       since.ExpectNone();
                     });
    EXPECT_GT(cuts, 100u);
  }
}

TEST_F(LocatorCompactionTest, EveryResetPointOfThePageHalfIsFinishedByTheNextBoot) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  const char* points[] = {"locator compacting in clusters", "updating free locators",
                          "compacting locator pages in clusters", "compacting locator pages"};
  for (const char* name : points) {
    SCOPED_TRACE(name);
    Build(kScattered);
    // Registers the points.
    if (FindResetPoint(name) == nullptr) {
      Board::BoardStop stop = Board::RunUntilStopped([&] { Attach(); });
      ASSERT_EQ(stop, Board::BoardStop::kReturned);
      Build(kScattered);
    }
    ResetPoint* point = FindResetPoint(name);
    ASSERT_NE(point, nullptr);
    point->Arm();
    Board::BoardStop stop = Board::RunUntilStopped([&] { Attach(); });
    EXPECT_EQ(stop, kSimulatorBuild ? Board::BoardStop::kWarmReset : Board::BoardStop::kReturned);
    point->SetCount(0);
    Board::RestartBoard();
    if (kSimulatorBuild) {
      EXPECT_NE(Record().State(), kLocatorCompactionStateNone);
    }
    ClearDebugLog();
    RAMHeap heap = Attach();
    ExpectCompacted(heap, 0);
  }
}

}  // namespace
