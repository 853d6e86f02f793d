// The code words of the drawing classes' native routines, one range per
// class, so that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace drawing_code_words {

inline constexpr CodeWord kScribble = SystemCode(21500);

}  // namespace drawing_code_words
