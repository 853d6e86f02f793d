// The processor's instruction and data caches, as the board models them.
//
// The model's memory is always current, so the caches hold nothing that
// could differ from it; what the board models is the maintenance code's
// side: the cache instructions of the cores that have them (index
// invalidation of an instruction line, hit invalidation of a data line),
// and the byte stores the classic core makes while Status isolates the
// caches, which reach the cache and not memory. Each is recorded while a
// test asks, with the writes to the configuration register that switch the
// caches, so the routines' sequences can be checked.
#pragma once

#include <cstdint>
#include <vector>

namespace Board {

enum class CacheOperationKind : uint8_t {
  kIndexInvalidateInstruction,
  kHitInvalidateData,
  kIsolatedStoreInstruction,  // caches isolated and swapped: the store reaches the instruction cache
  kIsolatedStoreData,
  kConfigurationWrite,  // the word is the value written
  kCacheLockWrite,      // the cache-lock control; the word is the value written
};

struct CacheOperation {
  CacheOperationKind kind;
  uint32_t word;  // the address, or the configuration value
  bool operator==(const CacheOperation&) const = default;
};

void IndexInvalidateInstructionLine(uint32_t address);
void HitInvalidateDataLine(uint32_t address);
// A byte store while Status has the isolate bit: it goes to the data cache,
// or with the swap bit too to the instruction cache. Without the isolate
// bit the caller is not isolated and the run stops, as a store to a
// cached address would then overwrite low memory.
void StoreIsolatedByte(uint32_t address);

// The Toshiba core's cache-lock control (coprocessor 0 register 7): while
// its bit 0x100 is set, the lines that data loads bring in are locked in
// one half of the data cache. The model keeps the value; a power-on
// clears it.
inline constexpr uint32_t kCacheLockDataBit = 0x100;
uint32_t ReadCacheLockControl();
void WriteCacheLockControl(uint32_t value);
void ResetCacheLockControl();

// Called by the configuration register's write (Processor.h).
void RecordConfigurationWrite(uint32_t value);

void StartRecordingCacheOperations();
std::vector<CacheOperation> StopRecordingCacheOperations();

}  // namespace Board
