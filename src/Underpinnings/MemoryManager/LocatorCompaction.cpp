/*
 * Moves the locators of the RAM volumes in a table together and puts their pages in consecutive
 * places, as a run of recorded states that can be resumed after a reset. PerformLocatorCompaction
 * steps through the states: references are marked and renumbered first, then locators move within
 * their clusters, then whole pages move, and last the cluster lists, block handles and page chains
 * are rebuilt. The steps share the volume table and a record per volume, which holds the state and
 * the progress of a move, a collection or a swap. LocatorCompactionEarlyResetRecovery runs the
 * same machine over a single heap, with a table of one entry.
 */
#include "Underpinnings/MemoryManager/LocatorCompaction.h"

#include <iterator>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/ResetTestPoints.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/LocatorCompactionImports.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

// Entry 0 speaks for the whole run: PerformLocatorCompaction reads the state from its record
// without looking at isROM, while state changes go to the RAM entries in table order.
TAVEL_SYSTEM_GLOBAL constinit LocatorCompactionData locatorCompactionVolumes[kMaxLocatorCompactionVolumes];
TAVEL_SYSTEM_GLOBAL constinit uint32_t locatorCompactionNumVolumes = 0;

namespace {

// This is a bound on the state's number, not on its place in the run: 4C and 5 come after 4B in
// kSteps and still have to pass the comparison with it.
constexpr uint32_t kLastKnownState = kLocatorCompactionState4B;
// The last word the attribute reserves for the record and its spare words.
constexpr uint32_t kRecordLastWord =
    VolumeHeapInfo::locatorCompactionInfoWord + VolumeHeapInfo::kLocatorCompactionInfoWords - 1;
// The attribute counts its reserve in words and the record counts in bytes, hence the factor of
// four.
static_assert(VolumeHeapInfo::kLocatorCompactionInfoWords * 4 == LocatorCompactionInfo::kReservedSize);

// A free locator off every free list: flags 0xC0000000, data -8.
void WriteFreeLocator(Locator locator) { locator.MakeFree(-1); }

// ---- Reset points ----------------------------------------------------------------------------

enum CompactionPoint : uint32_t {
  // The values index kCompactionPoints, so the two lists must stay in the same order. The closing
  // enumerator gives the array its size and the registration loop its bound.
  kMarkingLocatorReferences,
  kLocatorReferencesMarked,
  kLocatorReferenceRenumbering,
  kMarkingExceptions,
  kResetingVolumeImportTableEntries,
  kLocatorCompactingInClusters,
  kUpdatingFreeLocators,
  kCompactingLocatorPagesInClusters,
  kCompactingLocatorPages,
  kNumCompactionPoints,
};

// Of the two points named "locator reference renumbering" and the two named
// "compacting locator pages", the run passes the one listed first (found by
// the name).
constexpr SystemResetPoint kCompactionPoints[kNumCompactionPoints] = {
    SystemResetPoint::kMarkingLocatorReferencesForCompaction,
    SystemResetPoint::kLocatorReferencesMarked,
    SystemResetPoint::kLocatorReferenceRenumberingOne,
    SystemResetPoint::kMarkingExceptions,
    SystemResetPoint::kResetingVolumeImportTableEntries,
    SystemResetPoint::kLocatorCompactingInClusters,
    SystemResetPoint::kUpdatingFreeLocators,
    SystemResetPoint::kCompactingLocatorPagesInClusters,
    SystemResetPoint::kCompactingLocatorPagesAgain,
};

ResetPoint& CompactionResetPoint(CompactionPoint which) { return TheResetPoint(kCompactionPoints[which]); }

// The simulator forces the reset at the point itself: the step that follows
// must be found undone by the next boot.
void PassCompactionPoint(CompactionPoint which) {
  // Outside the simulator build the function is empty, so no step may rely on it for anything but
  // the reset.
  if constexpr (kSimulatorBuild) {
    CompactionResetPoint(which).Pass();
    if (Board::WarmResetPosted()) Board::RaiseWarmReset();
  }
}

// ---- Volumes of the run ----------------------------------------------------------------------

template <class Visit>
void EachRAMVolume(Visit visit) {
  // Visits in table order and ignores what the visit does; a visit has no way to end the loop
  // early.
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i)
    if (!locatorCompactionVolumes[i].isROM) visit(locatorCompactionVolumes[i]);
}

// Prepares the progress fields that the new state will read, then stores the state. Fields that
// belong to a state are cleared on entering it, not while it is resumed.
void SetStateOfRecord(LocatorCompactionInfo info, uint8_t state) {
  switch (state) {
    // The moving addresses and the collected tail keep their old values here; 4A and 4C clear what
    // they need of them on entry.
    case kLocatorCompactionStateNone:
      info.SetOffset(LocatorCompactionInfo::volumeImportTableOffsetOffset, 0);
      info.SetOffset(LocatorCompactionInfo::abbreviatedClassTableKeysOffsetOffset, 0);
      info.SetOffset(LocatorCompactionInfo::abbreviatedClassTableObjectsOffsetOffset, 0);
      info.SetOffset(LocatorCompactionInfo::importEntriesOffsetOffset, 0);
      info.SetMovablePagesHead(nullPageIndex);
      info.SetFlag(LocatorCompactionInfo::swappingOffset, false);
      info.SetFlag(LocatorCompactionInfo::finishedCollectingPagesOffset, false);
      break;
    case kLocatorCompactionState4A:
      // A nil source means that no move is pending. An address left from an earlier run would
      // otherwise be taken for a move that a reset cut off.
      info.SetMovingFrom(kNilAddress);
      break;
    case kLocatorCompactionState4C:
      info.SetFlag(LocatorCompactionInfo::swappingOffset, false);
      info.SetMovablePagesHead(nullPageIndex);
      info.SetCollectedTail(nullPageIndex);
      info.SetFlag(LocatorCompactionInfo::finishedCollectingPagesOffset, false);
      break;
    default:
      break;
  }
  // The state goes last. A reset before this store leaves the old state in force; were it stored
  // first, a restart could resume the new state with the progress fields of an earlier run.
  info.SetState(state);
}

