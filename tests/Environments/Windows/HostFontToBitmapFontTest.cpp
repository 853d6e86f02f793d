// A host font captured into a bitmap font: the glyph codes, records and
// character map from glyphs made by hand, the limits, and a real host face
// drawn back through the system's own bitmap-font drawing.
#include "Environments/Windows/HostFontToBitmapFont.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../../BuildingBlocks/Fonts/FontWorld.h"
#include "Platform/Host/Fonts/HostFontCapture.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

// A glyph made by hand: its advance and its ink rows ('#'), the top row
// this many rows above the baseline, the left column this far right of the
// pen.
struct HandGlyph {
  uint32_t advance;
  std::vector<std::string> rows;
  int top = 0, left = 0;
};

// Draws hand-made glyphs with the origin at (64, 64), as the host does.
class HandGlyphSource : public HostGlyphSource {
 public:
  explicit HandGlyphSource(std::map<uint8_t, HandGlyph> glyphs, bool hasFont = true)
      : glyphs_(std::move(glyphs)), hasFont_(hasFont) {}
  bool InitFont(RAMReference, uint32_t, uint32_t, PixelDot& origin) override {
    origin = {64, 64};
    return hasFont_;
  }
  uint32_t DrawChar(uint8_t hostCode) override {
    auto found = glyphs_.find(hostCode);
    current_ = found == glyphs_.end() ? nullptr : &found->second;
    ++drawn;
    return current_ == nullptr ? 0 : current_->advance;
  }
  bool BlackBitsBounds(PixelBox& box) override {
    box = {};
    if (current_ == nullptr || current_->rows.empty()) return false;
    const int16_t top = int16_t(64 - current_->top), left = int16_t(64 + current_->left);
    box = {left, top, int16_t(left + current_->rows[0].size()), int16_t(top + current_->rows.size())};
    return true;
  }
  uint32_t CopyCharBitMap(uint8_t* destination, const PixelBox& box) override {
    const uint32_t width = uint32_t(box.right - box.left), rowBytes = Host::CaptureRowBytes(int32_t(width));
    for (size_t v = 0; v < current_->rows.size(); ++v)
      for (uint32_t b = 0; b < rowBytes; ++b) {
        uint8_t byte = 0;
        for (uint32_t bit = 0; bit < 8; ++bit) {
          const uint32_t h = 8 * b + bit;
          if (h < width && current_->rows[v][h] == '#') byte |= uint8_t(0x80 >> bit);
        }
        destination[v * rowBytes + b] = byte;
      }
    return rowBytes;
  }
  void DisposeFont() override { ++disposed; }

  int drawn = 0, disposed = 0;

 private:
  std::map<uint8_t, HandGlyph> glyphs_;
  bool hasFont_;
  const HandGlyph* current_ = nullptr;
};

const HandGlyph kBox{5, {"####", "#..#", "#..#", "#..#", "#..#", "####"}, 6, 0};

std::vector<uint8_t> Halfwords(std::initializer_list<uint16_t> values) {
  std::vector<uint8_t> bytes;
  for (uint16_t v : values) bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
  return bytes;
}

