// Turning a host font into one of the system's bitmap fonts: each character
// of the host's glyph table is drawn by the host, measured and copied into
// a glyph record, and the records, advances and character map become a
// BitmapFont with its glyph data.
//
// The glyph codes follow the table: a character with ink or an advance takes
// the next code, one with neither is left out, and a glyph identical to the
// first one drawn with ink (the host's box for a character its face lacks)
// is dropped, its character left out too. Consecutive characters on
// consecutive codes share one range of the character map; any character
// left out ends the range, so that the characters after it map to their own
// codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// What the host does for a capture: the font record's operations. A source
// draws one character at a time; the box answered for its ink is handed
// back unchanged to copy the rows.
class HostGlyphSource {
 public:
  virtual ~HostGlyphSource() = default;
  // False when the host has no such font; the origin is where the pen
  // stands on the baseline, in the canvas's pixels.
  virtual bool InitFont(RAMReference faceName, uint32_t points, uint32_t style, PixelDot& origin) = 0;
  virtual uint32_t DrawChar(uint8_t hostCode) = 0;
  virtual bool BlackBitsBounds(PixelBox& box) = 0;
  virtual uint32_t CopyCharBitMap(uint8_t* destination, const PixelBox& box) = 0;
  virtual void DisposeFont() = 0;
};

// The same operations sent to the host object (iHost).
class HostObjectGlyphSource final : public HostGlyphSource {
 public:
  bool InitFont(RAMReference faceName, uint32_t points, uint32_t style, PixelDot& origin) override;
  uint32_t DrawChar(uint8_t hostCode) override;
  bool BlackBitsBounds(PixelBox& box) override;
  uint32_t CopyCharBitMap(uint8_t* destination, const PixelBox& box) override;
  void DisposeFont() override;

 private:
  uintptr_t font_ = 0;
};

// One entry of the characters to capture: the character and the host's
// code for it (0xFFFF ends the table).
struct CaptureCharacter {
  uint16_t character;
  uint16_t hostCode;
};
inline constexpr uint16_t kEndOfCaptureTable = 0xFFFF;
// The host's glyph table in that form.
std::vector<CaptureCharacter> HostCaptureCharacters();

// The glyphs of a capture before they become objects: the character map as
// (character, first glyph code) pairs, the glyph data (offsets counted from
// its start, advances, records; big-endian) and the font's measures.
struct CapturedFont {
  std::vector<uint16_t> map;
  std::vector<uint8_t> glyphData;
  uint16_t glyphCount = 0;
  int16_t maximumWidth = 0;
  int16_t maximumKern = 0;
  int16_t ascent = 0;
  int16_t descent = 0;
  int16_t maximumGlyphWidth = 0;
};

// The capture limits: glyph records and glyph codes.
inline constexpr uint32_t kMaxCapturedRecordBytes = 64512;
inline constexpr uint32_t kMaxCapturedGlyphs = 256;

enum class CaptureResult { kCaptured, kNoFont, kTooBig };

// Draws and gathers every character of the table (up to its end entry).
CaptureResult CaptureHostGlyphs(HostGlyphSource& source, RAMReference faceName, uint32_t points, uint32_t style,
                                const std::vector<CaptureCharacter>& characters, CapturedFont& captured);

// A capture as a BitmapFont near `near` (system-persistent when nil), its
// glyph data a Pixels object, named by a copy of the face name; nil when the
// host has no such font or the capture is too big, after the host debugger
// has been told why. The host font is let go in every case.
RAMReference HostFontToBitmapFontObject(HostGlyphSource& source, RAMReference faceName, uint32_t points,
                                        uint32_t style, RAMReference near = nilObject);
