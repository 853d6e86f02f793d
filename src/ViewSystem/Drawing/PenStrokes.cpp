/*
 * Turns a recorded stroke into a new scribble: both forms of NewStrokeScribble place the stroke,
 * then hand its location and box to Object_NewNear. Placing rewrites the first two words of the
 * caller's own stroke, so the same bytes must not be placed twice.
 */
#include "ViewSystem/Drawing/PenStrokes.h"

#include "SystemNumbers.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "ViewSystem/Drawing/Scribble.h"
#include "ViewSystem/Drawing/ScribbleInk.h"

namespace pen_strokes {

Box StrokeBox(Dot lowest, Dot highest, int32_t penWidth, int32_t penHeight) {
  // Points from (1000, 1000) to (3000, 2000) with a 512 by 512 pen give left and top 744, right
  // 3256 and bottom 2256, the last two plus kOffsetUnit.
  const int32_t w = penWidth / 2, h = penHeight / 2;
  return {lowest.h - w, lowest.v - h, highest.h + w + scribble_ink::kOffsetUnit,
          highest.v + h + scribble_ink::kOffsetUnit};
}

namespace {

// The stroke's box, its start point made relative to it.
Box PlaceStroke(RAMReference lineStyle, Board::Address stroke, Dot lowest, Dot highest) {
  // With no live line style the pen counts as zero wide and high.
  int32_t w = 0, h = 0;
  if (!lineStyle.IsNil() && Object_HasObject(lineStyle.Value())) {
    w = int32_t(ObjectMethod(lineStyle.Value(), operation_LineWidth));
    h = int32_t(ObjectMethod(lineStyle.Value(), operation_LineHeight));
  }
  const Box box = StrokeBox(lowest, highest, w, h);
  const Dot start{int32_t(Board::Load32(stroke)), int32_t(Board::Load32(stroke + 4))};
  Board::Store32(stroke, uint32_t(start.h - box.left));
  Board::Store32(stroke + 4, uint32_t(start.v - box.top));
  return box;
}

}  // namespace

RAMReference NewStrokeScribble(RAMReference near, RAMReference target, RAMReference lineStyle, Board::Address stroke,
                               uint32_t length, Dot lowest, Dot highest) {
  const Box box = PlaceStroke(lineStyle, stroke, lowest, highest);
  const NewScribbleParameters parameters{target.Value(), lineStyle.Value(), 0, stroke.Value(), length, &box};
  return Object_NewNear(kScribbleClass, near, HostWord(&parameters));
}

RAMReference NewStrokeScribble(RAMReference near, RAMReference target, RAMReference lineStyle, RAMReference holder,
                               uint32_t length, Dot lowest, Dot highest) {
  // The peeked address is used only before the scribble is created; the parameters name the holder
  // instead, because creation can move its data.
  const Box box = PlaceStroke(lineStyle, Object_PeekExtra(holder), lowest, highest);
  const NewScribbleParameters parameters{target.Value(), lineStyle.Value(), holder.Value(), 0, length, &box};
  return Object_NewNear(kScribbleClass, near, HostWord(&parameters));
}

}  // namespace pen_strokes
