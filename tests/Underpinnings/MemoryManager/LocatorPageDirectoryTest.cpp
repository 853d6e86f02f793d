/*
 * Drives the directory that hands out locators from pages of 32, and checks its answers together
 * with the entry fields, chain links and free lists it leaves in simulated memory. A test usually
 * makes a cluster, gives it pages or fills them through the directory or the heap, and then
 * compares the state with figures worked out by hand. The fixture runs the consistency checker
 * after each test, so a test that damages a link or flag on purpose must put it right before it
 * returns, unless the repair under test does so. Several tests also touch state outside the
 * fixture, such as the debug log, the reclaim hooks and the boot stage, and have to leave it
 * usable for the next one.
 */
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/Volumes/BringupStage.h"

// Locators compare as the records they view.
inline bool operator==(Locator a, Locator b) { return a.GetAddress() == b.GetAddress(); }

namespace {

constexpr ClassNumber kTestClass{1300};

// Copies raw simulated memory rather than going through accessors, so a comparison of two
// snapshots also notices changes in bits that have no getter.
std::vector<uint8_t> Bytes(Address at, uint32_t count) {
  std::vector<uint8_t> bytes(count);
  Board::ReadBytes(at, bytes.data(), count);
  return bytes;
}

class LocatorPageDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearDebugLog(); }
  // The checker's first finding is streamed as the failure message. That is why tests that provoke
  // log lines on purpose clear the log before they end: a leftover line would be shown in place of
  // the real finding.
  void TearDown() override {
    EXPECT_EQ(world.directory.CheckConsistency(), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }

  // A page of its own for the cluster, every locator free.
  int32_t FreshPage(RAMReference cluster) {
    // A new cluster already has one page, which holds its own locator, so the page added here is
    // the second of the chain. Tests that count slots from 0 need it because nothing else has been
    // taken from it.
    return world.directory.AddClusterPages(cluster, 1, Locator::kFree, Locator::kGenerationNone);
  }
  // Allocates through the heap until the cluster has `pages` pages, the
  // last of them holding one locator; answers every locator taken.
  std::vector<Locator> FillPages(RAMReference cluster, uint32_t pages) {
    // The emptiness test must come before taken.back(), which has no meaning on an empty vector.
    // For a new cluster and three pages the result is 31 + 32 + 1 = 64 locators, as the first page
    // has already given one slot to the cluster itself.
    std::vector<Locator> taken;
    while (world.Chain(cluster).size() < pages || taken.empty() ||
           world.PageOf(taken.back()) != world.Chain(cluster).back())
      taken.push_back(world.heap.AllocateLocator(kTestClass, cluster));
    return taken;
  }

  // GoogleTest builds a new fixture object for each test, so page indexes and clusters do not
  // carry over from one test to another.
  LocatorWorld world;
};

// Follows the free list through its whole cycle: the initial links, taking from the head, pushing
// a released slot, and taking that slot again before the untouched ones.
TEST_F(LocatorPageDirectoryTest, AFreshPageHandsOutLocatorsInOrderAndReusesTheLastReleased) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  LocatorPage locators = world.Page(page);
  // Free locators: both hitches, data the next index × 8, -8 at the end.
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    EXPECT_EQ(locators.LocatorAt(slot).FlagsAndClass(), 0xC0000000u);
    // The links form one list over the whole page: slot 0 stores 8 for slot 1, slot 30 stores 248
    // for slot 31, and slot 31 stores -1 × 8, which is 0xFFFFFFF8 as an unsigned word.
    EXPECT_EQ(locators.LocatorAt(slot).Data(), slot == 31 ? 0xFFFFFFF8u : (slot + 1) * 8);
  }
  for (uint32_t slot = 0; slot < 8; ++slot) {
    Locator locator = world.directory.AllocateLocator(page, kTestClass);
    EXPECT_EQ(locator, locators.LocatorAt(slot));
    EXPECT_EQ(locator.FlagsAndClass(), 0x02000000u | 1300);
  }
  EXPECT_EQ(world.Entry(page).NumFree(), 24u);
  // The answer tells whether the page was deleted, not whether the release worked. Seven locators
  // are still taken here, so false is the normal result.
  EXPECT_FALSE(world.directory.ReleaseLocator(locators.LocatorAt(5)));
  // Pushed on the free list: it links to the old head (8).
  EXPECT_EQ(locators.LocatorAt(5).FlagsAndClass(), 0xC0000000u);
  EXPECT_EQ(locators.LocatorAt(5).Data(), 8u * 8);
  EXPECT_EQ(world.Entry(page).FirstFree(), 5);
  EXPECT_EQ(world.directory.AllocateLocator(page, kTestClass), locators.LocatorAt(5));
  // Slot 5 carried the link to 8 while it was free. Taking it again must move the head to that
  // link, or slots 8 to 31 would be lost to the list.
  EXPECT_EQ(world.directory.AllocateLocator(page, kTestClass), locators.LocatorAt(8));
}

// Both ways of taking a locator must notice the empty list before they touch the entry. A count
// lowered below zero or a head moved past the end would show in the byte comparison.
TEST_F(LocatorPageDirectoryTest, AFullPageAllocatesNothingAndChangesNothing) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) world.directory.AllocateLocator(page, kTestClass);
  std::vector<uint8_t> before = Bytes(world.Entry(page).GetAddress(), PageDirectoryEntry::size);
  EXPECT_TRUE(world.directory.AllocateLocator(page, kTestClass).IsNil());
  EXPECT_TRUE(world.directory.AllocateReservedLocator(page, Locator::kGenerationNone).IsNil());
  EXPECT_EQ(Bytes(world.Entry(page).GetAddress(), PageDirectoryEntry::size), before);
}

