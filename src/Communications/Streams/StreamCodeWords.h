// The code words of the buffered readers and writers and the stream reader:
// one block of the system's index space (11000 to 11199, the rest kept for
// the encoders and decoders over them), a range per class. Each class's
// table names its routines; this header only keeps the ranges apart.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace stream_code_words {
inline constexpr CodeWord kReaderFirst = SystemCode(11000);  // to 11039
inline constexpr CodeWord kWriterFirst = SystemCode(11040);  // to 11069
inline constexpr CodeWord kStreamMixinFirst = SystemCode(11070);  // to 11079
inline constexpr CodeWord kStreamReaderFirst = SystemCode(11080);  // to 11084
}  // namespace stream_code_words