// Character 0 draws the box, the first glyph with ink; 'B' draws the same
// box and is dropped as the host's sign of a missing character; '!' has
// neither ink nor advance; the space has an advance only.
TEST(HostFontCaptureBuilderTest, GlyphsRecordsAndRangesFollowTheTable) {
  HandGlyphSource source({{1, kBox},
                          {' ', {4, {}}},
                          {'A', {10, {"#########", ".#######.", "#.......#"}, 3, -1}},
                          {'B', kBox},
                          {'C', {6, {"###", "#.#"}, 1, 0}}});
  const std::vector<CaptureCharacter> table = {{0, 0},     {' ', ' '}, {'!', '!'},
                                               {'A', 'A'}, {'B', 'B'}, {'C', 'C'},
                                               {0, kEndOfCaptureTable}, {'D', 'D'}};
  CapturedFont captured;
  ASSERT_EQ(CaptureHostGlyphs(source, nilObject, 12, 8, table, captured), CaptureResult::kCaptured);
  EXPECT_EQ(source.drawn, 6);  // nothing after the end entry
  EXPECT_EQ(captured.glyphCount, 4);
  // (0, 0) opens with character 0; each character left out ends a range.
  EXPECT_EQ(captured.map, (std::vector<uint16_t>{0, 0, 1, 0, ' ', 1, '!', 0, 'A', 2, 'B', 0, 'C', 3, 'D', 0,
                                                 0xFFFF, 0}));
  std::vector<uint8_t> data = Halfwords({16, 0, 26, 36});   // offsets: glyph 1 has no bitmap
  const std::vector<uint8_t> advances = Halfwords({5, 4, 10, 6});
  data.insert(data.end(), advances.begin(), advances.end());
  data.insert(data.end(), {0xFA, 0x00, 6, 4, 0xF0, 0x90, 0x90, 0x90, 0x90, 0xF0});  // the box: 10 bytes
  data.insert(data.end(), {0xFD, 0xFF, 3, 9, 0xFF, 0x80, 0x7F, 0x00, 0x80, 0x80});  // A: two-byte rows
  data.insert(data.end(), {0xFF, 0x00, 2, 3, 0xE0, 0xA0});                          // C, one row below
  EXPECT_EQ(captured.glyphData, data);
  EXPECT_EQ(captured.maximumWidth, 8);
  EXPECT_EQ(captured.maximumKern, 1);
  EXPECT_EQ(captured.ascent, 6);
  EXPECT_EQ(captured.descent, 1);
  EXPECT_EQ(captured.maximumGlyphWidth, 10);
}

TEST(HostFontCaptureBuilderTest, AnOddRecordEndsOnAnEvenPosition) {
  HandGlyphSource source({{1, {3, {"#", "#", "#"}, 3, 0}}, {'a', {3, {"##"}, 1, 0}}});
  CapturedFont captured;
  ASSERT_EQ(CaptureHostGlyphs(source, nilObject, 12, 8, {{0, 0}, {'a', 'a'}, {0, kEndOfCaptureTable}}, captured),
            CaptureResult::kCaptured);
  // 4 + 3 bytes, so the second record starts at 8 after the 8 bytes of tables.
  EXPECT_EQ(std::vector<uint8_t>(captured.glyphData.begin(), captured.glyphData.begin() + 4),
            Halfwords({8, 16}));
}

TEST(HostFontCaptureBuilderTest, NoFontOrTooManyGlyphsMakeNoFont) {
  CapturedFont captured;
  HandGlyphSource none({}, false);
  EXPECT_EQ(CaptureHostGlyphs(none, nilObject, 12, 8, {{0, 0}, {0, kEndOfCaptureTable}}, captured),
            CaptureResult::kNoFont);
  EXPECT_EQ(none.drawn, 0);
  // 257 characters each with an advance: the 257th finds every code used.
  HandGlyphSource spaces({{'x', {3, {}}}});
  std::vector<CaptureCharacter> many;
  for (uint16_t c = 0; c < 257; ++c) many.push_back({uint16_t(0x100 + c), 'x'});
  many.push_back({0, kEndOfCaptureTable});
  EXPECT_EQ(CaptureHostGlyphs(spaces, nilObject, 12, 8, many, captured), CaptureResult::kTooBig);
  // Exactly 256 fit.
  many.erase(many.begin());
  EXPECT_EQ(CaptureHostGlyphs(spaces, nilObject, 12, 8, many, captured), CaptureResult::kCaptured);
  EXPECT_EQ(captured.glyphCount, 256);
  // Records past 64,512 bytes: tall glyphs (804 bytes each), each different.
  std::map<uint8_t, HandGlyph> tall;
  std::vector<CaptureCharacter> table;
  for (uint16_t c = 1; c < 200; ++c) {
    std::vector<std::string> rows(200, std::string(32, '#'));
    rows[c % 200][c % 32] = '.';
    tall[uint8_t(c)] = {33, rows, 60, 0};
    table.push_back({c, c});
  }
  table.push_back({0, kEndOfCaptureTable});
  HandGlyphSource big(tall);
  EXPECT_EQ(CaptureHostGlyphs(big, nilObject, 12, 8, table, captured), CaptureResult::kTooBig);
  // The object form lets the host font go either way and makes nothing.
  EXPECT_TRUE(HostFontToBitmapFontObject(big, nilObject, 12, 8).IsNil());
  EXPECT_EQ(big.disposed, 1);
}

