// LargeBitmapFont (class 720, a Font): a bitmap font with glyph numbers
// beyond 256. A GlyphNumberTable maps characters to glyph numbers, a
// width table (a list of 16-bit advances by glyph number) or one constant
// width gives the advances, and a BitmapGlyphData draws the images.
//
// Fields after the description's: ascent, descent, maximumGlyphWidth (16
// bits each, pixels), glyphNumberTable, constantWidth (16 bits, pixels),
// widthTable (or nil), glyphData.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class LargeBitmapFontFields {
 public:
  static constexpr RecordField<uint16_t> ascentOffset{16};
  static constexpr RecordField<uint16_t> descentOffset{18};
  static constexpr RecordField<uint16_t> maximumGlyphWidthOffset{20};
  static constexpr RecordField<uint32_t> glyphNumberTableOffset{24};
  static constexpr RecordField<uint16_t> constantWidthOffset{28};
  static constexpr RecordField<uint32_t> widthTableOffset{32};
  static constexpr RecordField<uint32_t> glyphDataOffset{36};
  static constexpr uint32_t size = 40;
};
static_assert(LargeBitmapFontFields::ascentOffset == FontDescriptionFields::size);
static_assert(RecordFieldsFit(LargeBitmapFontFields::size, LargeBitmapFontFields::ascentOffset,
                              LargeBitmapFontFields::descentOffset, LargeBitmapFontFields::maximumGlyphWidthOffset,
                              LargeBitmapFontFields::glyphNumberTableOffset, LargeBitmapFontFields::constantWidthOffset,
                              LargeBitmapFontFields::widthTableOffset, LargeBitmapFontFields::glyphDataOffset));

struct LargeBitmapFontRecord {
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t maximumGlyphWidth = 0;
  RAMReference glyphNumberTable;
  uint16_t constantWidth = 0;
  RAMReference widthTable;
  RAMReference glyphData;
};
LargeBitmapFontRecord ReadLargeBitmapFont(RAMReference font);
void WriteLargeBitmapFont(RAMReference font, const LargeBitmapFontRecord& record);

void LargeBitmapFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                                 int32_t* offsets, RAMReference style);
void LargeBitmapFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                                RAMReference style);
int32_t LargeBitmapFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count,
                                       RAMReference style);
void LargeBitmapFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                              RAMReference style, uint32_t mode);

std::span<const SystemMethod> LargeBitmapFontOperations();
void InstallLargeBitmapFontRoutines();
