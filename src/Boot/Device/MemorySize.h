// The device's RAM: how much is installed, where main RAM ends and the
// screen buffer begins (the buffer takes the top of RAM, on a 16-byte
// boundary).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The platform code of this device, which its platform query always gives.
inline constexpr uint32_t kDevicePlatform = 5;
inline constexpr uint32_t kScreenBufferBytes = 38400;

// Installed RAM in bytes, set by the low boot.
extern uint32_t builtinRAMSize;

// 4 MB on the device's platform, 2 MB on any other.
uint32_t MemorySizeOfPlatform(uint32_t platform);
uint32_t MemorySize();

// Where the screen buffer starts in RAM of that size.
constexpr uint32_t ScreenBufferStartFor(uint32_t ramSize) { return (ramSize - kScreenBufferBytes) & ~15u; }

// Both from builtinRAMSize: main RAM ends where the screen buffer begins.
Address MainRAMEnd();
Address AllocateScreenBuffer();
