#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/MemoryManagerGlobals.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/BringupStage.h"

using namespace BlockHeaderBits;

TAVEL_SYSTEM_GLOBAL constinit uint32_t pageFreeAttemptCounter = 0;
TAVEL_SYSTEM_GLOBAL constinit LocatorReclaimHooks locatorReclaimHooks{nullptr, nullptr};
TAVEL_SYSTEM_GLOBAL constinit uint8_t bootTookKeptHeap = 0;

void SetLocatorReclaimHooks(LocatorReclaimHooks hooks) { locatorReclaimHooks = hooks; }

void SetBootTookKeptHeap(bool kept) { bootTookKeptHeap = kept ? 1 : 0; }

bool LocatorAllocationAllowed() {
  if (inLocatorCompaction != 0) return false;
  return bootTookKeptHeap == 0 || BringupStage::SystemStage() >= SystemBringupStage::kLocatorAllocationReady;
}

namespace {

constexpr uint32_t kDirectoryBlockLength = PageDirectoryEntry::size;

// The first page of a cluster's chain; none for a cluster without a record
// (nil, deleted), whose fields must not be read.
int32_t ChainStart(RAMReference cluster) {
  BlockClusterFields fields(cluster);
  return fields.HasRecord() ? fields.FirstPageIndex() : nullPageIndex;
}

}  // namespace

// Pages and entries --------------------------------------------------------------------------

void LocatorPageDirectory::SetUpLocatorPageRange(int32_t pageIndex, uint32_t nPages, RAMReference cluster,
                                                 Locator::UnattachedLocatorKind kind,
                                                 Locator::GenerationKind generation, int32_t prevIndex,
                                                 int32_t nextIndex) const {
  for (uint32_t k = 0; k < nPages; ++k) {
    int32_t index = pageIndex + int32_t(k);
    int32_t prev = k == 0 ? prevIndex : index - 1;
    int32_t next = k + 1 == nPages ? nextIndex : index + 1;
    PageDirectoryEntryFromIndex(index).InitPage(LocatorFromPageIndex(index), cluster, next, prev, kind, generation);
  }
}

Locator LocatorPageDirectory::PopFreeLocator(int32_t pageIndex) const {
  TAVEL_CHECK_TEXT(LocatorAllocationAllowed(), "LocatorAllocationAllowed()");
  PageDirectoryEntry entry = PageDirectoryEntryFromIndex(pageIndex);
  int32_t slot = entry.FirstFree();
  if (slot < 0 || entry.NumFree() == 0) return Locator();
  Locator locator = LocatorFromPageIndex(pageIndex).LocatorAt(uint32_t(slot));
  entry.SetFirstFree(int32_t(locator.Data()) >> Locator::freeLinkPos);
  entry.SetNumFree(entry.NumFree() - 1);
  return locator;
}

Locator LocatorPageDirectory::AllocateLocator(int32_t pageIndex, ClassNumber classNumber) const {
  Locator locator = PopFreeLocator(pageIndex);
  if (!locator.IsNil()) locator.SetFlagsAndClass((classNumber.Value() & Locator::classMask) | Locator::kNewRAMObjectKind);
  return locator;
}

Locator LocatorPageDirectory::AllocateReservedLocator(int32_t pageIndex, Locator::GenerationKind generation) const {
  Locator locator = PopFreeLocator(pageIndex);
  if (locator.IsNil()) return locator;
  locator.SetFlagsAndClass((uint32_t(generation) << Locator::generationPos) | Locator::kFreeLocatorFlags);
  locator.SetData(uint32_t(Locator::kReserved));
  return locator;
}

