// The records of a heap backup stream around the locator records
// (BackupLocatorRecords.h): the stream header, one entry per locator page
// and the trailer.
//
// Header: heap end, free space (ULongs; the first 8 bytes of the stream,
// which a full backup's image also reads as its memory header), N (5 bits:
// the class number width), first block, locator array length, the cluster
// list's handle, the page directory block's handle, the free-page tree's
// root and node count (ULongs), then the locator records of the page
// directory block and of the cluster list.
//
// A page entry: a free page that starts a run of free pages writes its
// node's red and side bits (1 bit each) and parent, left child, right child
// and page count (ULongs); the run's other pages write nothing. A used page
// writes the records of its 32 locators, the two of the header left out.
//
// Trailer: zero bits to the byte boundary, zero bytes until the offset in
// the current block leaves 1 when divided by 4, then a ULong 0.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/CompressedBackupBlockBitStream.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

// N: the significant bits of the largest class number in use, at least 8.
uint32_t SignificantClassBits(uint32_t largestClassNumber);

struct BackupStreamHeader {
  Address heapEnd;
  uint32_t freeSpace = 0;
  uint32_t classBits = 0;
  Address firstBlock;
  uint32_t locatorArrayLength = 0;
  RAMReference clusterList;
  RAMReference pageDirectory;
  Address freePageRoot;
  uint32_t freePageCount = 0;
};

// The header's fields of the heap (freeSpace and classBits the caller's).
BackupStreamHeader BackupStreamHeaderOf(RAMHeap heap, uint32_t freeSpace, uint32_t classBits);
// The fields and then the two locator records.
void WriteBackupStreamHeader(CompressedBackupBlockBitStream& stream, RAMHeap heap, const BackupStreamHeader& header);
// The fields only; the two locator records follow in the stream.
BackupStreamHeader ReadBackupStreamHeaderFields(CompressedBackupBlockBitStream& stream);

// What the page walks of a backup and a restore carry.
struct BackupPageWalkParams {
  CompressedBackupBlockBitStream* stream = nullptr;
  RAMHeap heap;
  uint32_t classBits = 8;
  uint32_t nrOfSuccessiveFreeLocatorPages = 0;
  bool failed = false;
  // A resumable walk's bounds: locators at or below `lastLocator` were
  // done before a reset, pages at or above `lastLocatorToBackup` are not
  // part of the heap backed up (nil: no bound).
  Address lastLocator{};
  Address lastLocatorToBackup{};
  // Run after each locator record is written or read; false stops the walk.
  bool (*afterRecord)(Locator locator, void* context) = nullptr;
  // Run before each locator record is read.
  void (*beforeRead)(Locator locator, void* context) = nullptr;
  void* context = nullptr;
};

// EachPageFunction callbacks (params: BackupPageWalkParams).
bool WriteEmptyLocatorPageToBitStream(LocatorPage page, int32_t pageIndex, void* params);
bool WriteNonEmptyLocatorPageToBitStream(LocatorPage page, int32_t pageIndex, void* params);
bool ReadEmptyLocatorPageFromBitStream(LocatorPage page, int32_t pageIndex, void* params);
bool ReadNonEmptyLocatorPageFromBitStream(LocatorPage page, int32_t pageIndex, void* params);

void WriteBackupStreamTrailer(CompressedBackupBlockBitStream& stream);
