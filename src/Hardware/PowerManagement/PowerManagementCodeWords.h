// The code words of the power manager's routines above the core: one block
// of the system's index space (21900 to 22099), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace power_management_code_words {
inline constexpr CodeWord kBatteryServerFirst = SystemCode(21900);        // to 21929
inline constexpr CodeWord kMainBatteryServerFirst = SystemCode(21930);    // to 21934
inline constexpr CodeWord kBackupBatteryServerFirst = SystemCode(21935);  // to 21939
inline constexpr CodeWord kUsesExtraPowerFirst = SystemCode(21940);       // to 21949
inline constexpr CodeWord kCanPreventSleepFirst = SystemCode(21950);      // to 21969
inline constexpr CodeWord kPowerSupplyFirst = SystemCode(21970);          // to 21989
inline constexpr CodeWord kPowerFirst = SystemCode(21990);                // to 22039
inline constexpr CodeWord kPowerWakeUpFirst = SystemCode(25700);          // to 25739
inline constexpr CodeWord kPowerBatteryWatchFirst = SystemCode(25740);    // to 25779
inline constexpr CodeWord kPowerSleepFirst = SystemCode(27000);          // to 27049
// The battery servers' class operations (their instance routines fill the
// ranges above).
inline constexpr CodeWord kMainBatteryServerClassFirst = SystemCode(30800);    // to 30801
inline constexpr CodeWord kBackupBatteryServerClassFirst = SystemCode(30802);  // to 30803
// The power supply's objects and the battery meter.
inline constexpr CodeWord kPowerSupplyObjectFirst = SystemCode(37400);  // to 37449
inline constexpr CodeWord kBatteryMeterFirst = SystemCode(37450);       // to 37459
}  // namespace power_management_code_words
