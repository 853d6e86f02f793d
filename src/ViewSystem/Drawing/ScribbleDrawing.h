// Drawing ink on the current canvas: a set-up step that reads the line
// style, the canvas and the clip into a stroker and chooses how to draw,
// then one call of the chosen routine per stroke. The direct routine writes
// pen spans into the canvas's pixel memory (a pen at most 16 bits of
// pixels wide, a rectangular clip); the general one draws every inked
// segment with the canvas's FillLine.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/Drawing/ScribbleRaster.h"

namespace scribble_drawing {

struct ScribbleStroker {
  bool direct = false;
  RAMReference canvas;
  RAMReference clip;
  bool shouldScale = false;
  Box srcBox, dstBox;
  uint32_t colorant = 0;
  uint32_t fillPattern = 0;
  int32_t width = 0, height = 0;
  scribble_raster::InkPen pen;
  scribble_raster::InkRaster raster;
  PixelBox clipRect;
  bool clipped = true;  // false: black ink wholly inside the visible box
};

// Fills the stroker for drawing into `destination` (nil: anywhere) ink
// expressed at `unstretched` (nil: the destination's size) with the line
// style, thickened when highlighted; false when nothing can show.
bool SetUpScribbleDraw(ScribbleStroker* stroker, const Box* destination, const Dot* unstretched, RAMReference lineStyle,
                       bool highlighted);

// Draws the strokes of a stream, `used` bytes in `holder`'s extra data from
// `offset` (or at the address `offset` when `holder` is nil), their start
// points relative to `topLeft`. The holder's data is found again wherever
// drawing may have moved it. Stops at the first stroke that cannot be
// drawn.
void DrawStrokes(ScribbleStroker& stroker, RAMReference holder, uint32_t offset, uint32_t used, Dot topLeft);

}  // namespace scribble_drawing
