/*
 * Draws single characters of a host font into a small one-byte-a-pixel canvas and hands the ink
 * out as packed one-bit rows. A font is created once by asking fontconfig for a face file and
 * opening it with FreeType. Each draw then replaces the canvas and the cell, and the bounds and
 * row copies read what the last draw left. Bold and italic are synthesised only where the chosen
 * face lacks them.
 */
#include "Platform/Host/Fonts/HostFontCapture.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <array>

#include "Platform/Host/Fonts/HostFonts.h"
#include "Platform/Host/HostCodePage.h"

namespace Host {

class HostCaptureFont {
 public:
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool makeBold = false, makeItalic = false, underline = false;
  // One byte a pixel, row after row from the top: 1 for ink.
  std::array<uint8_t, kCaptureCanvasSize * kCaptureCanvasSize> canvas{};
  // Bounds the scan for ink, so whatever draws outside it must widen it, as the underline does.
  CaptureBox cell;  // where the last character may have left ink

  ~HostCaptureFont() {
    // The face goes first: closing the library also destroys its faces, and the face pointer would
    // then dangle.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
  uint8_t& At(int32_t h, int32_t v) { return canvas[size_t(v) * kCaptureCanvasSize + size_t(h)]; }
  uint8_t At(int32_t h, int32_t v) const { return canvas[size_t(v) * kCaptureCanvasSize + size_t(h)]; }
  // Drops pixels off the canvas, since At does no range check and glyphs may overhang the edges.
  void Ink(int32_t h, int32_t v) {
    if (h >= 0 && v >= 0 && h < kCaptureCanvasSize && v < kCaptureCanvasSize) At(h, v) = 1;
  }
};

namespace {

// The file and face index fontconfig picks for the family in that weight
// and slant, and what it picked; false unless the family itself is there
// (fontconfig answers its nearest substitute for any name).
struct FaceChoice {
  std::string file;
  int index = 0;
  int weight = FC_WEIGHT_REGULAR;
  int slant = FC_SLANT_ROMAN;
};

bool ChooseFace(const std::string& family, bool bold, bool italic, FaceChoice& choice) {
  if (!HostFontExists(0, family.c_str())) return false;
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (found == nullptr) return false;
  FcChar8* file = nullptr;
  const bool ok = result == FcResultMatch && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    // The string belongs to the pattern, so it is copied before the pattern is destroyed.
    choice.file = reinterpret_cast<const char*>(file);
    // A property the pattern lacks leaves the default already in the choice.
    FcPatternGetInteger(found, FC_INDEX, 0, &choice.index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &choice.weight);
    FcPatternGetInteger(found, FC_SLANT, 0, &choice.slant);
  }
  FcPatternDestroy(found);
  return ok;
}

// Rounds 1/64 pixels to the nearest whole pixel, halves upwards: 80 (1.25) gives 112 >> 6 = 1, and
// 100 (about 1.56) gives 132 >> 6 = 2.
int32_t RoundedPixels(FT_Pos value26Dot6) { return int32_t((value26Dot6 + 32) >> 6); }

// The face's underline, in rows below the baseline and rows thick.
void DrawUnderline(HostCaptureFont& font, int32_t advance) {
  const FT_Face face = font.face;
  int32_t below = 1, thickness = 1;
  if (FT_IS_SCALABLE(face)) {
    // FreeType measures upwards from the baseline in font units, so a position below it is
    // negative and is negated here. Faces that are not scalable keep one row, one below the
    // baseline.
    below = -RoundedPixels(FT_MulFix(face->underline_position, face->size->metrics.y_scale));
    thickness = std::max(1, RoundedPixels(FT_MulFix(face->underline_thickness, face->size->metrics.y_scale)));
  }
  below = std::max(below, 1);
  for (int32_t v = 0; v < thickness; ++v)
    for (int32_t h = 0; h < advance; ++h) font.Ink(kCaptureOrigin + h, kCaptureOrigin + below + v);
  font.cell.bottom = int16_t(std::max<int32_t>(font.cell.bottom, kCaptureOrigin + below + thickness));
}

void ClearCanvas(HostCaptureFont& font) { font.canvas.fill(0); }

}  // namespace

// Returns null for an empty name, zero points, a missing family or a FreeType failure. The caller
// owns the result and gives it back through DisposeCaptureFont.
HostCaptureFont* CreateCaptureFont(const std::string& faceName, uint32_t points, uint32_t style) {
  if (faceName.empty() || points == 0) return nullptr;
  const bool bold = (style & kCaptureBold) != 0, italic = (style & kCaptureItalic) != 0;
  FaceChoice choice;
  if (!ChooseFace(faceName, bold, italic, choice)) return nullptr;
  auto* font = new HostCaptureFont;
  if (FT_Init_FreeType(&font->library) != 0 ||
      FT_New_Face(font->library, choice.file.c_str(), choice.index, &font->face) != 0) {
    // The destructor skips null handles, so it also serves a half-built font.
    delete font;
    return nullptr;
  }
  // The em is the point size at the desktop's resolution, rounded as the
  // desktop's own arithmetic does.
  const uint32_t pixels = (points * kDesktopPixelsPerInch + 36) / 72;
  // Adding 36, half of 72, rounds to nearest: at 96 pixels an inch, 10 points would give 996 / 72
  // = 13. A size that rounds to 0 is raised to 1.
  if (FT_Set_Pixel_Sizes(font->face, 0, std::max<uint32_t>(pixels, 1)) != 0) {
    delete font;
    return nullptr;
  }
  // Emboldening a face that is already bold would thicken it twice. An oblique face likewise
  // counts as slanted and is not sheared again.
  font->makeBold = bold && choice.weight < FC_WEIGHT_BOLD;
  font->makeItalic = italic && choice.slant == FC_SLANT_ROMAN;
  font->underline = (style & kCaptureUnderline) != 0;
  return font;
}

void DisposeCaptureFont(HostCaptureFont* font) { delete font; }

uint32_t DrawCaptureCharacter(HostCaptureFont* font, uint8_t hostCode) {
  ClearCanvas(*font);
  // An empty cell at the origin: if loading or rendering fails below, the advance is 0 and
  // CaptureInkBounds finds no ink.
  font->cell = {kCaptureOrigin, kCaptureOrigin, kCaptureOrigin, kCaptureOrigin};
  FT_GlyphSlot slot = font->face->glyph;
  const FT_ULong character = UnicodeOfCodePage1252(hostCode);
  if (FT_Load_Char(font->face, character, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
  // Both effects reshape the outline, so they come before rendering. The advance is read
  // afterwards and includes any widening.
  if (font->makeItalic) FT_GlyphSlot_Oblique(slot);
  if (font->makeBold) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return 0;
  const int32_t advance = std::max(0, RoundedPixels(slot->advance.x));
  const FT_Bitmap& bitmap = slot->bitmap;
  // bitmap_top counts upwards from the baseline while canvas rows count downwards, hence the
  // subtraction.
  const int32_t left = kCaptureOrigin + slot->bitmap_left, top = kCaptureOrigin - slot->bitmap_top;
  for (uint32_t row = 0; row < bitmap.rows; ++row) {
    const uint8_t* bits = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
    for (uint32_t column = 0; column < bitmap.width; ++column)
      if (bits[column / 8] & (0x80 >> (column % 8))) font->Ink(left + int32_t(column), top + int32_t(row));
  }
  auto clamp = [](int32_t value) { return int16_t(std::clamp(value, 0, kCaptureCanvasSize)); };
  // Joins the glyph's bitmap with the span from the origin to the advance, so that ink left of the
  // origin and the full underline width are covered. Clamping matters because CaptureInkBounds
  // reads these pixels through the unchecked At.
  font->cell = {clamp(std::min(top, kCaptureOrigin)), clamp(std::min(left, kCaptureOrigin)),
                clamp(std::max(top + int32_t(bitmap.rows), kCaptureOrigin)),
                clamp(std::max({left + int32_t(bitmap.width), kCaptureOrigin + advance}))};
  if (font->underline) DrawUnderline(*font, advance);
  return uint32_t(advance);
}

bool CaptureInkBounds(const HostCaptureFont* font, CaptureBox& box) {
  const CaptureBox& cell = font->cell;
  // Starts inside out, so the first ink pixel sets all four edges and a blank cell leaves bottom
  // at or above top. Bottom and right are exclusive, hence the + 1 below.
  int32_t top = cell.bottom, left = cell.right, bottom = cell.top, right = cell.left;
  for (int32_t v = cell.top; v < cell.bottom; ++v)
    for (int32_t h = cell.left; h < cell.right; ++h)
      if (font->At(h, v) != 0) {
        top = std::min(top, v);
        bottom = std::max(bottom, v + 1);
        left = std::min(left, h);
        right = std::max(right, h + 1);
      }
  if (bottom <= top) {
    box = {};
    return false;
  }
  box = {int16_t(top), int16_t(left), int16_t(bottom), int16_t(right)};
  return true;
}

// Packs the box with the leftmost pixel in the high bit: column 10 sets 0x20 in byte 1 of its row.
// Columns past the 32nd are cut off, and parts of the box outside the canvas come out blank. The
// destination must hold the returned row size times the box's height.
uint32_t CopyCaptureRows(const HostCaptureFont* font, uint8_t* destination, const CaptureBox& box) {
  const int32_t width = std::min<int32_t>(box.right - box.left, 32);
  const uint32_t rowBytes = CaptureRowBytes(width);
  for (int32_t v = box.top; v < box.bottom; ++v) {
    uint8_t* row = destination + size_t(v - box.top) * rowBytes;
    std::fill(row, row + rowBytes, uint8_t(0));
    for (int32_t i = 0; i < width; ++i) {
      const int32_t h = box.left + i;
      const bool inside = h >= 0 && v >= 0 && h < kCaptureCanvasSize && v < kCaptureCanvasSize;
      if (inside && font->At(h, v) != 0) row[i / 8] |= uint8_t(0x80 >> (i % 8));
    }
  }
  return rowBytes;
}

}  // namespace Host
