// Decoding of a stored page's coded lines (one-dimensional page coding).
//
// A page is kept as it was received, one record per coded line; a line is
// decoded only when it is drawn. The display row is at half the horizontal
// resolution: each pair of pels is one 2-bit pixel (00 white, 10 half,
// 11 black; the most significant pixel first), so a 1728-pel line is a row
// of 864 pixels in 216 bytes.
//
// Every function reads the coded line from simulated memory and never past
// `limit` (the end of the page's data): bits beyond it read as zeros, so a
// line running off the end of the data ends there.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The width of every stored line, in pels.
inline constexpr uint32_t kFaxLineWidth = 1728;

// Patterns for drawing black runs: the masks of 0 to 8 leading one bits,
// then from byte 12 six rows of five patterns (by where a run starts and
// ends), indexed by the number of pel pairs the run covers in one byte.
extern const uint8_t blackPixelTable[42];

// The length in bytes, from `lineStart` through the byte holding the one
// bit that ends the line: the first one bit that follows at least
// `minimumZeros` zero bits counted from `pointer` at `bitOffset` (0-15).
// With a minimum of 0, the next byte holding a one bit. A line whose end is
// not found before `limit` runs to it.
uint32_t FindTheEndOfTheLine(Board::Address lineStart, Board::Address pointer, uint32_t bitOffset,
                             uint32_t minimumZeros, Board::Address limit);

// The length of the coded line at `line`, found by decoding its runs.
uint32_t DecodeFaxLine(Board::Address line, Board::Address limit, uint32_t width);

// The same, drawing the line into `row` (width / 8 bytes, cleared first).
uint32_t DecodeUnscaledFaxLine(Board::Address line, Board::Address limit, Board::Address row, uint32_t width);

// Ors the pixels of a black run of `run` pels from pel `x` into `row`.
void DrawBlackRun(Board::Address row, uint32_t x, uint32_t run);
