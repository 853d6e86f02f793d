/*
 * Captures a host font glyph by glyph and builds a bitmap font object from the result.
 * HostFontToBitmapFontObject drives it: CaptureHostGlyphs opens the font through a
 * HostGlyphSource, draws each listed character, and gathers packed records, advances and a
 * character map in ordinary vectors. The host font is then let go, and MakeFont copies the vectors
 * into new objects. No object is created until the capture has succeeded, so a failure leaves
 * nothing to undo. InitFont must succeed before the source's other operations are used.
 */
#include "Environments/Windows/HostFontToBitmapFont.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "BuildingBlocks/Fonts/BitmapFont.h"
#include "BuildingBlocks/Fonts/FontDescription.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Fonts/GlyphBlit.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Environments/Windows/Host.h"
#include "Environments/Windows/WindowsHost.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

constexpr const char* kNoFontMessage = "Not enough memory to create new font";
constexpr const char* kTooBigMessage = "Sorry, Font strike is too big!";

// One byte each for top, left, height and width, followed by the rows.
constexpr uint32_t kRecordHeaderBytes = 4;
// Wider ink loses its right part. WriteRecord's copy buffer has four bytes a row, which is room
// for 32 one-bit pixels.
constexpr uint32_t kWidestGlyph = 32;

// Stores the high byte first whatever the host's byte order: 0x0218 becomes 02 18.
void PutHalfword(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
  bytes[at] = uint8_t(value >> 8);
  bytes[at + 1] = uint8_t(value);
}

// The map as it grows: ranges of consecutive characters on consecutive
// glyph codes after the initial (0, 0).
class CharacterMap {
 public:
  // Characters 0x41 and 0x42 on glyphs 5 and 6, then 0x50 on 7, give the pairs (0x41, 5), (0x43,
  // 0), (0x50, 7). The glyph is not compared, so the caller must hand out codes one by one and
  // call Close for a character it leaves out.
  void Map(uint16_t character, uint16_t glyph) {
    const bool continues = open_ && character == last_ + 1;
    if (!continues) {
      Close();
      // The initial pair already maps character 0 to glyph 0; a second one would be a duplicate.
      if (!(entries_.size() == 2 && character == 0 && glyph == 0)) entries_.insert(entries_.end(), {character, glyph});
    }
    open_ = true;
    last_ = character;
    largest_ = std::max(largest_, character);
  }
  // A character left out ends the range it would have continued.
  void Close() {
    // This pair sends the characters after the range to glyph 0. Testing open_ keeps repeated
    // calls from adding more pairs.
    if (open_) entries_.insert(entries_.end(), {uint16_t(last_ + 1), 0});
    open_ = false;
  }
  std::vector<uint16_t> Finish() {
    Close();
    // When the last range ended on the largest character, Close has just written this pair. It is
    // added when the list ended on a lower character or nothing was mapped. Call Finish once,
    // since another call would append further pairs after the end marker.
    if (entries_.back() != 0 || entries_[entries_.size() - 2] != uint16_t(largest_ + 1))
      entries_.insert(entries_.end(), {uint16_t(largest_ + 1), 0});
    entries_.insert(entries_.end(), {kEndOfCaptureTable, 0});
    return entries_;
  }

 private:
  std::vector<uint16_t> entries_{0, 0};
  bool open_ = false;
  uint16_t last_ = 0;
  uint16_t largest_ = 0;
};

// The working state of one capture. offsets and advances are indexed by glyph code; position is
// the next free byte in records and stays even.
struct Capture {
  std::vector<uint16_t> offsets, advances;
  std::vector<uint8_t> records;
  std::vector<uint8_t> reference;  // the first inked glyph's record
  uint32_t position = 0;
  int32_t largestRight = 0, kern = 0, ascent = 0, descent = 0, widestAdvance = 0;
};

