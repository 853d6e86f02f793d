/*
 * Attaches to a RAM volume image, checks its heap fields, and rewrites the heap's stored pointers
 * for the address where the image now lies; it also writes the header of a new RAM volume. The
 * constructor sets the bounds and roots that the later steps rely on, and clears initOK when
 * something does not fit. Renumber then checks the heap structures, finishes a pending move and
 * starts the moves still needed. For each new move the bases go into the header before the first
 * pointer changes and again after the last, and pointers are tested by range, so an interrupted
 * move can be run again.
 */
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/DataStructures/RangeSet.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeRoots.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

// Where FindEmptyRange may place an intermediate base: 256-aligned, between
// 256 and 2^32 - 256.
constexpr uint32_t kLowestBase = 256;
constexpr uint32_t kHighestBase = uint32_t(-256);
constexpr uint8_t kBaseAlignmentPower = 8;

// Tested by subtraction, since base + size could itself overflow. With base 0xFFFFFF00 a size of
// 0xFF passes and 0x100 wraps, so the end address base + size is representable too.
bool Wraps(Address base, uint32_t size) { return size > UINT32_MAX - base.Value(); }

}  // namespace

PrimordialHeapProxy::PrimordialHeapProxy(Address image) : RelocationVolumeProxy(image, true) {
  if (!initOK) return;
  heapInfo = GetAttribute(vaHeapInfo);
  Address base1(GetLimitedArrayWord(heapInfo, VolumeHeapInfo::internalBase1Word));
  Address base2(GetLimitedArrayWord(heapInfo, VolumeHeapInfo::internalBase2Word));
  uint32_t size = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::volumeSizeWord);
  // The words above are read before the count is checked; the bounded reader gives 0 for a field
  // the record lacks. The bases and the size must pass here before the ranges are set up from
  // them.
  if (GetLimitedArrayWord(heapInfo, 0) < VolumeHeapInfo::kRelocationCount || base1.IsNil() || base2.IsNil() ||
      size == 0 || Wraps(image, size) || Wraps(base1, size) || Wraps(base2, size)) {
    SetIntegrationFailed();
    return;
  }
  InitRelocationVolumeProxy(base1, base2, size);
  if (!HeaderInsideImage()) {
    SetIntegrationFailed();
    return;
  }

  uint32_t heapStart = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::heapStartWord);
  locatorArrayLength = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::locatorsSizeWord);
  uint32_t blocksOffset = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::blocksOffsetWord);
  heapSize = GetLimitedArrayWord(heapInfo, VolumeHeapInfo::heapSizeWord);
  heapLocatorsStart = image + heapStart;
  // Rounds up without adding first, which could overflow: kLocatorPageSize + 1 bytes make 2 pages,
  // 0 bytes none.
  nHeapPages = locatorArrayLength / kLocatorPageSize + (locatorArrayLength % kLocatorPageSize != 0);
  firstBlock = heapLocatorsStart + blocksOffset;
  // The heap, its locator pages and its first block lie in the image.
  if (heapStart > size || heapSize > size - heapStart || !ImageBytesReadable(heapLocatorsStart, heapSize) ||
      uint64_t(nHeapPages) * kLocatorPageSize > heapSize || blocksOffset > heapSize) {
    SetIntegrationFailed();
    return;
  }

  volumeRoots = GetAttribute(vaVolumeRoots);
  // The roots are kept as current addresses, so they stay valid while the stored words are
  // renumbered.
  pageDirectory = RootNow(GetLimitedArrayWord(volumeRoots, VolumeRoots::pageDirectoryWord));
  storageVolumeCluster = RootNow(GetLimitedArrayWord(volumeRoots, VolumeRoots::storageVolumeClusterWord));
  clusterList = RootNow(GetLimitedArrayWord(volumeRoots, VolumeRoots::clusterListWord));
  if (pageDirectory.IsNil() || storageVolumeCluster.IsNil() || clusterList.IsNil()) SetIntegrationFailed();
}

Address PrimordialHeapProxy::RootNow(uint32_t word) const {
  if (word == 0) return kNilAddress;
  return RelocatePointer(Address(word));
}

// Undoes the step from a locator to its second word: the first locator's handle is
// heapLocatorsStart + 4. The test against 4 comes first so that handle - 4 cannot wrap, and the
// remainder test refuses an address in the middle of a locator.
Address PrimordialHeapProxy::PrimordialDereferenceHandle(Address handle) const {
  // A handle is the second word of a locator of the array.
  if (handle.Value() < 4 || !InsideLocatorArray(handle - 4, Locator::size) ||
      ((handle - 4) - heapLocatorsStart) % Locator::size != 0)
    return kNilAddress;
  uint32_t word = Board::Load32(handle);
  return word == 0 ? kNilAddress : RelocatePointer(Address(word));
}

