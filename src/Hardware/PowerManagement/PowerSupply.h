// The power supply as an object (iPowerSupply, of PowerSupplyGen2KTV):
// the register-level switches of PowerSupplyGen2KTV.h behind the class's
// operations, and what the classes do at each boot.
//   PowerSupply          rails this module lacks answer off (the contrast
//                        0xFFFF); the adapter's and cover's last times;
//                        Shutdown enters the common shutdown; a change of
//                        adapter or cover is handed to the power manager
//   PowerSupplyOstra     the backlight read from its supply bit
//   PowerSupplyGen2KTV   sound, infrared and modem 1 always on; the card
//                        slots' supplies, the charger, the adapter, the
//                        peripheral bus, the LCD and the battery cover
// At bring-up (classes in number order): PowerSupplyOstra takes the power-good
// transitions, PowerSupplyGen2KTV makes iPowerSupply when there is none and
// takes the adapter's and cover's edges, PowerSupply installs the emergency
// shutdown in shutdownRoutinePtr and the report of the edges' completion.
// At the class reset PowerSupply clears the events and sets the times (the
// adapter's as it stands now, the cover attached now), and
// PowerSupplyGen2KTV arms the one edge of each that can come next.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PowerSupply.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPowerSupplyClass{1142};
inline constexpr ClassNumber kPowerSupplyOstraClass{1121};
inline constexpr ClassNumber kPowerSupplyGen2KTVClass{1122};
inline constexpr uint32_t kNoLCDContrastControl = 0xFFFF;

namespace power_supply_fields {
inline constexpr uint32_t kTimeACAdapterAttached = _PowerSupply_timeACAdapterAttached_fixedOffset_;
inline constexpr uint32_t kTimeACAdapterRemoved = _PowerSupply_timeACAdapterRemoved_fixedOffset_;
inline constexpr uint32_t kTimeBatteryCoverAttached = _PowerSupply_timeBatteryCoverAttached_fixedOffset_;
inline constexpr uint32_t kTimeBatteryCoverRemoved = _PowerSupply_timeBatteryCoverRemoved_fixedOffset_;
inline constexpr uint32_t kBacklightDimLoad = _PowerSupply_backlightDimLoad_fixedOffset_;
inline constexpr uint32_t kBacklightFullLoad = _PowerSupply_backlightFullLoad_fixedOffset_;
}  // namespace power_supply_fields

void PowerSupply_ReinitializeClass();
void PowerSupply_ResetClass();
void PowerSupplyOstra_ReinitializeClass();
void PowerSupplyGen2KTV_ReinitializeClass();
void PowerSupplyGen2KTV_ResetClass();
void PowerSupply_ACAdapterStatusChanged(RAMReference self, bool attached);
void PowerSupply_BatteryCoverStatusChanged(RAMReference self, bool attached);

void InstallPowerSupplyObjectRoutines();