RAMReference LocatorPageDirectory::CreateFirstHeapPage() {
  RAMHeap heap = Heap();
  Address pages = heap.GetPagesFromEmergencyBuffer(kLocatorPageSize);
  if (pages.IsNil()) return nilObject;
  LocatorPage page(pages);
  page.InitPage();
  // Locators 0 and 1 are taken; until their objects exist they read as
  // reserved, never as free locators outside the free list.
  for (uint32_t slot : {0u, 1u}) {
    page.LocatorAt(slot).SetFlagsAndClass(Locator::kFreeLocatorFlags);
    page.LocatorAt(slot).SetData(uint32_t(Locator::kReserved));
  }
  RAMReference directory = heap.NewRelocatableBlock(page.LocatorAt(1), kDirectoryBlockLength, 0, ClassNumber());
  if (directory.IsNil()) {
    // Nothing may be left half made: the page goes back to the buffer.
    heap.ReturnPagesToEmergencyBuffer(kLocatorPageSize);
    return nilObject;
  }
  SetNumLocatorPages(1);
  SetPageDirectoryArray(directory);
  PageDirectoryEntry entry = PageDirectoryEntryFromIndex(0);
  entry.InitPage(page, nilObject, nullPageIndex, nullPageIndex, Locator::kNone, Locator::kGenerationNone);
  entry.SetNumFree(kLocatorsPerPage - 2);
  entry.SetFirstFree(2);
  return page.LocatorAt(0).Reference();
}

RAMReference LocatorPageDirectory::CreateFirstClusterPage() {
  int32_t index = AcquireConsecutivePages(1);
  if (index == nullPageIndex) return nilObject;
  PageDirectoryEntryFromIndex(index).InitPage(LocatorFromPageIndex(index), nilObject, nullPageIndex, nullPageIndex);
  return AllocateReservedLocator(index, Locator::kGenerationNone).Reference();
}

void LocatorPageDirectory::SetFirstPageCluster(RAMReference cluster) const {
  PageDirectoryEntryFromIndex(PageIndexFromLocator(Locator::Of(cluster))).SetCluster(cluster);
}

namespace {

// Stores that must not be separated: a page and its cluster's chain change
// together. They go through the volume's atomic-write journal as one write;
// a heap outside any volume has none, and they are made in the order given
// (callers put first what makes a reset there least harmful).
void StoreTogether(RAMHeap heap, const FourWordPair (&pairs)[4]) {
  AtomicWriteState state = heap.AtomicWriteStateRecord();
  if (!state.IsNil()) {
    AtomicFourWordWrite::AtomicWrite(state, pairs[0], pairs[1], pairs[2], pairs[3]);
    return;
  }
  for (const FourWordPair& pair : pairs) {
    if (pair.isHalfword)
      Board::Store16(pair.destination, uint16_t(pair.data));
    else
      Board::Store32(pair.destination, pair.data);
  }
}

FourWordPair FlagsPair(PageDirectoryEntry entry, uint16_t flags) {
  return {entry.GetAddress() + PageDirectoryEntry::flagsOffset, flags, true};
}
FourWordPair NextPair(PageDirectoryEntry entry, int32_t page) {
  return {entry.GetAddress() + PageDirectoryEntry::nextClusterPageIndexOffset, uint32_t(uint16_t(page)), true};
}
FourWordPair PrevPair(PageDirectoryEntry entry, int32_t page) {
  return {entry.GetAddress() + PageDirectoryEntry::prevClusterPageIndexOffset, uint32_t(uint16_t(page)), true};
}
FourWordPair ClusterFieldPair(BlockClusterFields fields, uint32_t offset, int32_t page) {
  return {Locator::Of(fields.Cluster()).BlockPointer() + offset, uint32_t(page)};
}

// Takes a prepared page into its cluster's chain at its end: the page stops
// reading as free, the old last page (or the cluster's first index) names
// it, and the cluster's last and first uncrowded indices follow. A reset
// leaves either the page free and outside the chain or the page owned and
// linked; without a journal the page is taken first, so that a reset there
// at worst loses the page, never links one that the next attach takes for
// free.
void LinkPreparedPage(RAMHeap heap, PageDirectoryEntry entry, BlockClusterFields fields, int32_t page,
                      PageDirectoryEntry oldLast) {
  using F = BlockClusterFields;
  const FourWordPair last = ClusterFieldPair(fields, F::lastPageIndexOffset, page);
  const FourWordPair pairs[4] = {
      FlagsPair(entry, 0),
      oldLast.IsNil() ? ClusterFieldPair(fields, F::firstPageIndexOffset, page) : NextPair(oldLast, page),
      last,
      oldLast.IsNil() || fields.FirstUncrowdedPageIndex() == nullPageIndex
          ? ClusterFieldPair(fields, F::firstUncrowdedPageIndexOffset, page)
          : last,
  };
  StoreTogether(heap, pairs);
}

}  // namespace

