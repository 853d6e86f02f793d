// BitmapGlyphData (class 722, a Buffer): the glyph images of a large
// bitmap font, drawn by DrawGlyphs with the same OR blit as a bitmap font's
// glyphs.
//
// Its extra part, big-endian: a table of 32-bit words indexed by glyph
// number, whose entry 0 (glyph number 0 never has an image) holds the
// table's entry count n; entries 1 to n - 1 give the byte offset of each
// glyph's record from the start of the data (0: no image); then the
// records, as a bitmap font's (GlyphBlit.h). Glyph numbers of n and more,
// offsets and records past the data draw nothing.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// Draws `count` glyphs: glyph numbers and left pixel columns (from the
// left of the map's rows), on the baseline row, into a 1- or 2-bit map;
// nothing lands outside the map's raster.
void BitmapGlyphData_DrawGlyphs(RAMReference self, const uint16_t* glyphNumbers, uint32_t count, int32_t baseline,
                                const int16_t* positions, RAMReference map);

std::span<const SystemMethod> BitmapGlyphDataOperations();
void InstallBitmapGlyphDataRoutines();