TEST_F(LocatorPageDirectoryTest, ReleasingTheLastLocatorOfAPageDeletesItFromTheChain) {
  RAMReference cluster = world.NewCluster();
  std::vector<Locator> taken = FillPages(cluster, 3);
  std::vector<int32_t> chain = world.Chain(cluster);
  ASSERT_EQ(chain.size(), 3u);
  // A view on the cluster's record, not a snapshot: the checks after each release read the updated
  // values through this same object.
  BlockClusterFields fields(cluster);
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), chain[2]);
  EXPECT_TRUE(world.Entry(chain[0]).Crowded() && world.Entry(chain[1]).Crowded());

  // The last page holds one locator: releasing it deletes the page.
  EXPECT_TRUE(world.directory.ReleaseLocator(taken.back()));
  EXPECT_EQ(world.Chain(cluster), (std::vector<int32_t>{chain[0], chain[1]}));
  EXPECT_EQ(fields.LastPageIndex(), chain[1]);
  // The two remaining pages are full, so with the last page gone there is no page left where a
  // search could start. The index must become null and not stay on the deleted page.
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), nullPageIndex);
  EXPECT_TRUE(world.Entry(chain[2]).InFreeTree());
  EXPECT_EQ(world.Entry(chain[1]).NextClusterPageIndex(), nullPageIndex);

  // Emptying the middle page: the first release uncrowds it, the last
  // deletes it, and the chain closes over it.
  for (Locator locator : taken)
    if (world.PageOf(locator) == chain[1]) world.directory.ReleaseLocator(locator);
  // A Locator in the vector is a view of an address, so PageOf still sorts the entries properly
  // after some have been released. All 32 slots of this page came from FillPages, which is why
  // releasing the matching ones empties it.
  EXPECT_EQ(world.Chain(cluster), (std::vector<int32_t>{chain[0]}));
  EXPECT_EQ(fields.FirstPageIndex(), chain[0]);
  EXPECT_EQ(fields.LastPageIndex(), chain[0]);
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), nullPageIndex);
  EXPECT_EQ(world.Entry(chain[0]).NextClusterPageIndex(), nullPageIndex);
}

TEST_F(LocatorPageDirectoryTest, AnImmovablePageIsKeptWhenEmpty) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  // The flag has to be set before the release, since that release empties the page and would
  // otherwise delete it, as the test above shows for a page without the flag.
  world.Entry(page).SetImmovable(true);
  Locator locator = world.directory.AllocateLocator(page, kTestClass);
  EXPECT_FALSE(world.directory.ReleaseLocator(locator));
  EXPECT_EQ(world.Chain(cluster).back(), page);
  EXPECT_EQ(world.Entry(page).NumFree(), kLocatorsPerPage);
}

namespace {

// Context for the callback below, passed through the walk as an untyped pointer. It counts
// releases and reported deletions separately, because during a walk the second must stay at zero
// while the first goes up.
struct EmptyingWalk {
  LocatorWorld* world;
  int32_t page;
  uint32_t released;
  uint32_t deletedDuringWalk;
};

uint32_t ReleaseOnPage(RAMReference reference, void* raw) {
  auto* walk = static_cast<EmptyingWalk*>(raw);
  Locator locator = Locator::Of(reference);
  // The walk also reaches the cluster's own locator on the first page. Releasing that one would
  // take away the locator of the very cluster being walked, so other pages are skipped.
  if (walk->world->PageOf(locator) != walk->page) return 0;
  if (walk->world->directory.ReleaseLocator(locator)) ++walk->deletedDuringWalk;
  ++walk->released;
  // Zero lets the walk go on to the next locator, and it is also what the walk itself answers at
  // the end.
  return 0;
}

}  // namespace

// Deleting a page while a walk stands on it would pull the page out from under the walk. The
// cluster is therefore fastened meanwhile, and the emptied page is removed once the walk is over.
TEST_F(LocatorPageDirectoryTest, APageEmptiedDuringAWalkIsDeletedAfterIt) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  for (uint32_t slot = 0; slot < 5; ++slot) world.directory.AllocateLocator(page, kTestClass);
  // The counter is a global that may already have a value from earlier work, so the test compares
  // the difference and not the absolute number.
  uint32_t attempts = pageFreeAttemptCounter;
  EmptyingWalk walk{&world, page, 0, 0};
  EXPECT_EQ(world.directory.EachLocatorInCluster(&ReleaseOnPage, cluster, &walk), 0u);
  EXPECT_EQ(walk.released, 5u);
  EXPECT_EQ(walk.deletedDuringWalk, 0u);
  // Five releases give one attempt, because just the last of them leaves the page empty.
  EXPECT_EQ(pageFreeAttemptCounter, attempts + 1);
  // Swept when the walk ended, and the cluster is no longer fastened.
  EXPECT_TRUE(world.Entry(page).InFreeTree());
  EXPECT_EQ(world.Chain(cluster).size(), 1u);
  EXPECT_FALSE(FastenedObjects().IsFastened(cluster));
  // The count must return to zero as well: a fastening left behind would keep later emptied pages
  // of the cluster from being deleted.
  EXPECT_EQ(FastenedObjects().NRefs(), 0u);
}

TEST_F(LocatorPageDirectoryTest, AllFullPagesAreMarkedCrowdedAndAReleaseUncrowdsFromItsPageOn) {
  RAMReference cluster = world.NewCluster();
  // The first page full, then three full pages of reserved locators.
  int32_t first = world.Chain(cluster)[0];
  while (world.Entry(first).NumFree() != 0) world.directory.AllocateLocator(first, kTestClass);
  // 96 locators are exactly three pages of 32. They are taken as a range so that whole pages
  // arrive full, with no slot left for the search to find.
  RAMReference range = world.heap.AllocateLocatorRange(cluster, 96, Locator::kReserved, Locator::kGenerationNone);
  ASSERT_FALSE(range.IsNil());
  std::vector<int32_t> chain = world.Chain(cluster);
  ASSERT_EQ(chain.size(), 4u);
  BlockClusterFields fields(cluster);

  EXPECT_EQ(world.directory.FindExistingUncrowdedPage(cluster), nullPageIndex);
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), nullPageIndex);
  for (int32_t index : chain) EXPECT_TRUE(world.Entry(index).Crowded()) << index;

  EXPECT_FALSE(world.directory.ReleaseLocator(world.Page(chain[2]).LocatorAt(7)));
  EXPECT_TRUE(world.Entry(chain[0]).Crowded());
  EXPECT_TRUE(world.Entry(chain[1]).Crowded());
  EXPECT_FALSE(world.Entry(chain[2]).Crowded());
  // This page is still full, yet it is not crowded. The flag therefore does not mean that a page
  // has no room; it marks the pages that lie before the first uncrowded one, which a search may
  // pass over. Code that needs to know about room must look at the free count.
  EXPECT_FALSE(world.Entry(chain[3]).Crowded());
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), chain[2]);
  EXPECT_EQ(world.directory.FindUncrowdedPage(cluster), chain[2]);
}