int32_t LocatorPageDirectory::AddClusterPages(RAMReference cluster, uint32_t nPages,
                                              Locator::UnattachedLocatorKind kind,
                                              Locator::GenerationKind generation) {
  if (nPages == 0 || (!cluster.IsNil() && !BlockClusterFields(cluster).HasRecord())) return nullPageIndex;
  int32_t index = AcquireConsecutivePages(nPages);
  if (index == nullPageIndex) return nullPageIndex;
  if (cluster.IsNil()) {
    SetUpLocatorPageRange(index, nPages, cluster, kind, generation, nullPageIndex, nullPageIndex);
    return index;
  }
  // One page at a time to the end of the chain: each is set up while it
  // still reads as free, then linked.
  BlockClusterFields fields(cluster);
  for (uint32_t k = 0; k < nPages; ++k) {
    int32_t page = index + int32_t(k);
    int32_t last = fields.LastPageIndex();
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(page);
    entry.PreparePage(LocatorFromPageIndex(page), cluster, nullPageIndex, last, kind, generation);
    PageDirectoryEntry oldLast = last == nullPageIndex ? PageDirectoryEntry() : PageDirectoryEntryFromIndex(last);
    LinkPreparedPage(Heap(), entry, fields, page, oldLast);
  }
  return index;
}

bool LocatorPageDirectory::DeleteClusterPage(int32_t pageIndex) {
  PageDirectoryEntry entry = PageDirectoryEntryFromIndex(pageIndex);
  RAMReference cluster = entry.Cluster();
  if (!cluster.IsNil() && FastenedObjects().IsFastened(cluster)) {
    ++pageFreeAttemptCounter;
    return false;
  }
  // A cluster whose own locator no longer holds its record has no chain
  // ends to mend. The page leaves the chain and reads as free in one write,
  // so that a reset leaves it either in the chain or free for the next
  // attach to take back (its other fields are made free's after).
  using F = BlockClusterFields;
  BlockClusterFields fields(cluster);
  bool record = fields.HasRecord();
  int32_t next = entry.NextClusterPageIndex();
  int32_t prev = entry.PrevClusterPageIndex();
  const FourWordPair freed = FlagsPair(entry, PageDirectoryEntry::inFreeTree);
  const FourWordPair pairs[4] = {
      next != nullPageIndex ? PrevPair(PageDirectoryEntryFromIndex(next), prev)
      : record              ? ClusterFieldPair(fields, F::lastPageIndexOffset, prev)
                            : freed,
      prev != nullPageIndex ? NextPair(PageDirectoryEntryFromIndex(prev), next)
      : record              ? ClusterFieldPair(fields, F::firstPageIndexOffset, next)
                            : freed,
      record && fields.FirstUncrowdedPageIndex() == pageIndex
          ? ClusterFieldPair(fields, F::firstUncrowdedPageIndexOffset, next)
          : freed,
      freed,
  };
  StoreTogether(Heap(), pairs);
  ReleaseConsecutivePages(pageIndex, 1);
  return true;
}

void LocatorPageDirectory::DeleteUnusedClusterPages(RAMReference cluster) {
  BlockClusterFields fields(cluster);
  if (!fields.HasRecord()) return;
  for (int32_t index = fields.FirstUncrowdedPageIndex(); index != nullPageIndex;) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
    int32_t next = entry.NextClusterPageIndex();
    if (!entry.Immovable() && entry.NumFree() == kLocatorsPerPage) DeleteClusterPage(index);
    index = next;
  }
}

