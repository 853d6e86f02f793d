// Cache maintenance for the processor cores the system knows, chosen by
// the core's revision identifier (WhichCore): the Toshiba-type core with
// cache instructions and 16-byte lines, a core whose caches are switched
// through its configuration register first, and the classic core, whose
// caches are cleared by byte stores while Status isolates them.
//
// Callers are in supervisor mode with interrupts masked (the boot's
// FlushInstructionCache and FlushDataCache wrap them so).
#pragma once

#include <cstdint>

inline constexpr uint32_t kInstructionCacheEnableBit = 0x20;  // of the Toshiba core's configuration
inline constexpr uint32_t kDataCacheEnableBit = 0x10;
inline constexpr uint32_t kCachedMemoryStart = 0x80000000;
inline constexpr uint32_t kInstructionCacheBytes = 0x1000;
inline constexpr uint32_t kDataCacheBytes = 0x400;
inline constexpr uint32_t kCacheLineBytes = 16;

void flush_icache();
void flush_dcache();
void invalidate_icache_line(uint32_t address);
void invalidate_toshiba_dcache_line_if_hit(uint32_t address);