TEST_F(LocatorPageDirectoryTest, AFullChainThatLoopsOrLeavesTheDirectoryGivesNoPageAndGainsNone) {
  // The chain's last full page leads back to its first, to itself, or to a
  // page the directory does not have: the search must end, answer that no
  // locator can be had, and add no page to a chain it cannot trust.
  const int32_t kPastTheDirectory = 0x7FFF;
  // 0 and 1 are positions in the chain, turned into page indexes further down, while 0x7FFF is
  // used directly as an index.
  for (int32_t link : {0, 1, kPastTheDirectory}) {
    SCOPED_TRACE(link);
    RAMReference cluster = world.NewCluster();
    int32_t first = world.Chain(cluster)[0];
    while (world.Entry(first).NumFree() != 0) world.directory.AllocateLocator(first, kTestClass);
    // The second page has to be full too. With a free slot in it the search would stop there and
    // not follow the damaged link at all.
    RAMReference range = world.heap.AllocateLocatorRange(cluster, 32, Locator::kReserved, Locator::kGenerationNone);
    ASSERT_FALSE(range.IsNil());
    std::vector<int32_t> chain = world.Chain(cluster);
    ASSERT_EQ(chain.size(), 2u);
    world.Entry(chain[1]).SetNextClusterPageIndex(link == kPastTheDirectory ? link : chain[size_t(link)]);
    const uint32_t pages = world.directory.NumLocatorPages();
    // The search for an existing page keeps damage apart from a chain that is simply full, which
    // answers nullPageIndex. The caller needs the difference: a full chain may be extended, a
    // damaged one may not. FindUncrowdedPage then gives null for the damaged case, which the heap
    // turns into a nil locator.
    EXPECT_EQ(world.directory.FindExistingUncrowdedPage(cluster), LocatorPageDirectory::kDamagedPageChain);
    EXPECT_EQ(world.directory.FindUncrowdedPage(cluster), nullPageIndex);
    EXPECT_TRUE(world.heap.AllocateLocator(kTestClass, cluster).IsNil());
    EXPECT_EQ(world.directory.NumLocatorPages(), pages);
    // Restores the end of the chain, so that the next round and the checker after the test meet a
    // sound directory.
    world.Entry(chain[1]).SetNextClusterPageIndex(nullPageIndex);
  }
}

TEST_F(LocatorPageDirectoryTest, EdgeAnswers) {
  RAMReference cluster = world.NewCluster();
  BlockClusterFields fields(cluster);
  int32_t first = fields.FirstPageIndex();
  uint32_t pages = world.directory.NumLocatorPages();
  // Asking for no pages must leave the chain ends and the uncrowded index alone, not merely the
  // page count.
  EXPECT_EQ(world.directory.AddClusterPages(cluster, 0, Locator::kFree, Locator::kGenerationNone), nullPageIndex);
  EXPECT_EQ(world.directory.NumLocatorPages(), pages);
  EXPECT_EQ(fields.FirstPageIndex(), first);
  EXPECT_EQ(fields.LastPageIndex(), first);
  EXPECT_EQ(fields.FirstUncrowdedPageIndex(), first);

  EXPECT_TRUE(world.directory.LocatorFromIndexInCluster(-1, cluster).IsNil());
  // The cluster has one page, so its valid indexes run from 0 to 31, and 32 is the first one past
  // the end.
  EXPECT_TRUE(world.directory.LocatorFromIndexInCluster(32, cluster).IsNil());
  EXPECT_EQ(world.directory.LocatorFromIndexInCluster(31, cluster), world.Page(first).LocatorAt(31));
  EXPECT_EQ(world.directory.LocatorIndexInCluster(world.Page(first).LocatorAt(31), cluster), 31);

  Address array = world.directory.LocatorPageArray();
  EXPECT_EQ(world.directory.LocatorIndex(Locator(array - 8)), -1);
  EXPECT_EQ(world.directory.LocatorIndex(Locator(array + pages * kLocatorPageSize)), -1);
  // Addresses count as inside up to the last 8-byte locator. With 3 pages, for example, that
  // locator is at offset 3 × 256 - 8 = 760 and has index 95; offset 768 is already outside.
  EXPECT_EQ(world.directory.LocatorIndex(Locator(array + pages * kLocatorPageSize - 8)), int32_t(pages * 32 - 1));

  // Every page of the chain has source reference 0: a lookup of 0 that
  // walked would find the first page.
  FindShadowPageCache cache;
  EXPECT_EQ(world.directory.FindShadowPage(cluster, 0, &cache), nullPageIndex);
  EXPECT_EQ(cache.sourceRef, 0u);
  world.Entry(first).SetSourceLocalReference(0x1230);
  EXPECT_EQ(world.directory.FindShadowPage(cluster, 0x1230, &cache), first);
  // A hit is remembered in the caller's cache, reference and page index together. The earlier
  // lookup of 0 must not have stored anything, or the cache would name a page for a reference that
  // has none.
  EXPECT_EQ(cache.sourceRef, 0x1230u);
  EXPECT_EQ(cache.index, first);
}