// ---- Clusters in order -----------------------------------------------------------------------

struct OrderWalk {
  // The caller has already visited this cluster ahead of both passes, so the passes leave it out.
  RAMReference volumeCluster;
  // The value of Keep that a cluster must have to belong to the current pass.
  bool keep;
  uint32_t (*function)(RAMReference cluster, void* params);
  void* params;
};

// Answers 0 for a cluster it passes over, the same as a visit that lets the order go on.
uint32_t VisitIfInPass(RAMReference cluster, void* p) {
  auto* walk = static_cast<OrderWalk*>(p);
  if (cluster == walk->volumeCluster || cluster.IsNil()) return 0;
  // The Keep field is read through the cluster's own block, so the locator must be known to lead
  // to a RAM block first.
  if (Locator::Of(cluster).Kind() != Locator::kFastDispatchedRAM) return 0;
  if (BlockClusterFields(cluster).Keep() != walk->keep) return 0;
  return walk->function(cluster, walk->params);
}

// ---- 4A: locators within clusters --------------------------------------------------------------

// A place in a cluster's movable chain.
struct ChainCursor {
  // Page and slot together name one locator. Here may be called only while Valid holds, as a null
  // page has no locators.
  LocatorPageDirectory directory;
  int32_t page;
  uint32_t slot;

  bool Valid() const { return page != nullPageIndex; }
  Locator Here() const { return directory.LocatorFromPageIndex(page).LocatorAt(slot); }
  // Goes to the next slot, and from the last slot of a page to slot 0 of the next page in the
  // cluster's chain. At the end of the chain the page becomes null and the cursor invalid.
  void Advance() {
    if (++slot < kLocatorsPerPage) return;
    slot = 0;
    page = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex();
  }
};

// Needs an occupied source and a free target, since recovery tells from the target whether the
// copy was made. The target's address is recorded before the source's: a source that is not nil
// announces a move, and must never be paired with the target of the move before.
void MoveLocator(const LocatorCompactionData& lcd, Locator to, Locator from) {
  LocatorCompactionInfo info = lcd.Info();
  info.SetMovingTo(to.GetAddress());
  info.SetMovingFrom(from.GetAddress());
  // Both words arrive together, so after a reset the target is either still free or a complete
  // copy.
  AtomicDoublewordWrite::AtomicWrite(lcd.Heap().AtomicWriteStateRecord(), to.GetAddress(),
                                     {from.FlagsAndClass(), from.Data()});
  // The source is freed only after the copy exists; in the other order a reset between the two
  // would lose the locator.
  WriteFreeLocator(from);
  info.SetMovingFrom(kNilAddress);
}

// A move a reset cut off: copied again while its target still reads free,
// else only its source is freed.
void FinishMovingLocatorIfNecessary(const LocatorCompactionData& lcd) {
  LocatorCompactionInfo info = lcd.Info();
  if (info.MovingFrom().IsNil()) return;
  Locator from(info.MovingFrom());
  Locator to(info.MovingTo());
  if (LocatorPage::IsFreeLocator(to)) {
    MoveLocator(lcd, to, from);
  } else {
    // The copy was complete, and the source may or may not have been freed already. Freeing writes
    // the same two words each time, so a second time does no harm.
    WriteFreeLocator(from);
    info.SetMovingFrom(kNilAddress);
  }
}

// Carries the volume through the visit's void pointer, which a pointer to const does not convert
// to.
struct ClusterStep {
  const LocatorCompactionData* lcd;
};

// Packs the occupied locators of a cluster's movable pages to the front of the chain, in their old
// order. Slots A, free, B, free, C: A stays, B moves to slot 1 and C to slot 2, which leaves A, B,
// C, free, free. When repeated after a reset, it finds the packed front without a hole and moves
// nothing there.
uint32_t CompactLocatorsForCluster(RAMReference cluster, void* p) {
  const LocatorCompactionData& lcd = *static_cast<ClusterStep*>(p)->lcd;
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  // A cluster without movable pages gives a null page, and the loop does not run.
  ChainCursor from{directory, FirstMovablePageOfCluster(directory, cluster), 0};
  ChainCursor to = from;
  bool holeSeen = false;
  for (; from.Valid(); from.Advance()) {
    Locator locator = from.Here();
    if (LocatorPage::IsFreeLocator(locator)) {
      holeSeen = true;
      continue;
    }
    // Until the first hole both cursors stand on the same locator, and there is nothing to move.
    // After it, the target cursor stands on a free slot behind the source, so it cannot run off
    // the chain first.
    if (holeSeen) MoveLocator(lcd, to.Here(), locator);
    to.Advance();
  }
  return 0;
}

// ---- 4C: pages ---------------------------------------------------------------------------------

AtomicWriteState AtomicStateOf(const LocatorCompactionData& lcd) { return lcd.Heap().AtomicWriteStateRecord(); }

