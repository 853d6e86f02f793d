// The heap's entry points for locators and clusters: a locator comes from an
// uncrowded page of its cluster (LocatorPageDirectory.h); a cluster is a
// relocatable block on locator 0 of its own first page, listed in the
// heap's cluster list, whose first element is the volume cluster.
#include "Underpinnings/MemoryManager/RAMHeap.h"

#include "Underpinnings/Kernel/ObjectListBlocks.h"
#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/World.h"

using namespace BlockHeaderBits;

// Makes a movable block with a locator in the given cluster. Each step that can run out returns
// nilObject: an oversized length, no free space, no page with room for a locator. Space is secured
// before a locator is taken, so the common shortage leaves the cluster's pages as they were.
RAMReference RAMHeap::NewRelocatableBlock(uint32_t length, uint32_t flags, RAMReference cluster,
                                          ClassNumber classNumber) const {
  HeapCheckScope check(*this);
  if (length > kLargestMovableBlock) return nilObject;
  uint32_t physical = MovablePhysicalLength(length);
  if (FullCompactAndFreeBlockLookup(physical).IsNil()) return nilObject;
  LocatorPageDirectory directory = DirectoryOf(*this);
  int32_t page = directory.FindUncrowdedPage(cluster);
  if (page == nullPageIndex) return nilObject;
  // The locator is held (reserved) while the space is found: the compactors
  // that may run meanwhile could otherwise fill its page.
  Locator locator = directory.AllocateReservedLocator(page, Locator::kGenerationNone);
  // The space is looked up a second time, since the first result was just a test and taking a page
  // and a locator came in between. If it fails now, the reserved locator has to go back, or its
  // slot would stay taken.
  Address space = GetRelocatableSpace(physical, true);
  if (space.IsNil()) {
    directory.ReleaseLocator(locator);
    return nilObject;
  }
  Address data = InitMovableBlock(space, length, flags & callerFlagsMask, locator.Reference());
  locator.MakeNewRAMObject(classNumber, data);
  // The heap is charged the physical length, the same figure the space was requested with, not the
  // caller's length.
  SetFreeSpace(FreeSpace() - physical);
  return locator.Reference();
}

// A bare locator with no block behind it. A default Locator is the failure result, so callers test
// for that rather than for nilObject.
Locator RAMHeap::AllocateLocator(ClassNumber classNumber, RAMReference cluster) const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  int32_t page = directory.FindUncrowdedPage(cluster);
  if (page == nullPageIndex) return Locator();
  return directory.AllocateLocator(page, classNumber);
}

// Hands out consecutive locators by adding whole new pages to the cluster and releasing the
// surplus at the end of the last page. The result refers to the first; the others follow at steps
// of Locator::size.
RAMReference RAMHeap::AllocateLocatorRange(RAMReference cluster, uint32_t count, Locator::UnattachedLocatorKind kind,
                                           Locator::GenerationKind generation) const {
  // Free locators would be released twice: a range is always of a kind.
  if (count == 0 || kind == Locator::kFree) return nilObject;
  LocatorPageDirectory directory = DirectoryOf(*this);
  // Rounds up to whole pages: a count of kLocatorsPerPage + 1 takes 2 pages, and the loop below
  // then releases the kLocatorsPerPage - 1 locators that were not asked for.
  uint32_t pages = (count + kLocatorsPerPage - 1) / kLocatorsPerPage;
  int32_t first = directory.AddClusterPages(cluster, pages, kind, generation);
  if (first == nullPageIndex) return nilObject;
  Locator firstLocator = directory.LocatorFromPageIndex(first).LocatorAt(0);
  // AddClusterPages has already given all locators of the new pages the requested kind. Starting
  // at count leaves the caller's own untouched, and a count that fills its pages exactly releases
  // none.
  for (uint32_t index = count; index < pages * kLocatorsPerPage; ++index)
    directory.ReleaseLocator(Locator(firstLocator.GetAddress() + Locator::size * index));
  return firstLocator.Reference();
}

// Imaginary locators are put on pages of the volume cluster, so the call fails while the heap has
// none. A count of 0 also gives the empty Locator, by way of the nilObject from
// AllocateLocatorRange.
Locator RAMHeap::AllocateImaginaryLocators(uint32_t count) const {
  RAMReference owner = VolumeCluster();
  if (owner.IsNil()) return Locator();
  RAMReference first = AllocateLocatorRange(owner, count, Locator::kImaginary, Locator::kGenerationNone);
  return first.IsNil() ? Locator() : Locator::Of(first);
}