// Pins the memory layout in both directions: fields written through setters and read as bytes,
// then bytes written and read through getters. Testing one direction alone would miss a setter and
// getter that share the same wrong offset.
TEST_F(LocatorPageDirectoryTest, AnEntryIsSixteenBigEndianBytes) {
  // The page is acquired without a cluster, so arbitrary values can be put into its entry without
  // upsetting a chain. It goes back by index at the end.
  int32_t index = world.directory.AcquireConsecutivePages(1);
  PageDirectoryEntry entry = world.Entry(index);
  entry.SetCluster(RAMReference(0x00123454));
  entry.SetFlags(PageDirectoryEntry::crowded | PageDirectoryEntry::immovable);
  entry.SetNumFree(17);
  entry.SetFirstFree(-1);
  entry.SetNextClusterPageIndex(0x0203);
  entry.SetPrevClusterPageIndex(-1);
  entry.SetSourceLocalReference(0x8000ABCD);
  // In order: the cluster in four bytes, 0x60 for crowded and immovable, the free count 17 as
  // 0x11, the first free slot -1 as 0xFF, the next and previous page in two bytes each, and the
  // source reference in four.
  const std::vector<uint8_t> expected{0x00, 0x12, 0x34, 0x54, 0x60, 0x00, 0x11, 0xFF,
                                      0x02, 0x03, 0xFF, 0xFF, 0x80, 0x00, 0xAB, 0xCD};
  EXPECT_EQ(Bytes(entry.GetAddress(), 16), expected);

  const uint8_t written[16] = {0x00, 0x00, 0x10, 0x0C, 0x90, 0x00, 0x20, 0x1F,
                               0xFF, 0xFF, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00};
  // Storing single bytes keeps the expected layout independent of the byte order of the machine
  // the test runs on.
  for (uint32_t offset = 0; offset < 16; ++offset) Board::Store8(entry.GetAddress() + offset, written[offset]);
  EXPECT_EQ(entry.Cluster(), RAMReference(0x100C));
  EXPECT_TRUE(entry.InFreeTree());
  EXPECT_FALSE(entry.Crowded());
  EXPECT_EQ(entry.Flags(), PageDirectoryEntry::keepWithNext | PageDirectoryEntry::inFreeTree);
  EXPECT_EQ(entry.NumFree(), 32u);
  EXPECT_EQ(entry.FirstFree(), 31);
  // The stored 0xFFFF must be read with its sign, giving -1 and not 65535. The first free slot is
  // one signed byte in the same way, which is enough for -1 to 31.
  EXPECT_EQ(entry.NextClusterPageIndex(), -1);
  EXPECT_EQ(entry.PrevClusterPageIndex(), 7);
  EXPECT_EQ(entry.SourceLocalReference(), 0u);
  world.directory.ReleaseConsecutivePages(index, 1);
}

TEST_F(LocatorPageDirectoryTest, LinkFreeLocatorsRelinksInAscendingOrder) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) world.directory.AllocateLocator(page, kTestClass);
  // The slots are freed out of order and behind the entry's back: its count is still 0 and its
  // head still empty. Relinking has to find them by looking at the slots themselves.
  for (uint32_t slot : {9u, 3u, 30u}) world.Page(page).LocatorAt(slot).MakeFree(-1);
  world.Entry(page).LinkFreeLocators(world.Page(page));
  EXPECT_EQ(world.Entry(page).NumFree(), 3u);
  EXPECT_EQ(world.Entry(page).FirstFree(), 3);
  EXPECT_EQ(world.Page(page).LocatorAt(3).Data(), 9u * 8);
  // The resulting list is 3, 9, 30, end, so slot 3 stores 72, slot 9 stores 240 and slot 30 the
  // end mark.
  EXPECT_EQ(world.Page(page).LocatorAt(9).Data(), 30u * 8);
  EXPECT_EQ(world.Page(page).LocatorAt(30).Data(), 0xFFFFFFF8u);
}

TEST_F(LocatorPageDirectoryTest, TheFirstHeapPageHoldsTheVolumeClusterAndTheDirectory) {
  LocatorPage first = world.Page(0);
  EXPECT_EQ(world.volume, first.LocatorAt(0).Reference());
  EXPECT_EQ(first.LocatorAt(0).Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(first.LocatorAt(0).FlagsAndClass() & Locator::classMask, kStorageVolumeClusterClass.Value());
  // The directory is itself a heap block reached through a locator in the page it describes. Slot
  // 1 of page 0 must therefore be set aside while the heap is being built, and it has class 0
  // since the block is no object.
  EXPECT_EQ(world.directory.PageDirectoryArray(), first.LocatorAt(1).Reference());
  EXPECT_EQ(first.LocatorAt(1).FlagsAndClass() & Locator::classMask, 0u);
  MovableBlock directoryBlock = MovableBlock::FromData(first.LocatorAt(1).BlockPointer());
  // One 16-byte entry for each page: a directory of 4 pages has a logical length of 64 bytes.
  EXPECT_EQ(directoryBlock.LogicalLength(), world.directory.NumLocatorPages() * PageDirectoryEntry::size);
  EXPECT_EQ(world.Entry(0).Cluster(), world.volume);
  EXPECT_EQ(BlockClusterFields(world.volume).FirstPageIndex(), 0);
  EXPECT_EQ(BlockClusterFields(world.volume).LastPageIndex(), 0);
  EXPECT_EQ(world.heap.VolumeCluster(), world.volume);
}

TEST_F(LocatorPageDirectoryTest, StatisticsCountEachFreeLocatorOnce) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  Locator deleted = world.directory.AllocateLocator(page, kTestClass);
  // A deleted locator is not put back on the free list, so it must be counted neither as used nor
  // as free.
  deleted.MakeDeleted();
  world.directory.AllocateReservedLocator(page, Locator::kGenerationNone);
  LocatorStatisticParams params;
  params.cluster = cluster;
  world.directory.LocatorStatistics(&params);
  EXPECT_EQ(params.numPages, 2u);
  EXPECT_EQ(params.numClusterLocators, 64u);
  // The cluster's own locator is used; 31 + 30 free, one deleted, one reserved.
  EXPECT_EQ(params.numUsed, 1u);
  EXPECT_EQ(params.numFree, 61u);
  EXPECT_EQ(params.numDeleted, 1u);
  // The four kinds add up to the total, 1 + 61 + 1 + 1 = 64, which shows that no slot is counted
  // twice or left out.
  EXPECT_EQ(params.numReserved, 1u);
}

