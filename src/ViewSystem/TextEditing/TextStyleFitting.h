// Fitting text to a field by its styles: the smallest style of a style's
// group in the ordered style list, and a dropped text shortened so that it
// fits beside a field's text at that style.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The first style of the group (the entries between two nil entries of
// iOrderedTextStyleList) that holds the style; the style itself when the
// list does not hold it.
RAMReference FindSmallestStyleInGroup(RAMReference style);

// Prepares text dropped on a one-line field whose style shrinks to fit:
// the dropped text loses its style marks; when it and the field's text,
// both at the field's current style, fill the formatting width, it is cut
// from its end until it fits beside the field's text at the smallest style
// of that style's group (to nothing when the field's text leaves no room).
void MakeDroppedTextFit(RAMReference fieldText, RAMReference dropped, RAMReference currentStyle, int32_t formatWidth);