void LocatorPageDirectory::DeleteCluster(int32_t firstPageIndex) {
  for (int32_t index = firstPageIndex; index != nullPageIndex;) {
    int32_t next = PageDirectoryEntryFromIndex(index).NextClusterPageIndex();
    DeleteClusterPage(index);
    index = next;
  }
}

// Locators -------------------------------------------------------------------------------------

int32_t LocatorPageDirectory::FindExistingUncrowdedPage(RAMReference cluster) const {
  BlockClusterFields fields(cluster);
  if (!fields.HasRecord()) return nullPageIndex;
  int32_t first = fields.FirstUncrowdedPageIndex();
  int32_t index = first;
  // A sound chain visits each page of the directory once at most: one that
  // runs longer loops, and one that leaves the directory is damaged. Either
  // answers that the chain cannot be walked, and nothing is marked.
  const uint32_t pages = NumLocatorPages();
  for (uint32_t steps = 0; index != nullPageIndex; ++steps) {
    if (uint32_t(index) >= pages || steps >= pages) return kDamagedPageChain;
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
    if (entry.NumFree() != 0) break;
    index = entry.NextClusterPageIndex();
  }
  // The full pages passed over are crowded from now on.
  for (int32_t full = first; full != index;) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(full);
    entry.SetCrowded(true);
    full = entry.NextClusterPageIndex();
  }
  if (index != first) fields.SetFirstUncrowdedPageIndex(index);
  return index;
}

int32_t LocatorPageDirectory::FindUncrowdedPage(RAMReference cluster) {
  int32_t index = FindExistingUncrowdedPage(cluster);
  // No page is added to a damaged chain: the allocation fails instead.
  if (index == kDamagedPageChain) return nullPageIndex;
  if (index != nullPageIndex || !BlockClusterFields(cluster).HasRecord()) return index;
  LocatorReclaimHooks hooks = locatorReclaimHooks;
  RAMHeap heap = Heap();
  if (hooks.shouldGarbageCollectToReclaimLocators != nullptr && !heap.CompactionLock() &&
      cluster == heap.FindTransientCluster() && hooks.shouldGarbageCollectToReclaimLocators()) {
    hooks.deallocateGarbage();
    index = FindExistingUncrowdedPage(cluster);
    if (index == kDamagedPageChain) return nullPageIndex;
    if (index != nullPageIndex) return index;
  }
  return AddClusterPages(cluster, 1, Locator::kFree, Locator::kGenerationNone);
}

bool LocatorPageDirectory::ReleaseLocator(Locator locator) {
  int32_t index = PageIndexFromLocator(locator);
  TAVEL_CHECK_TEXT(locator.GetAddress() >= LocatorPageArray() && uint32_t(index) < NumLocatorPages() &&
                       ((locator.GetAddress() - LocatorPageArray()) & (Locator::size - 1)) == 0,
                   "offset < numLocatorPages*kLocatorPageSize && (offset & sizeof(Locator)-1) == 0");
  // A locator already free is on the page's free list: pushing it again
  // would make the list a loop.
  TAVEL_CHECK_TEXT(!LocatorPage::IsFreeLocator(locator), "!locator->IsFree()");
  if (LocatorPage::IsFreeLocator(locator)) return false;
  PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
  if (entry.Crowded()) {
    // The page has room again: it and the crowded pages after it, up to the
    // old first uncrowded page, are uncrowded now.
    BlockClusterFields fields(entry.Cluster());
    bool record = fields.HasRecord();
    int32_t stop = record ? fields.FirstUncrowdedPageIndex() : nullPageIndex;
    for (int32_t page = index; page != nullPageIndex && page != stop;) {
      PageDirectoryEntry crowded = PageDirectoryEntryFromIndex(page);
      TAVEL_CHECK_TEXT(crowded.Crowded(), "i != nullPageIndex && e->Crowded()");
      crowded.SetCrowded(false);
      page = crowded.NextClusterPageIndex();
    }
    if (record) fields.SetFirstUncrowdedPageIndex(index);
  }
  LocatorPage page = LocatorFromPageIndex(index);
  locator.MakeFree(entry.FirstFree());
  entry.SetFirstFree(int32_t(page.SlotOf(locator)));
  uint32_t numFree = entry.NumFree() + 1;
  entry.SetNumFree(numFree);
  if (numFree == kLocatorsPerPage && !entry.Immovable()) return DeleteClusterPage(index);
  return false;
}

