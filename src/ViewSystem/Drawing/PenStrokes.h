// A recorded pen stroke made into a scribble: its box spans the points the
// pen reached, widened by half the pen on each side and a pixel more at
// the right and bottom, and its start point is rewritten relative to that
// box before the new scribble copies the stroke in.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

namespace pen_strokes {

// The box of a stroke whose points (dot units) span `lowest` to `highest`,
// for a pen w by h.
Box StrokeBox(Dot lowest, Dot highest, int32_t penWidth, int32_t penHeight);

// Makes the scribble of the stroke of `length` bytes at `stroke` (its start
// point absolute) in `target` with the line style, near `near`.
RAMReference NewStrokeScribble(RAMReference near, RAMReference target, RAMReference lineStyle, Board::Address stroke,
                               uint32_t length, Dot lowest, Dot highest);
// The same for a stroke at the start of `holder`'s extra data, which the
// new scribble copies from wherever making it moves the data.
RAMReference NewStrokeScribble(RAMReference near, RAMReference target, RAMReference lineStyle, RAMReference holder,
                               uint32_t length, Dot lowest, Dot highest);

}  // namespace pen_strokes
