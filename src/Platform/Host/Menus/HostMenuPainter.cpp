/*
 * Everything painted here ends in Plot, the one place that clips, writing into a span of 32-bit
 * pixels stored row after row. A pane takes three steps in order: MenuPaneWidth measures the rows,
 * LayOutMenuPane gives each row its box, and PaintMenuPane draws from those boxes. Measuring and
 * drawing share the font's glyph cache, so a text takes the same width in both.
 */
#include "Platform/Host/Menus/HostMenuPainter.h"

#include <algorithm>

#include "Platform/Host/Fonts/HostFontCapture.h"
#include "Platform/Host/Fonts/HostFonts.h"

namespace Host {
namespace {

constexpr uint32_t kPoints = 9;
constexpr int kFacelessAdvance = 7;

// The test against the width keeps a pixel past the right edge from landing in the next row: with
// a width of 100, x = 100 on row 2 would give index 300, which is column 0 of row 3. The size test
// cuts what lies below the last row.
void Plot(std::span<uint32_t> pixels, uint32_t width, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || uint32_t(x) >= width) return;
  const size_t at = size_t(y) * width + size_t(x);
  if (at < pixels.size()) pixels[at] = colour;
}

}  // namespace

MenuFont::MenuFont() {
  for (const char* face : {"DejaVu Sans", ""}) {
    // The empty entry asks for whatever family the host can name; if that fails too, font_ stays
    // null.
    const std::string name = *face ? face : Host::AnyHostFontFamily();
    if (name.empty()) continue;
    font_ = Host::CreateCaptureFont(name, kPoints, 0);
    if (font_) break;
  }
}

MenuFont::~MenuFont() {
  if (font_) Host::DisposeCaptureFont(font_);
}

// Draws a character once and keeps the result. Slots are filled but never reset, so a returned
// reference stays valid as long as the MenuFont, even while other codes are added.
const MenuFont::Glyph& MenuFont::GlyphOf(uint8_t code) {
  std::optional<Glyph>& slot = glyphs_[code];
  if (slot) return *slot;
  Glyph glyph;
  if (!font_) {
    glyph.advance = kFacelessAdvance;
    return slot.emplace(glyph);
  }
  glyph.advance = int(Host::DrawCaptureCharacter(font_, code));
  Host::CaptureBox box;
  // The bounds belong to the character just drawn, so the drawing above must come first. Without
  // bounds the glyph keeps only its advance, and its height of 0 makes Draw skip the ink.
  if (Host::CaptureInkBounds(font_, box)) {
    // Capture coordinates become offsets from the pen and the baseline; a negative top lies above
    // the baseline.
    glyph.left = box.left - Host::kCaptureOrigin;
    glyph.top = box.top - Host::kCaptureOrigin;
    glyph.width = std::min(box.right - box.left, 32);
    glyph.height = box.bottom - box.top;
    glyph.rowBytes = Host::CaptureRowBytes(glyph.width);
    glyph.rows.resize(size_t(glyph.rowBytes) * size_t(glyph.height));
    Host::CopyCaptureRows(font_, glyph.rows.data(), box);
  }
  return slot.emplace(std::move(glyph));
}

int MenuFont::Width(const std::string& text) {
  int width = 0;
  // The cast keeps codes above 127 from becoming negative indexes where char is signed.
  for (char c : text) width += GlyphOf(uint8_t(c)).advance;
  return width;
}

void MenuFont::Draw(std::span<uint32_t> pixels, uint32_t width, int x, int baseline, const std::string& text,
                     uint32_t colour) {
  for (char c : text) {
    const Glyph& glyph = GlyphOf(uint8_t(c));
    for (int row = 0; row < glyph.height; ++row)
      for (int column = 0; column < glyph.width; ++column) {
        // One bit a pixel, the leftmost in the top bit: column 10 is in byte 1 under the mask
        // 0x20.
        const uint8_t byte = glyph.rows[size_t(row) * glyph.rowBytes + size_t(column / 8)];
        if (byte & (0x80 >> (column % 8))) Plot(pixels, width, x + glyph.left + column, baseline + glyph.top + row, colour);
      }
    x += glyph.advance;
  }
}

void FillBox(std::span<uint32_t> pixels, uint32_t width, const PixelBox& box, uint32_t colour) {
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) Plot(pixels, width, x, y, colour);
}

void FrameBox(std::span<uint32_t> pixels, uint32_t width, const PixelBox& box, uint32_t colour) {
  FillBox(pixels, width, {box.left, box.top, box.right, box.top + 1}, colour);
  FillBox(pixels, width, {box.left, box.bottom - 1, box.right, box.bottom}, colour);
  FillBox(pixels, width, {box.left, box.top, box.left + 1, box.bottom}, colour);
  FillBox(pixels, width, {box.right - 1, box.top, box.right, box.bottom}, colour);
}