void PrimordialHeapProxy::PrimordialEachPageInHeap(PageOperation operation) {
  // Found once, before the walk. The operation may rewrite the locator that leads to the
  // directory, but only the pointer's value changes; the block stays where it is in memory.
  Address directory = PrimordialDereferenceHandle(pageDirectory);
  if (!DirectoryFits(directory)) return;
  for (uint32_t index = 0; index < nHeapPages; ++index) {
    Address entry = directory + PageDirectoryEntry::size * index;
    // Page and entry share the index: page 3 starts 3 * kLocatorPageSize into the locator array
    // and is described by entry 3. A page without a cluster is skipped, its locators untouched.
    if (PageDirectoryEntry(entry).Cluster().IsNil()) continue;
    (this->*operation)(heapLocatorsStart + kLocatorPageSize * index, entry);
  }
}

Address PrimordialHeapProxy::PrimordialDereferenceClusterList(Address handle, uint32_t* count) const {
  *count = 0;
  // Reads the block's header and first word without checking that they lie in the heap, so
  // HeapStructuresFit must have passed. The first data word holds the count under a mask, and the
  // elements follow it.
  Address block = PrimordialDereferenceHandle(handle);
  if (block.IsNil() || !CommonHeader::OfData(block).ExtraIsListBlock()) return kNilAddress;
  *count = Board::Load32(block) & ObjectExtraListFormat::numElementsMask;
  return block + 4;
}

bool PrimordialHeapProxy::DirectoryFits(Address directory) const {
  return !directory.IsNil() && InsideHeap(directory, PageDirectoryEntry::size * nHeapPages) &&
         ImageBytesReadable(directory, PageDirectoryEntry::size * nHeapPages);
}

// Runs before anything is written, and checks in the order of reading: the list's header and count
// word first, since finding the elements reads both.
bool PrimordialHeapProxy::HeapStructuresFit() const {
  if (!DirectoryFits(PrimordialDereferenceHandle(pageDirectory))) return false;
  Address list = PrimordialDereferenceHandle(clusterList);
  // The list's block header (8 bytes before its data) and its count word.
  if (list.IsNil() || list < firstBlock + 8 || !InsideHeap(list - 8, 12) || !ImageBytesReadable(list - 8, 12))
    return false;
  uint32_t count;
  Address elements = PrimordialDereferenceClusterList(clusterList, &count);
  // A block whose extra data is no list passes, as its count of 0 leaves nothing to move. The
  // count is limited before it is multiplied: 0x40000001 elements would otherwise make 4 * count
  // wrap to 4 and seem to fit.
  return elements.IsNil() || (count <= heapSize / 4 && InsideHeap(elements, 4 * count) &&
                              ImageBytesReadable(elements, 4 * count));
}

void PrimordialHeapProxy::WriteVolumeBases() const {
  VolumeHeapInfo info(heapInfo);
  info.SetInternalBase1(volumeBase1);
  info.SetInternalBase2(volumeBase2);
}

void PrimordialHeapProxy::RenumberPageBase2ToBase1(Address page, Address entry) {
  // Unsigned, so a move downwards works by wrapping: from 0x30000 to 0x10000 the shift is
  // 0xFFFE0000, and 0x30400 becomes 0x10400.
  uint32_t shift = volumeBase1 - volumeBase2;
  PageDirectoryEntry directoryEntry(entry);
  Address cluster(directoryEntry.Cluster().Value());
  // A cluster word outside range 2 is left alone, which makes a second pass over the same page
  // harmless.
  if (InRange2(cluster)) directoryEntry.SetCluster(RAMReference((cluster + shift).Value()));
  LocatorPage locators(page);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = locators.LocatorAt(slot);
    // Only locators of this kind have their block pointer moved here; the others keep their data
    // word.
    if (locator.Kind() != Locator::kFastDispatchedRAM) continue;
    Address pointer = locator.BlockPointer();
    if (!InRange2(pointer)) continue;
    Address block = pointer + uint32_t(volumeDisplacement2);
    // The back reference first: a cut before the pointer is moved leaves
    // the locator to be done again, a cut after leaves nothing undone.
    // A block outside the heap (a damaged pointer) is not written.
    if (block >= firstBlock + 4 && InsideHeap(block - 4, 4))
      Board::Store32(block - 4, locator.Reference().Value());
    locator.SetData((pointer + shift).Value());
  }
}

