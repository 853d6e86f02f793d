// A line in the converted 6 x 13 fixed face against FreeType's own glyph
// bitmaps OR-ed at the font's pen positions.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BuildingBlocks/Fonts/FontWorld.h"
#include "ConvertedFontFile.h"

namespace {

// Each test decodes the converted file and opens the bitmap face anew, so that one text can be
// drawn both by the font routines and by FreeType and compared pixel by pixel.
class ConvertedFontTest : public FontWorld, public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(TAVEL_CONVERTED_FONT, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(converted_font_file::Decode(bytes, converted)) << TAVEL_CONVERTED_FONT;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    ASSERT_EQ(FT_New_Face(library, TAVEL_FIXED_FACE, 0, &face), 0);
    ASSERT_EQ(FT_Select_Size(face, 0), 0);
  }
  void TearDown() override {
    // TearDown runs even when an assertion ended SetUp early, so either handle may still be null.
    // The face goes before the library it belongs to.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }

  RAMReference Font() {
    std::vector<uint16_t> map;
    // Joins big-endian byte pairs, 0x00 and 0x41 giving 0x0041; NewBitmapFont splits them again.
    for (size_t i = 0; i + 1 < converted.map.size(); i += 2) map.push_back(uint16_t(converted.map[i] << 8 | converted.map[i + 1]));
    // The first field is nil here because NewBitmapFont fills it with the glyph data object it
    // makes.
    return NewBitmapFont(map, converted.glyphData,
                         {nilObject, converted.glyphCount, converted.pixelSize, converted.maximumWidth,
                          converted.maximumKern, converted.ascent, converted.descent, converted.maximumGlyphWidth});
  }

  // FreeType's drawing of the line at the pen: 1 where a glyph has ink.
  std::vector<uint32_t> Oracle(const std::u16string& text, int32_t width, int32_t height, int32_t x, int32_t baseline) {
    std::vector<uint32_t> pixels(size_t(width * height), 0);
    for (char16_t c : text) {
      // A character the face lacks leaves no ink but still moves the pen by the widest advance,
      // the one Convert gives glyph 0.
      if (FT_Get_Char_Index(face, c) == 0) {
        x += int32_t(face->size->metrics.max_advance >> 6);
        continue;
      }
      EXPECT_EQ(FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO), 0);
      const FT_Bitmap& b = face->glyph->bitmap;
      for (uint32_t r = 0; r < b.rows; ++r)
        for (uint32_t col = 0; col < b.width; ++col) {
          // One bit per pixel, highest bit first: column 10 is tested in byte 1 with mask 0x20.
          if ((b.buffer[r * uint32_t(b.pitch) + col / 8] & (0x80 >> (col % 8))) == 0) continue;
          int32_t h = x + face->glyph->bitmap_left + int32_t(col), v = baseline - face->glyph->bitmap_top + int32_t(r);
          // 3 is full ink in a two-bit map; assigning it lets overlapping glyphs merge.
          if (h >= 0 && h < width && v >= 0 && v < height) pixels[size_t(v * width + h)] = 3;
        }
      x += int32_t(face->glyph->advance.x >> 6);
    }
    return pixels;
  }

  ConvertedFont converted;
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

TEST_F(ConvertedFontTest, ALineEqualsFreeTypesGlyphsAtThePenPositions) {
  const std::u16string text = u"The quick brown fox, 0123 & {jumps} \u00e9\u00e0\u00df\u00a7!";
  RAMReference font = Font();
  RAMReference map = NewMapOf(260, 20, 2);
  const Dot end = Fill(map, text, At(2, 14), NewStyle(font));
  // The 41 characters of 6 pixels each take the pen from 2 to 248, inside the 260 pixels of the
  // map.
  EXPECT_EQ(end, At(2 + 6 * int32_t(text.size()), 14));
  const std::vector<uint32_t> oracle = Oracle(text, 260, 20, 2, 14);
  // Without this, two blank pictures would pass as equal.
  EXPECT_GT(std::count(oracle.begin(), oracle.end(), 3u), 300);
  EXPECT_EQ(Snapshot(map), oracle);
  Picture("fixed-6x13-line", map);
}

}  // namespace
