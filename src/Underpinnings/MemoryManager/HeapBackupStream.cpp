/*
 * Puts a heap through the backup stream in a fixed order and takes it back in the same order. The
 * reader checks the header before it builds the heap, restores the page directory and cluster list
 * blocks, and only then lets the page walk fill in the rest. Failures along the way surface as a
 * nil heap.
 */
#include "Underpinnings/MemoryManager/HeapBackupStream.h"

#include "Underpinnings/MemoryManager/BackupLocatorRecords.h"
#include "Underpinnings/MemoryManager/BackupStreamRecords.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"

bool WriteHeapToBackupStream(CompressedBackupBlockBitStream& stream, RAMHeap heap, uint32_t sizeOfFreeSpace,
                             uint32_t classBits) {
  WriteBackupStreamHeader(stream, heap, BackupStreamHeaderOf(heap, sizeOfFreeSpace, classBits));
  BackupPageWalkParams params{.stream = &stream, .heap = heap, .classBits = classBits};
  LocatorPageSupply(heap.LocatorPageDirectoryAddress())
      .EachPageInHeap(WriteEmptyLocatorPageToBitStream, &params, WriteNonEmptyLocatorPageToBitStream, &params);
  WriteBackupStreamTrailer(stream);
  return !stream.Overrun();
}

RAMHeap ReadHeapFromBackupStream(CompressedBackupBlockBitStream& stream, Address record, Address heapBegin,
                                 Address heapEnd) {
  BackupStreamHeader header = ReadBackupStreamHeaderFields(stream);
  // These tests come before anything is built at record. The first block must be known to lie at
  // or above heapBegin before the subtraction, which would otherwise wrap. With heapBegin
  // 0x20000000 and an array of 0x800 bytes, the first block must lie at 0x20000800 or higher.
  if (stream.Overrun() || header.classBits > 20 || header.pageDirectory.IsNil() ||
      header.locatorArrayLength % kLocatorPageSize != 0 || header.firstBlock < heapBegin ||
      header.firstBlock >= heapEnd || header.firstBlock - heapBegin < header.locatorArrayLength)
    return RAMHeap();
  RAMHeap heap = RAMHeap::RestoreTargetHeap(record, heapBegin, heapEnd - heapBegin, header.locatorArrayLength,
                                            header.firstBlock);
  if (heap.IsNil()) return RAMHeap();
  heap.SetClusterList(header.clusterList);
  // The two blocks the page entries need first: the directory and the list.
  Locator directory = Locator::Of(header.pageDirectory);
  // From here on a failure returns nil although the record and part of the memory are already
  // written.
  if (!ReadLocatorAndBlockFromBitStream(stream, directory, header.classBits, heap)) return RAMHeap();
  if (!header.clusterList.IsNil() &&
      !ReadLocatorAndBlockFromBitStream(stream, Locator::Of(header.clusterList), header.classBits, heap))
    return RAMHeap();
  LocatorPageSupply supply(heap.LocatorPageDirectoryAddress());
  supply.AttachPageDirectory(heap, heapBegin, header.locatorArrayLength, header.pageDirectory);
  BackupPageWalkParams params{.stream = &stream, .heap = heap, .classBits = header.classBits};
  supply.EachPageInHeap(ReadEmptyLocatorPageFromBitStream, &params, ReadNonEmptyLocatorPageFromBitStream, &params);
  // The page readers report trouble through params.failed, so it can be tested only once the whole
  // walk is over.
  if (params.failed || stream.Overrun()) return RAMHeap();
  // The node words came back as they were written; the tree is an index,
  // made anew for the heap as it now is.
  supply.RebuildFreePageTree(true);
  return heap;
}
