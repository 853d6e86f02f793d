// The code words of the keyboards' native routines, one range per class.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace keyboards_code_words {

// Each function adds the slot to its class's base without a range check: KeyboardGadgetCode(3) is
// SystemCode(34803), while KeyboardCode(100) would collide with InputPanelCode(0) at 33300.
constexpr CodeWord KeyboardCode(uint32_t slot) { return SystemCode(33200 + slot); }
constexpr CodeWord InputPanelCode(uint32_t slot) { return SystemCode(33300 + slot); }
constexpr CodeWord AlphabetPanelCode(uint32_t slot) { return SystemCode(33400 + slot); }
constexpr CodeWord KeyboardGadgetCode(uint32_t slot) { return SystemCode(34800 + slot); }
constexpr CodeWord PanelChangeButtonCode(uint32_t slot) { return SystemCode(37700 + slot); }
constexpr CodeWord StyleChoiceBoxCode(uint32_t slot) { return SystemCode(38020 + slot); }
// Only 20 slots fit here: LabelMakerCode(20) would equal TextStyleWindowCode(0), 50530.
constexpr CodeWord LabelMakerCode(uint32_t slot) { return SystemCode(50510 + slot); }       // to 50529
constexpr CodeWord TextStyleWindowCode(uint32_t slot) { return SystemCode(50530 + slot); }  // to 50549

}  // namespace keyboards_code_words
