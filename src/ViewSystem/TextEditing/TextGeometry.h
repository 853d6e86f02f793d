// The text formatter's geometry and drawing: the first baseline, the boxes
// of line ranges, the lines a box touches and the drawing of the lines a
// clip reaches, each line placed by its optical width and the formatter's
// alignment.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/TextFormatter.h"

// A selection: its characters and the lines they lie on (the line of a
// point at a soft line end says which of the two lines is meant).
struct TextSelection {
  TextRange chars;
  LineRange lines;
  friend bool operator==(const TextSelection& a, const TextSelection& b) {
    return a.chars.start == b.chars.start && a.chars.length == b.chars.length && a.lines == b.lines;
  }
};

// What DotToTextSelection makes of a dot: the caret on the line under it;
// the caret with tolerance for taps beside the text; likewise at the start
// of the word; likewise the word selected.
inline constexpr uint32_t kDotToLine = 0, kDotToCaret = 1, kDotToWordStart = 2, kDotToWord = 3;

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

// The baseline position of the point on the line (from 1), aligned as the
// format style is.
void TextFormatter_TextPointAndLineToDot(RAMReference self, uint32_t point, uint32_t line, Dot* dot);
void TextFormatter_DotToTextSelection(RAMReference self, uint32_t mode, const Dot* dot, TextSelection* selection);
bool TextFormatter_DotOverText(RAMReference self, const Dot* dot);
void TextFormatter_TextSelectionToBox(RAMReference self, const TextSelection* selection, Box* box);
// The outline of the selection, in the path given (nil: a new one).
RAMReference TextFormatter_TextSelectionToPath(RAMReference self, const TextSelection* selection, RAMReference path);

// The formatter and the scratch text DrawWrapped keeps between calls (nil
// while one is in use, or before the first).
extern RAMReference cachedWrappedFormatter;
extern RAMReference cachedFormatterText;

// Draws (or only measures) the text wrapped in the box with one formatter
// and one scratch text kept between calls; answers the box the lines take.
void DrawWrapped(RAMReference text, const Box* box, RAMReference style, int16_t alignment, Box* measured, bool draw);
