// What the programs that convert a fixed bitmap face (read through
// FreeType) into a bitmap font of our format share: the glyph records, the
// character map of ranges and the glyph data, with the font's fields.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "ConvertedFontFile.h"

namespace fixed_face_conversion {

inline int Fail(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "%s (0) : %s\n", file.c_str(), message.c_str());
  return 1;
}

struct Glyph {
  uint32_t character;
  int16_t advance;
  std::vector<uint8_t> record;  // empty: no bitmap
};

inline std::vector<uint8_t> RecordOf(const FT_GlyphSlot slot) {
  const FT_Bitmap& b = slot->bitmap;
  if (b.width == 0 || b.rows == 0) return {};
  const uint32_t rowBytes = b.width <= 8 ? 1 : b.width <= 16 ? 2 : 4;
  std::vector<uint8_t> record = {uint8_t(int8_t(-slot->bitmap_top)), uint8_t(int8_t(slot->bitmap_left)),
                                 uint8_t(b.rows), uint8_t(b.width)};
  for (uint32_t r = 0; r < b.rows; ++r)
    for (uint32_t i = 0; i < rowBytes; ++i)
      record.push_back(i < uint32_t(b.pitch) ? b.buffer[r * uint32_t(b.pitch) + i] : 0);
  return record;
}

// The face (its first size selected) as a font of the characters it has
// among `characters` (ascending), glyph 0 without a bitmap; false with the
// reason in `error`.
inline bool Convert(FT_Face face, const std::vector<uint32_t>& characters, ConvertedFont& font, std::string& error) {
  std::vector<Glyph> glyphs = {{0, int16_t(face->size->metrics.max_advance >> 6), {}}};
  for (uint32_t c : characters) {
    if (FT_Get_Char_Index(face, c) == 0) continue;
    if (FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) continue;
    if (face->glyph->bitmap.width > 32 || face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      return error = "a glyph this format cannot hold", false;
    glyphs.push_back({c, int16_t(face->glyph->advance.x >> 6), RecordOf(face->glyph)});
  }
  font = {};
  font.glyphCount = uint16_t(glyphs.size());
  font.ascent = int16_t(face->size->metrics.ascender >> 6);
  font.descent = int16_t(-(face->size->metrics.descender >> 6));
  font.fontSize = uint32_t(face->available_sizes[0].height);
  // The map: a range for each run of consecutive characters with glyphs.
  using converted_font_file::Put16;
  uint32_t next = 0;
  Put16(font.map, 0);
  Put16(font.map, 0);
  for (uint16_t code = 1; code < glyphs.size(); ++code) {
    const uint32_t c = glyphs[code].character;
    if (c != next) {
      if (next != 0) {
        Put16(font.map, next);
        Put16(font.map, 0);
      }
      Put16(font.map, c);
      Put16(font.map, code);
    }
    next = c + 1u;
  }
  Put16(font.map, next);
  Put16(font.map, 0);
  Put16(font.map, 0xFFFF);
  Put16(font.map, 0);
  // The glyph data: offsets, advances, records.
  std::vector<uint8_t> records;
  const uint32_t tables = 4u * uint32_t(glyphs.size());
  std::vector<uint32_t> offsets;
  for (const Glyph& g : glyphs) {
    offsets.push_back(g.record.empty() ? 0 : tables + uint32_t(records.size()));
    records.insert(records.end(), g.record.begin(), g.record.end());
    font.maximumWidth = std::max(font.maximumWidth, g.advance);
    if (!g.record.empty()) font.maximumGlyphWidth = std::max<int16_t>(font.maximumGlyphWidth, g.record[3]);
  }
  if (tables + records.size() > 0xFFFF) return error = "too many glyph bytes for 16-bit offsets", false;
  for (uint32_t o : offsets) Put16(font.glyphData, o);
  for (const Glyph& g : glyphs) Put16(font.glyphData, uint32_t(g.advance));
  font.glyphData.insert(font.glyphData.end(), records.begin(), records.end());
  return true;
}

// Latin-1's printable characters.
inline std::vector<uint32_t> Latin1Printable() {
  std::vector<uint32_t> characters;
  for (uint32_t c = 0x20; c <= 0xFF; ++c)
    if (c < 0x7F || c >= 0xA0) characters.push_back(c);
  return characters;
}

}  // namespace fixed_face_conversion