// The casts drop the sign extension: -1 becomes 0x0000FFFF here and 0xFFFFFFFF in WordPair. The
// page entries' links take this form; the cluster's page indices and the record's list head are
// words and take the other.
FourWordPair HalfwordPair(Address destination, int32_t value) {
  return {destination, uint32_t(uint16_t(int16_t(value))), true};
}
FourWordPair WordPair(Address destination, int32_t value) { return {destination, uint32_t(value), false}; }

Address NextLinkAddress(PageDirectoryEntry entry) {
  return entry.GetAddress() + PageDirectoryEntry::nextClusterPageIndexOffset;
}
Address PrevLinkAddress(PageDirectoryEntry entry) {
  return entry.GetAddress() + PageDirectoryEntry::prevClusterPageIndexOffset;
}
// The address lies inside the cluster's block, so it is worked out anew for each write and not
// kept.
Address ClusterFieldAddress(RAMReference cluster, uint32_t offset) {
  return Locator::Of(cluster).BlockPointer() + offset;
}

// Drops the emptied pages at the end of a cluster's run in the list: from
// the first page after `start` with every locator free on, the pages lose
// their cluster and leave the list. Answers the last page kept.
int32_t FreeUnoccupiedPagesAtListEnd(const LocatorCompactionData& lcd, int32_t start) {
  // Relies on 4A: with the locators packed to the front, the first empty page after the start
  // begins a tail of empty pages. With pages 4, 7 and 9, where 7 has some locators free and 9 has
  // all of them free, 7 is kept and 9 dropped.
  if (start == nullPageIndex) return nullPageIndex;
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  // The walks are bounded by the array, so that a damaged list ends them.
  int32_t count = int32_t(directory.NumLocatorPages());
  // The first page is kept without a look at its count, so a cluster's run in the list is never
  // left without a page.
  int32_t kept = start;
  int32_t page = directory.PageDirectoryEntryFromIndex(start).NextClusterPageIndex();
  for (int32_t steps = 0; page != nullPageIndex && steps < count; ++steps) {
    if (directory.PageDirectoryEntryFromIndex(page).NumFree() == kLocatorsPerPage) break;
    kept = page;
    page = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex();
  }
  if (page == nullPageIndex || directory.PageDirectoryEntryFromIndex(page).NumFree() != kLocatorsPerPage) return kept;
  // The pages lose their cluster while the list still leads to them. A reset before the cut lets
  // RecoverCollectedTail find them again by their free counts; if they were cut off first, they
  // could stay behind with a cluster but on no list.
  int32_t dropped = page;
  for (int32_t steps = 0; dropped != nullPageIndex && steps < count; ++steps) {
    directory.PageDirectoryEntryFromIndex(dropped).SetCluster(nilObject);
    dropped = directory.PageDirectoryEntryFromIndex(dropped).NextClusterPageIndex();
  }
  // The links are halfwords: the four-word write stores them, each pair
  // given twice.
  FourWordPair end = HalfwordPair(NextLinkAddress(directory.PageDirectoryEntryFromIndex(kept)), nullPageIndex);
  FourWordPair cut = HalfwordPair(PrevLinkAddress(directory.PageDirectoryEntryFromIndex(page)), nullPageIndex);
  AtomicFourWordWrite::AtomicWrite(AtomicStateOf(lcd), end, cut, end, cut);
  return kept;
}

struct CollectStep {
  const LocatorCompactionData* lcd;
};

// Moves the movable part of a cluster's chain to the end of the volume's list. With chain 0, 5, 8,
// where 0 is immovable, and a collected tail of 3, page 0 gets no next page and becomes the
// cluster's last, 3 leads to 5 and 5 back to 3. The tail then becomes 8, or 5 if page 8 is empty.
uint32_t RemoveAndLinkMovablePages(RAMReference cluster, void* p) {
  const LocatorCompactionData& lcd = *static_cast<CollectStep*>(p)->lcd;
  LocatorCompactionInfo info = lcd.Info();
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  BlockClusterFields fields(cluster);
  int32_t lastImmovable = nullPageIndex;
  int32_t first = fields.FirstPageIndex();
  while (first != nullPageIndex && directory.PageDirectoryEntryFromIndex(first).Immovable()) {
    lastImmovable = first;
    first = directory.PageDirectoryEntryFromIndex(first).NextClusterPageIndex();
  }
  // Also the case of a cluster collected before a reset: its movable pages have left its chain, so
  // a repeated collection passes it by.
  if (first == nullPageIndex) return 0;
  int32_t tail = info.CollectedTail();
  // Without an immovable page the chain is cut at the cluster's first page index, otherwise at the
  // next link of the last immovable page.
  FourWordPair cut = lastImmovable == nullPageIndex
                         ? WordPair(ClusterFieldAddress(cluster, BlockClusterFields::firstPageIndexOffset), -1)
                         : HalfwordPair(NextLinkAddress(directory.PageDirectoryEntryFromIndex(lastImmovable)), -1);
  FourWordPair last = WordPair(ClusterFieldAddress(cluster, BlockClusterFields::lastPageIndexOffset), lastImmovable);
  FourWordPair append =
      tail == nullPageIndex
          ? WordPair(info.GetAddress() + LocatorCompactionInfo::movablePagesHeadOffset, first)
          : HalfwordPair(NextLinkAddress(directory.PageDirectoryEntryFromIndex(tail)), first);
  FourWordPair back = HalfwordPair(PrevLinkAddress(directory.PageDirectoryEntryFromIndex(first)), tail);
  // All four changes take effect together, so the pages hang either on the cluster or on the
  // volume's list, never on both or neither.
  AtomicFourWordWrite::AtomicWrite(AtomicStateOf(lcd), cut, last, append, back);
  // The tail is a separate store after the append; RecoverCollectedTail covers a reset between the
  // two.
  info.SetCollectedTail(FreeUnoccupiedPagesAtListEnd(lcd, first));
  return 0;
}

