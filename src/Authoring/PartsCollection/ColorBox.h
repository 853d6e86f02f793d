// ColorBox (class 88): a colour matrix whose cells show the values of its
// colour list (see ColorBox.cdef).
#pragma once

#include <cstdint>
#include <span>

#include "Authoring/PartsCollection/ColorMatrix.h"

#define TAVEL_GENERATED_HEADER "ColorBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kColorBoxClass = ColorBox_;

namespace color_box_fields {
inline constexpr uint32_t kColorList = _ColorBox_colorList_fixedOffset_;
}  // namespace color_box_fields

// The colour index (from 1) of a cell part, or 0 for any other part.
uint32_t ColorBoxIndex(RAMReference box, int32_t part);
// The index-th value of the colour list, 0 past its end or without a list.
uint32_t ColorAtIndex(RAMReference box, uint32_t index);

uint32_t ColorBox_PartColor(RAMReference box, int32_t part);
void ColorBox_SetPartColor(RAMReference box, uint32_t colour, int32_t part);
void ColorBox_Draw(RAMReference box);

std::span<const SystemMethod> ColorBoxOperations();
void InstallColorBoxRoutines();
