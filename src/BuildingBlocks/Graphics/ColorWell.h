// The colour well: a colour turned into four pattern words at a pixel
// map's depth, one for each raster row modulo 4, each repeating across the
// row. On 1- and 2-bit maps the colour may be dithered between the grey
// levels; the pattern is anchored at the map's dither origin.
//
// The transfer mode word: bits 0-1 the operation (copy, xor, or, and; on
// 2-bit maps hilite, darken and lighten unless bit 2 is set), bits 3 and 4
// mark modes that are not fills, bit 5 asks for dithering and is consumed
// by building the well.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kFillColorWellIntrinsic{0xba};

inline constexpr uint32_t kFillOperationMask = 3;
inline constexpr uint32_t kLogicalFillModes = 4;
inline constexpr uint32_t kNotFillModes = 8 | 16;
inline constexpr uint32_t kDitherFillMode = 0x20;

// False, with the well and the mode untouched, when the mode is not a fill
// mode or the colour is not opaque.
bool FillColorWell(RAMReference map, uint32_t colour, uint32_t* mode, uint32_t well[4]);
// The well of a map's depth and dither origin (what FillColorWell does
// once it has read the map).
bool MakeColorWell(uint16_t power, int16_t ditherH, int16_t ditherV, uint32_t colour, uint32_t* mode,
                   uint32_t well[4]);