int32_t LocatorPageDirectory::LocatorIndex(Locator locator) const {
  Address array = LocatorPageArray();
  Address at = locator.GetAddress();
  if (at < array || at - array >= NumLocatorPages() * kLocatorPageSize || ((at - array) & 7) != 0) return -1;
  return int32_t((at - array) / Locator::size);
}

int32_t LocatorPageDirectory::LocatorIndexInCluster(Locator locator, RAMReference cluster) const {
  int32_t wanted = LocatorIndex(locator);
  if (wanted < 0) return -1;
  int32_t page = wanted / int32_t(kLocatorsPerPage);
  int32_t position = 0;
  for (int32_t index = ChainStart(cluster); index != nullPageIndex;
       index = PageDirectoryEntryFromIndex(index).NextClusterPageIndex(), ++position) {
    if (index == page) return position * int32_t(kLocatorsPerPage) + wanted % int32_t(kLocatorsPerPage);
    if (uint32_t(position) > NumLocatorPages()) break;  // a damaged chain
  }
  return -1;
}

Locator LocatorPageDirectory::LocatorFromIndexInCluster(int32_t index, RAMReference cluster) const {
  if (index < 0) return Locator();
  int32_t page = ChainStart(cluster);
  for (int32_t skip = index / int32_t(kLocatorsPerPage); skip != 0 && page != nullPageIndex; --skip)
    page = PageDirectoryEntryFromIndex(page).NextClusterPageIndex();
  if (page == nullPageIndex) return Locator();
  return LocatorFromPageIndex(page).LocatorAt(uint32_t(index) % kLocatorsPerPage);
}

// Walks ------------------------------------------------------------------------------------------

template <class Visit>
bool LocatorPageDirectory::WalkCluster(RAMReference cluster, bool fasten, Visit visit) {
  uint32_t counter = pageFreeAttemptCounter;
  FastenedStack stack = FastenedObjects();
  uint32_t depth = fasten ? stack.Fasten(cluster) : 0;
  bool completed = true;
  // A damaged chain may leave the directory or come back on itself: no
  // chain has more pages than the directory, so the walk ends there.
  const uint32_t pages = NumLocatorPages();
  uint32_t steps = 0;
  for (int32_t index = ChainStart(cluster); index != nullPageIndex; ++steps) {
    if (uint32_t(index) >= pages || steps >= pages) {
      completed = false;
      break;
    }
    // The next link first: the visit may release the page's locators.
    int32_t next = PageDirectoryEntryFromIndex(index).NextClusterPageIndex();
    if (!visit(index, next)) {
      completed = false;
      break;
    }
    index = next;
  }
  if (fasten) {
    if (stack.NRefs() > depth) stack.Unfasten(depth);
    if (counter != pageFreeAttemptCounter) DeleteUnusedClusterPages(cluster);
  }
  return completed;
}

bool LocatorPageDirectory::EachPageInCluster(RAMReference cluster, bool fasten, EachPageFunction function,
                                             void* params) {
  return WalkCluster(cluster, fasten,
                     [&](int32_t index, int32_t) { return function(LocatorFromPageIndex(index), index, params); });
}

bool LocatorPageDirectory::EachClusterLocatorRange(RAMReference cluster, bool fasten,
                                                   EachLocatorRangeFunction function, void* params) {
  int32_t runStart = nullPageIndex;
  uint32_t runPages = 0;
  return WalkCluster(cluster, fasten, [&](int32_t index, int32_t next) {
    if (runStart == nullPageIndex) runStart = index;
    ++runPages;
    if (next == index + 1) return true;
    bool goOn = function(LocatorFromPageIndex(runStart).LocatorAt(0), runPages * kLocatorsPerPage, params);
    runStart = nullPageIndex;
    runPages = 0;
    return goOn;
  });
}

