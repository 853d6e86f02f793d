// The text formatter's geometry and drawing: the first baseline, the boxes
// of line ranges, the lines a box touches and the drawing of the lines a
// clip reaches, each line placed by its optical width and the formatter's
// alignment.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/TextFormatter.h"

// The left edge of a line of `opticalWidth` between left and right: 0
// aligns left, 2 centres (half the room, rounded down), anything else
// aligns right. The alignment is taken as an unsigned 16-bit value.
int32_t AlignedLineStart(int32_t left, int32_t right, int32_t opticalWidth, int16_t alignment);

int32_t TextFormatter_FirstBaseline(RAMReference self);
void TextFormatter_LineRangeToBox(RAMReference self, const LineRange* range, Box* box);
void TextFormatter_BoxToLineRange(RAMReference self, const Box* box, LineRange* range);
// Draws (with `draw`) the lines the current clip reaches within the second
// formatting box, clipped to it.
void TextFormatter_DrawClipped(RAMReference self, bool draw);
