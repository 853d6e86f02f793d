/*
 * Writes the header, page entries and trailer of a heap backup stream, and reads the header and
 * page entries back. The stream carries no tags, so writer and reader stay in step only by
 * handling the same fields in the same order and width. The page callbacks share one
 * BackupPageWalkParams, which holds the stream, the heap, the bounds of a resumed walk and the
 * caller's hooks. They answer true to go on, even for a page that is skipped, and false to stop
 * the walk.
 */
#include "Underpinnings/MemoryManager/BackupStreamRecords.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BackupLocatorRecords.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

namespace {

constexpr uint32_t kClassBitsWidth = 5;
constexpr uint32_t kTrailerRemainder = 1;

LocatorPageSupply SupplyOf(RAMHeap heap) { return LocatorPageSupply(heap.LocatorPageDirectoryAddress()); }

// The two locators the header carries, which the page entries leave out.
bool IsHeaderLocator(RAMHeap heap, Locator locator) {
  // The header already carries these two records, so the page walks pass them over when writing
  // and when reading. The test asks the heap itself, so a restore needs the heap's page directory
  // and cluster list in place before it walks the pages.
  RAMReference reference = locator.Reference();
  return reference == SupplyOf(heap).PageDirectoryArray() || reference == heap.ClusterList();
}

BackupPageWalkParams& Params(void* params) { return *static_cast<BackupPageWalkParams*>(params); }

// Whether the page before is free too (then this page is inside a run).
bool StartsFreeRun(RAMHeap heap, int32_t pageIndex) {
  // A nil cluster in the directory entry marks a free page. With page 2 used and pages 3 to 5
  // free, only page 3 starts a run. A reader depends on the directory for this, so the directory
  // has to be restored before the page entries are read.
  return pageIndex == 0 || !SupplyOf(heap).PageDirectoryEntryFromIndex(pageIndex - 1).Cluster().IsNil();
}

bool DoneBefore(const BackupPageWalkParams& walk, Address at) {
  // Nil is tested first so that it means no bound and never enters the comparison. The locator at
  // the bound itself counts as done.
  return !walk.lastLocator.IsNil() && at <= walk.lastLocator;
}
bool BeyondBackup(const BackupPageWalkParams& walk, Address at) {
  return !walk.lastLocatorToBackup.IsNil() && at >= walk.lastLocatorToBackup;
}
bool AfterRecord(BackupPageWalkParams& walk, Locator locator) {
  return walk.afterRecord == nullptr || walk.afterRecord(locator, walk.context);
}

}  // namespace

uint32_t SignificantClassBits(uint32_t largestClassNumber) {
  uint32_t bits = 0;
  // Counts the shifts until nothing is left: 300 takes 9 bits, while 5 takes 3 and is raised to 8.
  for (uint32_t value = largestClassNumber; value != 0; value >>= 1) ++bits;
  return bits < 8 ? 8 : bits;
}

BackupStreamHeader BackupStreamHeaderOf(RAMHeap heap, uint32_t freeSpace, uint32_t classBits) {
  LocatorPageSupply supply = SupplyOf(heap);
  BackupStreamHeader header;
  header.heapEnd = heap.HeapEnd();
  header.freeSpace = freeSpace;
  header.classBits = classBits;
  header.firstBlock = heap.FirstBlock();
  header.locatorArrayLength = heap.LocatorArrayLength();
  header.clusterList = heap.ClusterList();
  header.pageDirectory = supply.PageDirectoryArray();
  // The free-page tree's record starts at the supply's own address, so its root and node count are
  // loaded from there.
  header.freePageRoot = Address(Board::Load32(supply.GetAddress() + HeapTreeRecord<LocatorPage>::rootOffset));
  header.freePageCount = Board::Load32(supply.GetAddress() + HeapTreeRecord<LocatorPage>::nodeCountOffset);
  return header;
}

void WriteBackupStreamHeader(CompressedBackupBlockBitStream& stream, RAMHeap heap, const BackupStreamHeader& header) {
  // ReadBackupStreamHeaderFields takes these fields back in exactly this order; a change here
  // needs the same change there.
  stream.WriteULong(header.heapEnd.Value());
  stream.WriteULong(header.freeSpace);
  stream.WriteBits(header.classBits, kClassBitsWidth);
  stream.WriteULong(header.firstBlock.Value());
  stream.WriteULong(header.locatorArrayLength);
  stream.WriteULong(header.clusterList.Value());
  stream.WriteULong(header.pageDirectory.Value());
  stream.WriteULong(header.freePageRoot.Value());
  stream.WriteULong(header.freePageCount);
  WriteLocatorAndBlockToBitStream(stream, Locator::Of(header.pageDirectory), header.classBits);
  // A nil cluster list writes no record, so whoever reads the stream must test the clusterList
  // field before expecting a second one.
  if (!header.clusterList.IsNil())
    WriteLocatorAndBlockToBitStream(stream, Locator::Of(header.clusterList), header.classBits);
  (void)heap;
}

BackupStreamHeader ReadBackupStreamHeaderFields(CompressedBackupBlockBitStream& stream) {
  BackupStreamHeader header;
  header.heapEnd = Address(stream.ReadULong());
  header.freeSpace = stream.ReadULong();
  header.classBits = stream.ReadBits(kClassBitsWidth);
  header.firstBlock = Address(stream.ReadULong());
  header.locatorArrayLength = stream.ReadULong();
  header.clusterList = RAMReference(stream.ReadULong());
  header.pageDirectory = RAMReference(stream.ReadULong());
  header.freePageRoot = Address(stream.ReadULong());
  header.freePageCount = stream.ReadULong();
  return header;
}

