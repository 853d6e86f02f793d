// The code words of the packet classes' routines: one block of the system's
// index space (23640 to 23699), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace pdu_code_words {
inline constexpr CodeWord kPDUFirst = SystemCode(23640);  // to 23649
}  // namespace pdu_code_words