// Collects what a walk visits, in order, so the tests can compare both the selection and the
// sequence.
uint32_t Note(RAMReference reference, void* raw) {
  static_cast<std::vector<RAMReference>*>(raw)->push_back(reference);
  return 0;
}

TEST_F(LocatorPageDirectoryTest, TheLocatorWalksVisitWhatTheyAreFor) {
  RAMReference cluster = world.NewCluster();
  RAMReference object = world.heap.NewRelocatableBlock(16, 0, cluster, kTestClass);
  RAMReference incomplete = world.heap.NewRelocatableBlock(16, BlockHeaderBits::incompleteMask, cluster, kTestClass);
  RAMReference archived = world.heap.NewRelocatableBlock(16, 0, cluster, kTestClass);
  // Just the bit is set by hand; the block behind it stays in place. That is enough to test that
  // the object walk goes by the bit.
  Locator::Of(archived).SetFlagsAndClass(Locator::Of(archived).FlagsAndClass() | (1u << Locator::archivePos));
  Locator reserved = world.directory.AllocateReservedLocator(world.Chain(cluster)[0], Locator::kGenerationNone);
  std::vector<RAMReference> locators;
  EXPECT_EQ(world.directory.EachLocatorInCluster(&Note, cluster, &locators), 0u);
  // The order is that of the slots, beginning with the cluster's own locator. Free slots are left
  // out, while reserved ones are included although they have no object.
  EXPECT_EQ(locators, (std::vector<RAMReference>{cluster, object, incomplete, archived, reserved.Reference()}));
  // Objects: a class, no archive bit, a complete block.
  std::vector<RAMReference> objects;
  EXPECT_EQ(world.directory.EachObjectInCluster(&Note, cluster, &objects), 0u);
  EXPECT_EQ(objects, (std::vector<RAMReference>{cluster, object}));
  // Every locator of every page with a cluster, free ones too.
  std::vector<RAMReference> all;
  world.directory.EachLocatorInHeap(&Note, &all);
  uint32_t used = 0;
  for (uint32_t index = 0; index < world.directory.NumLocatorPages(); ++index)
    if (!world.Entry(int32_t(index)).Cluster().IsNil()) ++used;
  // Pages that belong to no cluster are skipped whole, so the total is a multiple of 32.
  EXPECT_EQ(all.size(), used * kLocatorsPerPage);
  world.heap.DestroyRelocatableBlock(object);
  world.heap.DestroyRelocatableBlock(incomplete);
  // The bit was put on without archiving anything, so it is taken off again before the block is
  // destroyed like the others.
  Locator::Of(archived).SetFlagsAndClass(Locator::Of(archived).FlagsAndClass() & ~(1u << Locator::archivePos));
  world.heap.DestroyRelocatableBlock(archived);
}

TEST_F(LocatorPageDirectoryTest, AWalkOverAChainThatLoopsOrLeavesTheDirectoryEndsIncomplete) {
  // A damaged chain whose second page leads back to the first, to itself,
  // or past the directory: the walks end, each page visited at most once.
  const int32_t kPastTheDirectory = 0x7FFF;
  for (int32_t link : {0, 1, kPastTheDirectory}) {
    SCOPED_TRACE(link);
    RAMReference cluster = world.NewCluster();
    int32_t first = world.Chain(cluster)[0];
    while (world.Entry(first).NumFree() != 0) world.directory.AllocateLocator(first, kTestClass);
    ASSERT_FALSE(world.heap.AllocateLocatorRange(cluster, 32, Locator::kReserved, Locator::kGenerationNone).IsNil());
    std::vector<int32_t> chain = world.Chain(cluster);
    ASSERT_EQ(chain.size(), 2u);
    world.Entry(chain[1]).SetNextClusterPageIndex(link == kPastTheDirectory ? link : chain[size_t(link)]);
    std::vector<int32_t> visited;
    const bool completed = world.directory.EachPageInCluster(
        cluster, false,
        [](LocatorPage, int32_t index, void* raw) {
          static_cast<std::vector<int32_t>*>(raw)->push_back(index);
          return true;
        },
        &visited);
    // False reports that the walk broke off before a proper end of the chain. It is the one sign
    // of damage the caller gets here.
    EXPECT_FALSE(completed);
    EXPECT_LE(visited.size(), size_t(world.directory.NumLocatorPages()));
    std::vector<RAMReference> locators;
    // This walk also ends, but its 0 is the same answer as for a sound chain. Code that must know
    // whether every page was seen has to use the page walk.
    EXPECT_EQ(world.directory.EachLocatorInCluster(&Note, cluster, &locators), 0u) << "and the locator walk ends";
    world.Entry(chain[1]).SetNextClusterPageIndex(nullPageIndex);
  }
}

bool NoteRange(Locator first, uint32_t count, void* raw) {
  static_cast<std::vector<std::pair<uint32_t, uint32_t>>*>(raw)->emplace_back(first.GetAddress().Value(), count);
  return true;
}