// The record of the inked box at the end of the records; answers its size.
uint32_t WriteRecord(HostGlyphSource& source, Capture& capture, const PixelBox& canvasBox, PixelDot origin) {
  // Coordinates become relative to the pen on the baseline, negative above it and to its left.
  // With origin.v 40, ink from row 30 to 43 gives top -10 and bottom 3, hence an ascent of 10 and
  // a descent of 3.
  const int32_t top = canvasBox.top - origin.v, left = canvasBox.left - origin.h;
  const int32_t bottom = canvasBox.bottom - origin.v;
  const int32_t right = std::min<int32_t>(canvasBox.right - origin.h, left + int32_t(kWidestGlyph));
  capture.kern = std::max(capture.kern, -left);
  capture.largestRight = std::max(capture.largestRight, right);
  capture.ascent = std::max(capture.ascent, -top);
  capture.descent = std::max(capture.descent, bottom);
  const uint32_t height = uint32_t(bottom - top), width = uint32_t(right - left);
  const uint32_t rowBytes = GlyphRowBytes(width);
  const uint32_t size = kRecordHeaderBytes + rowBytes * height;
  // Zero can mean no room because a written record has at least its four header bytes.
  if (capture.position + size > capture.records.size()) return 0;
  uint8_t* record = capture.records.data() + capture.position;
  // Signed values go in as two's complement, so a top of -10 is stored as 0xF6.
  record[0] = uint8_t(int8_t(top));
  record[1] = uint8_t(int8_t(left));
  record[2] = uint8_t(height);
  record[3] = uint8_t(width);
  // The box differs from the measured ink only when the width was cut. The rows must arrive packed
  // rowBytes apart, as they are copied in one piece.
  PixelBox rows = canvasBox;
  rows.right = int16_t(canvasBox.left + int32_t(width));
  std::vector<uint8_t> copied(4 * size_t(height));
  source.CopyCharBitMap(copied.data(), rows);
  std::memcpy(record + kRecordHeaderBytes, copied.data(), rowBytes * height);
  return size;
}

}  // namespace

std::vector<CaptureCharacter> HostCaptureCharacters() {
  std::vector<CaptureCharacter> characters;
  const GlyphEntry* table = WindowsHost_GlyphTable();
  for (uint32_t i = 0; i < kGlyphTableSize; ++i) {
    // Both bytes must be 0xFF to end the table; a 0xFF byte alone is an ordinary host code. The
    // end entry is passed on too, with the marker as its code.
    const bool end = table[i].byte == 0xFF && table[i].zero == 0xFF;
    characters.push_back({table[i].character, end ? kEndOfCaptureTable : uint16_t(table[i].byte)});
    if (end) break;
  }
  return characters;
}

