// The code words of the windows' native routines, one range per class, so
// that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace windows_code_words {

constexpr CodeWord WindowCode(uint32_t slot) { return SystemCode(19000 + slot); }
constexpr CodeWord TitledWindowCode(uint32_t slot) { return SystemCode(19040 + slot); }
constexpr CodeWord TitleBarButtonCode(uint32_t slot) { return SystemCode(19820 + slot); }
constexpr CodeWord GadgetCode(uint32_t slot) { return SystemCode(19840 + slot); }
constexpr CodeWord GadgetWindowCode(uint32_t slot) { return SystemCode(19880 + slot); }
constexpr CodeWord ContainerWindowCode(uint32_t slot) { return SystemCode(19900 + slot); }
constexpr CodeWord EditWindowCode(uint32_t slot) { return SystemCode(19930 + slot); }
constexpr CodeWord SpoutedEditWindowCode(uint32_t slot) { return SystemCode(19940 + slot); }
constexpr CodeWord ListWindowCode(uint32_t slot) { return SystemCode(22100 + slot); }
constexpr CodeWord ConfirmationDialogCode(uint32_t slot) { return SystemCode(29300 + slot); }

}  // namespace windows_code_words