TEST_F(LocatorPageDirectoryTest, LocatorRangesAreTheRunsOfConsecutivePages) {
  RAMReference cluster = world.NewCluster();
  RAMReference other = world.NewCluster();
  world.directory.AddClusterPages(cluster, 2, Locator::kFree, Locator::kGenerationNone);
  // The page for the other cluster is added between the two calls for the first one, so that it
  // takes the neighbouring index and splits the run.
  world.directory.AddClusterPages(other, 1, Locator::kFree, Locator::kGenerationNone);
  world.directory.AddClusterPages(cluster, 1, Locator::kFree, Locator::kGenerationNone);
  std::vector<int32_t> chain = world.Chain(cluster);
  ASSERT_EQ(chain.size(), 4u);
  // The layout the test depends on is checked first, so a change in how pages are placed fails
  // here and not as a confusing difference in ranges.
  ASSERT_EQ(chain[1], chain[2] - 1);
  ASSERT_NE(chain[3], chain[2] + 1);
  std::vector<std::pair<uint32_t, uint32_t>> ranges;
  EXPECT_TRUE(world.directory.EachClusterLocatorRange(cluster, false, &NoteRange, &ranges));
  auto at = [&](int32_t page) { return world.Page(page).GetAddress().Value(); };
  std::vector<std::pair<uint32_t, uint32_t>> expected;
  // Where the first page lies relative to the added pair depends on the heap's placement, so both
  // outcomes are accepted: one run of 3 × 32 = 96 locators, or 32 and then 64.
  if (chain[0] + 1 == chain[1])
    expected = {{at(chain[0]), 96}, {at(chain[3]), 32}};
  else
    expected = {{at(chain[0]), 32}, {at(chain[1]), 64}, {at(chain[3]), 32}};
  EXPECT_EQ(ranges, expected);
}

TEST_F(LocatorPageDirectoryTest, TheCollectorIsAskedOnlyForTheTransientClusterOutsideCompaction) {
  // Static, so that the lambdas below can count without capturing anything. They keep their values
  // between runs in one process, which is why they are set to zero explicitly.
  static uint32_t asked;
  static uint32_t collected;
  asked = collected = 0;
  SetLocatorReclaimHooks({[] { return ++asked, true; }, [] { ++collected; }});
  RAMReference plain = world.NewCluster();
  RAMReference transient = world.NewCluster(kObjectClusterClass);
  RAMReference dictionary = world.heap.NewRelocatableBlock(8, 0, plain, kTestClass);
  WriteReferenceField(transient, BlockClusterFields::nameDictionaryOffset, dictionary);
  // Both clusters must be full, or the search would find room at once and not come to the point
  // where the collector could be asked.
  for (RAMReference cluster : {plain, transient}) {
    int32_t first = world.Chain(cluster)[0];
    while (world.Entry(first).NumFree() != 0) world.directory.AllocateLocator(first, kTestClass);
  }
  world.directory.FindUncrowdedPage(plain);
  EXPECT_EQ(asked, 0u);
  world.heap.SetCompactionLock(true);
  // Under the compaction lock the search must do without the collector and add a page instead.
  // That page has to be filled before the next search can reach the collector again.
  world.directory.FindUncrowdedPage(transient);
  world.heap.SetCompactionLock(false);
  EXPECT_EQ(asked, 0u);
  // The page added meanwhile has room: take it up again.
  int32_t added = world.Chain(transient).back();
  while (world.Entry(added).NumFree() != 0) world.directory.AllocateLocator(added, kTestClass);
  world.directory.FindUncrowdedPage(transient);
  EXPECT_EQ(asked, 1u);
  // The first hook answers true, and that answer is what leads to the call of the second.
  EXPECT_EQ(collected, 1u);
  // The hooks are installed globally and would otherwise go on counting here during later tests.
  SetLocatorReclaimHooks({nullptr, nullptr});
}

// A locator is handed out outside locator compaction only, and on a boot
// that took a kept heap over only from kLocatorAllocationReady on, when a
// compaction a reset cut has been finished; a new boot starts without a
// kept heap. An allocation the rule forbids is reported in the simulator
// build.
TEST_F(LocatorPageDirectoryTest, LocatorsAreHandedOutOnlyOutsideCompactionAndOnceAKeptHeapIsReady) {
  struct Row {
    const char* what;
    bool compacting;
    bool keptHeap;
    SystemBringupStage stage;
    bool allowed;
  };
  const Row rows[] = {
      {"a new heap, early in the boot", false, false, SystemBringupStage::kInitial, true},
      {"a kept heap before its proxies", false, true, SystemBringupStage::kMemoryManagerReady, false},
      {"a kept heap with its proxies ready", false, true, SystemBringupStage::kVolumeProxiesReady, false},
      {"a kept heap once allocation is ready", false, true, SystemBringupStage::kLocatorAllocationReady, true},
      {"a kept heap, fully up", false, true, SystemBringupStage::kFull, true},
      {"compacting a new heap", true, false, SystemBringupStage::kInitial, false},
      {"compacting a kept heap, fully up", true, true, SystemBringupStage::kFull, false},
  };
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  // Holds the page in the chain while the rows take and give back another.
  const Locator holder = world.directory.AllocateLocator(page, kTestClass);
  ASSERT_FALSE(holder.IsNil());
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The order matters: entering the initial stage clears the kept-heap mark, so the stage is
    // reset first, then the mark is set, and then the stage moves on. For the same reason the
    // initial stage is not set a second time.
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    SetBootTookKeptHeap(row.keptHeap);
    if (row.stage != SystemBringupStage::kInitial) BringupStage::SetSystemStage(row.stage);
    inLocatorCompaction = row.compacting ? 1 : 0;
    EXPECT_EQ(LocatorAllocationAllowed(), row.allowed);
    ClearDebugLog();
    Locator taken = world.directory.AllocateLocator(page, kTestClass);
    // Cleared straight after the allocation, so that the release below runs outside compaction and
    // a failing assertion does not leave the flag set for other tests.
    inLocatorCompaction = 0;
    EXPECT_EQ(DebugLogContains("LocatorAllocationAllowed()"), kSimulatorBuild && !row.allowed);
    // The rule is reported but not enforced: even in the forbidden rows a locator is handed out. A
    // caller must therefore ask beforehand and cannot expect nil.
    ASSERT_FALSE(taken.IsNil());
    world.directory.ReleaseLocator(taken);
  }
  // A new boot forgets the kept heap of the last one.
  SetBootTookKeptHeap(true);
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
  EXPECT_TRUE(LocatorAllocationAllowed());
}

