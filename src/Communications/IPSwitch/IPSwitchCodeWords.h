// The code words of the IP switch's routines: one block of the system's
// index space (27300 to 27599, and 45810 to 45819), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace ip_switch_code_words {
inline constexpr CodeWord kIPSwitchFirst = SystemCode(27300);            // to 27319
inline constexpr CodeWord kIPDaemonFirst = SystemCode(27320);            // to 27329
inline constexpr CodeWord kUDPServerFirst = SystemCode(27330);           // to 27359
inline constexpr CodeWord kWantsNetworkEventsFirst = SystemCode(27360);  // to 27369
// The switch's boot step (ReinitializeClass) and the image's objects.
inline constexpr CodeWord kIPSwitchBootFirst = SystemCode(45810);        // to 45819
}  // namespace ip_switch_code_words
