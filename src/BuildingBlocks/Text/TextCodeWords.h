// The code words of the text module's routines beyond Text's own (which are
// SystemRoutineCode::TextCode), each range the module's alone, and the
// reader of the host pointers its routines take in argument words.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace text_code_words {
// (3520 to 3559 are the transcoders', Transcoding/SystemTranscoder.cpp; 5400
// to 5449 the sort orders', TextComparison.)
// HasText's operations and intrinsics (from 0), its comparisons' through the
// locale's delegates (from 60).
constexpr CodeWord HasTextCode(uint32_t slot) { return SystemCode(3560) + slot; }
// The characters' intrinsics (from 0) and the case converter's (from 20).
constexpr CodeWord CharacterCode(uint32_t slot) { return SystemCode(3640) + slot; }

template <typename T>
T* P(ArgumentWord word) {
  return HostPointer<T*>(word);
}
}  // namespace text_code_words
