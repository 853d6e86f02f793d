/*
 * Appends each modelled cache operation, in call order, to one shared record while recording is on
 * and drops it otherwise. A sequence to be checked therefore runs between the start, which empties
 * the record, and the stop, which hands it over. The cache-lock value is kept either way.
 */
#include "Platform/Board/ProcessorCaches.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Platform/Board/Processor.h"

namespace Board {

namespace {

bool gRecordingCaches = false;
std::vector<CacheOperation> gCacheRecord;
uint32_t gCacheLockControl = 0;

void Record(CacheOperationKind kind, uint32_t word) {
  if (gRecordingCaches) gCacheRecord.push_back({kind, word});
}

}  // namespace

void IndexInvalidateInstructionLine(uint32_t address) { Record(CacheOperationKind::kIndexInvalidateInstruction, address); }

void HitInvalidateDataLine(uint32_t address) { Record(CacheOperationKind::kHitInvalidateData, address); }

void StoreIsolatedByte(uint32_t address) {
  const uint32_t status = ReadStatus();
  if ((status & kStatusIsolateCache) == 0) {
    std::fprintf(stderr, "board: isolated cache store at 0x%08X without the caches isolated\n", address);
    std::abort();
  }
  // Status bits 0x30000 (isolate and swap) give an instruction-cache store, 0x10000 alone a
  // data-cache one.
  Record((status & kStatusSwapCaches) != 0 ? CacheOperationKind::kIsolatedStoreInstruction
                                           : CacheOperationKind::kIsolatedStoreData,
         address);
}

uint32_t ReadCacheLockControl() { return gCacheLockControl; }

void WriteCacheLockControl(uint32_t value) {
  Record(CacheOperationKind::kCacheLockWrite, value);
  gCacheLockControl = value;
}

// Bypasses Record, so a reset adds no kCacheLockWrite.
void ResetCacheLockControl() { gCacheLockControl = 0; }

void RecordConfigurationWrite(uint32_t value) { Record(CacheOperationKind::kConfigurationWrite, value); }

void StartRecordingCacheOperations() {
  // Needed even after a stop: the move there leaves the vector's contents unspecified.
  gCacheRecord.clear();
  gRecordingCaches = true;
}

std::vector<CacheOperation> StopRecordingCacheOperations() {
  gRecordingCaches = false;
  return std::move(gCacheRecord);
}

}  // namespace Board
