/*
 * Hands out, takes back and merges runs of consecutive pages, and grows or shrinks the locator
 * array at its end. After AttachPageDirectory, RebuildFreePageTree has to run before pages are
 * acquired or released. Between calls three things must agree: the free marks in the entries, the
 * page counts in a run's first and last page, and the run's tree node. A run is therefore detached
 * before its length changes, and what remains is filed as a new node.
 */
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/ResetTestPoints.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

static_assert(LocatorPageSupply::size == RAMHeap::kLocatorPageDirectorySize);

ResetPoint& AllocatingLocatorPagesResetPoint() { return TheResetPoint(SystemResetPoint::kAllocatingLocatorPages); }

void LocatorPageSupply::SetUp(RAMHeap heap, Address locatorArray) {
  initAbstractTree();
  SetHeap(heap);
  SetNumLocatorPages(0);
  SetLocatorPageArray(locatorArray);
  SetPageDirectoryArray(nilObject);
}

void LocatorPageSupply::AttachPageDirectory(RAMHeap heap, Address locatorArray, uint32_t locatorArrayLength,
                                            RAMReference directoryHandle) {
  // The mask works because a page is 256 bytes: a length of 0x1000 gives 16 pages, 0x1080 fails.
  TAVEL_CHECK_TEXT((locatorArrayLength & (kLocatorPageSize - 1)) == 0,
                   "(locatorArrayLength & kLocatorPageSize-1) == 0");
  SetHeap(heap);
  SetLocatorPageArray(locatorArray);
  SetNumLocatorPages(locatorArrayLength / kLocatorPageSize);
  SetPageDirectoryArray(directoryHandle);
}

// The tree ----------------------------------------------------------------------------------

InsertionPosition<LocatorPage> LocatorPageSupply::findInsertionPosition(LocatorPage node) const {
  // The node's page count must be written before this runs, since it is the first half of the key.
  // An empty tree leaves the parent nil.
  InsertionPosition<LocatorPage> at{LocatorPage(), leftSide};
  uint32_t count = node.NumPages();
  for (LocatorPage visit = rootNode(); visit; visit = visit.Child(at.side)) {
    at.parent = visit;
    uint32_t visited = visit.NumPages();
    bool right = count > visited || (count == visited && node.GetAddress() > visit.GetAddress());
    at.side = right ? rightSide : leftSide;
  }
  return at;
}

LocatorPage LocatorPageSupply::FindConsecutiveFreePages(uint32_t nPages) const {
  LocatorPage found;
  for (LocatorPage node = rootNode(); node;) {
    // A fit is kept while a smaller one is sought on the left. With runs of 2, 4, 4 and 7 pages, a
    // request for 3 gets the 4 at the lower address.
    if (node.NumPages() >= nPages) {
      found = node;
      node = node.Child(leftSide);
    } else {
      node = node.Child(rightSide);
    }
  }
  return found;
}

void LocatorPageSupply::InitFreePageEntries(int32_t pageIndex, uint32_t nPages) const {
  for (uint32_t k = 0; k < nPages; ++k) PageDirectoryEntryFromIndex(pageIndex + int32_t(k)).InitFree();
}

void LocatorPageSupply::AddFreePageRangeNode(int32_t pageIndex, uint32_t nPages) {
  LocatorPage first = LocatorFromPageIndex(pageIndex);
  first.SetNumPages(nPages);
  // The count in the last page lets a release just behind the run find its start. nPages must be
  // at least 1; for a single page both writes go to the same place.
  LocatorFromPageIndex(pageIndex + int32_t(nPages) - 1).SetNumPages(nPages);
  insertNode(first);
}

// Runs of pages -------------------------------------------------------------------------------

int32_t LocatorPageSupply::AcquireConsecutivePages(uint32_t nPages) {
  if (nPages == 0 || !HasDirectory()) return nullPageIndex;
  RAMHeap heap = Heap();
  TAVEL_CHECK_TEXT(!heap.EmergencyBufferInUse(), "!heap->EmergencyBufferInUse()");
  if (LocatorPage node = FindConsecutiveFreePages(nPages)) {
    uint32_t found = node.NumPages();
    TAVEL_CHECK_TEXT(found >= nPages, "foundNPages >= nPages");
    // Of a run of 5 pages at index 10, a request for 2 gets 10 and 11, and 12 to 14 are filed
    // anew. The entries handed out are not touched here, so the caller must set them up before a
    // neighbour is released, or they would pass for a free run.
    detachNode(node);
    int32_t index = PageIndexFromLocator(Locator(node.GetAddress()));
    if (found > nPages) AddFreePageRangeNode(index + int32_t(nPages), found - nPages);
    return index;
  }
  // No run fits: the array grows into the emergency buffer, the directory
  // first (it may move memory; the new pages are not touched before it).
  if constexpr (kSimulatorBuild) AllocatingLocatorPagesResetPoint().Pass();
  uint32_t old = NumLocatorPages();
  // The block grows before the count rises, and on failure the count falls before the block
  // shrinks, so the count never covers entries that the block lacks. Going from 40 to 42 pages
  // takes the block from 640 to 672 bytes.
  if (!heap.SetRelocatableBlockLength(PageDirectoryArray(), (old + nPages) * PageDirectoryEntry::size))
    return nullPageIndex;
  SetNumLocatorPages(old + nPages);
  InitFreePageEntries(int32_t(old), nPages);
  Address pages = heap.GetPagesFromEmergencyBuffer(nPages * kLocatorPageSize);
  if (!pages.IsNil()) {
    TAVEL_CHECK_TEXT(pages == LocatorFromPageIndex(int32_t(old)).GetAddress(),
                     "pages == locatorPageArray + numLocatorPages*kLocatorPageSize");
    return int32_t(old);
  }
  SetNumLocatorPages(old);
  heap.SetRelocatableBlockLength(PageDirectoryArray(), old * PageDirectoryEntry::size);
  return nullPageIndex;
}

