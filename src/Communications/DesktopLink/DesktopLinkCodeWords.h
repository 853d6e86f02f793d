// The code words of the desktop link's classes: one block of the system's
// index space (31500 to 31599), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace desktop_link_code_words {
inline constexpr CodeWord kZOZuriCrcStreamFirst = SystemCode(31500);  // to 31529
inline constexpr CodeWord kZOZuriTimeoutStreamFirst = SystemCode(31530);  // to 31539
}  // namespace desktop_link_code_words