// Fills in ramPages for the records marked allocateNew and leaves the rest as they are. The pages
// are added under nilObject instead of a cluster. A failure does not stop the loop: that record
// gets kNilAddress, so the caller must look at each one.
void RAMHeap::AllocateLocatorPages(PageMappingRecord* records, uint32_t count) const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  for (uint32_t index = 0; index < count; ++index) {
    PageMappingRecord& record = records[index];
    if (!record.allocateNew) continue;
    int32_t page = directory.AddClusterPages(nilObject, record.nPages, Locator::kNone, Locator::kGenerationNone);
    record.ramPages = page == nullPageIndex ? kNilAddress : directory.LocatorFromPageIndex(page).GetAddress();
  }
}

// Clusters ----------------------------------------------------------------------------------------

void RAMHeap::ClearClusterFields(RAMReference handle, uint32_t length) const {
  Address data = Locator::Of(handle).BlockPointer();
  for (uint32_t offset = 0; offset < length; ++offset) Board::Store8(data + offset, 0);
  Locator locator = Locator::Of(handle);
  // Drops the generation bits and keeps the class and the other flags, which later tests such as
  // the one in ReconstructClusterList read.
  locator.SetFlagsAndClass(locator.FlagsAndClass() & ~Locator::generationMask);
  locator.SynchronizeWriteHitch();
}

// Records the cluster's run of pages in its own fields. The search for an uncrowded page starts at
// the first page. This must follow ClearClusterFields, which would wipe the indices.
void RAMHeap::LinkClusterToPages(RAMReference handle, int32_t firstPage, int32_t lastPage) const {
  BlockClusterFields fields(handle);
  fields.SetFirstPageIndex(firstPage);
  fields.SetLastPageIndex(lastPage);
  fields.SetFirstUncrowdedPageIndex(firstPage);
}

// Builds the first cluster from nothing, in a fixed order: page, cluster block on that page's
// locator, cleared and linked fields, page ownership, and last the cluster list, which is itself
// allocated in the new cluster.
RAMReference RAMHeap::NewRawVolumeCluster() const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  RAMReference handle = directory.CreateFirstHeapPage();
  if (handle.IsNil()) return nilObject;
  RAMReference cluster =
      NewRelocatableBlock(Locator::Of(handle), kStorageVolumeClusterSize, hasReferencesMask, kStorageVolumeClusterClass);
  if (cluster.IsNil()) return nilObject;
  ClearClusterFields(cluster, kStorageVolumeClusterSize);
  int32_t page = directory.PageIndexFromLocator(Locator::Of(cluster));
  LinkClusterToPages(cluster, page, page);
  // The page is the cluster's before the list takes a locator from it.
  directory.SetFirstPageCluster(cluster);
  RAMReference list = ObjectListNew(*this, cluster, kClusterListClass, kIntegerWordFormat, {cluster.Value()});
  if (list.IsNil()) return nilObject;
  // The list is created with the cluster's reference as its content; setting the count to 1 makes
  // that word its first element.
  ObjectListSetCount(list, 1, kIntegerWordFormat);
  SetClusterList(list);
  return cluster;
}

// Makes a cluster on a page of its own and adds it to the cluster list. It either returns a listed
// cluster or takes back what it made: the block if listing fails, and the page in both failure
// cases.
RAMReference RAMHeap::NewRawCluster(ClassNumber classNumber, uint32_t fieldsLength) const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  RAMReference handle = directory.CreateFirstClusterPage();
  if (handle.IsNil()) return nilObject;
  int32_t page = directory.PageIndexFromLocator(Locator::Of(handle));
  RAMReference cluster = NewRelocatableBlock(Locator::Of(handle), fieldsLength, hasReferencesMask, classNumber);
  if (!cluster.IsNil()) {
    ClearClusterFields(cluster, fieldsLength);
    LinkClusterToPages(cluster, page, page);
    // The page is the cluster's before the list holds it: a reset in
    // between must not leave a listed cluster whose own locator lies on a
    // page the next attach takes for free.
    directory.SetFirstPageCluster(cluster);
    if (ObjectListAddLast(*this, ClusterList(), cluster)) return cluster;
    DestroyRelocatableBlock(cluster);
  }
  directory.ReleaseConsecutivePages(page, 1);
  return nilObject;
}

// Like NewRawCluster, but the caller supplies the locator, so no page is created, linked or
// released here. The page fields stay as cleared, and linking the cluster to pages is left to the
// caller.
RAMReference RAMHeap::NewChangesCluster(ClassNumber classNumber, uint32_t fieldsLength, RAMReference locator) const {
  RAMReference cluster = NewRelocatableBlock(Locator::Of(locator), fieldsLength, hasReferencesMask, classNumber);
  if (cluster.IsNil()) return nilObject;
  ClearClusterFields(cluster, fieldsLength);
  if (ObjectListAddLast(*this, ClusterList(), cluster)) return cluster;
  DestroyRelocatableBlock(cluster);
  return nilObject;
}

void RAMHeap::DeleteRawCluster(RAMReference handle) const {
  // The first page index is stored in the cluster block, so it must be read before the block is
  // destroyed. DeleteCluster then works from the index alone.
  int32_t first = BlockClusterFields(handle).FirstPageIndex();
  DestroyRelocatableBlock(handle);
  ObjectListRemove(*this, ClusterList(), handle);
  DirectoryOf(*this).DeleteCluster(first);
}

