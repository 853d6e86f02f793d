// The code words of the packet classes' routines: one block of the system's
// index space (23640 to 23689), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace pdu_code_words {
inline constexpr CodeWord kPDUFirst = SystemCode(23640);                  // to 23649
inline constexpr CodeWord kPDUServiceInterfaceFirst = SystemCode(23650);  // to 23659
inline constexpr CodeWord kPDUServerFirst = SystemCode(23660);            // to 23674
inline constexpr CodeWord kPDUActorFirst = SystemCode(23675);             // to 23689
}  // namespace pdu_code_words
