// The code words of the TCP streams' routines: one block of the system's
// index space (30200 to 30399, 44300 to 44319 and 45800 to 45819), a range
// per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace tcp_stream_code_words {
inline constexpr CodeWord kAbstractTCPStreamFirst = SystemCode(30200);  // to 30219
inline constexpr CodeWord kTCPStreamFirst = SystemCode(30220);          // to 30259
// The class operations' (44310 to 44319) and the selector's (44300 to 44309).
inline constexpr CodeWord kTCPStreamClassFirst = SystemCode(44310);
inline constexpr CodeWord kTCPStreamSelectorFirst = SystemCode(44300);
// The stream class's boot step (ReinitializeClass) and later ones.
inline constexpr CodeWord kTCPStreamBootFirst = SystemCode(45800);  // to 45809
}  // namespace tcp_stream_code_words
