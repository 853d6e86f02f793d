#include "Hardware/Basics/MipsCache.h"

#include "Platform/Board/Processor.h"
#include "Platform/Board/ProcessorCaches.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

constexpr uint32_t kIsolate = Board::kStatusIsolateCache;
constexpr uint32_t kIsolateAndSwap = Board::kStatusIsolateCache | Board::kStatusSwapCaches;
constexpr uint32_t kStatusBit20 = 1u << 20;
// The other known core switches a cache on for its clearing through these
// configuration values.
constexpr uint32_t kConfiguredInstructionCache = 0x80;
constexpr uint32_t kConfiguredDataCache = 0x100;

bool IsToshibaCore() { return WhichCore() == Board::kToshibaCoreRevision; }
bool IsConfiguredCore() { return WhichCore() == Board::kConfiguredCacheCoreRevision; }

// Runs `body` with the Toshiba core's cache-enable bit cleared in the
// configuration, when it is set; nothing when that cache is off.
template <typename Body>
void WithToshibaCacheOff(uint32_t enableBit, Body body) {
  const uint32_t configuration = Board::ReadConfiguration();
  if ((configuration & enableBit) == 0) return;
  Board::WriteConfiguration(configuration & ~enableBit);
  body();
  Board::WriteConfiguration(configuration);
}

void ConfigureAndRestore(uint32_t value) {
  const uint32_t configuration = Board::ReadConfiguration();
  Board::WriteConfiguration(value);
  Board::WriteConfiguration(configuration);
}

// The classic core: every 4th byte of the span stored while isolated, then
// Status as it was but with bit 20 cleared.
void StoreIsolated(uint32_t isolation, uint32_t start, uint32_t bytes) {
  const uint32_t status = Board::ReadStatus();
  Board::WriteStatus(isolation);
  for (uint32_t offset = 0; offset < bytes; offset += 4) Board::StoreIsolatedByte(start + offset);
  Board::WriteStatus(status & ~kStatusBit20);
}

}  // namespace

void flush_icache() {
  if (IsToshibaCore()) {
    WithToshibaCacheOff(kInstructionCacheEnableBit, [] {
      for (uint32_t line = 0; line < kInstructionCacheBytes; line += kCacheLineBytes)
        Board::IndexInvalidateInstructionLine(line);
    });
    return;
  }
  if (IsConfiguredCore()) ConfigureAndRestore(kConfiguredInstructionCache);
  StoreIsolated(kIsolateAndSwap, kCachedMemoryStart, kInstructionCacheBytes);
}

void flush_dcache() {
  if (IsToshibaCore()) {
    const uint32_t configuration = Board::ReadConfiguration();
    if ((configuration & kDataCacheEnableBit) == 0) return;
    // Reading the words brings their lines in, so the invalidations hit;
    // cached memory begins at physical 0.
    for (uint32_t offset = 0; offset < kDataCacheBytes; offset += 4) (void)Board::Load32(Address(offset));
    for (uint32_t offset = 0; offset < kDataCacheBytes; offset += 4)
      Board::HitInvalidateDataLine(kCachedMemoryStart + offset);
    return;
  }
  if (IsConfiguredCore()) ConfigureAndRestore(kConfiguredDataCache);
  StoreIsolated(kIsolate, kCachedMemoryStart, kDataCacheBytes);
}

void invalidate_icache_line(uint32_t address) {
  if (IsToshibaCore()) {
    WithToshibaCacheOff(kInstructionCacheEnableBit, [address] { Board::IndexInvalidateInstructionLine(address); });
    return;
  }
  StoreIsolated(kIsolateAndSwap, address, 1);
}

void invalidate_toshiba_dcache_line_if_hit(uint32_t address) { Board::HitInvalidateDataLine(address); }