void LocatorPageSupply::ReleaseConsecutivePages(int32_t pageIndex, uint32_t nPages) {
  if (nPages == 0) return;
  InitFreePageEntries(pageIndex, nPages);
  // The page before is the last of its run, and its count leads back to the run's first page, the
  // tree node. Releasing 6 and 7 between free runs 3 to 5 and 8 gives before 3, pageIndex 3, after
  // 8, and one run of 6 pages.
  if (pageIndex > 0 && PageDirectoryEntryFromIndex(pageIndex - 1).InFreeTree()) {
    uint32_t before = LocatorFromPageIndex(pageIndex - 1).NumPages();
    pageIndex -= int32_t(before);
    detachNode(LocatorFromPageIndex(pageIndex));
    nPages += before;
  }
  int32_t after = pageIndex + int32_t(nPages);
  if (uint32_t(after) < NumLocatorPages() && PageDirectoryEntryFromIndex(after).InFreeTree()) {
    LocatorPage next = LocatorFromPageIndex(after);
    nPages += next.NumPages();
    detachNode(next);
  }
  AddFreePageRangeNode(pageIndex, nPages);
}

void LocatorPageSupply::ReturnFreePagesToEmergencyBuffer() {
  uint32_t count = NumLocatorPages();
  uint32_t trailing = 0;
  while (trailing < count && PageDirectoryEntryFromIndex(int32_t(count - 1 - trailing)).InFreeTree()) ++trailing;
  if (trailing == 0) return;
  int32_t first = int32_t(count - trailing);
  TAVEL_CHECK_TEXT(LocatorFromPageIndex(first).NumPages() == trailing,
                   "(locatorPageArray)[pageIndex].NumPages() == count");
  // The node lives in the run's first page, so it must leave the tree before that page leaves the
  // array.
  detachNode(LocatorFromPageIndex(first));
  ReturnFreePagesToEmergencyBuffer(first, trailing);
}

void LocatorPageSupply::ReturnFreePagesToEmergencyBuffer(int32_t pageIndex, uint32_t count) {
  TAVEL_CHECK_TEXT(uint32_t(pageIndex) + count == NumLocatorPages(), "pageIndex + nPages == numLocatorPages");
  RAMHeap heap = Heap();
  SetNumLocatorPages(uint32_t(pageIndex));
  heap.SetRelocatableBlockLength(PageDirectoryArray(), uint32_t(pageIndex) * PageDirectoryEntry::size);
  heap.ReturnPagesToEmergencyBuffer(count * kLocatorPageSize);
}

namespace {

// Whether a page's cluster is gone: its own locator readable and unattached.
bool ClusterIsGone(RAMReference cluster) {
  // A reference that is unusable or not committed answers false, so its pages are kept. The range
  // is tested before Kind() reads the locator.
  if (!IsUsableReference(cluster)) return false;
  Locator locator = Locator::Of(cluster);
  return Board::AddressSpace::IsCommittedRange(locator.GetAddress(), Locator::size) &&
         locator.Kind() == Locator::kUnattached;
}

}  // namespace

void LocatorPageSupply::RebuildFreePageTree(bool onlyMarked) {
  initAbstractTree();
  uint32_t count = NumLocatorPages();
  for (uint32_t index = 0; index < count;) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(int32_t(index));
    bool starts = entry.InFreeTree() || (!onlyMarked && !entry.Cluster().IsNil() && ClusterIsGone(entry.Cluster()));
    if (!starts) {
      ++index;
      continue;
    }
    // The run goes on over marked pages only: each page of a dead cluster
    // starts a run of its own (which coalesces with the one before it).
    uint32_t end = index + 1;
    while (end < count && PageDirectoryEntryFromIndex(int32_t(end)).InFreeTree()) ++end;
    // The page at end is not marked, so a merge can only reach back to a run already filed. With 2
    // and 3 marked, 4 of a dead cluster and 5 marked, 2 to 3 is filed first, then 4 to 5 joins it
    // as one run of 4.
    ReleaseConsecutivePages(int32_t(index), end - index);
    index = end;
  }
}

// Walks ----------------------------------------------------------------------------------------

bool LocatorPageSupply::EachPageInHeap(EachPageFunction function, void* params) const {
  return EachPageInHeap(nullptr, nullptr, function, params);
}

bool LocatorPageSupply::EachPageInHeap(EachPageFunction functionForFree, void* paramsForFree,
                                       EachPageFunction functionForUsed, void* paramsForUsed) const {
  if (!HasDirectory()) return true;
  // The page count is read again in each round, so the walk stays in bounds when a callback
  // shrinks the array.
  for (uint32_t index = 0; index < NumLocatorPages(); ++index) {
    // The cluster field decides, not the free mark: a page without a cluster goes to
    // functionForFree. The answer is kept in a local, so function and params match whatever the
    // callback does to the entry.
    bool used = !PageDirectoryEntryFromIndex(int32_t(index)).Cluster().IsNil();
    EachPageFunction function = used ? functionForUsed : functionForFree;
    if (function == nullptr) continue;
    if (!function(LocatorFromPageIndex(int32_t(index)), int32_t(index), used ? paramsForUsed : paramsForFree))
      return false;
  }
  return true;
}
