// The handlers of the two power-good transitions of interrupt5 (bit 25 the
// power came good, bit 24 it was lost), in place from the first boot stage
// on: the exception table's initial entries 134 and 135, and the boot
// monitor's normal interrupt hook while the monitor owns the vectors.
//
// A lost power clears both flags and shuts the device down at once; any
// other transition is acknowledged.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPowerGoodTransitionBits = 0x03000000;
inline constexpr uint32_t kPowerCameGoodBit = 0x02000000;
inline constexpr uint32_t kPowerLostBit = 0x01000000;

// The work of either handler: with interrupts masked, a lost power clears
// both flags and takes the given shutdown (which does not return); else the
// transition is acknowledged.
void HandlePowerGoodTransition(void (*shutDown)());
// The table's handler; the parameter is its entry's index.
void EarlyPwrOKTransition(uint32_t parameter);
// The monitor's hook (no parameter).
void EarlyPwrOKTransitionFromMonitor();