// A collection a reset cut off after a cluster's pages were appended but
// before the tail was recorded: the pages after the recorded tail are that
// cluster's, and its emptied pages are dropped again from its first one.
void RecoverCollectedTail(const LocatorCompactionData& lcd) {
  LocatorCompactionInfo info = lcd.Info();
  int32_t tail = info.CollectedTail();
  int32_t appended = tail == nullPageIndex
                         ? info.MovablePagesHead()
                         : DirectoryOf(lcd.Heap()).PageDirectoryEntryFromIndex(tail).NextClusterPageIndex();
  // Null means that nothing was appended after the recorded tail, or that the collection has not
  // begun, and the tail stands.
  if (appended != nullPageIndex) info.SetCollectedTail(FreeUnoccupiedPagesAtListEnd(lcd, appended));
}

// The neighbours of the entry now at `here` learn its index; a link to
// `here` means the page that went to `there`.
void RepairNeighbours(LocatorPageDirectory directory, int32_t here, int32_t there) {
  // Suppose 2 led to 6 before their entries were swapped. The entry now at 2 then has 2 as its
  // previous page, which means the page now at 6, so 6 gets 2 as its next. The second call, for 6,
  // mends the other direction. Doing both again changes nothing, so a resumed swap may repeat
  // them.
  PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(here);
  int32_t prev = entry.PrevClusterPageIndex();
  int32_t next = entry.NextClusterPageIndex();
  if (prev != nullPageIndex)
    directory.PageDirectoryEntryFromIndex(prev == here ? there : prev).SetNextClusterPageIndex(here);
  if (next != nullPageIndex)
    directory.PageDirectoryEntryFromIndex(next == here ? there : next).SetPrevClusterPageIndex(here);
}

// Serves a fresh swap and one that a reset cut off, so each part must either be repeatable or have
// a flag that tells it is done.
void SwapLocatorPagesCommon(const LocatorCompactionData& lcd) {
  LocatorCompactionInfo info = lcd.Info();
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  int32_t index1 = info.Index1();
  int32_t index2 = info.Index2();
  // When repeated, this finds the head at index1 already and leaves it alone.
  if (info.MovablePagesHead() == index2) info.SetMovablePagesHead(index1);
  // A second exchange would put the pages back. The flag's address goes into the atomic write, and
  // a set flag makes a resumed run skip the exchange; the entries below have a flag of their own.
  if (!info.Flag(LocatorCompactionInfo::pagesSwappedOffset))
    AtomicMultipleWordSwap::AtomicWrite(AtomicStateOf(lcd), directory.LocatorFromPageIndex(index1).GetAddress(),
                                        directory.LocatorFromPageIndex(index2).GetAddress(), kLocatorPageSize,
                                        info.FlagAddress(LocatorCompactionInfo::pagesSwappedOffset));
  if (!info.Flag(LocatorCompactionInfo::entriesSwappedOffset))
    AtomicMultipleWordSwap::AtomicWrite(AtomicStateOf(lcd),
                                        directory.PageDirectoryEntryFromIndex(index1).GetAddress(),
                                        directory.PageDirectoryEntryFromIndex(index2).GetAddress(),
                                        PageDirectoryEntry::size,
                                        info.FlagAddress(LocatorCompactionInfo::entriesSwappedOffset));
  RepairNeighbours(directory, index1, index2);
  RepairNeighbours(directory, index2, index1);
  // Cleared last: until the neighbours are mended, the list cannot be followed and a restart must
  // come back here.
  info.SetFlag(LocatorCompactionInfo::swappingOffset, false);
}

void SwapLocatorPages(const LocatorCompactionData& lcd, int32_t index1, int32_t index2) {
  LocatorCompactionInfo info = lcd.Info();
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  // Neither page may be immovable, because the exchange changes the addresses of the locators on
  // both.
  TAVEL_CHECK_TEXT(!directory.PageDirectoryEntryFromIndex(index1).Immovable(), "!entries[index1].Immovable()");
  TAVEL_CHECK_TEXT(!directory.PageDirectoryEntryFromIndex(index2).Immovable(), "!entries[index2].Immovable()");
  // Indices and done flags are set before the swapping flag. Raised earlier, that flag could make
  // a restart resume with the indices or done flags of the previous swap.
  info.SetSwapIndices(index1, index2);
  info.SetFlag(LocatorCompactionInfo::pagesSwappedOffset, false);
  info.SetFlag(LocatorCompactionInfo::entriesSwappedOffset, false);
  info.SetFlag(LocatorCompactionInfo::swappingOffset, true);
  SwapLocatorPagesCommon(lcd);
}

// Answers the number of pages when all of them are immovable.
int32_t FirstMovablePageIndex(LocatorPageDirectory directory) {
  int32_t count = int32_t(directory.NumLocatorPages());
  int32_t index = 0;
  while (index < count && directory.PageDirectoryEntryFromIndex(index).Immovable()) ++index;
  return index;
}

