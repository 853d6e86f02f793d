// Mirrored and quarter-turned copies of 1- and 2-bit pixels. FlipPixels and
// RotatePixels (operations of the destination map) turn the whole stored
// raster of a source into a temporary map once and then copy the turned
// source box from it with CopyPixels, so that clipping and transfer modes
// stay the blitter's. The bit routines work on whole rasters described by
// xBitMap records: flipping 16 bits at a time through byte tables, turning
// by transposing blocks of one 16-bit unit (16 x 16 pixels at 1 bit, 8 x 8
// at 2 bits) with shifts and masks.
//
// Flip flags: bit 0 reverses the row order, bit 1 the pixel order of each
// row. Rotate flags, for a source W pixels wide (its stored rows) and H rows
// high, Hp being H rounded up to whole 16-bit units of pixels: source row y
// goes to destination column Hp - 1 - y (bit 1 clear) or y (set), source
// column x to destination row x (bit 0 clear) or W - 1 - x (set). Flags 0
// turn clockwise, 3 counter-clockwise, 2 and 1 transpose.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

// A raster handed to the bit routines; row bytes must be even.
struct xBitMap {
  Address baseAddr;
  int16_t rowBytes = 0;
  int16_t height = 0;
};

// A byte with its 8 bits, and with its four 2-bit pixels, in reverse order.
extern const std::array<uint8_t, 256> gFlipTable1;
extern const std::array<uint8_t, 256> gFlipTable2;

// Copies src into dst reversed as asked; dst has src's size.
void FlipBitsCommon(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical,
                    const std::array<uint8_t, 256>& table);
void FlipBits(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical);
void FlipBits2(const xBitMap& src, const xBitMap& dst, bool horizontal, bool vertical);
// Turns src into dst, which has W rows of at least Hp pixels; columns of
// dst beyond Hp are left as they are. rowsInOrder is bit 1 of the rotate
// flags, columnsReversed bit 0.
void RotateBits(const xBitMap& src, const xBitMap& dst, bool rowsInOrder, bool columnsReversed);
void RotateBits2(const xBitMap& src, const xBitMap& dst, bool rowsInOrder, bool columnsReversed);

// The source box (units of the source) turned into the destination box of
// self. A source of another depth is a caller's error: the simulator build
// reports it, and nothing is drawn in any build.
void PixelMap_FlipPixels(RAMReference self, const Box* dstBox, RAMReference source, const Box* srcBox, uint32_t flags);
void PixelMap_RotatePixels(RAMReference self, const Box* dstBox, RAMReference source, const Box* srcBox,
                           uint32_t flags);

std::span<const SystemMethod> FlipAndRotateOperations();
void InstallFlipAndRotateRoutines();