CaptureResult CaptureHostGlyphs(HostGlyphSource& source, RAMReference faceName, uint32_t points, uint32_t style,
                                const std::vector<CaptureCharacter>& characters, CapturedFont& captured) {
  PixelDot origin;
  // From here on the source holds an open font, also when the answer is kTooBig; the caller
  // disposes of it. captured is filled in only on success.
  if (!source.InitFont(faceName, points, style, origin)) return CaptureResult::kNoFont;
  Capture capture;
  capture.offsets.assign(kMaxCapturedGlyphs, 0);
  capture.advances.assign(kMaxCapturedGlyphs, 0);
  // Room for the largest record past the limit, so a last record is whole.
  capture.records.assign(kMaxCapturedRecordBytes + kRecordHeaderBytes + 4 * 256, 0);
  CharacterMap map;
  uint32_t glyph = 0;
  for (const CaptureCharacter& entry : characters) {
    if (entry.hostCode == kEndOfCaptureTable) break;
    // Tested before drawing, so with 256 codes used a further entry fails even if it would have
    // been left out.
    if (glyph >= kMaxCapturedGlyphs || capture.position > kMaxCapturedRecordBytes) return CaptureResult::kTooBig;
    const uint8_t hostCode = entry.hostCode == 0 ? 1 : uint8_t(entry.hostCode);
    const uint32_t advance = source.DrawChar(hostCode);
    capture.advances[glyph] = uint16_t(advance);
    capture.widestAdvance = std::max(capture.widestAdvance, int32_t(advance));
    PixelBox ink;
    // A character without ink but with an advance, such as a space, still takes a code; its offset
    // stays 0.
    if (!source.BlackBitsBounds(ink)) {
      if (advance == 0) {
        map.Close();
        continue;
      }
    } else {
      const uint32_t at = capture.position;
      const uint32_t size = WriteRecord(source, capture, ink, origin);
      if (size == 0) return CaptureResult::kTooBig;
      // The comparison covers header and rows but not the advance. The first inked glyph itself
      // stays in the font.
      const std::vector<uint8_t> record(capture.records.begin() + at, capture.records.begin() + at + size);
      if (capture.reference.empty()) {
        capture.reference = record;
      } else if (record == capture.reference) {
        // The host's box for a character its face lacks.
        std::fill(capture.records.begin() + at, capture.records.begin() + at + size, uint8_t(0));
        // Neither position nor glyph has moved, so the next character reuses the same record space
        // and code.
        map.Close();
        continue;
      }
      capture.offsets[glyph] = uint16_t(at);
      // Rounds up to an even offset: a 15-byte record at 100 puts the next one at 116.
      capture.position = (at + size + 1) & ~1u;
    }
    map.Map(entry.character, uint16_t(glyph));
    ++glyph;
  }
  // The test in the loop sees a record's size only when another entry follows, so the last record
  // is checked here. The limit also keeps offsets within 16 bits: 64512 plus 1024 bytes of tables
  // is 65536, and a record starts at least four bytes before the end.
  if (capture.position > kMaxCapturedRecordBytes) return CaptureResult::kTooBig;

  captured.map = map.Finish();
  captured.glyphCount = uint16_t(glyph);
  captured.maximumWidth = int16_t(capture.largestRight);
  captured.maximumKern = int16_t(capture.kern);
  captured.ascent = int16_t(capture.ascent);
  captured.descent = int16_t(capture.descent);
  captured.maximumGlyphWidth = int16_t(capture.widestAdvance);
  // Offsets count from the start of the data: past both tables.
  const uint32_t tables = 4 * glyph;
  captured.glyphData.assign(tables + capture.position, 0);
  for (uint32_t g = 0; g < glyph; ++g) {
    const uint16_t offset = capture.offsets[g];
    // With three glyphs the tables take 12 bytes, so record offset 20 is stored as 32. Glyph 1 has
    // its offset at byte 2 and its advance at byte 8.
    PutHalfword(captured.glyphData, 2 * g, offset != 0 || g == 0 ? uint16_t(offset + tables) : 0);
    PutHalfword(captured.glyphData, 2 * (glyph + g), capture.advances[g]);
  }
  std::copy(capture.records.begin(), capture.records.begin() + capture.position, captured.glyphData.begin() + tables);
  return CaptureResult::kCaptured;
}

