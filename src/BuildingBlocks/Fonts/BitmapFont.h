// BitmapFont (class 603, a Font): the small bitmap font, glyph codes below
// 256. Its extra part is the character map (sparse {unicode, glyphCode}
// entries, from unicode 0 to an entry at 0xffff); its `bits` object's
// extra part is the glyph data: glyphCount 16-bit offsets of the glyph
// records from the start of the data (0: no bitmap), glyphCount 16-bit
// advances in pixels, then the records (GlyphBlit.h), all big-endian.
//
// A glyph code at or past glyphCount, tables longer than the data or a
// record past its end measure as 0 and draw nothing.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Fonts/FontDescription.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class BitmapFontFields {
 public:
  static constexpr RecordField<uint32_t> bitsOffset{16};
  static constexpr RecordField<uint16_t> glyphCountOffset{20};
  static constexpr RecordField<uint16_t> pixelSizeOffset{22};
  static constexpr RecordField<uint16_t> maximumWidthOffset{24};
  static constexpr RecordField<uint16_t> maximumKernOffset{26};
  static constexpr RecordField<uint16_t> ascentOffset{28};
  static constexpr RecordField<uint16_t> descentOffset{30};
  static constexpr RecordField<uint16_t> maximumGlyphWidthOffset{32};
  static constexpr uint32_t size = 36;
};
static_assert(BitmapFontFields::bitsOffset == FontDescriptionFields::size);
static_assert(RecordFieldsFit(BitmapFontFields::size, BitmapFontFields::bitsOffset, BitmapFontFields::glyphCountOffset,
                              BitmapFontFields::pixelSizeOffset, BitmapFontFields::maximumWidthOffset,
                              BitmapFontFields::maximumKernOffset, BitmapFontFields::ascentOffset,
                              BitmapFontFields::descentOffset, BitmapFontFields::maximumGlyphWidthOffset));

struct BitmapFontRecord {
  RAMReference bits;
  uint16_t glyphCount = 0;
  int16_t pixelSize = 0;
  int16_t maximumWidth = 0;
  int16_t maximumKern = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t maximumGlyphWidth = 0;
};
BitmapFontRecord ReadBitmapFont(RAMReference font);
void WriteBitmapFont(RAMReference font, const BitmapFontRecord& record);

// The glyph code of a character through the font's character map: 0xffff
// gives 0, a character in a range without glyphs the space's glyph when
// it is tab, line feed or no-break space, else 0.
uint16_t GlyphCodeFromUnicode(Address map, uint32_t entryCount, uint16_t character);

int32_t BitmapFont_Ascent(RAMReference self);
int32_t BitmapFont_Descent(RAMReference self);
int32_t BitmapFont_Height(RAMReference self);
int32_t BitmapFont_MaximumGlyphWidth(RAMReference self, RAMReference style);
int32_t BitmapFont_ScaledSize(RAMReference self, int32_t resolution);
void BitmapFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                            int32_t* offsets, RAMReference style);
void BitmapFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                           RAMReference style);
int32_t BitmapFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count, RAMReference style);
void BitmapFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                         RAMReference style, uint32_t mode);

std::span<const SystemMethod> BitmapFontOperations();
void InstallBitmapFontRoutines();
