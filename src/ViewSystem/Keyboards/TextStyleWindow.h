// TextStyleWindow (class 77): the window in which the user changes the
// look of the selected text. Given a target it loads the style over the
// selection (or the field's own) into iEditTextStyle as a shared copy;
// while shown it watches that indexical, redrawing its sample and listing
// in its size choice box every point size of the style's face. Confirming
// marks the selection with the style (a standard style by its indexical)
// and, without the option key, closes the window and collapses the
// selection. Closing resets the edited style to iBook12.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTextStyleWindowClass{77};
// The window stands this far below the middle of the selection, beyond
// half its own height (units).
inline constexpr int32_t kTextStyleWindowDrop = 0x3000;
// The target's part whose style a text field keeps as its own.
inline constexpr uint32_t kOwnStylePart = 7;

// The style the window edits.
extern RAMReference iEditTextStyle;

RAMReference TextStyleWindow_SizeChoiceBox(RAMReference window);
RAMReference TextStyleWindow_SampleText(RAMReference window);
void TextStyleWindow_SetTarget(RAMReference window, RAMReference target);
void TextStyleWindow_Appear(RAMReference window);
void TextStyleWindow_Confirm(RAMReference window);
// Refills the size choice box from the edited style's face.
void UpdateSizeChoices(RAMReference window);

void EnterTextStyleWindowRoutines();
