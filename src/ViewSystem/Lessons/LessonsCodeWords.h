// The code words of the lessons' native routines, one range per class, so
// that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// The tests' stand-ins take the words from 40924 to 40999.
namespace lessons_code_words {

constexpr CodeWord LessonStepCode(uint32_t slot) { return SystemCode(40800 + slot); }
constexpr CodeWord LessonStepListCode(uint32_t slot) { return SystemCode(40820 + slot); }
constexpr CodeWord LessonToolCode(uint32_t slot) { return SystemCode(40830 + slot); }
constexpr CodeWord LessonWindowCode(uint32_t slot) { return SystemCode(40860 + slot); }
constexpr CodeWord SpecialLessonStepCode(uint32_t slot) { return SystemCode(40880 + slot); }
constexpr CodeWord LessonButtonCode(uint32_t slot) { return SystemCode(40890 + slot); }
constexpr CodeWord LessonCardCode(uint32_t slot) { return SystemCode(40900 + slot); }
constexpr CodeWord LessonStackCode(uint32_t slot) { return SystemCode(40910 + slot); }
constexpr CodeWord ClassroomSceneCode(uint32_t slot) { return SystemCode(40920 + slot); }

}  // namespace lessons_code_words