namespace {

bool IsObjectLocator(Locator locator) {
  uint32_t flags = locator.FlagsAndClass();
  if ((flags & Locator::classMask) == 0 || (flags & (1u << Locator::archivePos)) != 0) return false;
  if (Locator::KindOf(flags) != Locator::kFastDispatchedRAM) return true;
  return (CommonHeader::OfData(locator.BlockPointer()).Flags() & incompleteMask) == 0;
}

}  // namespace

template <class Pick>
uint32_t LocatorPageDirectory::EachPickedLocatorInCluster(RAMReference cluster, Pick pick,
                                                          EachLocatorFunction function, void* params) {
  uint32_t result = 0;
  WalkCluster(cluster, true, [&](int32_t index, int32_t) {
    LocatorPage page = LocatorFromPageIndex(index);
    for (uint32_t slot = 0; slot < kLocatorsPerPage && result == 0; ++slot)
      if (Locator locator = page.LocatorAt(slot); pick(locator)) result = function(locator.Reference(), params);
    return result == 0;
  });
  return result;
}

uint32_t LocatorPageDirectory::EachLocatorInCluster(EachLocatorFunction function, RAMReference cluster,
                                                    void* params) {
  return EachPickedLocatorInCluster(
      cluster, [](Locator locator) { return !LocatorPage::IsFreeLocator(locator); }, function, params);
}

uint32_t LocatorPageDirectory::EachObjectInCluster(EachLocatorFunction function, RAMReference cluster,
                                                   void* params) {
  return EachPickedLocatorInCluster(cluster, &IsObjectLocator, function, params);
}

namespace {

struct EachLocatorInHeapParams {
  EachLocatorFunction function;
  void* params;
  uint32_t result;
};

bool EachLocatorOfPage(LocatorPage page, int32_t, void* raw) {
  auto* params = static_cast<EachLocatorInHeapParams*>(raw);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    params->result = params->function(page.LocatorAt(slot).Reference(), params->params);
    if (params->result != 0) return false;
  }
  return true;
}

}  // namespace

uint32_t LocatorPageDirectory::EachLocatorInHeap(EachLocatorFunction function, void* params) const {
  EachLocatorInHeapParams walk{function, params, 0};
  EachPageInHeap(&EachLocatorOfPage, &walk);
  return walk.result;
}

int32_t LocatorPageDirectory::FindShadowPage(RAMReference cluster, uint32_t romReference,
                                             FindShadowPageCache* cache) const {
  if (romReference == 0) return nullPageIndex;
  bool fromCache = cache->sourceRef != 0 && romReference >= cache->sourceRef;
  int32_t index = fromCache ? cache->index : ChainStart(cluster);
  for (; index != nullPageIndex; index = PageDirectoryEntryFromIndex(index).NextClusterPageIndex()) {
    if (PageDirectoryEntryFromIndex(index).SourceLocalReference() == romReference) {
      *cache = FindShadowPageCache{romReference, index};
      return index;
    }
  }
  return nullPageIndex;
}

// Early deletion ------------------------------------------------------------------------------------

namespace {

// What early deletion never takes: the heap's own bookkeeping blocks (the
// directory and the cluster list) and imaginary locators, which stand for
// the objects of absent volumes.
bool SparedFromEarlyDeletion(RAMHeap heap, LocatorPageDirectory directory, Locator locator) {
  RAMReference reference = locator.Reference();
  if (reference == directory.PageDirectoryArray() || reference == heap.ClusterList()) return true;
  return locator.Kind() == Locator::kUnattached && (locator.Data() & 7) == uint32_t(Locator::kImaginary);
}

}  // namespace

