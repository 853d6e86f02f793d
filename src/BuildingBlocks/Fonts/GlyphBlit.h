// The glyph records of the bitmap fonts and their OR blit into 1- and
// 2-bit rasters.
//
// A record (big-endian): vertOffset (signed byte: its top row relative to
// the baseline), horizOffset (signed byte: its left column relative to the
// pen), height (rows), width (1 to 32 columns), then the rows, most
// significant bit leftmost, 1 byte each up to 8 columns, 2 up to 16, else 4.
//
// Nothing is ever read past the data or written outside the limit box: a
// record that does not fit its data, or is wider than 32 columns, draws
// nothing, and the parts of a glyph outside the limit are cut off.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Utilities/Geometry.h"

// Where the glyphs go: the first byte of raster row 0, the bytes from row
// to row, the pixel power (0 or 1), and the raster box they must stay in.
struct GlyphTarget {
  Address base;
  uint16_t row = 0;
  uint16_t power = 0;
  PixelBox limit;
};

// The bytes a glyph row takes at a width.
constexpr uint32_t GlyphRowBytes(uint32_t width) { return width <= 8 ? 1 : width <= 16 ? 2 : 4; }

// ORs the record at `offset` of the data (`size` bytes) with its pen at
// column x of the baseline row; false when the record does not fit.
bool BlitGlyphRecord(const GlyphTarget& target, Address data, uint32_t size, uint32_t offset, int32_t x,
                     int32_t baseline);
