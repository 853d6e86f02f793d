// The code words of the modems' routines: blocks of the system's index
// space (24920 to 24979 for the modem base, 32200 to 32299 for the Hayes
// drivers, 35300 to 35379 for the software modem's calls and fax).
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace modem_code_words {
inline constexpr CodeWord kModemFirst = SystemCode(24920);          // to 24979
inline constexpr CodeWord kExternalModemFirst = SystemCode(32200);  // to 32259
inline constexpr CodeWord kPCCardModemFirst = SystemCode(32260);    // to 32279
inline constexpr CodeWord kSoftwareModemFirst = SystemCode(32280);  // to 32299
inline constexpr CodeWord kSoftwareModemCallsFirst = SystemCode(35300);  // to 35339
inline constexpr CodeWord kSoftwareModemFaxFirst = SystemCode(35340);    // to 35379
}  // namespace modem_code_words
