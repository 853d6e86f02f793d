// The code words of the scrolling classes' native routines, one range per
// class, so that no two routines share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace scrolling_code_words {

constexpr CodeWord HasScrollingCode(uint32_t slot) { return SystemCode(18800 + slot); }
constexpr CodeWord ScrollableByMicronCode(uint32_t slot) { return SystemCode(18820 + slot); }
constexpr CodeWord ScrollerCode(uint32_t slot) { return SystemCode(18850 + slot); }
constexpr CodeWord ScrollBoxCode(uint32_t slot) { return SystemCode(18870 + slot); }

}  // namespace scrolling_code_words

namespace scroll_arrow_code_words {

constexpr CodeWord HasBuiltInScrollArrowsCode(uint32_t slot) { return SystemCode(19600 + slot); }

}  // namespace scroll_arrow_code_words
