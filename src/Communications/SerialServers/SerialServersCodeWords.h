// The code words of the serial servers' routines: one block of the system's
// index space (23500 to 23639, 24900 to 24919 for the host's server, 32300
// to 32319 for the stand-in of the PC-card server), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace serial_server_code_words {
inline constexpr CodeWord kSerialServerFirst = SystemCode(23500);           // to 23539
inline constexpr CodeWord kSerialServerDeviceFirst = SystemCode(23540);     // to 23579
inline constexpr CodeWord kSerialServerOstraFirst = SystemCode(23580);      // to 23609
inline constexpr CodeWord kSerialInterruptHandlersFirst = SystemCode(23610);  // to 23619
inline constexpr CodeWord kSerialServerOstraIrDAFirst = SystemCode(23620);  // to 23639
inline constexpr CodeWord kSerialServerWindowsFirst = SystemCode(24900);   // to 24919
inline constexpr CodeWord kNoCardStreamServerFirst = SystemCode(32300);   // to 32319
}  // namespace serial_server_code_words