// Puts the listed pages in consecutive places from the first movable page on. With list 9, 4, 6
// and first movable page 4, swapping 4 and 9 makes the list 4, 9, 6; swapping 9 and 5 makes it 4,
// 5, 6, and page 6 already lies where it belongs.
void CompactLocatorPagesOfVolume(const LocatorCompactionData& lcd, bool early) {
  LocatorCompactionInfo info = lcd.Info();
  RAMHeap heap = lcd.Heap();
  LocatorPageDirectory directory = DirectoryOf(heap);
  // An unfinished swap comes first, as the head and the links read below may still name the places
  // from before it.
  if (info.Flag(LocatorCompactionInfo::swappingOffset)) SwapLocatorPagesCommon(lcd);
  if (!info.Flag(LocatorCompactionInfo::finishedCollectingPagesOffset)) {
    RecoverCollectedTail(lcd);
    CollectStep step{&lcd};
    EachClusterInLocatorCompactionOrder(lcd, &RemoveAndLinkMovablePages, &step);
    // Set after the last cluster, so a collection cut off is run again over all clusters.
    info.SetFlag(LocatorCompactionInfo::finishedCollectingPagesOffset, true);
  }
  PassCompactionPoint(kCompactingLocatorPages);
  int32_t head = info.MovablePagesHead();
  if (head == nullPageIndex) return;
  int32_t s = FirstMovablePageIndex(directory);
  // After a restart the head may already be in place. The loop then follows the ordered front
  // without a swap until it reaches the first page out of place.
  if (head != s) SwapLocatorPages(lcd, s, head);
  int32_t count = int32_t(directory.NumLocatorPages());
  for (;;) {
    int32_t n = directory.PageDirectoryEntryFromIndex(s).NextClusterPageIndex();
    if (n == nullPageIndex) break;
    // A link out of the array, or a list longer than it, is no list: the
    // pages stay where they are rather than be swapped round a cycle.
    if (n < 0 || n >= count || s + 1 >= count) {
      TAVEL_CHECK_TEXT(false, "movable page list of locator compaction is damaged");
      break;
    }
    // The next place in order is filled with the next page of the list; whatever page lay there
    // goes to the place that page left.
    ++s;
    if (n != s) SwapLocatorPages(lcd, n, s);
  }
  // An early run ends with the pages in order. It leaves the array's length, the tree of free
  // pages and the emergency buffer as they are.
  if (early) return;
  // The pages behind the run go back to the emergency buffer; no free page
  // is left before them, so the tree of free pages comes out empty.
  uint32_t kept = uint32_t(s + 1);
  uint32_t behind = directory.NumLocatorPages() - kept;
  if (behind != 0) directory.ReturnFreePagesToEmergencyBuffer(int32_t(kept), behind);
  directory.RebuildFreePageTree(true);
  // Follows the return of the pages, which changes the array's size.
  heap.UpdateLocatorArraySizeInVolumeHeader();
  heap.RightsizeEmergencyBuffer();
}

// ---- 5: cluster lists, back pointers, chains -----------------------------------------------------

uint32_t ResetChainOfCluster(RAMReference cluster, void*) {
  // The walk hands over the volume cluster without testing its locator, so the visit has to look
  // for itself.
  if (Locator::Of(cluster).Kind() == Locator::kUnattached) return 0;
  BlockClusterFields fields(cluster);
  fields.SetFirstPageIndex(nullPageIndex);
  fields.SetLastPageIndex(nullPageIndex);
  fields.SetFirstUncrowdedPageIndex(nullPageIndex);
  return 0;
}

// Finds the first page of the chain with a free locator and marks the pages before it as crowded.
// Free counts 0, 0, 3, 0 give crowded, crowded, not, not: a full page behind the first uncrowded
// one is not marked. If no page has a free locator, the cluster's index is null.
void SetFirstUncrowdedForOneCluster(LocatorPageDirectory directory, RAMReference cluster) {
  BlockClusterFields fields(cluster);
  int32_t firstUncrowded = nullPageIndex;
  for (int32_t page = fields.FirstPageIndex(); page != nullPageIndex;
       page = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex()) {
    PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
    if (firstUncrowded == nullPageIndex && entry.NumFree() != 0) firstUncrowded = page;
    entry.SetCrowded(firstUncrowded == nullPageIndex);
  }
  if (fields.FirstUncrowdedPageIndex() != firstUncrowded) fields.SetFirstUncrowdedPageIndex(firstUncrowded);
}

uint32_t SetFirstUncrowded(RAMReference cluster, void* p) {
  if (Locator::Of(cluster).Kind() != Locator::kFastDispatchedRAM) return 0;
  SetFirstUncrowdedForOneCluster(*static_cast<LocatorPageDirectory*>(p), cluster);
  return 0;
}

// The page's cluster must not be nil. With last page 3, adding page 7 makes 3 lead to 7, 7 lead
// back to 3 and to nothing after it, and 7 the cluster's last page. For an empty chain the first
// link goes into the cluster's first page index.
void AppendPageToItsCluster(const LocatorCompactionData& lcd, int32_t index) {
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(index);
  RAMReference cluster = entry.Cluster();
  BlockClusterFields fields(cluster);
  int32_t last = fields.LastPageIndex();
  FourWordPair link =
      last == nullPageIndex
          ? WordPair(ClusterFieldAddress(cluster, BlockClusterFields::firstPageIndexOffset), index)
          : HalfwordPair(NextLinkAddress(directory.PageDirectoryEntryFromIndex(last)), index);
  AtomicFourWordWrite::AtomicWrite(AtomicStateOf(lcd), link, HalfwordPair(PrevLinkAddress(entry), last),
                                   HalfwordPair(NextLinkAddress(entry), nullPageIndex),
                                   WordPair(ClusterFieldAddress(cluster, BlockClusterFields::lastPageIndexOffset), index));
}

