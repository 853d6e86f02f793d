// BatteryMeter (class 539): the status area's meter of a battery server
// (its target).
//   Draw  the inherited bar while the target has a battery (its type not
//         negative), unless the adapter charges the main battery (the
//         adapter attached, the main battery of type 4, and the target that
//         battery's server); otherwise the meter's image at its origin (in
//         the adapter's case the image after it); no image, nothing drawn
//   Idle  the target's battery type, with bit 31 set while the adapter is
//         attached: when it differs from the state last seen it is kept and
//         the meter is hidden dirty, to be drawn again; answers the
//         inherited idle's request or 2000 ms, whichever is sooner
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "BatteryMeter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kBatteryMeterClass{539};
inline constexpr uint32_t kBatteryMeterIdleMilliseconds = 2000;
inline constexpr uint32_t kBatteryMeterAdapterBit = 0x80000000;
inline constexpr int32_t kChargedFromTheAdapterBatteryType = 4;

namespace battery_meter_fields {
inline constexpr uint32_t kImage = _BatteryMeter_meterImage_fixedOffset_;
inline constexpr uint32_t kState = _BatteryMeter_meterState_fixedOffset_;
}  // namespace battery_meter_fields

// The state word Idle compares: the target's battery type (-1 without a
// target) and the adapter's bit.
uint32_t BatteryMeter_State(RAMReference self);
void BatteryMeter_Draw(RAMReference self);
uint32_t BatteryMeter_Idle(RAMReference self);

void InstallBatteryMeterRoutines();
