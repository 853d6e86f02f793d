// Fitting a text field's text to its box by its styles (fieldFlags
// 0x20000): the styles of iOrderedTextStyleList's group, one size at a
// time, applied to the whole text (MarkTextRange) until the text fits, and
// grown back toward the base style while it still does; and the marking of
// a range with a style, which lays out again only the lines it reaches.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr uint32_t kFieldFitsStyle = 0x20000;

// The height of the field's lines: their count times the line height, less
// the base style's leading.
int32_t TextField_TotalTextHeight(RAMReference field);
// A one-line field fits when its line is no wider than the box; any other
// when its lines are no taller than the box.
bool TextField_TextFitsInBox(RAMReference field, const Box& box);
// Whether a one-line field's line fits the width of its formatting box
// (true for a field laid out on several lines).
bool TextField_LineFits(RAMReference field);
// The style marked at the start of the text, else the base style.
RAMReference TextField_CurrentStyle(RAMReference field);

// Whether two styles are the same style: the same object or equal ones (the
// field keeps its base style as a copy of its own, which is not the list's
// entry: growing stops at a style equal to it).
bool SameStyle(RAMReference a, RAMReference b);

// Applies smaller styles of the current style's group to the whole text
// while it does not fit the formatting box; answers whether it fits (false
// also for an empty box and when the group has no smaller style).
bool TextField_ShrinkTextStyleToFit(RAMReference field);
// Takes larger styles back toward the base style while the text still
// fits; a style that no longer fits is undone.
void TextField_GrowTextStyleToFit(RAMReference field);
// Both, with 0x20000.
void TextField_ResizeStyleToFit(RAMReference field);

// Prepares a text dropped on the field (a one-line field with 0x20000): it
// loses its style marks and, when it and the field's text do not fit the
// formatting width together at the field's current style, it is cut from
// its end until it fits beside the field's text at the smallest style of
// that style's group.
void TextField_MakeCouponFit(RAMReference field, RAMReference dropped);

// Marks the range (nil: the whole text; pinned to it) with the style (nil
// for the base style, and so is a style equal to it): the selection is
// hidden meanwhile, the lines the range reaches are laid out again and
// their box (the content when the line height changed) redrawn.
void TextField_MarkTextRange(RAMReference field, const TextRange* range, RAMReference style);
// The same on the selected range; nothing without a selection.
void TextField_MarkSelection(RAMReference field, RAMReference style);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldFittingRoutines();
