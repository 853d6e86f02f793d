// The code words of the stamps' and buttons' native routines, one range per
// class, so that no two routines of this module share a word.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace controls_code_words {

constexpr CodeWord StampCode(uint32_t slot) { return SystemCode(17400 + slot); }
constexpr CodeWord ButtonCode(uint32_t slot) { return SystemCode(17430 + slot); }
constexpr CodeWord ButtonPartsCode(uint32_t slot) { return SystemCode(17470 + slot); }
constexpr CodeWord StampKindsCode(uint32_t slot) { return SystemCode(17500 + slot); }
constexpr CodeWord ButtonBackdropCode(uint32_t slot) { return SystemCode(18250 + slot); }
constexpr CodeWord ScrollArrowCode(uint32_t slot) { return SystemCode(19620 + slot); }
constexpr CodeWord RepositioningScrollArrowCode(uint32_t slot) { return SystemCode(19640 + slot); }
constexpr CodeWord ModeButtonCode(uint32_t slot) { return SystemCode(29400 + slot); }
constexpr CodeWord ClockFaceCode(uint32_t slot) { return SystemCode(32800 + slot); }
constexpr CodeWord EditableClockCode(uint32_t slot) { return SystemCode(32820 + slot); }
constexpr CodeWord ClockCode(uint32_t slot) { return SystemCode(32850 + slot); }
constexpr CodeWord TimePickerCode(uint32_t slot) { return SystemCode(32880 + slot); }
constexpr CodeWord DateChooserCode(uint32_t slot) { return SystemCode(32920 + slot); }
// The clock's tinker window, added after its range was laid out.
constexpr CodeWord EditableClockTinkerCode() { return SystemCode(43701); }

}  // namespace controls_code_words
