// The millisecond tick count and plain waits of the desktop programs.
#pragma once

#include <cstdint>

namespace Host {

// Milliseconds since an arbitrary start, wrapping at 2^32 like the desktop
// tick count; differences of two readings are valid across the wrap.
uint32_t TickCount();

// Blocks the calling thread for at least `milliseconds`.
void SleepMilliseconds(uint32_t milliseconds);

}  // namespace Host
