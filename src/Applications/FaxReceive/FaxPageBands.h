// Drawing a stored page in bands: lines are decoded only for the bands the
// clip meets, into one shared band of 72 rows that is copied to the canvas
// after each band; drawing stops at the first band below the clip. Lines
// counted but not stored (a page cut off for size, or data that ended) are
// light grey. Rows are counted from the top of the card's content.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kFaxBandRows = 72;
// A light grey row: the 2-bit pixels 01.
inline constexpr uint8_t kUnstoredRowByte = 0x55;

struct FaxPageImage {
  Board::Address image;  // the line records
  uint32_t size;
  Board::Address cache;  // the line cache and its entries
  uint32_t entries;
  uint32_t lineCount;
};

struct FaxBand {
  Board::Address rows;
  uint32_t rowBytes;
};

// Copies `rows` rows of the band to the canvas, its first row at row `top`.
using CopyFaxBand = std::function<void(uint32_t top, uint32_t rows)>;

// Draws the page's bands that meet the rows `clipTop` to `clipBottom` - 1;
// answers the number of lines decoded.
uint32_t DrawFaxPageBands(const FaxPageImage& page, const FaxBand& band, uint32_t clipTop, uint32_t clipBottom,
                          const CopyFaxBand& copy);

// The card's minimum height in view units: a pixel row a line, at least 256,
// never past what a coordinate holds.
uint32_t FaxMinimumHeight(uint32_t lineCount);

// The storage message for `bytes`: the kilobytes and their tenths, mapped
// into "This page uses /1/./2/K of storage."
std::string FaxMeasureText(uint32_t bytes);

// The horizontal move (view units) a proposed move `dh` of a card whose
// border runs from `left` to `right` may make in a display area from
// `areaLeft` to `areaRight`: the left edge at most 5 pixels right of the
// area's, the right edge at most 65 pixels left of the area's.
int32_t ConstrainFaxMove(int32_t dh, int32_t left, int32_t right, int32_t areaLeft, int32_t areaRight);

// Whether a drag of (dh, dv) view units after `elapsed` ticks of the touch's
// clock takes a step: more than 12 pixels, or more than 4 after 667.
bool FaxDragStepDue(int32_t dh, int32_t dv, uint32_t elapsed);
