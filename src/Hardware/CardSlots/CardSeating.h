// Seating a card (its supply on, the interface enabled, a reset pulse, the
// wait signal) and unseating it, the slot module's power-on set-up, and
// the card's battery lines.
//
// The card's supply is the power manager's; the slot reaches it through
// CardSupply, whose functions may be nil (no power manager yet: the supply
// is left as it is).
#pragma once

#include <cstdint>

#include "Hardware/CardSlots/CardSlotLines.h"

namespace CardSlots {

inline constexpr uint32_t kCardSlotIoDirection = 4;  // module offset
inline constexpr uint16_t kCardResetLine = 0x0001;
// The module's control bits the power-on set-up sets and clears.
inline constexpr uint16_t kControlPowerOnSet = 0x0003;
inline constexpr uint16_t kControlPowerOnClear = 0x0018;
// Card supply values: Vcc 2 on, 0 off; Vpp 0x80000000 off.
inline constexpr uint32_t kCardVccOn = 2;
inline constexpr uint32_t kCardVppOff = 0x80000000;

struct CardSupply {
  void (*setVcc)(uint32_t slot, uint32_t value);
  void (*setVpp)(uint32_t slot, uint32_t value);
};

// True when a card is in (both detect lines low for 250 ms) and it was
// powered, reset and given its wait signal; the wait for its attribute
// space to read valid follows, its answer not used.
bool SeatCard(uint32_t slot, MillisecondClock now, const CardSupply& supply);
void UnseatCard(uint32_t slot, const CardSupply& supply);
// 20 ms, the ready line polled up to 16 times 5 ms apart, then up to 80
// times 5 ms apart: the first attribute byte a plausible tuple code, or the
// first common byte a link target.
bool WaitForValidAttributeSpace(uint32_t slot, MillisecondClock now);
void PowerOnSetupSlotHardware(uint32_t slot);

// The card battery: 3 good, 1 low, 2 out (from the controller's battery
// detect 1 and the module's battery detect 2).
uint32_t SlotBatteryState(uint32_t slot);

}  // namespace CardSlots
