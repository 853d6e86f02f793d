// The estimate of a heap backup's size that the storeroom makes before it
// asks for a backup: the stream bits the locators and blocks would take
// and the space that would not be backed up.
//
// Per locator of a used page: an object on a page of the transient cluster
// adds nothing, an
// uncommitted object 5 bits, a free locator 35, a deleted, reserved or
// early-deleted one 5, an indirect one 37, a RAM object 17 and its block, a
// ROM object 48, any other kind 3; a pristine generation adds 4 more. A
// block adds 46 bits (large) or 25 (small) and 8 per logical byte.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

struct BackupAnalysis {
  uint32_t nrOfLocators = 0;
  uint32_t backupSizeForLocators = 0;  // bits
  uint32_t backupSizeForBlocks = 0;    // bits
  uint32_t sizeOfLargestRelocatableBlock = 0;  // logical bytes
  RAMReference largestObject;          // only meaningful with a largest block
  uint32_t spaceOfTransientObjects = 0;
  uint32_t spaceOfUncommittedObjects = 0;
  uint32_t spaceOfNonrelocatableBlocks = 0;
};

void AnalyzeHeapForBackup(RAMHeap heap, BackupAnalysis* analysis);
// One locator's share (AnalyzeHeapForBackup's per-locator step).
void AnalyzeLocatorForBackup(RAMHeap heap, Locator locator, BackupAnalysis* analysis);
