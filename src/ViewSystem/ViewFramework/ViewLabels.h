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

// The stored label location, except that views on a shelf show a label
// meant for below them above them (8 answers 2).
uint32_t Viewable_LabelLoc(RAMReference self);
// The label is the view's name. Setting another name redraws the label;
// the same name again changes nothing.
RAMReference Viewable_Label(RAMReference self);
void Viewable_SetName(RAMReference self, RAMReference text);
// A text given to the view by the user: its name, the view sized to it.
void Viewable_ApplyText(RAMReference self, RAMReference text);

std::span<const GraphicsRoutine> ViewLabelOperations();
// Label, SetName, CanSetName, ApplyText and AdjustSize.
std::span<const GraphicsRoutine> ViewNameOperations();
std::span<const GraphicsRoutine> ViewLabelIntrinsics();
void EnterViewLabelRoutines();