// Rebuilds the list in place from the owners named in the page directory. The volume cluster is
// reported through the pointer and not listed. With room for 3 and pages owned by A, A, V, B,
// where V is the volume cluster, the list becomes A, B and the result is 2.
uint32_t RAMHeap::ReconstructClusterList(RAMReference* volumeCluster) const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  RAMReference list = ClusterList();
  // The old count serves as the capacity, because the list is overwritten and not enlarged.
  uint32_t room = ObjectListCount(list);
  Address elements = Locator::Of(list).BlockPointer() + 4;
  uint32_t count = 0;
  *volumeCluster = nilObject;
  for (uint32_t index = 0; index < directory.NumLocatorPages(); ++index) {
    RAMReference cluster = directory.PageDirectoryEntryFromIndex(int32_t(index)).Cluster();
    if (cluster.IsNil()) continue;
    Locator locator = Locator::Of(cluster);
    if ((locator.FlagsAndClass() & Locator::classMask) == kStorageVolumeClusterClass.Value()) {
      *volumeCluster = cluster;
      continue;
    }
    bool known = false;
    // A cluster owns one directory entry per page, so it can turn up many times. The part of the
    // list written so far is searched, and this comes before the room test so that a repeat does
    // not end the walk.
    for (uint32_t k = 0; k < count && !known; ++k) known = Board::Load32(elements + 4 * k) == cluster.Value();
    if (known) continue;
    if (count == room) break;
    Board::Store32(elements + 4 * count++, cluster.Value());
  }
  ObjectListSetCount(list, count, kIntegerWordFormat);
  return count;
}

namespace {

// Returns the cluster's own value as the match, or 0 to pass on. A match is an object cluster that
// has a record and a name dictionary which is not early deleted.
uint32_t IsTransientCluster(RAMReference cluster, void*) {
  if ((Locator::Of(cluster).FlagsAndClass() & Locator::classMask) != kObjectClusterClass.Value()) return 0;
  if (!BlockClusterFields(cluster).HasRecord()) return 0;
  RAMReference dictionary = BlockClusterFields(cluster).NameDictionary();
  if (dictionary.IsNil()) return 0;
  Locator named = Locator::Of(dictionary);
  // The kind is tested first, since the low three bits of the data are compared as an unattached
  // kind and that reading applies to an unattached locator.
  bool earlyDeleted = named.Kind() == Locator::kUnattached && (named.Data() & 7) == uint32_t(Locator::kEarlyDeleted);
  return earlyDeleted ? 0 : cluster.Value();
}

}  // namespace

RAMReference RAMHeap::FindTransientCluster() const {
  return RAMReference(EachHeapCluster(&IsTransientCluster, nullptr));
}

// Finds the volume cluster from the directory, not from the list: it is locator 0 of page 0,
// provided that page's entry names it as owner. Until SetFirstPageCluster has run, the answer is
// therefore nil.
RAMReference RAMHeap::VolumeCluster() const {
  LocatorPageDirectory directory = DirectoryOf(*this);
  if (!directory.HasDirectory() || directory.NumLocatorPages() == 0) return nilObject;
  RAMReference first = directory.LocatorFromPageIndex(0).LocatorAt(0).Reference();
  return directory.PageDirectoryEntryFromIndex(0).Cluster() == first ? first : nilObject;
}

uint32_t RAMHeap::EachHeapCluster(uint32_t (*function)(RAMReference cluster, void* passThru), void* passThru) const {
  return ObjectListEach(ClusterList(), function, passThru);
}

// Visits the roster's volume cluster first, when there is one, then the listed clusters. A nonzero
// result from the function on the volume cluster ends the walk and is returned. The leading ::
// picks the global VolumeRoster type over the member function of that name.
uint32_t RAMHeap::EachHeapClusterIncludingVolumeCluster(uint32_t (*function)(RAMReference cluster, void* passThru),
                                                        void* passThru) const {
  if (Address roster = VolumeRoster(); !roster.IsNil())
    if (RAMReference volume = ::VolumeRoster(roster).VolumeCluster(); !volume.IsNil())
      if (uint32_t result = function(volume, passThru)) return result;
  return EachHeapCluster(function, passThru);
}

void RAMHeap::EarlyDeleteNonKeepBlocks(bool deleteUncommitted) const {
  // A cluster listed twice would be deleted twice, and walked twice by a
  // locator compaction.
  ObjectListRemoveRepeats(*this, ClusterList());
  DirectoryOf(*this).EarlyDeleteTransient(deleteUncommitted);
}

void RAMHeap::FinishEarlyDeletingTransient() const { DirectoryOf(*this).FinishEarlyDeletingTransient(); }
