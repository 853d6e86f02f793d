// How a text field draws itself: its border and background as any view,
// then, clipped to its content, the baselines (with 0x4000), the text as
// its formatter lays it out, and a selected range inverted; the caret of an
// insertion point is drawn before the clip, as it may reach past the
// content.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The colour and mode of the baselines.
inline constexpr uint32_t kFieldBaselineColour = 0xFF333333;
inline constexpr uint32_t kFieldBaselineMode = 0x20;
inline constexpr uint32_t kFieldDrawsBaselines = 0x4000;
// A selected range is inverted: black in the exclusive-or mode.
inline constexpr uint32_t kSelectionColour = 0xFFFFFFFF;
inline constexpr uint32_t kSelectionMode = 5;

void TextField_Draw(RAMReference field);
// Drawn for anything but the screen (a coupon, a page), the field that owns
// the selection draws without it: it is not the owner meanwhile, and the
// layout it makes meanwhile is let go afterwards.
ArgumentWord TextField_DrawWithLabel(RAMReference field, const ArgumentWords& arguments);

// A label beside the field's first line: for a one-line field at
// locations 6 (right of the border box) and 10 (left of it), for others
// at 4 and 12 (both left of it), from the label style's ascent above the
// first baseline to its descent and 4 pixels below, 4 pixels wider than
// the label. Other labels are the view's.
inline constexpr uint32_t kLabelRightOfFirstLine = 4, kLabelRightOfLastLine = 6, kLabelLeftOfLastLine = 10,
                          kLabelLeftOfFirstLine = 12;
inline constexpr int32_t kLabelPart = -2;
inline constexpr int32_t kLabelWidthMargin = 1024;
bool TextField_CalcLabelBox(RAMReference field, Box* box);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldDrawingRoutines();
