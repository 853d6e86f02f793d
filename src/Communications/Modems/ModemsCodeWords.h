// The code words of the modem base's routines: one block of the system's
// index space (24920 to 24979).
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace modem_code_words {
inline constexpr CodeWord kModemFirst = SystemCode(24920);  // to 24979
}  // namespace modem_code_words