bool WriteEmptyLocatorPageToBitStream(LocatorPage page, int32_t pageIndex, void* params) {
  BackupPageWalkParams& walk = Params(params);
  // Pages inside a run write nothing, because the page count in the first page's entry covers
  // them.
  if (!StartsFreeRun(walk.heap, pageIndex)) return true;
  if (DoneBefore(walk, page.GetAddress()) || BeyondBackup(walk, page.GetAddress())) return true;
  CompressedBackupBlockBitStream& stream = *walk.stream;
  uint32_t flags = page.FreeFlags();
  stream.WriteBits((flags & LocatorPage::redMask) ? 1 : 0, 1);
  stream.WriteBits((flags & LocatorPage::sideMask) ? 1 : 0, 1);
  stream.WriteULong(page.NodeParent().GetAddress().Value());
  stream.WriteULong(page.Child(leftSide).GetAddress().Value());
  stream.WriteULong(page.Child(rightSide).GetAddress().Value());
  stream.WriteULong(page.NumPages());
  return !stream.Overrun();
}

bool WriteNonEmptyLocatorPageToBitStream(LocatorPage page, int32_t, void* params) {
  BackupPageWalkParams& walk = Params(params);
  // The upper bound is tested once for the page, the lower one for each locator, so a walk can
  // resume in the middle of a page.
  if (BeyondBackup(walk, page.GetAddress())) return true;
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = page.LocatorAt(slot);
    if (IsHeaderLocator(walk.heap, locator) || DoneBefore(walk, locator.GetAddress())) continue;
    WriteLocatorAndBlockToBitStream(*walk.stream, locator, walk.classBits);
    // Both an overrun and a refusal by the hook stop the walk without setting `failed`; the
    // stream's Overrun tells them apart.
    if (walk.stream->Overrun() || !AfterRecord(walk, locator)) return false;
  }
  return !walk.stream->Overrun();
}

bool ReadEmptyLocatorPageFromBitStream(LocatorPage page, int32_t pageIndex, void* params) {
  BackupPageWalkParams& walk = Params(params);
  if (!StartsFreeRun(walk.heap, pageIndex) || DoneBefore(walk, page.GetAddress())) return true;
  CompressedBackupBlockBitStream& stream = *walk.stream;
  // Each field is read in a statement of its own, which fixes the order of the reads to that of
  // the writer.
  uint32_t red = stream.ReadBits(1);
  uint32_t side = stream.ReadBits(1);
  Address parent(stream.ReadULong());
  Address left(stream.ReadULong());
  Address right(stream.ReadULong());
  uint32_t count = stream.ReadULong();
  LocatorPageSupply supply = SupplyOf(walk.heap);
  // The count is tested before a page is touched. In a heap of 8 locator pages, an entry at page 6
  // with count 3 would reach 9 and is refused; a count of 0 would put the run's last page before
  // its first.
  if (count == 0 || uint32_t(pageIndex) + count > supply.NumLocatorPages()) {
    walk.failed = true;
    return false;
  }
  // The whole run is initialised before the node's fields are set, so InitPage cannot undo them.
  for (uint32_t k = 0; k < count; ++k) supply.LocatorFromPageIndex(pageIndex + int32_t(k)).InitPage();
  page.SetFreeFlags((red ? LocatorPage::redMask : 0) | (side ? LocatorPage::sideMask : 0));
  // The links are stored as plain addresses. The nodes they name may not have been read yet, and
  // each gets its own links from its own entry.
  page.SetNodeParent(LocatorPage(parent));
  page.SetChild(leftSide, LocatorPage(left));
  page.SetChild(rightSide, LocatorPage(right));
  page.SetNumPages(count);
  // The last page of the run repeats the count: a run of 3 from page 4 also stores 3 in page 6.
  // For a run of one page it is the same page again.
  supply.LocatorFromPageIndex(pageIndex + int32_t(count) - 1).SetNumPages(count);
  return !stream.Overrun();
}

bool ReadNonEmptyLocatorPageFromBitStream(LocatorPage page, int32_t, void* params) {
  BackupPageWalkParams& walk = Params(params);
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = page.LocatorAt(slot);
    if (IsHeaderLocator(walk.heap, locator) || DoneBefore(walk, locator.GetAddress())) continue;
    // The hook runs while the locator still has its contents from before the record.
    if (walk.beforeRead != nullptr) walk.beforeRead(locator, walk.context);
    if (!ReadLocatorAndBlockFromBitStream(*walk.stream, locator, walk.classBits, walk.heap) ||
        walk.stream->Overrun()) {
      walk.failed = true;
      return false;
    }
    // A stop asked for by the hook leaves `failed` false, unlike a record that could not be read.
    if (!AfterRecord(walk, locator)) return false;
  }
  return !walk.stream->Overrun();
}

void WriteBackupStreamTrailer(CompressedBackupBlockBitStream& stream) {
  stream.FillPadding(1);
  while (stream.Position().byteOffset % 4 != kTrailerRemainder) stream.WriteBits(0, 8);
  // The ULong starts at remainder 1. From byte offset 6, for example, three zero bytes lead to
  // offset 9, where the ULong is written.
  stream.WriteULong(0);
}