void UpdateBackPointersAndRelink(const LocatorCompactionData& lcd) {
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  // Appending trusts the cluster's last page index, so the chains are emptied first. That also
  // lets the whole function start over after a reset.
  EachClusterInLocatorCompactionOrder(lcd, &ResetChainOfCluster, nullptr);
  // Pages are appended by rising index, so each rebuilt chain runs in the order of the array.
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index) {
    RAMReference cluster = directory.PageDirectoryEntryFromIndex(index).Cluster();
    // A page without a cluster, or whose cluster's locator does not lead to a RAM block, joins no
    // chain.
    if (cluster.IsNil() || Locator::Of(cluster).Kind() != Locator::kFastDispatchedRAM) continue;
    LocatorPage page = directory.LocatorFromPageIndex(index);
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = page.LocatorAt(slot);
      if (locator.Kind() != Locator::kFastDispatchedRAM) continue;
      MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
      // The locator has moved but its block has not: the handle in the block's header still names
      // the old place until it is set here.
      if (block.Header().Handle() != locator.Reference()) block.Header().SetHandle(locator.Reference());
    }
    AppendPageToItsCluster(lcd, index);
  }
  // Needs the finished chains, as it follows them page by page.
  EachClusterInLocatorCompactionOrder(lcd, &SetFirstUncrowded, &directory);
}

// ---- The machine -------------------------------------------------------------------------------

// Each step answers false when the run must stop for this boot (its
// record left to resume at the next).
struct StateStep {
  uint8_t state;
  // Takes the early flag of the run, which 4C alone uses.
  bool (*work)(bool early);
};

bool WorkOf1(bool) {
  PassCompactionPoint(kMarkingLocatorReferences);
  MarkAllReferences();
  PassCompactionPoint(kLocatorReferencesMarked);
  return true;
}
// A false answer leaves state 2 in the records, and the next run begins with this step again.
bool WorkOf2(bool) {
  PassCompactionPoint(kLocatorReferenceRenumbering);
  return MakeMapInPiecesAndCall(&RenumberMarkedReferences, true);
}
bool WorkOf3A(bool) {
  PassCompactionPoint(kMarkingExceptions);
  MarkExceptions();
  return true;
}
bool WorkOf3B(bool) {
  bool done = MakeMapInPiecesAndCall(&RenumberExceptions, false);
  // The map is given up whether or not the renumbering finished; a resumed run has to make its
  // own.
  DiscardLocatorCompactionMap();
  return done;
}
bool WorkOf3C(bool) {
  PassCompactionPoint(kResetingVolumeImportTableEntries);
  EachRAMVolume([](const LocatorCompactionData& lcd) { ResetVolumeImportTableEntries(lcd); });
  return true;
}
bool WorkOf4A(bool) {
  PassCompactionPoint(kLocatorCompactingInClusters);
  CompactLocatorsInClusters();
  // Moving locators does not touch the page entries. They are brought up to date here, before 4C
  // judges by the free counts which pages are empty.
  PassCompactionPoint(kUpdatingFreeLocators);
  UpdateFreeLocators();
  return true;
}
// Has no work, but remains a state of the run: a record that holds it resumes here and goes on to
// 4C.
bool WorkOf4B(bool) { return true; }
bool WorkOf4C(bool early) {
  PassCompactionPoint(kCompactingLocatorPagesInClusters);
  CompactLocatorPages(early);
  return true;
}
bool WorkOf5(bool) {
  RebuildClusterListsAndRelink();
  return true;
}

// The run in its order (the numbers are not it).
constexpr StateStep kSteps[] = {
    {kLocatorCompactionState1, &WorkOf1},   {kLocatorCompactionState2, &WorkOf2},
    {kLocatorCompactionState3A, &WorkOf3A}, {kLocatorCompactionState3B, &WorkOf3B},
    {kLocatorCompactionState3C, &WorkOf3C}, {kLocatorCompactionState4A, &WorkOf4A},
    {kLocatorCompactionState4B, &WorkOf4B}, {kLocatorCompactionState4C, &WorkOf4C},
    {kLocatorCompactionState5, &WorkOf5},
};

// Whether the progress fields of a record in the page half name places of
// this heap: a record that names others cannot be finished.
bool RecordFitsHeap(LocatorCompactionInfo info, RAMHeap heap, uint32_t state) {
  // Checks just the fields that the given state would use, so leftovers of other states cannot
  // make a good record fail.
  LocatorPageDirectory directory = DirectoryOf(heap);
  int32_t count = int32_t(directory.NumLocatorPages());
  auto index = [&](int32_t i, bool nullAllowed) { return (nullAllowed && i == nullPageIndex) || (i >= 0 && i < count); };
  // The address must lie in the page array and at the start of a locator, not inside one.
  auto locator = [&](Address a) {
    Address array = directory.LocatorPageArray();
    return a >= array && a < array + uint32_t(count) * kLocatorPageSize && (a - array) % Locator::size == 0;
  };
  // With a nil source no move is pending, and the target is not looked at.
  if (state == kLocatorCompactionState4A)
    return info.MovingFrom().IsNil() || (locator(info.MovingFrom()) && locator(info.MovingTo()));
  if (state != kLocatorCompactionState4C) return true;
  if (!index(info.MovablePagesHead(), true) || !index(info.CollectedTail(), true)) return false;
  // The swap indices count only while a swap is under way, and then both must name a page; null is
  // refused.
  return !info.Flag(LocatorCompactionInfo::swappingOffset) || (index(info.Index1(), false) && index(info.Index2(), false));
}

}  // namespace

