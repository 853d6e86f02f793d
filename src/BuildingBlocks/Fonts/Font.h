// Font (class 604): the abstract font. It declares the font operations
// every font class answers (Height, FontTotalWidth, FontOffsets,
// FontWidths, Ascent, Descent, FontDraw, MaximumGlyphWidth) and holds what
// the font classes share: the screen's pixel size, the reading of a text
// style, the sparse character maps, the work arrays of a run, and the
// drawing frame of FontDraw (transfer mode, clipping, the direct and the
// mask path, italic and underline), into which each font lays out and
// draws its own glyphs.
#pragma once

#include <cstdint>
#include <span>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

// The horizontal pixel size of the screen canvas, remembered with the
// canvas last seen (256 without a screen canvas).
int16_t GetScreenCanvasPixelSize();
// Tab, line feed and no-break space draw as a space when a font has no
// glyph for them.
bool UseSpaceIfMissing(uint16_t character);

// What drawing and measuring read of a text style (a nil style asks for
// nothing and draws black).
struct FontStyleLook {
  bool bold = false;
  bool italic = false;
  bool underlined = false;
  int16_t spread = 0;
  int16_t extraSpace = 0;
  int32_t slant = 0;
  uint32_t ink = 0xFFFFFFFF;
};
FontStyleLook ReadFontStyle(RAMReference style);
// Whether the style asks for bold or italic that the font itself is not.
bool AlgorithmicBold(RAMReference font, const FontStyleLook& look);
bool AlgorithmicItalic(RAMReference font, const FontStyleLook& look);

// A font's widest glyph of `pixels` in units, one pixel wider with
// algorithmic bold.
int32_t MaximumGlyphWidthInUnits(RAMReference font, int32_t pixels, RAMReference style);

// The extra advance of one character in units at a pixel size, and the
// totals of a run, divided once.
int32_t CharacterSpacing(uint16_t character, const FontStyleLook& look, int32_t pixelSize);
int32_t RunSpacing(const uint16_t* characters, uint32_t count, const FontStyleLook& look, int32_t pixelSize);

// A sparse map: {unicode, code} entries (16 bits each), sorted, each
// starting a range of consecutive codes (0: none). The code of the
// character, 0 when it lies in a range without codes or before the first.
uint16_t SparseGlyphLookup(Address entries, uint32_t entryCount, uint16_t character);

// The work arrays of a run: glyph codes and pixel positions, in the object
// up to 256 characters, in a locked buffer beyond (released with it).
class GlyphRun {
 public:
  static constexpr uint32_t kInlineCount = 256;
  explicit GlyphRun(uint32_t count);
  ~GlyphRun();
  GlyphRun(const GlyphRun&) = delete;
  GlyphRun& operator=(const GlyphRun&) = delete;

  void Set(uint32_t i, uint16_t code, int16_t position);
  uint16_t Code(uint32_t i) const;
  int16_t Position(uint32_t i) const;

 private:
  uint16_t codes_[kInlineCount];
  int16_t positions_[kInlineCount];
  Address locked_;
};
// Locked buffers the runs have taken, and still hold (host counts, for
// tests).
uint32_t GlyphRunBuffersTaken();
uint32_t GlyphRunBuffersHeld();

// What a font class does inside FontDraw's frame.
class GlyphDrawer {
 public:
  // Glyph codes and pixel positions of the characters from pixel column x,
  // at the canvas's horizontal pixel size; answers how many characters
  // fit before column 32767 and sets the end column.
  virtual uint32_t Layout(const uint16_t* characters, uint32_t count, int32_t x, int32_t canvasPixelSize,
                          GlyphRun& run, int32_t* end) = 0;
  // ORs the glyphs into the map with every position moved by `shift`,
  // inside `limit`, the pixels already open at `target`'s base.
  virtual void Draw(const GlyphRun& run, uint32_t count, int32_t baseline, int32_t shift, RAMReference map,
                    const PixelBox& limit) = 0;

 protected:
  ~GlyphDrawer() = default;
};

// The common frame of FontDraw on the current canvas and clip, for the
// style as read. Bold is the drawer's business (it draws twice); the frame
// needs the font's ascent and descent in pixels and whether italic is
// algorithmic.
void DrawFontRun(GlyphDrawer& drawer, int32_t ascent, int32_t descent, bool italic, const uint16_t* characters,
                 uint32_t count, Dot* origin, const FontStyleLook& look, uint32_t mode);

// Fills the destination through the mask in one-pixel strips from the
// bottom up, each strip one slant further right than the one below.
void ItalicFillMask(RAMReference mask, const Box* source, int32_t slant, const Box* destination, RAMReference clip,
                    uint32_t colour);

// Which way FontDraw goes (host state for tests and benchmarks): as the
// run asks, or always the direct path (on 1- and 2-bit canvases) or the
// mask path.
enum class FontDrawPath : uint8_t { kChosen, kDirect, kMask };
void SetFontDrawPath(FontDrawPath path);
// Whether the last FontDraw drew directly.
bool LastFontDrawWasDirect();

// The characters an argument word points at (the font operations take
// them as host pointers).
inline const uint16_t* Characters(ArgumentWord word) { return HostPointer<const uint16_t*>(word); }

// The shared mask pixel map of the mask path (made on first use).
extern RAMReference iScaledTextPixelMap;

void InstallFontRoutines();
// Every routine of the font classes and of FillText, by code word and by the
// name the linked system image calls it: what a program that boots the
// system enters before binding the image.
void InstallFontClassRoutines();
void EnterFontIntrinsics(IntrinsicTable table);
