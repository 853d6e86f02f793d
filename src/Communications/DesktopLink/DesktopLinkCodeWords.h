// The code words of the desktop link's classes: one block of the system's
// index space (31500 to 31599), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace desktop_link_code_words {
inline constexpr CodeWord kZOZuriCrcStreamFirst = SystemCode(31500);  // to 31529
}  // namespace desktop_link_code_words
