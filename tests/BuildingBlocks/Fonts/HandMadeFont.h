// A bitmap font of a few glyphs, written out by hand, that the font tests
// share, and the picture of "AB" drawn with it at (1, 5).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/BitmapFont.h"

// A font of four glyphs with bitmaps and two without, written out by hand:
// ascent 4, descent 2; the map gives space glyph 1, 'A' to 'C' glyphs 2
// to 4, and leaves 0 to 0x1f, 0x21 to 0x40 and 0x44 on without glyphs.
//   glyph 0: no bitmap, advance 5      glyph 1: no bitmap, advance 3
//   glyph 2 'A': 3 wide, 4 rows from 4 above the baseline, advance 4
//   glyph 3 'B': 10 wide, 2 rows from 2 above, one column right, advance 12
//   glyph 4 'C': 20 wide, 1 row 1 below, one column left, advance 19
inline const std::vector<uint16_t> kMap = {0x0000, 0, 0x0020, 1, 0x0021, 0, 0x0041, 2, 0x0044, 0, 0xFFFF, 0};
inline const std::vector<uint8_t> kGlyphData = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0x00, 0x1C, 0x00, 0x24,  // offsets
    0x00, 0x05, 0x00, 0x03, 0x00, 0x04, 0x00, 0x0C, 0x00, 0x13,  // advances
    0xFC, 0x00, 0x04, 0x03, 0xE0, 0xA0, 0xE0, 0xA0,              // 'A' at 0x14
    0xFE, 0x01, 0x02, 0x0A, 0xFF, 0xC0, 0x80, 0x40,              // 'B' at 0x1c
    0x01, 0xFF, 0x01, 0x14, 0xAA, 0xAA, 0xA0, 0x00,              // 'C' at 0x24
};
inline const BitmapFontRecord kFields{nilObject, 5, 256, 19, 0, 4, 2, 20};

inline const std::vector<std::string> kAB = {
    "....................",
    ".###................",
    ".#.#................",
    ".###..##########....",
    ".#.#..#........#....",
    "....................",
    "....................",
    "....................",
};
