// The code words of the conversion engines' native routines (37720 to
// 37799), one range per class, and their entering under the names the
// system image binds them by.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace text_input_code_words {

constexpr CodeWord PatternMatchingEngineCode(uint32_t slot) { return SystemCode(37720 + slot); }
constexpr CodeWord HandwritingRecognizerCode(uint32_t slot) { return SystemCode(37735 + slot); }
constexpr CodeWord TextInputConverterCode(uint32_t slot) { return SystemCode(37750 + slot); }
constexpr CodeWord SegmentArrayCode(uint32_t slot) { return SystemCode(37760 + slot); }
constexpr CodeWord OutputPieceArrayCode(uint32_t slot) { return SystemCode(37790 + slot); }

struct Routine {
  const char* name;
  NativeRoutine routine;
};
inline void RegisterRoutines(std::span<const Routine> routines, CodeWord (*code)(uint32_t slot)) {
  for (uint32_t i = 0; i < routines.size(); ++i) {
    NativeCodeTable::RegisterSystemRoutine(code(i), routines[i].routine);
    NativeCodeTable::RegisterRoutineName(routines[i].name, code(i));
  }
}

}  // namespace text_input_code_words
