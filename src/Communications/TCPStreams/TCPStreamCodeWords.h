// The code words of the TCP streams' routines: one block of the system's
// index space (30200 to 30399), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace tcp_stream_code_words {
inline constexpr CodeWord kAbstractTCPStreamFirst = SystemCode(30200);  // to 30219
inline constexpr CodeWord kTCPStreamFirst = SystemCode(30220);          // to 30259
}  // namespace tcp_stream_code_words
