// The code words of the serial link's routines: part of the data links'
// block of the system's index space (25100 to 25399), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace ppp_code_words {
inline constexpr CodeWord kPPPServerFirst = SystemCode(25120);             // to 25159
inline constexpr CodeWord kPPPFramingOnlyServerFirst = SystemCode(25160);  // to 25164
inline constexpr CodeWord kHasAccountInfoFirst = SystemCode(25165);        // to 25179
}  // namespace ppp_code_words
