// The code words of the attribute editors' native routines, one range per
// class, so that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

// The tests' stand-ins take the words from 37130 on.
namespace attribute_editors_code_words {

constexpr CodeWord AttributeStepCode(uint32_t slot) { return SystemCode(37000 + slot); }
constexpr CodeWord AttributeStepListCode(uint32_t slot) { return SystemCode(37020 + slot); }
constexpr CodeWord TogglingStepListCode(uint32_t slot) { return SystemCode(37040 + slot); }
constexpr CodeWord AttributeStepListChainCode(uint32_t slot) { return SystemCode(37050 + slot); }
constexpr CodeWord EditAttributeClientCode(uint32_t slot) { return SystemCode(37090 + slot); }
constexpr CodeWord AttributeWindowCode(uint32_t slot) { return SystemCode(37100 + slot); }
constexpr CodeWord AttributeStampCode(uint32_t slot) { return SystemCode(37067 + slot); }

}  // namespace attribute_editors_code_words
