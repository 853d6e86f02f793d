// The system's clock: milliseconds derived from the system controller's
// 40-bit counter (32,768 ticks a second) and the count of its rollovers.
//
//   ticks        = rollovers × 2^40 + counter          (64 bits)
//   milliseconds = ticks × 125 / 4,096, truncated      (64 bits)
//
// Now is the low 32 bits of the milliseconds; NowHighLow gives both halves.
// The counter is read low word, high byte, low word until the two low reads
// agree. A rollover that has latched but whose interrupt has not been
// delivered yet (interrupts wait for a safe point) is counted already, so
// that the time never steps back between the counter's wrap and the
// interrupt; the handler then makes the count catch up.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr IntrinsicNumber kNowIntrinsic{0xca};
inline constexpr IntrinsicNumber kNowHighLowIntrinsic{0x140};

// The counter's rollovers since the clock was set (carried across boots in
// the system object's clockRollovers).
extern uint32_t clockRolloverCount;

// The 40-bit counter as the chip shows it.
uint64_t ReadClockCounter();
// The 64-bit tick count and milliseconds, read from one counter reading.
uint64_t NowTicks64();
uint64_t NowMilliseconds64();
uint32_t Now();
void NowHighLow(uint32_t* high, uint32_t* low);

// Milliseconds as counter ticks, split into the counter's high part and low
// word: exact integer arithmetic below 65,536 ms, floating point above (a
// high part only above 131,071,999 ms).
struct TickCount {
  uint32_t high = 0;
  uint32_t low = 0;
};
TickCount MillisecondsToTicks(uint32_t milliseconds);

// For code that runs before the dispatcher works: the clock read directly
// until the bring-up stage kLimitedSystemDispatch, Now afterwards; and a
// busy wait until it has advanced by at least `milliseconds`.
uint32_t EarlySafeNow();
void EarlySafeDelay(uint32_t milliseconds);