TEST_F(LocatorPageDirectoryTest, TheDumpCountsEachFreeLocatorOnce) {
  RAMReference cluster = world.NewCluster();
  world.directory.HeapDump(3);
  // Other builds write no dump, so comparing with this value requires the lines to be present in
  // one build and absent in the other.
  bool simulator = kSimulatorBuild;
  EXPECT_EQ(DebugLogContains("locators for cluster        " + [&] {
              char text[16];
              // Eight digits with leading zeros, to match the width in which the dump prints the
              // cluster.
              snprintf(text, sizeof text, "%.8lx", static_cast<unsigned long>(cluster.Value()));
              return std::string(text);
            }()),
            simulator);
  EXPECT_EQ(DebugLogContains("number of free locators     31"), simulator);
  EXPECT_EQ(DebugLogContains("number of pages             1"), simulator);
  ClearDebugLog();
}

TEST_F(LocatorPageDirectoryTest, AttachingAnExistingDirectoryAndRebuildingGivesTheSameFreeRuns) {
  RAMReference cluster = world.NewCluster();
  world.directory.AddClusterPages(cluster, 3, Locator::kFree, Locator::kGenerationNone);
  std::vector<int32_t> chain = world.Chain(cluster);
  // The two deleted pages are neighbours, so the free tree should hold them as one run of two,
  // however many other runs it has.
  world.directory.DeleteClusterPage(chain[2]);
  world.directory.DeleteClusterPage(chain[1]);
  uint32_t nodes = world.directory.nTreeNodes();
  uint32_t pages = world.directory.NumLocatorPages();
  RAMReference handle = world.directory.PageDirectoryArray();
  // What a boot knows of the heap: the arrays, not the tree.
  world.directory.SetUp(world.heap, world.heap.LocatorArray());
  world.directory.AttachPageDirectory(world.heap, world.heap.LocatorArray(), world.heap.LocatorArrayLength(), handle);
  EXPECT_EQ(world.directory.NumLocatorPages(), pages);
  EXPECT_EQ(world.directory.nTreeNodes(), 0u);
  world.directory.RebuildFreePageTree(false);
  EXPECT_EQ(world.directory.nTreeNodes(), nodes);
  // Asking for two pages at once proves that the rebuild joined the neighbours: two separate runs
  // of one page could not satisfy it. The lower index is where the run starts.
  EXPECT_EQ(world.directory.AcquireConsecutivePages(2), std::min(chain[1], chain[2]));
  world.directory.ReleaseConsecutivePages(std::min(chain[1], chain[2]), 2);
}

TEST_F(LocatorPageDirectoryTest, AClusterWithoutARecordGetsNothingAndIsNotWalked) {
  RAMReference gone = world.NewCluster();
  world.heap.DestroyRelocatableBlock(gone);
  uint32_t pages = world.directory.NumLocatorPages();
  for (RAMReference cluster : {nilObject, gone}) {
    EXPECT_TRUE(world.heap.AllocateLocator(kTestClass, cluster).IsNil());
    EXPECT_TRUE(world.heap.NewRelocatableBlock(16, 0, cluster, kTestClass).IsNil());
    EXPECT_EQ(world.directory.AddClusterPages(cluster, 1, Locator::kFree, Locator::kGenerationNone),
              cluster.IsNil() ? int32_t(pages) : nullPageIndex);
    // A page without an owner is in no chain, so it has to be given back by index.
    if (cluster.IsNil()) world.directory.ReleaseConsecutivePages(int32_t(pages), 1);
    std::vector<RAMReference> seen;
    EXPECT_EQ(world.directory.EachLocatorInCluster(&Note, cluster, &seen), 0u);
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(world.directory.LocatorFromIndexInCluster(0, cluster).IsNil());
  }
}

TEST_F(LocatorPageDirectoryTest, ReleasingAFreeLocatorAgainIsRefused) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  Locator a = world.directory.AllocateLocator(page, kTestClass);
  Locator b = world.directory.AllocateLocator(page, kTestClass);
  world.directory.ReleaseLocator(a);
  DebuggerOutputCapture capture;
  EXPECT_FALSE(world.directory.ReleaseLocator(a));
  EXPECT_EQ(world.Entry(page).NumFree(), 31u);
  // Had the second release pushed slot 0 again, the slot would link to itself and be handed out
  // twice. Getting slot 0 and then slot 2 shows the list still holds it once; slot 1 is still
  // taken.
  EXPECT_EQ(world.directory.AllocateLocator(page, kTestClass), a);
  EXPECT_EQ(world.directory.AllocateLocator(page, kTestClass), world.Page(page).LocatorAt(2));
  (void)b;
  ClearDebugLog();
}

TEST_F(LocatorPageDirectoryTest, TheCheckerFindsABrokenChainAndAWrongCrowdedFlag) {
  RAMReference cluster = world.NewCluster();
  int32_t page = FreshPage(cluster);
  // Two independent faults: a page that names itself as its predecessor, and a page with free
  // slots marked crowded with no uncrowded page before it to explain the flag.
  world.Entry(page).SetPrevClusterPageIndex(page);
  world.Entry(world.Chain(cluster)[0]).SetCrowded(true);
  // The comparison also covers builds without the checks, where the count has to stay below 2.
  EXPECT_EQ(world.directory.CheckConsistency() >= 2, kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("locator page: previous entry link mismatch in entry at index"), kSimulatorBuild);
  EXPECT_EQ(DebugLogContains("locator page: crowded page at index"), kSimulatorBuild);
  world.Entry(page).SetPrevClusterPageIndex(world.Chain(cluster)[0]);
  world.Entry(world.Chain(cluster)[0]).SetCrowded(false);
  ClearDebugLog();
}

}  // namespace

