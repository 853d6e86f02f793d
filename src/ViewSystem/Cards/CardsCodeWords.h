// The code words of the cards' native routines, one range per class, so
// that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace cards_code_words {

constexpr CodeWord CardCode(uint32_t slot) { return SystemCode(21100 + slot); }
constexpr CodeWord FormCode(uint32_t slot) { return SystemCode(21200 + slot); }

}  // namespace cards_code_words
