// Grey thumbnails of the screen: the 480 x 320 2-bit screen layout
// (120-byte rows), rows 24 to 279, reduced by 8 or by 4 in both directions.
// Each output pixel sums a block of source pixels after edge reinforcement
// (a pure black-and-white edge crossing two adjacent rows of the block is
// thickened to black on both sides, so that thin lines survive) and is
// dithered by the 4 x 4 ordered-dither matrix.
//
// Shrink8Gray writes 32 rows of 60 pixels, 15 bytes each, rows 16 bytes
// apart (the 16th byte is left alone). Shrink4Gray writes 64 rows of 120
// pixels, 30 bytes each without gaps (1,920 bytes), the large thumbnail's
// layout. Both work a 32-bit word (16 pixels) at a time.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/Address.h"

class IntrinsicTable;

inline constexpr uint32_t kShrinkSourceRowBytes = 120;
inline constexpr uint32_t kShrinkFirstRow = 24;
inline constexpr uint32_t kShrinkRows = 256;
inline constexpr uint32_t kShrink8RowBytes = 16;
inline constexpr uint32_t kShrink4RowBytes = 30;

// The ordered-dither matrix, by output row mod 4, then column mod 4.
inline constexpr uint8_t kShrinkDither[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

void Shrink8Gray(Address source, Address destination);
void Shrink4Gray(Address source, Address destination);

void InstallShrinkGrayRoutines();
void EnterShrinkGrayIntrinsics(IntrinsicTable table);