namespace {

uint32_t IsSameCluster(RAMReference element, void* wanted) {
  return element == *static_cast<const RAMReference*>(wanted) ? 1 : 0;
}

// Whether the page belongs to no cluster the heap knows: it names none, or
// names one the cluster list does not hold (the volume's own cluster, which
// a rebuilt list leaves out, excepted).
bool PageOfNoKnownCluster(RAMHeap heap, RAMReference cluster) {
  if (cluster.IsNil()) return true;
  if (cluster == heap.VolumeCluster() || heap.ClusterList().IsNil()) return false;
  return ObjectListEach(heap.ClusterList(), &IsSameCluster, &cluster) == 0;
}

}  // namespace

// A page outside the free tree, of no cluster the heap knows, that still
// holds locators in use: a cluster's first page a reset cut off while the
// cluster was being made (the page is taken before it names its cluster,
// and names it before the cluster list holds it). Nothing reaches these
// objects, and the walks over the clusters' pages (a locator compaction's
// among them, which would also list the half-made cluster again) would
// treat them wrongly: they are destroyed and the page given back. A page
// holding the heap's own bookkeeping is left alone.
bool LocatorPageDirectory::ReleaseOwnerlessPage(int32_t index) const {
  PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
  if (entry.InFreeTree() || !PageOfNoKnownCluster(Heap(), entry.Cluster())) return false;
  LocatorPage page = LocatorFromPageIndex(index);
  bool used = false;
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = page.LocatorAt(slot);
    if (SparedFromEarlyDeletion(Heap(), *this, locator)) return false;
    used = used || !LocatorPage::IsFreeLocator(locator);
  }
  if (!used) return false;
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
    if (!LocatorPage::IsFreeLocator(page.LocatorAt(slot))) Heap().EarlyDestroyRelocatableBlock(page.LocatorAt(slot));
  LocatorPageDirectory(*this).ReleaseConsecutivePages(index, 1);
  return true;
}

void LocatorPageDirectory::EarlyDeleteTransient(bool deleteUncommitted) const {
  RAMHeap heap = Heap();
  for (uint32_t index = 0; index < NumLocatorPages(); ++index) {
    if (ReleaseOwnerlessPage(int32_t(index))) continue;
    RAMReference cluster = PageDirectoryEntryFromIndex(int32_t(index)).Cluster();
    BlockClusterFields fields(cluster);
    if (!fields.HasRecord()) continue;
    uint8_t flags = fields.Flags();
    bool keep = (flags & BlockClusterFields::kKeep) != 0;
    bool deleteChanges = (flags & BlockClusterFields::kDeleteChanges) != 0;
    if (keep && !deleteChanges && !deleteUncommitted) continue;
    LocatorPage page = LocatorFromPageIndex(int32_t(index));
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = page.LocatorAt(slot);
      if (locator.Reference() == cluster || LocatorPage::IsFreeLocator(locator) ||
          SparedFromEarlyDeletion(heap, *this, locator))
        continue;
      Locator::GenerationKind generation = locator.Generation();
      bool doomed = !keep || (deleteChanges ? generation == Locator::kGenerationUncommitted ||
                                                  generation == Locator::kGenerationCommitted
                                            : generation == Locator::kGenerationUncommitted);
      if (doomed) heap.EarlyDestroyRelocatableBlock(locator);
    }
  }
}

namespace {

// Whether the page's list leads through exactly its free locators, as many
// as its count says.
bool FreeListSound(PageDirectoryEntry entry, LocatorPage page) {
  bool linked[kLocatorsPerPage] = {};
  uint32_t count = 0;
  for (int32_t slot = entry.FirstFree(); slot != -1; ++count) {
    if (slot < 0 || slot >= int32_t(kLocatorsPerPage) || linked[slot] ||
        !LocatorPage::IsFreeLocator(page.LocatorAt(uint32_t(slot))))
      return false;
    linked[slot] = true;
    slot = int32_t(page.LocatorAt(uint32_t(slot)).Data()) >> Locator::freeLinkPos;
  }
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
    if (!linked[slot] && LocatorPage::IsFreeLocator(page.LocatorAt(slot))) return false;
  return count == entry.NumFree();
}

}  // namespace

