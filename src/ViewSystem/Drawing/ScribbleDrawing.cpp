/*
 * Draws a stream of pen strokes on the current canvas in two steps that share one stroker. The
 * set-up reads the style, canvas and clip into it and picks a route: spans written straight into
 * pixel memory, or one FillLine call per segment and nib row for canvases, pens or clips the first
 * cannot take. The stroke loop then walks the stream, turning each start point into canvas
 * coordinates and handing the moves to the chosen route, which answers how many bytes it used.
 * Set-up has to come first and answer true, since the loop relies on the canvas, pen and clip it
 * stored.
 */
#include "ViewSystem/Drawing/ScribbleDrawing.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/ColorWell.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Drawing/ScribbleInk.h"

namespace scribble_drawing {

namespace {

using Board::Address;
using scribble_ink::kOffsetUnit;

constexpr int32_t kMostThickened = 2048;  // eight pixels
constexpr int32_t kThickening = 512;      // two pixels
constexpr uint32_t kBlack = 0xFFFFFFFFu, kWhite = 0xFF000000u;
constexpr uint32_t kDitheredFill = 32;

// A reference can be non-nil while its object is gone, so both are tested.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

uint32_t ColourOf(RAMReference style) {
  const RAMReference colour(Ask(style, kColorOperation));
  return Exists(colour) ? Ask(colour, kColorValueOperation) : kBlack;
}

// Narrows the box in place and answers whether anything is left. Boxes that only touch do not
// meet: 0 to 10 against 10 to 20 leaves left = right = 10, so false.
bool Meet(Box* box, const Box& other) {
  box->left = std::max(box->left, other.left);
  box->top = std::max(box->top, other.top);
  box->right = std::min(box->right, other.right);
  box->bottom = std::min(box->bottom, other.bottom);
  return box->left < box->right && box->top < box->bottom;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The general routine chosen: a box path of the destination stands in for
// a missing clip.
bool ChooseFillLine(ScribbleStroker* stroker, const Box* destination) {
  // Answers true because the ink can still be drawn, only by the slower route.
  stroker->direct = false;
  if (stroker->clip.IsNil() && destination != nullptr) stroker->clip = NewBoxPath(destination);
  return true;
}

// Worked out afresh at each use, because a drawing call may move the holder's extra data. Keep
// offsets across such calls, not the address returned here.
Address StreamAt(RAMReference holder, uint32_t offset) {
  return holder.IsNil() ? Address(offset) : Object_PeekExtra(holder) + offset;
}

// One stroke with FillLine, from its first move; answers the bytes
// consumed through the zero byte, 0 when the stroke is cut short.
uint32_t StrokeWithFillLine(ScribbleStroker& stroker, RAMReference holder, uint32_t offset, uint32_t end, Dot start) {
  uint32_t at = offset;
  Dot point = start;
  const scribble_raster::InkPen& pen = stroker.pen;
  for (;;) {
    if (at >= end) return 0;
    const uint8_t byte = Board::Load8(StreamAt(holder, at));
    if (byte == 0) return at + 1 - offset;
    // Moves whose high four bits are 8 take three bytes, so a shorter remainder is refused before
    // GetNextOffset reads it.
    if ((byte & 0xF0) == 0x80 && end - at < 3) return 0;
    Dot move{};
    at += scribble_ink::GetNextOffset(StreamAt(holder, at), &move);
    const Dot next{point.h + move.h, point.v + move.v};
    // An erased move draws nothing, but its offset still counts: point advances below so that
    // later segments land in the right place.
    if (byte != scribble_ink::kOpcodeLongErase && Exists(stroker.canvas)) {
      if (pen.nib.empty()) {
        Canvas_FillLine(stroker.canvas, stroker.clip, &point, &next, stroker.width - 255, stroker.height,
                        stroker.colorant, kDitheredFill);
      } else {
        // Each nib byte is one pixel row: the low four bits are the run's length, the high four
        // its distance from the left edge. 0x23 is a run of 3 starting 2 in, giving w = 2 *
        // kOffsetUnit + 1. Half of w is added to reach the run's middle, and half the pen's size
        // taken off to centre the nib on the point.
        for (int32_t row = 0; row < int32_t(pen.nib.size()); ++row) {
          const uint8_t shape = pen.nib[size_t(row)];
          if ((shape & 15) == 0) continue;
          const int32_t w = (pen.highlightExtra + (shape & 15) - 1) * kOffsetUnit + 1;
          const int32_t s = (shape >> 4) * kOffsetUnit + w / 2 - stroker.width / 2;
          const int32_t dv = row * kOffsetUnit - stroker.height / 2;
          const Dot a{point.h + s, point.v + dv}, b{next.h + s, next.v + dv};
          Canvas_FillLine(stroker.canvas, stroker.clip, &a, &b, w, kOffsetUnit, stroker.colorant, kDitheredFill);
        }
      }
    }
    point = next;
  }
}

}  // namespace

bool SetUpScribbleDraw(ScribbleStroker* stroker, const Box* destination, const Dot* unstretched, RAMReference lineStyle,
                       bool highlighted) {
  *stroker = ScribbleStroker{};
  const bool styled = Exists(lineStyle);
  stroker->colorant = styled ? ColourOf(lineStyle) : kBlack;
  stroker->width = styled ? int32_t(Ask(lineStyle, operation_LineWidth)) : kOffsetUnit;
  stroker->height = styled ? int32_t(Ask(lineStyle, operation_LineHeight)) : kOffsetUnit;
  const uint32_t nibBytes = styled ? Object_ExtraSize(lineStyle) : 0;
  // A style with extra data has a shaped nib, one byte per row. The bytes are copied, so later
  // drawing does not depend on where the style's data lies.
  if (nibBytes != 0) {
    const Address nib = Object_PeekExtra(lineStyle);
    for (uint32_t i = 0; i < nibBytes; ++i) stroker->pen.nib.push_back(Board::Load8(nib + i));
    // Highlighting adds two pixels but stops at eight, and a wider pen stays as it is. A width of
    // 1792 becomes 2048, so highlightExtra is (256 + 128) >> 8 = 1 pixel for each row.
    if (highlighted && stroker->width <= kMostThickened) {
      const int32_t wider = std::min(stroker->width + kThickening, kMostThickened);
      stroker->pen.highlightExtra = int16_t((wider - stroker->width + 128) >> 8);
      stroker->width = wider;
    }
  } else if (highlighted) {
    if (stroker->width <= kMostThickened) stroker->width = std::min(stroker->width + kThickening, kMostThickened);
    if (stroker->height <= kMostThickened) stroker->height = std::min(stroker->height + kThickening, kMostThickened);
  }
  stroker->canvas = CurrentCanvas();
  stroker->clip = CurrentClip();
  // Rounds to the nearest pixel: 383 gives 1, 384 gives 2. This follows the thickening so that the
  // pixel size includes it.
  stroker->pen.pixelWidth = int16_t((stroker->width + 128) >> 8);
  stroker->pen.pixelHeight = int16_t((stroker->height + 128) >> 8);
  if (destination != nullptr && unstretched != nullptr) {
    const Dot size{destination->right - destination->left, destination->bottom - destination->top};
    stroker->shouldScale = size.h != unstretched->h || size.v != unstretched->v;
    if (stroker->shouldScale) {
      stroker->dstBox = *destination;
      // Both boxes share a top-left, so the mapping between them only stretches.
      stroker->srcBox = {destination->left, destination->top, destination->left + unstretched->h,
                         destination->top + unstretched->v};
    }
  }
  if (!Exists(stroker->canvas)) return false;
  if (!Object_Implements(stroker->canvas, kPixelMapClass)) return ChooseFillLine(stroker, destination);
  const PixelMapRecord map = ReadPixelMapFields(stroker->canvas);
  // The shift turns pixels into bits. At portPower 2 a pen of 4 pixels is 16 bits and passes,
  // while 5 pixels make 20 and go to FillLine. A pen that rounds to 0 pixels counts as 1.
  if (map.portPower > 2 || (uint32_t(std::max<int16_t>(stroker->pen.pixelWidth, 1)) << map.portPower) > 16)
    return ChooseFillLine(stroker, destination);
  Box visible{};
  Ask(stroker->canvas, kCanvasBoundsOperation, Arguments(HostWord(&visible)));
  if (destination != nullptr && !Meet(&visible, *destination)) return false;
  if (!stroker->clip.IsNil()) {
    // Zero means the clip leaves nothing to draw; a negative answer means trimming to a box is not
    // enough, so FillLine gets the clip itself.
    const int32_t trimmed = int32_t(Ask(stroker->clip, kTrimBoundsOperation, Arguments(HostWord(&visible))));
    if (trimmed == 0) return false;
    if (trimmed < 0) return ChooseFillLine(stroker, destination);
  }
  stroker->clipped = !(stroker->colorant == kBlack && destination != nullptr && Inside(*destination, visible));
  MapBoxToRaster(stroker->canvas, &visible, &stroker->clipRect);
  if (stroker->colorant == kBlack) {
    stroker->fillPattern = 0xFFFFFFFFu;
  } else if (stroker->colorant == kWhite) {
    stroker->fillPattern = 0;
  } else {
    uint32_t mode = kDitheredFill, well[4] = {};
    FillColorWell(stroker->canvas, stroker->colorant, &mode, well);
    stroker->fillPattern = well[0];
  }
  // The raster's memory starts at the word holding the port's first pixel.
  const int16_t perWord = int16_t(32 >> map.portPower);
  stroker->raster.portBounds = map.portBounds;
  // Rounds left down to a whole 32-bit word. At portPower 2 a word holds 8 pixels, so 13 becomes 8
  // and -3 becomes -8.
  stroker->raster.portBounds.left = int16_t(map.portBounds.left & ~(perWord - 1));
  stroker->raster.rowBytes = map.portRow;
  stroker->raster.power = map.portPower;
  if (!stroker->clipped) stroker->clipRect = map.portBounds;
  stroker->direct = true;
  return true;
}

void DrawStrokes(ScribbleStroker& stroker, RAMReference holder, uint32_t offset, uint32_t used, Dot topLeft) {
  const uint32_t end = offset + used;
  uint32_t at = offset;
  // A stroke needs its start point and at least one move byte; a shorter tail is ignored.
  while (end - at >= scribble_ink::kStartPointBytes + 1) {
    const Address stream = StreamAt(holder, at);
    const Dot start{int32_t(Board::Load32(stream)) + topLeft.h, int32_t(Board::Load32(stream + 4)) + topLeft.v};
    at += scribble_ink::kStartPointBytes;
    uint32_t consumed = 0;
    if (stroker.direct) {
      PixelDot pixel{};
      MapDotToRaster(stroker.canvas, &start, &pixel);
      // The pixels are looked up again for every stroke and the address is used only between the
      // begin and end calls, which must stay paired.
      const PixelHandle handle = ModifyPixelsOf(ReadPixelMapFields(stroker.canvas).portPixels, nullptr);
      stroker.raster.pixels = BeginModifyPixels(handle.buffer, handle.offset);
      const PixelBox* clip = &stroker.clipRect;
      // Black ink wholly inside the visible box needs no clipping; the
      // port still bounds it.
      consumed = scribble_raster::StrokeWithPen(stroker.raster, stroker.clipped ? clip : nullptr, stroker.fillPattern,
                                                stroker.pen, pixel, StreamAt(holder, at), StreamAt(holder, end));
      EndModifyPixels(handle.buffer);
    } else {
      consumed = StrokeWithFillLine(stroker, holder, at, end, start);
    }
    // Without a byte count the next start point cannot be found, so the rest of the stream is left
    // undrawn.
    if (consumed == 0) return;
    at += consumed;
  }
}

}  // namespace scribble_drawing
