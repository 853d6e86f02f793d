// The code words of the data links' routines: one block of the system's
// index space (25100 to 25399), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace data_link_code_words {
inline constexpr CodeWord kDataLinkServerFirst = SystemCode(25100);  // to 25119
}  // namespace data_link_code_words
