// How a text field draws itself: its border and background as any view,
// then, clipped to its content, the baselines (with 0x4000), the text as
// its formatter lays it out, and a selected range inverted; the caret of an
// insertion point is drawn before the clip, as it may reach past the
// content.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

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

// Enters the routines and the names the system image binds them by.
void InstallTextFieldDrawingRoutines();
