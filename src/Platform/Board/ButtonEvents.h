// The hardware buttons' event word: one bit per button event that is
// waiting for its action, set by the button drivers (on the device at
// interrupt level, in the simulator from the host's input thread) and read
// by the system, which must not act on a stale copy. Every access is one
// atomic 32-bit load or read-modify-write of the same word.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPowerPressedEvent = 0x01;
inline constexpr uint32_t kPowerReleasedEvent = 0x02;
inline constexpr uint32_t kOptionPressedEvent = 0x04;
inline constexpr uint32_t kOptionReleasedEvent = 0x08;
inline constexpr uint32_t kBacklightOnEvent = 0x10;
inline constexpr uint32_t kBacklightOffEvent = 0x20;
// A power-button press or release that is waiting.
inline constexpr uint32_t kPowerButtonEvents = kPowerPressedEvent | kPowerReleasedEvent;

// A system global (restarts read 0 again); plain so that it is trivially
// copyable, reached only through the functions below.
extern uint32_t buttonEventFlags;

namespace Board {

// What a button driver calls when a button's edge arrives.
void PostButtonEvents(uint32_t events);
// The word as it is now, in one load.
uint32_t ButtonEvents();
// Clears the given events once their actions have run, keeping any that
// arrived meanwhile.
void ClearButtonEvents(uint32_t events);

}  // namespace Board