void PrimordialHeapProxy::RenumberBase2ToBase1() {
  // Equal bases mean that no move is pending.
  if (volumeBase2 == volumeBase1) return;
  uint32_t shift = volumeBase1 - volumeBase2;
  PrimordialEachPageInHeap(&PrimordialHeapProxy::RenumberPageBase2ToBase1);
  VolumeRoots roots(volumeRoots);
  // Word 0 is the count, so the roots start at 1. The count comes from the record, so roots
  // appended beyond the named ones are moved too.
  uint32_t nRoots = GetLimitedArrayWord(volumeRoots, 0);
  for (uint32_t index = 1; index <= nRoots; ++index) {
    Address root(roots.WordAt(index));
    if (!root.IsNil() && InRange2(root)) roots.SetWordAt(index, (root + shift).Value());
  }
  // The cluster list's elements are moved like every other pointer: those
  // still in range 2 by the shift, those already in range 1 kept, so that a
  // rerun after a reset moves none twice.
  uint32_t count;
  // The list's own locator may have been moved by the page walk above; the dereference accepts a
  // pointer in either range, so the elements are still found.
  Address elements = PrimordialDereferenceClusterList(clusterList, &count);
  for (uint32_t index = 0; index < count; ++index) {
    Address element(Board::Load32(elements + 4 * index));
    // An element in neither range is cleared to 0, while a nil one is left as it is.
    if (InRange2(element))
      Board::Store32(elements + 4 * index, (element + shift).Value());
    else if (!element.IsNil() && !InRange1(element))
      Board::Store32(elements + 4 * index, 0);
  }
  // Last of all: until the header's bases agree again, a reset makes the next attachment repeat
  // the whole move, and the range tests skip what was already done.
  ForgetRelocationBase2();
  WriteVolumeBases();
}

void PrimordialHeapProxy::Renumber() {
  if (!initOK) return;
  if (!HeapStructuresFit()) {
    SetIntegrationFailed();
    return;
  }
  // A pending move has to end first, as the header can describe only one pair of bases at a time.
  RenumberBase2ToBase1();
  if (volumeBase1 == volumeImage) return;
  // Each move goes between disjoint ranges, so that a pointer in range 2 is
  // always one not yet moved.
  RangeSet reserved;
  // One more than the size, so the end address counts as part of the range and ranges that merely
  // touch are treated as overlapping. With size 0x1000, bases 0x1F000 and 0x20000 share the
  // address 0x20000. The constructor's wrap checks on nonzero bases keep the sum from overflowing.
  reserved.AddRange(volumeImage.Value(), volumeSize + 1);
  if (reserved.TestRange(volumeBase1.Value(), volumeSize + 1)) {
    reserved.AddRange(volumeBase1.Value(), volumeSize + 1);
    uint32_t intermediate;
    // For a volume of 0x1000 bytes moving from 0x20000 to 0x20800, the pointers go to the
    // intermediate base and from there to 0x20800. That base only gives the pointers their values
    // for a while; no memory is read or written there.
    if (!reserved.FindEmptyRange(kLowestBase, kHighestBase, volumeSize + 1, kBaseAlignmentPower, intermediate)) {
      SetIntegrationFailed();
      return;
    }
    SetRelocationBase1(Address(intermediate));
    WriteVolumeBases();
    RenumberBase2ToBase1();
  }
  // The only move when the ranges are disjoint, otherwise the second one, starting from the
  // intermediate base.
  SetRelocationBase1(volumeImage);
  WriteVolumeBases();
  RenumberBase2ToBase1();
}

// The header ---------------------------------------------------------------------------------------

namespace {

// Where the records of a new RAM volume's header lie.
constexpr uint32_t kVersionRecord = 28;
constexpr uint32_t kHeapInfoRecord = 32;
constexpr uint32_t kRootsRecord = 132;
constexpr uint32_t kShutdownStateRecord = 148;
// Parallel to kHeaderRecords: the tag and the offset at one index describe the same record, so
// both arrays change together.
constexpr uint16_t kHeaderTags[] = {vaVersion, vaHeapInfo, vaVolumeRoots, vaVolumeShutdownState};
constexpr uint32_t kHeaderRecords[] = {kVersionRecord, kHeapInfoRecord, kRootsRecord, kShutdownStateRecord};

// The records follow one another without gaps: 28 + 4 = 32, 32 + 100 = 132, 132 + 16 = 148 and 148
// + 92 = 240. A record that changes size stops the build here until the offsets are adapted.
static_assert(VolumeAttributeTable::Size(4) == kVersionRecord);
static_assert(kVersionRecord + VolumeVersionRecord::size == kHeapInfoRecord);
static_assert(kHeapInfoRecord + VolumeHeapInfo::size == kRootsRecord);
static_assert(kRootsRecord + VolumeRoots::size == kShutdownStateRecord);
static_assert(kShutdownStateRecord + VolumeShutdownState::size == kRAMVolumeHeaderSize);

}  // namespace