void DrawCheckMark(std::span<uint32_t> pixels, uint32_t width, int x, int y, uint32_t colour) {
  // Down from the left to the bottom third, then up to the top right, two pixels thick.
  const int rows[7] = {4, 5, 6, 5, 4, 3, 2};
  for (int column = 0; column < 7; ++column) {
    Plot(pixels, width, x + column, y + rows[column], colour);
    // The second pixel goes above the first, so the mark covers rows 1 to 6 of its square.
    Plot(pixels, width, x + column, y + rows[column] - 1, colour);
  }
}

// Each column is a pixel shorter at both ends than the one before: rows 0 to 6, 1 to 5, 2 to 4,
// then row 3 alone.
void DrawRightArrow(std::span<uint32_t> pixels, uint32_t width, int x, int y, uint32_t colour) {
  for (int column = 0; column < 4; ++column)
    for (int row = column; row < 7 - column; ++row) Plot(pixels, width, x + column, y + row, colour);
}


// "A && &B\tF2" gives the text "A & B", mnemonic 4 and accelerator "F2". The index counts in the
// text already stripped of its marks, which is what PaintMenuPane underlines.
MenuRow MenuRowOfText(const std::string& text) {
  MenuRow row;
  const size_t tab = text.find('\t');
  const std::string shown = text.substr(0, tab);
  if (tab != std::string::npos) row.accelerator = text.substr(tab + 1);
  for (size_t i = 0; i < shown.size(); ++i) {
    // A lone "&" at the very end has nothing to mark and stays in the text.
    if (shown[i] == '&' && i + 1 < shown.size()) {
      ++i;
      // Only the first marked character becomes the mnemonic; later marks are just removed.
      if (shown[i] != '&' && row.mnemonic < 0) row.mnemonic = int(row.text.size());
    }
    row.text += shown[i];
  }
  return row;
}

int MenuPaneWidth(MenuFont& font, const std::vector<MenuRow>& rows) {
  int text = 0;
  for (const MenuRow& row : rows) {
    int wide = font.Width(row.text);
    if (!row.accelerator.empty()) wide += kMenuAcceleratorGap + font.Width(row.accelerator);
    text = std::max(text, wide);
  }
  // A widest text of 60 pixels gives 20 + 60 + 20 + 4 = 104; no rows at all give the minimum.
  return std::max(kMinimumMenuWidth, kMenuMarkColumn + text + kMenuArrowColumn + 2 * kMenuInset);
}

// An item, a separator and an item make 2 + 20 + 8 + 20 + 2 = 52, wherever the top is.
int LayOutMenuPane(std::vector<MenuRow>& rows, int left, int top, int width) {
  int y = top + kMenuInset;
  for (MenuRow& row : rows) {
    const int height = row.separator ? kMenuSeparatorHeight : kMenuItemHeight;
    row.box = {left + kMenuInset, y, left + width - kMenuInset, y + height};
    y += height;
  }
  return y + kMenuInset - top;
}

void PaintMenuPane(std::span<uint32_t> pixels, uint32_t width, const PixelBox& whole,
                   const std::vector<MenuRow>& rows, int hover, MenuFont& font) {
  FillBox(pixels, width, whole, kMenuColour);
  FrameBox(pixels, width, whole, kTextColour);
  for (size_t i = 0; i < rows.size(); ++i) {
    const MenuRow& row = rows[i];
    const PixelBox& box = row.box;
    if (row.separator) {
      // In a separator 8 high the grey line falls on its fourth row and the white one just below,
      // which looks engraved.
      const int middle = (box.top + box.bottom) / 2;
      FillBox(pixels, width, {box.left + 1, middle - 1, box.right - 1, middle}, kGreyedTextColour);
      FillBox(pixels, width, {box.left + 1, middle, box.right - 1, middle + 1}, kFieldColour);
      continue;
    }
    // A hover of -1 matches no row, and a disabled row is not lit even under the pointer.
    const bool lit = int(i) == hover && row.enabled;
    if (lit) FillBox(pixels, width, box, kHighlightColour);
    const uint32_t ink = !row.enabled ? kGreyedTextColour : lit ? kHighlightTextColour : kTextColour;
    // With the present sizes this is (20 - 16) / 2 + 12 = 14 rows below the box's top.
    const int baseline = box.top + (kMenuItemHeight - font.LineHeight()) / 2 + font.Baseline();
    if (row.checked) DrawCheckMark(pixels, width, box.left + 6, box.top + 6, ink);
    const int textLeft = box.left + kMenuMarkColumn;
    font.Draw(pixels, width, textLeft, baseline, row.text, ink);
    if (row.mnemonic >= 0 && size_t(row.mnemonic) < row.text.size()) {
      // Measuring the text before the mnemonic finds where its underline starts.
      const int from = textLeft + font.Width(row.text.substr(0, size_t(row.mnemonic)));
      const int to = from + font.Width(row.text.substr(size_t(row.mnemonic), 1));
      FillBox(pixels, width, {from, baseline + 1, to, baseline + 2}, ink);
    }
    if (!row.accelerator.empty())
      font.Draw(pixels, width, box.right - kMenuArrowColumn - font.Width(row.accelerator), baseline, row.accelerator,
                ink);
    if (row.submenu) DrawRightArrow(pixels, width, box.right - 12, box.top + 6, ink);
  }
}

}  // namespace Host