// Asking for each point is the whole registration; the references that come back are dropped.
void RegisterLocatorCompactionResetPoints() {
  if constexpr (kSimulatorBuild)
    for (uint32_t which = 0; which < kNumCompactionPoints; ++which) CompactionResetPoint(CompactionPoint(which));
}

// Gives a handle's distance from the start of the locator array, with 0 for nil. For an array at
// 0x1000, handle 0x100C gives 0xC. A handle lies 4 bytes past its locator, so the first locator's
// offset is 4 and 0 stays free for nil.
uint32_t HandleToOffset(RAMHeap heap, RAMReference handle) {
  return handle.IsNil() ? 0 : handle.Value() - heap.LocatorArray().Value();
}

RAMReference OffsetToHandle(RAMHeap heap, uint32_t offset) {
  return offset == 0 ? nilObject : RAMReference(heap.LocatorArray().Value() + offset);
}

LocatorCompactionData LocatorCompactionDataForHeap(RAMHeap heap, LocatorCompactionInfo info, Address roster) {
  LocatorCompactionData lcd{};
  lcd.heap = heap.GetAddress();
  lcd.roster = roster;
  lcd.info = info.GetAddress();
  // Without a roster the volume cluster stays 0, and the caller has to find it before the clusters
  // are walked.
  lcd.volumeCluster = roster.IsNil() ? 0 : VolumeRoster(roster).VolumeCluster().Value();
  return lcd;
}

bool InMovablePartOfThisHeap(RAMHeap heap, RAMReference reference) {
  Address locator = Address(reference.Value() - 4);
  LocatorPageDirectory directory = DirectoryOf(heap);
  // Without a page directory there are no page entries to ask, and nothing counts as movable.
  if (!directory.HasDirectory()) return false;
  Address array = directory.LocatorPageArray();
  if (locator < array || locator >= array + directory.NumLocatorPages() * kLocatorPageSize) return false;
  return !directory.PageDirectoryEntryFromIndex(directory.PageIndexFromLocator(Locator(locator))).Immovable();
}

// Answers for the whole run, not just for the heap given: a reference into the movable pages of
// another RAM volume in the table counts too.
bool InMovablePartOfHeap(RAMHeap heap, RAMReference reference) {
  if (InMovablePartOfThisHeap(heap, reference)) return true;
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i) {
    const LocatorCompactionData& lcd = locatorCompactionVolumes[i];
    if (!lcd.isROM && lcd.heap != heap.GetAddress() && InMovablePartOfThisHeap(lcd.Heap(), reference)) return true;
  }
  return false;
}

// Visits the volume cluster, then the clusters with Keep set, then the rest. The collected page
// list, and so the final order of pages, follows this order. An answer other than 0 from the
// function ends the walk and is passed on.
uint32_t EachClusterInLocatorCompactionOrder(const LocatorCompactionData& lcd,
                                             uint32_t (*function)(RAMReference cluster, void* params), void* params) {
  RAMReference volumeCluster = lcd.VolumeCluster();
  if (!volumeCluster.IsNil())
    if (uint32_t result = function(volumeCluster, params)) return result;
  for (bool keep : {true, false}) {
    OrderWalk walk{volumeCluster, keep, function, params};
    if (uint32_t result = lcd.Heap().EachHeapCluster(&VisitIfInPass, &walk)) return result;
  }
  return 0;
}

// Skips the immovable pages at the head of the chain; null when no movable page follows.
int32_t FirstMovablePageOfCluster(LocatorPageDirectory directory, RAMReference cluster) {
  int32_t page = BlockClusterFields(cluster).FirstPageIndex();
  while (page != nullPageIndex && directory.PageDirectoryEntryFromIndex(page).Immovable())
    page = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex();
  return page;
}

void SetLocatorCompactionState(uint8_t state) {
  EachRAMVolume([&](const LocatorCompactionData& lcd) { SetStateOfRecord(lcd.Info(), state); });
}

void ClearLocatorCompactionStateInfo() { SetLocatorCompactionState(kLocatorCompactionStateNone); }

void CompactLocatorsInClusters() {
  EachRAMVolume([](const LocatorCompactionData& lcd) {
    // Must come before the walk: a locator already copied but not yet freed at its old place would
    // be taken for a second one and copied again.
    FinishMovingLocatorIfNecessary(lcd);
    ClusterStep step{&lcd};
    EachClusterInLocatorCompactionOrder(lcd, &CompactLocatorsForCluster, &step);
  });
}

void UpdateFreeLocators() {
  EachRAMVolume([](const LocatorCompactionData& lcd) {
    LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
    for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(index);
      // Pages without a cluster are passed over.
      if (!entry.Cluster().IsNil()) entry.LinkFreeLocators(directory.LocatorFromPageIndex(index));
    }
  });
}

void CompactLocatorPages(bool early) {
  EachRAMVolume([&](const LocatorCompactionData& lcd) { CompactLocatorPagesOfVolume(lcd, early); });
}

