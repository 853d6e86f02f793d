// Views' labels: the label's text style (the view's own, or the system's
// standard 12-point style), the label's width with a synthesized slant,
// and the label box a view's label location places against its content
// and border boxes.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The part number of a view's label.
inline constexpr int32_t kLabelPart = -2;

// The style of the part: the label's for the label part (iBook12 when the
// view has none), nil for any other.
RAMReference Viewable_TextStyle(RAMReference self, int32_t part);
void Viewable_SetTextStyle(RAMReference self, RAMReference style, int32_t part);
// The text's width in the style; a slant the font does not have (drawn
// slanted by the font machinery) widens it by the slant over the line's
// height and shifts it by the slant over the descent.
int32_t LabelWidth(RAMReference text, RAMReference style, int32_t* italicOffset);
// The label box by the label location; the answer (whether the label
// needs a clip of its own) is false for every view.
bool Viewable_CalcLabelBox(RAMReference self, Box* box);

std::span<const GraphicsRoutine> ViewLabelOperations();
std::span<const GraphicsRoutine> ViewLabelIntrinsics();
void EnterViewLabelRoutines();