namespace {

RAMReference NewObject(ClassNumber classNumber, RAMReference near) {
  return near.IsNil() ? Object_NewSystemPersistent(classNumber, 0) : Object_NewNear(classNumber, near, 0);
}

// The size is set before the address is taken, and the bytes are stored between the begin and end
// calls. They go through Store8 because the address belongs to the simulated memory and is no host
// pointer.
void SetExtraBytes(RAMReference object, const std::vector<uint8_t>& bytes) {
  Object_SetExtraSize(object, uint32_t(bytes.size()));
  const Address extra = Object_BeginModifyExtra(object);
  for (size_t i = 0; i < bytes.size(); ++i) Board::Store8(extra + uint32_t(i), bytes[i]);
  Object_EndModifyExtra(object);
}

// Matches one style value exactly; anything else gives no bits.
uint8_t StyleBits(uint32_t style) {
  switch (style) {
    case kBoldFontStyle: return kFontBoldBit;
    case kItalicFontStyle: return kFontItalicBit;
    case kUnderlineFontStyle: return kFontUnderlinedBit;
    default: return 0;
  }
}

RAMReference MakeFont(const CapturedFont& captured, RAMReference faceName, uint32_t points, uint32_t style,
                      RAMReference near) {
  RAMReference font = NewObject(kBitmapFontClass, near);
  // The map's entries go in pairs of halfwords, an even number of them.
  std::vector<uint16_t> map = captured.map;
  // Three pairs, for example, are padded to four with a second end marker.
  if ((map.size() / 2) % 2 != 0) map.insert(map.end(), {kEndOfCaptureTable, 0});
  std::vector<uint8_t> mapBytes;
  for (uint16_t value : map) mapBytes.insert(mapBytes.end(), {uint8_t(value >> 8), uint8_t(value)});
  SetExtraBytes(font, mapBytes);
  RAMReference bits = NewObject(kPixelsClass, font);
  SetExtraBytes(bits, captured.glyphData);
  WriteBitmapFont(font, {bits, captured.glyphCount, 256, captured.maximumWidth, captured.maximumKern, captured.ascent,
                         captured.descent, captured.maximumGlyphWidth});
  // The font gets its own copy of the name, placed near it, instead of a reference to the caller's
  // object.
  WriteFontDescription(font, {nilObject, Object_CopyNear(faceName, font), points, StyleBits(style)});
  return font;
}

}  // namespace

RAMReference HostFontToBitmapFontObject(HostGlyphSource& source, RAMReference faceName, uint32_t points,
                                        uint32_t style, RAMReference near) {
  CapturedFont captured;
  const CaptureResult result = CaptureHostGlyphs(source, faceName, points, style, HostCaptureCharacters(), captured);
  if (result == CaptureResult::kNoFont) {
    PrintDebugMessage(kNoFontMessage);
    return nilObject;
  }
  // Done before the size check so that both remaining outcomes release the font. Without a font
  // there was nothing to release, and a successful capture no longer needs the host.
  source.DisposeFont();
  if (result == CaptureResult::kTooBig) {
    PrintDebugMessage(kTooBigMessage);
    return nilObject;
  }
  return MakeFont(captured, faceName, points, style, near);
}

// The host object's operations ------------------------------------------------------------------------------

bool HostObjectGlyphSource::InitFont(RAMReference faceName, uint32_t points, uint32_t style, PixelDot& origin) {
  Dot at;
  // The answer is kept as an opaque handle and passed first in the later calls. There is room for
  // one, so dispose of a font before opening another with the same source.
  font_ = uintptr_t(ObjectMethod(iHost.Value(), HostOperation(kInitFontSlot),
                                 Arguments(faceName.Value(), 0u, points, style, &at)));
  origin = {int16_t(at.h), int16_t(at.v)};
  return font_ != 0;
}

uint32_t HostObjectGlyphSource::DrawChar(uint8_t hostCode) {
  return uint32_t(ObjectMethod(iHost.Value(), HostOperation(kDrawCharSlot), Arguments(font_, uint32_t(hostCode))));
}

bool HostObjectGlyphSource::BlackBitsBounds(PixelBox& box) {
  // The answer is a Boolean in the low byte; the mask drops the rest of the word.
  return (ObjectMethod(iHost.Value(), HostOperation(kBlackBitsBoundsSlot), Arguments(font_, &box)) & 0xFF) != 0;
}

uint32_t HostObjectGlyphSource::CopyCharBitMap(uint8_t* destination, const PixelBox& box) {
  const Box rows{box.left, box.top, box.right, box.bottom};
  return uint32_t(
      ObjectMethod(iHost.Value(), HostOperation(kCopyCharBitMapSlot), Arguments(font_, destination, &rows)));
}

void HostObjectGlyphSource::DisposeFont() {
  // Clearing the handle afterwards makes a second call harmless, as does the test when no font was
  // opened.
  if (font_ != 0) ObjectMethod(iHost.Value(), HostOperation(kDisposeFontSlot), Arguments(font_));
  font_ = 0;
}