void RebuildClusterListsAndRelink() {
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i) {
    LocatorCompactionData& lcd = locatorCompactionVolumes[i];
    if (lcd.isROM) continue;
    RAMReference volumeCluster;
    // The list comes first, because the relinking below walks the clusters through it.
    lcd.Heap().ReconstructClusterList(&volumeCluster);
    // Stored in the table entry before the relinking, whose walk begins with this cluster. The
    // roster is nil in an early run and is then left out.
    lcd.volumeCluster = volumeCluster.Value();
    if (!lcd.roster.IsNil()) VolumeRoster(lcd.roster).SetVolumeCluster(volumeCluster);
    if (lcd.Heap().IsMainRAMHeap()) transientCluster = lcd.Heap().FindTransientCluster();
    UpdateBackPointersAndRelink(lcd);
  }
}

// Answers true when the run is complete or there was none to do, false when a step had to stop and
// left its state recorded.
bool PerformLocatorCompaction(bool early) {
  if (locatorCompactionNumVolumes == 0) return true;
  DiscardLocatorCompactionMap();
  uint8_t state = locatorCompactionVolumes[0].Info().State();
  // A state with an unknown number cannot be resumed. The records are cleared and the call counts
  // as done.
  if (state > kLastKnownState) {
    TAVEL_CHECK_TEXT(false, "bad locator-compaction state");
    ClearLocatorCompactionStateInfo();
    return true;
  }
  // No recorded state starts at step 0. A record with 3C starts at 3C, skipping the five searches'
  // worth of earlier entries that do not match.
  uint32_t step = 0;
  while (step < std::size(kSteps) && state != kLocatorCompactionStateNone && kSteps[step].state != state) ++step;
  // Each state but the one a restart found is written before its work.
  for (; step < std::size(kSteps); ++step) {
    // Writing the resumed state again would clear its progress: in 4A the pending move, in 4C the
    // swap, the list head and the collected tail.
    if (kSteps[step].state != locatorCompactionVolumes[0].Info().State())
      SetLocatorCompactionState(kSteps[step].state);
    if (!kSteps[step].work(early)) return false;
  }
  ClearLocatorCompactionStateInfo();
  return true;
}

// Divides the states by number at 3C: up to it they belong to the late recovery, above it to the
// early one. For 3C the answer is false when early and true when late. No state and an unknown
// state need neither.
bool NeedResetRecovery(bool early, uint32_t state) {
  if (state == kLocatorCompactionStateNone || state > kLastKnownState) return false;
  bool lateHalf = state <= kLocatorCompactionState3C;
  return early ? !lateHalf : lateHalf;
}

LocatorCompactionInfo LocatorCompactionRecordInHeapInfo(Address heapInfo) {
  // Tests the last reserved word before giving out the first, so a record that the attribute holds
  // only in part is not used. Callers must check for a nil address.
  if (SimpleVolumeProxy::GetLimitedArrayWordAddress(heapInfo, kRecordLastWord).IsNil())
    return LocatorCompactionInfo(kNilAddress);
  return LocatorCompactionInfo(
      SimpleVolumeProxy::GetLimitedArrayWordAddress(heapInfo, VolumeHeapInfo::locatorCompactionInfoWord));
}

// Answers false when a page move was left unfinished and cannot be finished here. True does not
// mean that no run is pending: a state of the renumbering half also gives true and stays recorded.
bool LocatorCompactionEarlyResetRecovery(RAMHeap heap, const PrimordialHeapProxy& proxy) {
  LocatorCompactionInfo record = LocatorCompactionRecordInHeapInfo(proxy.GetAttribute(vaHeapInfo));
  // A heap information too short for the record never recorded a run.
  if (record.GetAddress().IsNil()) return true;
  uint32_t state = record.State();
  if (state > kLastKnownState) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "unknown locator compaction state");
    return true;
  }
  if (!NeedResetRecovery(true, state)) return true;
  if (!RecordFitsHeap(record, heap, state)) {
    if constexpr (kSimulatorBuild)
      ReportFailedCheck(__FILE__, __LINE__, "locator compaction record does not fit the heap");
    return false;
  }
  // No roster exists yet: the volume cluster is the page directory's
  // storage volume cluster, which the renumbering already gave its place.
  LocatorCompactionData lcd = LocatorCompactionDataForHeap(heap, record, kNilAddress);
  LocatorPageDirectory directory = DirectoryOf(heap);
  // Stops at the first page whose cluster has the class of a storage volume cluster.
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()) && lcd.volumeCluster == 0; ++index) {
    RAMReference cluster = directory.PageDirectoryEntryFromIndex(index).Cluster();
    if (!cluster.IsNil() && (Locator::Of(cluster).FlagsAndClass() & Locator::classMask) ==
                                kStorageVolumeClusterClass.Value())
      lcd.volumeCluster = cluster.Value();
  }
  if (lcd.volumeCluster == 0) return false;
  // The table is borrowed for this one heap and emptied again afterwards, so that no later walk
  // over the volumes meets the entry.
  locatorCompactionVolumes[0] = lcd;
  locatorCompactionNumVolumes = 1;
  // The answer can be dropped: the steps from 4A on have no failing case and answer true.
  PerformLocatorCompaction(true);
  locatorCompactionNumVolumes = 0;
  return true;
}

// Reports the half that the early recovery leaves alone, without resuming it. A heap information
// too short for the record counts as not interrupted.
bool LocatorCompactionRenumberingInterrupted(const PrimordialHeapProxy& proxy) {
  LocatorCompactionInfo record = LocatorCompactionRecordInHeapInfo(proxy.GetAttribute(vaHeapInfo));
  return !record.GetAddress().IsNil() && NeedResetRecovery(false, record.State());
}