// What a reset leaves of a page's free list while a locator is taken or
// given back, put right by the repair's relinking; a sound page is left
// byte for byte as it was.
TEST_F(LocatorPageDirectoryTest, RelinkingPutsRightWhatACutOffTakeOrGiveBackLeaves) {
  // A damage function gets the entry and the page, since the list is kept in both: head and count
  // in the entry, links and free marks in the slots. The expected count follows from the free
  // marks alone.
  struct Case {
    const char* name;
    bool sound;
    uint32_t expectedFree;
    void (*damage)(PageDirectoryEntry entry, LocatorPage page);
  };
  // The page before the damage: slots 0 to 3 taken, 4 to 31 free, 4 first.
  const Case cases[] = {
      {"a sound page", true, 28, [](PageDirectoryEntry, LocatorPage) {}},
      {"taken: the list advanced, the count not yet", false, 28,
       [](PageDirectoryEntry entry, LocatorPage page) {
         // Takes slot 4 off the list as an allocation would: its data 40 decodes to 5, the new
         // head. The signed cast matters at the end of a list, where the end mark must decode to
         // -1.
         entry.SetFirstFree(int32_t(page.LocatorAt(4).Data()) >> Locator::freeLinkPos);
       }},
      {"taken and counted, its contents never stored", false, 28,
       [](PageDirectoryEntry entry, LocatorPage page) {
         entry.SetFirstFree(int32_t(page.LocatorAt(4).Data()) >> Locator::freeLinkPos);
         // Head and count agree with each other here, but slot 4 is still marked free. Trusting
         // the entry would lose the slot, so the repair has to raise the count from 27 back to 28.
         entry.SetNumFree(27);
       }},
      {"given back: made free, not yet linked", false, 29,
       [](PageDirectoryEntry, LocatorPage page) { page.LocatorAt(2).MakeFree(4); }},
      {"given back: linked, the count not yet", false, 29,
       [](PageDirectoryEntry entry, LocatorPage page) {
         page.LocatorAt(2).MakeFree(4);
         entry.SetFirstFree(2);
       }},
      {"a link into a taken locator", false, 28,
       [](PageDirectoryEntry, LocatorPage page) { page.LocatorAt(5).SetData(1u << Locator::freeLinkPos); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference cluster = world.NewCluster();
    int32_t index = FreshPage(cluster);
    for (int i = 0; i < 4; ++i) world.directory.AllocateLocator(index, kTestClass);
    c.damage(world.Entry(index), world.Page(index));
    const Address start = world.Page(index).LocatorAt(0).GetAddress();
    // Taken after the damage, so for the sound case it shows whether the repair itself rewrites
    // anything in the slots.
    const std::vector<uint8_t> before = Bytes(start, kLocatorPageSize);
    world.directory.RelinkFreeLocators();
    EXPECT_EQ(world.Entry(index).NumFree(), c.expectedFree);
    if (c.sound) {
      EXPECT_EQ(Bytes(start, kLocatorPageSize), before);
    }
    ClearDebugLog();
    EXPECT_EQ(world.directory.CheckConsistency(), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
    // Every free locator can be taken, and then no more.
    for (uint32_t i = 0; i < c.expectedFree; ++i)
      EXPECT_FALSE(world.directory.AllocateLocator(index, kTestClass).IsNil()) << i;
    EXPECT_TRUE(world.directory.AllocateLocator(index, kTestClass).IsNil());
  }
}

// What a reset leaves of a chain's crowded flags when it cuts a release
// between uncrowding the pages and moving the first uncrowded index, put
// right by the repair: the first page with room is the first uncrowded one,
// the pages before it are crowded, none after it.
TEST_F(LocatorPageDirectoryTest, TheRepairSetsTheCrowdedFlagsFromThePagesRoomAgain) {
  struct Case {
    const char* name;
    // Plain function pointers cannot capture, so the world and the chain are passed in along with
    // the cluster's fields.
    void (*damage)(BlockClusterFields fields, LocatorWorld& world, const std::vector<int32_t>& chain);
  };
  const Case cases[] = {
      {"a sound chain", [](BlockClusterFields, LocatorWorld&, const std::vector<int32_t>&) {}},
      {"pages uncrowded, the index not moved",
       [](BlockClusterFields fields, LocatorWorld&, const std::vector<int32_t>&) {
         // The pages have room again according to their flags, but a null index tells a search
         // that there is no uncrowded page, so the freed slot would go unused.
         fields.SetFirstUncrowdedPageIndex(nullPageIndex);
       }},
      {"the index moved, the pages still crowded",
       [](BlockClusterFields, LocatorWorld& world, const std::vector<int32_t>& chain) {
         // The reverse disagreement: the index points at the third page while its own flag says to
         // pass over it.
         world.Entry(chain[2]).SetCrowded(true);
         world.Entry(chain[3]).SetCrowded(true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Four full pages, then a locator of the third given back.
    RAMReference cluster = world.NewCluster();
    int32_t first = world.Chain(cluster)[0];
    while (world.Entry(first).NumFree() != 0) world.directory.AllocateLocator(first, kTestClass);
    ASSERT_FALSE(world.heap.AllocateLocatorRange(cluster, 96, Locator::kReserved, Locator::kGenerationNone).IsNil());
    const std::vector<int32_t> chain = world.Chain(cluster);
    ASSERT_EQ(chain.size(), 4u);
    // Gives the third page its single free slot. The fourth stays full, so the expected flags tell
    // a repair that goes by position in the chain from one that marks each full page crowded.
    world.directory.ReleaseLocator(world.Page(chain[2]).LocatorAt(7));
    BlockClusterFields fields(cluster);
    c.damage(fields, world, chain);
    world.directory.RepairCrowdedFlags();
    EXPECT_EQ(fields.FirstUncrowdedPageIndex(), chain[2]);
    const bool crowded[4] = {true, true, false, false};
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(world.Entry(chain[i]).Crowded(), crowded[i]) << i;
    // Reads the repaired state the way an allocation would, so index and flags must agree well
    // enough for the search to find the page with the free slot.
    EXPECT_EQ(world.directory.FindUncrowdedPage(cluster), chain[2]);
    ClearDebugLog();
    EXPECT_EQ(world.directory.CheckConsistency(), 0u) << (DebugLogLines().empty() ? "" : DebugLogLines().front());
  }
}
