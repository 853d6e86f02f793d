// The code words of the slider and the named-state switch.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace control_kinds_code_words {

constexpr CodeWord SliderCode(uint32_t slot) { return SystemCode(18200 + slot); }
constexpr CodeWord NamedStateSwitchCode(uint32_t slot) { return SystemCode(18220 + slot); }

}  // namespace control_kinds_code_words