// The host's own drawing of a face, through the capture layer.
class RealHostSource : public HostGlyphSource {
 public:
  bool InitFont(RAMReference, uint32_t points, uint32_t style, PixelDot& origin) override {
    font_ = Host::CreateCaptureFont("DejaVu Sans", points, style);
    origin = {Host::kCaptureOrigin, Host::kCaptureOrigin};
    return font_ != nullptr;
  }
  uint32_t DrawChar(uint8_t hostCode) override { return Host::DrawCaptureCharacter(font_, hostCode); }
  bool BlackBitsBounds(PixelBox& box) override {
    Host::CaptureBox ink;
    const bool inked = Host::CaptureInkBounds(font_, ink);
    box = {ink.left, ink.top, ink.right, ink.bottom};
    return inked;
  }
  uint32_t CopyCharBitMap(uint8_t* destination, const PixelBox& box) override {
    return Host::CopyCaptureRows(font_, destination, {box.top, box.left, box.bottom, box.right});
  }
  void DisposeFont() override {
    Host::DisposeCaptureFont(font_);
    font_ = nullptr;
  }
  ~RealHostSource() override { Host::DisposeCaptureFont(font_); }

 private:
  Host::HostCaptureFont* font_ = nullptr;
};

class CapturedHostFontTest : public FontWorld, public ::testing::Test {};

// The captured font draws a line as the host draws its characters: each
// glyph's ink at its pen position, the pen moving by the host's advances.
TEST_F(CapturedHostFontTest, ALineDrawsAsTheHostDrawsItsCharacters) {
  RealHostSource source;
  RAMReference font = HostFontToBitmapFontObject(source, nilObject, 12, 8, screenCanvas);
  ASSERT_FALSE(font.IsNil()) << "the set-up installs DejaVu Sans";
  EXPECT_EQ(Object_ClassNumberOfObject(font), kBitmapFontClass);
  EXPECT_EQ(ReadFontDescription(font).fontSize, 12u);
  const BitmapFontRecord fields = ReadBitmapFont(font);
  EXPECT_EQ(fields.pixelSize, 256);
  EXPECT_GT(fields.glyphCount, 90);  // ASCII and the code page's 24 more

  const std::u16string line = u"Hg, {fox}!";
  const int32_t baseline = 20;
  RAMReference map = NewMapOf(96, 28, 1);
  Fill(map, line, At(2, baseline), NewStyle(font));

  // The oracle: the host's own glyphs OR-ed at the advancing pen.
  std::vector<std::string> expected(28, std::string(96, '.'));
  Host::HostCaptureFont* host = Host::CreateCaptureFont("DejaVu Sans", 12, 0);
  ASSERT_NE(host, nullptr);
  int32_t pen = 2;
  for (char16_t c : line) {
    const uint32_t advance = Host::DrawCaptureCharacter(host, uint8_t(c));
    Host::CaptureBox ink;
    if (Host::CaptureInkBounds(host, ink)) {
      std::vector<uint8_t> rows(4 * size_t(ink.bottom - ink.top));
      const uint32_t rowBytes = Host::CopyCaptureRows(host, rows.data(), ink);
      for (int32_t v = 0; v < ink.bottom - ink.top; ++v)
        for (int32_t h = 0; h < ink.right - ink.left; ++h)
          if (rows[size_t(v) * rowBytes + size_t(h / 8)] & (0x80 >> (h % 8)))
            expected[size_t(baseline + ink.top - Host::kCaptureOrigin + v)]
                    [size_t(pen + ink.left - Host::kCaptureOrigin + h)] = '#';
    }
    pen += int32_t(advance);
  }
  Host::DisposeCaptureFont(host);
  EXPECT_EQ(Rows(map), expected);
  Picture("captured-host-font", map);
}

}  // namespace
