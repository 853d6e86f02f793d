// The direct ink rasteriser: strokes written straight into pixel memory,
// one pen row at a time, by a digital differential analyser over the
// stroke's whole-pixel moves.
//
// Pixel memory is rows of `rowBytes` bytes from the pixel at the top-left
// of `portBounds`, 2^power bits a pixel, the leftmost pixel in the most
// significant bits (words most significant byte first). A span is written
// through one 32-bit window at a 16-bit boundary (a 16-bit one at a row's
// end), so it is at most 16 bits of pixels wide.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"
#include "Utilities/Geometry.h"

namespace scribble_raster {

using Board::Address;

struct InkRaster {
  Address pixels;
  PixelBox portBounds;
  uint32_t rowBytes = 0;
  uint32_t power = 0;  // log2 of the bits per pixel: 0, 1 or 2
};

// Draws one stroke's moves (from `moves`, never reading at or past
// `limit`) with a span `spanWidth` pixels wide whose left pixel starts at
// `start`. Without a clip the span's pixels are set to all ones; with one,
// the span is cut to the clip (within the port) and takes the pattern's
// pixels, the pattern turning one pixel to the right for the start row's
// parity and for every vertical step. Answers the address after the
// stroke's zero byte, or nil: an invalid byte, no zero byte before the
// limit, a span too wide, a clip narrower than the span or without rows,
// or (without a clip) a span outside the pixel memory.
Address StrokeScribble(const InkRaster& raster, const PixelBox* clip, uint32_t pattern, int32_t spanWidth,
                       PixelDot start, Address moves, Address limit);

// A pen: `pixelWidth` by `pixelHeight` pixels, or shaped by a nib of one
// byte a row (high nibble the row's offset from the pen's left, low nibble
// its width; a row of width 0 is skipped), each nib row widened by
// `highlightExtra` pixels.
struct InkPen {
  int16_t pixelWidth = 1;
  int16_t pixelHeight = 1;
  std::vector<uint8_t> nib;
  int16_t highlightExtra = 0;
};

// Draws one stroke with the pen centred at `start` (its left column start.h
// - width / 2, its top row start.v - height / 2, halves truncated): every
// pen row strokes the whole path. Answers the bytes consumed through the
// zero byte, or 0 when a row failed.
uint32_t StrokeWithPen(const InkRaster& raster, const PixelBox* clip, uint32_t pattern, const InkPen& pen,
                       PixelDot start, Address moves, Address limit);

}  // namespace scribble_raster
