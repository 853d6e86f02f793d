// The code words of the Ethernet link's routines: one block of the system's
// index space (32600 to 32799), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace ethernet_code_words {
inline constexpr CodeWord kEtherServerFirst = SystemCode(32600);  // to 32639
}  // namespace ethernet_code_words
