/*
 * Sizes RAM by platform code and places the screen buffer from builtinRAMSize, which must be set
 * first.
 */
#include "Boot/Device/MemorySize.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t builtinRAMSize = 0;

uint32_t MemorySizeOfPlatform(uint32_t platform) { return platform == kDevicePlatform ? 0x400000 : 0x200000; }

uint32_t MemorySize() { return MemorySizeOfPlatform(kDevicePlatform); }

// For 4 MB this gives 0x3F6A00; a size still zero would wrap around.
Address MainRAMEnd() { return Address(ScreenBufferStartFor(builtinRAMSize)); }

Address AllocateScreenBuffer() { return MainRAMEnd(); }
