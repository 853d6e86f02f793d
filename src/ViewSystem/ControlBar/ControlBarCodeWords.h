// The code words of the control bar's native routines, one range per class.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace control_bar_code_words {

// Each function turns a routine's index within its class into a code word by adding the base of
// that class's range. Nothing checks the index, so a class that outgrows the gap to the next base
// collides with it: AbstractControlBarCode(20) and ControlBarCode(0) both give SystemCode(34620).
constexpr CodeWord AbstractControlBarCode(uint32_t slot) { return SystemCode(34600 + slot); }
constexpr CodeWord ControlBarCode(uint32_t slot) { return SystemCode(34620 + slot); }
constexpr CodeWord SimpleControlBarCode(uint32_t slot) { return SystemCode(34660 + slot); }
constexpr CodeWord ControlBarGadgetCode(uint32_t slot) { return SystemCode(34680 + slot); }
constexpr CodeWord TrashWindowCode(uint32_t slot) { return SystemCode(34700 + slot); }
constexpr CodeWord TrashGadgetCode(uint32_t slot) { return SystemCode(34720 + slot); }
constexpr CodeWord CommandWindowCode(uint32_t slot) { return SystemCode(34740 + slot); }
constexpr CodeWord CommandGadgetCode(uint32_t slot) { return SystemCode(34760 + slot); }
constexpr CodeWord ToolButtonCode(uint32_t slot) { return SystemCode(38000 + slot); }
constexpr CodeWord ShapeToolButtonCode(uint32_t slot) { return SystemCode(50200 + slot); }  // to 50209
// The last index that stays inside this range is 29; 30 would already be OrvikWindowCode(0).
constexpr CodeWord DrawersCode(uint32_t slot) { return SystemCode(50600 + slot); }          // to 50629
constexpr CodeWord OrvikWindowCode(uint32_t slot) { return SystemCode(50630 + slot); }      // to 50649

}  // namespace control_bar_code_words
