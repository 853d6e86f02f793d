#include "Platform/Host/Fonts/HostFontCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace Host;

// The face the set-up installs on every machine that runs the tests.
constexpr const char* kFace = "DejaVu Sans";

struct FontDeleter {
  void operator()(HostCaptureFont* font) const { DisposeCaptureFont(font); }
};
using Font = std::unique_ptr<HostCaptureFont, FontDeleter>;

Font Open(uint32_t points, uint32_t style = 0) { return Font(CreateCaptureFont(kFace, points, style)); }

// What one drawn character left: its advance, its ink box relative to the
// origin (rows downward) and its copied rows.
struct Drawn {
  uint32_t advance = 0;
  bool inked = false;
  CaptureBox box;  // relative to the origin
  uint32_t rowBytes = 0;
  std::vector<uint8_t> rows;

  int Width() const { return box.right - box.left; }
  int Height() const { return box.bottom - box.top; }
  bool Bit(int h, int v) const { return (rows[size_t(v) * rowBytes + size_t(h / 8)] & (0x80 >> (h % 8))) != 0; }
};

Drawn Draw(HostCaptureFont* font, uint8_t character) {
  Drawn d;
  d.advance = DrawCaptureCharacter(font, character);
  CaptureBox canvasBox;
  d.inked = CaptureInkBounds(font, canvasBox);
  if (!d.inked) return d;
  d.rows.resize(size_t(canvasBox.bottom - canvasBox.top) * 4);
  d.rowBytes = CopyCaptureRows(font, d.rows.data(), canvasBox);
  d.box = {int16_t(canvasBox.top - kCaptureOrigin), int16_t(canvasBox.left - kCaptureOrigin),
           int16_t(canvasBox.bottom - kCaptureOrigin), int16_t(canvasBox.right - kCaptureOrigin)};
  return d;
}

class HostFontCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = Open(12);
    ASSERT_NE(font, nullptr) << kFace << " is not installed";
  }
  Font font;
};

TEST_F(HostFontCaptureTest, CharactersSitOnTheBaselineAtTheOrigin) {
  struct Case {
    uint8_t character;
    bool inked;
    bool descends;  // ink below the baseline
  };
  const Case cases[] = {{'A', true, false}, {'.', true, false}, {'g', true, true}, {'p', true, true},
                        {' ', false, false}, {0xE9, true, false}};  // 0xE9: e with acute in the host's code page
  for (const Case& c : cases) {
    SCOPED_TRACE(c.character);
    Drawn d = Draw(font.get(), c.character);
    EXPECT_GT(d.advance, 0u);
    ASSERT_EQ(d.inked, c.inked);
    if (!c.inked) continue;
    EXPECT_LT(d.box.top, 0);  // above the baseline
    if (c.descends)
      EXPECT_GT(d.box.bottom, 1);
    else
      EXPECT_EQ(d.box.bottom, 0);  // resting on it
    EXPECT_GE(d.box.left, -1);
    EXPECT_LE(d.box.right, int(d.advance) + 1);
  }
  // The full stop is low and small; the capital reaches the cap height.
  EXPECT_GT(Draw(font.get(), '.').box.top, -4);
  EXPECT_LT(Draw(font.get(), 'A').box.top, -7);
}

// The box is the ink's smallest: its outer rows and columns hold ink, and
// the copied rows hold nothing past its width.
TEST_F(HostFontCaptureTest, TheInkBoxIsTightAndTheRowsCopyIt) {
  for (uint8_t character : {uint8_t('A'), uint8_t('g'), uint8_t('W'), uint8_t('i'), uint8_t('|')}) {
    SCOPED_TRACE(character);
    Drawn d = Draw(font.get(), character);
    ASSERT_TRUE(d.inked);
    EXPECT_EQ(d.rowBytes, CaptureRowBytes(d.Width()));
    auto rowInked = [&](int v) {
      for (int h = 0; h < d.Width(); ++h)
        if (d.Bit(h, v)) return true;
      return false;
    };
    auto columnInked = [&](int h) {
      for (int v = 0; v < d.Height(); ++v)
        if (d.Bit(h, v)) return true;
      return false;
    };
    EXPECT_TRUE(rowInked(0));
    EXPECT_TRUE(rowInked(d.Height() - 1));
    EXPECT_TRUE(columnInked(0));
    EXPECT_TRUE(columnInked(d.Width() - 1));
    for (int v = 0; v < d.Height(); ++v)
      for (int h = d.Width(); h < int(8 * d.rowBytes); ++h) EXPECT_FALSE(d.Bit(h, v)) << h << "," << v;
  }
}

TEST(HostFontCaptureRowsTest, RowsAreOneTwoOrFourBytes) {
  struct Case {
    int width;
    uint32_t bytes;
  };
  for (const Case& c : {Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{17, 4}, Case{32, 4}})
    EXPECT_EQ(CaptureRowBytes(c.width), c.bytes) << c.width;
  // A capital W at 24 points is wider than 16 pixels.
  Font large = Open(24);
  ASSERT_NE(large, nullptr);
  Drawn w = Draw(large.get(), 'W');
  EXPECT_GT(w.Width(), 16);
  EXPECT_EQ(w.rowBytes, 4u);
}

TEST_F(HostFontCaptureTest, PointSizesScaleAtTheDesktopsResolution) {
  Font twice = Open(24);
  ASSERT_NE(twice, nullptr);
  Drawn small = Draw(font.get(), 'H'), large = Draw(twice.get(), 'H');
  // 12 points are 16 pixels to the em at 96 pixels per inch: a capital is
  // about three quarters of that.
  EXPECT_NEAR(small.Height(), 12, 2);
  EXPECT_NEAR(large.Height(), 2 * small.Height(), 2);
}

TEST_F(HostFontCaptureTest, StylesThickenSlantAndUnderline) {
  Font bold = Open(12, kCaptureBold), italic = Open(12, kCaptureItalic), underlined = Open(12, kCaptureUnderline);
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(italic, nullptr);
  ASSERT_NE(underlined, nullptr);
  // A stroke of the bold face is wider.
  EXPECT_GT(Draw(bold.get(), 'l').Width(), Draw(font.get(), 'l').Width());
  // The slanted stroke's top row starts to the right of its bottom row.
  Drawn slanted = Draw(italic.get(), 'l');
  auto firstInk = [&](int v) {
    for (int h = 0; h < slanted.Width(); ++h)
      if (slanted.Bit(h, v)) return h;
    return -1;
  };
  EXPECT_GT(firstInk(0), firstInk(slanted.Height() - 1));
  // A space takes the underline only: below the baseline, along its advance.
  Drawn space = Draw(underlined.get(), ' ');
  ASSERT_TRUE(space.inked);
  EXPECT_GT(space.box.top, 0);
  EXPECT_EQ(space.box.left, 0);
  EXPECT_EQ(space.box.right, int(space.advance));
}

TEST(HostFontCaptureFailureTest, AFaceTheHostLacksOrASizeOfZeroMakesNoFont) {
  EXPECT_EQ(CreateCaptureFont("No Such Face Anywhere", 12, 0), nullptr);
  EXPECT_EQ(CreateCaptureFont("", 12, 0), nullptr);
  EXPECT_EQ(CreateCaptureFont(kFace, 0, 0), nullptr);
}

}  // namespace