void LocatorPageDirectory::RelinkFreeLocators() const {
  for (int32_t index = 0; index < int32_t(NumLocatorPages()); ++index) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
    if (entry.InFreeTree()) continue;
    LocatorPage page = LocatorFromPageIndex(index);
    if (!FreeListSound(entry, page)) entry.LinkFreeLocators(page);
  }
}

void LocatorPageDirectory::RepairCrowdedFlags() const {
  const int32_t count = int32_t(NumLocatorPages());
  for (int32_t head = 0; head < count; ++head) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(head);
    BlockClusterFields fields(entry.Cluster());
    if (entry.InFreeTree() || !fields.HasRecord() || fields.FirstPageIndex() != head) continue;
    // The first page with room is the first uncrowded one; those before it
    // are crowded, none after it.
    int32_t firstUncrowded = nullPageIndex;
    int32_t steps = 0;
    for (int32_t page = head; page >= 0 && page < count && steps <= count; ++steps) {
      PageDirectoryEntry e = PageDirectoryEntryFromIndex(page);
      if (firstUncrowded == nullPageIndex && e.NumFree() != 0) firstUncrowded = page;
      e.SetCrowded(firstUncrowded == nullPageIndex);
      page = e.NextClusterPageIndex();
    }
    if (fields.FirstUncrowdedPageIndex() != firstUncrowded) fields.SetFirstUncrowdedPageIndex(firstUncrowded);
  }
}

namespace {

struct DoomedClusterSearch {
  RAMReference spared[3];
  RAMReference found;
};

uint32_t FindDoomedCluster(RAMReference cluster, void* raw) {
  auto* search = static_cast<DoomedClusterSearch*>(raw);
  BlockClusterFields fields(cluster);
  if (cluster == search->spared[0] || cluster == search->spared[1] || cluster == search->spared[2] ||
      !fields.HasRecord() || fields.Keep())
    return 0;
  search->found = cluster;
  return 1;
}

}  // namespace

void LocatorPageDirectory::FinishEarlyDeletingTransient() {
  // The running transient cluster is spared: the one the system names, and
  // the one the heap tells by its name dictionary (an old one's reads as
  // deleted). That one is found before the deleted locators are released:
  // once released, an old cluster's dictionary no longer reads as deleted.
  RAMHeap heap = Heap();
  DoomedClusterSearch search{{heap.FindTransientCluster(), heap.VolumeCluster(), transientCluster}, nilObject};
  for (uint32_t index = 0; index < NumLocatorPages(); ++index) {
    if (PageDirectoryEntryFromIndex(int32_t(index)).Cluster().IsNil()) continue;
    LocatorPage page = LocatorFromPageIndex(int32_t(index));
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = page.LocatorAt(slot);
      if (locator.Kind() != Locator::kUnattached || (locator.Data() & 7) != uint32_t(Locator::kEarlyDeleted)) continue;
      if (ReleaseLocator(locator)) break;  // the page is gone
    }
  }
  // One at a time: a deletion changes the cluster list being walked.
  while (heap.EachHeapCluster(&FindDoomedCluster, &search) != 0) heap.DeleteRawCluster(search.found);
}

// Statistics ----------------------------------------------------------------------------------------

void LocatorPageDirectory::LocatorStatistics(LocatorStatisticParams* params) const {
  if (!HasDirectory()) return;
  if (params->cluster.IsNil()) {
    for (uint32_t index = 0; index < NumLocatorPages(); ++index) {
      if (PageDirectoryEntryFromIndex(int32_t(index)).Cluster().IsNil()) {
        ++params->numPages;
        continue;
      }
      LocatorFromPageIndex(int32_t(index)).LocatorStatistics(params);
    }
    return;
  }
  for (int32_t index = ChainStart(params->cluster); index != nullPageIndex;
       index = PageDirectoryEntryFromIndex(index).NextClusterPageIndex()) {
    ++params->numPages;
    params->numClusterLocators += kLocatorsPerPage;
    LocatorFromPageIndex(index).LocatorStatistics(params);
  }
}