void WriteRAMVolumeHeader(Address header, uint32_t volumeSize, const RAMVolumeHeaderFields& fields) {
  VolumeAttributeTable table(header);
  table.SetAttributeCount(4);
  for (uint32_t index = 0; index < 4; ++index) {
    table.SetTag(index, kHeaderTags[index]);
    table.SetRecordOffset(index, kHeaderRecords[index]);
  }
  VolumeVersionRecord(header + kVersionRecord).SetVersion({kVolumeFormatVersion, kVolumeFormatVersion});

  VolumeHeapInfo info(header + kHeapInfoRecord);
  info.SetCount(VolumeHeapInfo::kCurrentCount);
  info.SetFormat(0);
  info.SetKind(kRAMHeapVolume);
  // With both internal bases equal to the header's address, the new volume is at rest, and
  // Renumber at this address returns without moving anything.
  info.SetInternalBase1(header);
  info.SetInternalBase2(header);
  info.SetReferenceBase1(header);
  info.SetReferenceBase2(header);
  info.SetVolumeSize(volumeSize);
  info.SetHeapStart(fields.heapStart);
  info.SetLocatorsSize(fields.locatorsSize);
  for (uint32_t word = 0; word < VolumeHeapInfo::kLocatorCompactionInfoWords; ++word)
    info.SetWordAt(VolumeHeapInfo::locatorCompactionInfoWord + word, 0);
  info.SetBlocksOffset(fields.blocksOffset);
  info.SetHeapSize(fields.heapSize);

  // The roots are stored as the plain words given, so they must be addresses that hold for the
  // volume lying at `header`.
  VolumeRoots roots(header + kRootsRecord);
  roots.SetCount(VolumeRoots::kCurrentCount);
  roots.SetPageDirectory(fields.pageDirectory);
  roots.SetStorageVolumeCluster(fields.storageVolumeCluster);
  roots.SetClusterList(fields.clusterList);

  VolumeShutdownState state(header + kShutdownStateRecord);
  state.SetCount(VolumeShutdownState::kCurrentCount);
  for (uint32_t offset = VolumeShutdownState::shutdownStateOffset; offset < VolumeShutdownState::size; offset += 4)
    Board::Store32(state.GetAddress() + offset, 0);
}

// Turns the heap's addresses into the offsets the constructor reads back. With the header at
// 0x10000, locators at 0x100F0, the first block at 0x102F0 and the heap's end at 0x12000,
// heapStart is 240, blocksOffset 512 and heapSize 7952; the last two count from the locators, not
// from the header.
void InitRAMVolumeHeader(Address header, uint32_t volumeSize, RAMHeap heap, RAMReference storageVolumeCluster) {
  Address locators = heap.LocatorArray();
  WriteRAMVolumeHeader(header, volumeSize,
                       {.heapStart = locators - header,
                        .locatorsSize = heap.LocatorArrayLength(),
                        .blocksOffset = heap.FirstBlock() - locators,
                        .heapSize = heap.HeapEnd() - locators,
                        .pageDirectory = DirectoryOf(heap).PageDirectoryArray().Value(),
                        .storageVolumeCluster = storageVolumeCluster.Value(),
                        .clusterList = heap.ClusterList().Value()});
  // Done after the header is filled, so that its initial values cannot overwrite what the heap
  // stores through these addresses.
  VolumeHeapInfo info(header + kHeapInfoRecord);
  VolumeShutdownState state(header + kShutdownStateRecord);
  heap.SetLocatorArraySizeVolumeHeaderAddress(info.WordAddress(VolumeHeapInfo::locatorsSizeWord));
  heap.SetFirstBlockVolumeHeaderAddress(info.WordAddress(VolumeHeapInfo::blocksOffsetWord));
  heap.SetVolumeShutdownStateAddress(state.ShutdownStateWord());
  heap.SetOverlappedTrackingRecordVolumeHeaderAddress(state.TrackingRecord());
  heap.SetAtomicWriteStateRecordAddress(state.AtomicWriteStateRecord());
}
