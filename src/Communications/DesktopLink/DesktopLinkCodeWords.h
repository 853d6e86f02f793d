// The code words of the desktop link's classes: two blocks of the system's
// index space (31500 to 31599 and 35100 to 35299), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace desktop_link_code_words {
inline constexpr CodeWord kZOZuriCrcStreamFirst = SystemCode(31500);  // to 31529
inline constexpr CodeWord kZOZuriTimeoutStreamFirst = SystemCode(31530);  // to 31539
inline constexpr CodeWord kZOZuriServerFirst = SystemCode(35100);  // to 35159
inline constexpr CodeWord kZOZuriStampFirst = SystemCode(35160);  // to 35179
inline constexpr CodeWord kZOZuriListenerActorFirst = SystemCode(35180);  // to 35219
inline constexpr CodeWord kZOZuriTransmitterActorFirst = SystemCode(35220);  // to 35259
}  // namespace desktop_link_code_words
