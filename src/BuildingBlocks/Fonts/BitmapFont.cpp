/*
 * Measures and draws text with a small bitmap font. A character becomes a glyph code through the
 * map in the font's own extra part, and the code then leads to an advance or an image record in
 * the data of the bits object. BitmapFontView does both lookups and checks them against the data
 * sizes, so measuring and drawing treat a bad code alike. The measuring methods turn stored pixels
 * into screen units with GetScreenCanvasPixelSize, while drawing stays in pixels: FontDraw hands
 * DrawFontRun a drawer that lays out the run and blits it. The tables at the end tie these
 * functions to operation numbers and system codes.
 */
#include "BuildingBlocks/Fonts/BitmapFont.h"

#define TAVEL_GENERATED_HEADER "BitmapFont.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Fonts/GlyphBlit.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The record view's offsets are the compiled class's.
static_assert(BitmapFontFields::bitsOffset == _BitmapFont_bits_fixedOffset_ &&
              BitmapFontFields::glyphCountOffset == _BitmapFont_glyphCount_fixedOffset_ &&
              BitmapFontFields::pixelSizeOffset == _BitmapFont_pixelSize_fixedOffset_ &&
              BitmapFontFields::maximumWidthOffset == _BitmapFont_maximumWidth_fixedOffset_ &&
              BitmapFontFields::maximumKernOffset == _BitmapFont_maximumKern_fixedOffset_ &&
              BitmapFontFields::ascentOffset == _BitmapFont_ascent_fixedOffset_ &&
              BitmapFontFields::descentOffset == _BitmapFont_descent_fixedOffset_ &&
              BitmapFontFields::maximumGlyphWidthOffset == _BitmapFont_maximumGlyphWidth_fixedOffset_ &&
              BitmapFontFields::size == _BitmapFont_fixedOffset_ + _BitmapFont_leafSize_);


// Copies the fields into a record, so callers hold values and not an address into the object. The
// metrics are signed halfwords: 0xFFFE in the object reads as -2. glyphCount stays unsigned and
// can reach 65535.
BitmapFontRecord ReadBitmapFont(RAMReference font) {
  const Address f = PeekFlavor(font);
  auto half = [f](uint32_t offset) { return int16_t(Board::Load16(f + offset)); };
  return {LoadUsableReference(f + BitmapFontFields::bitsOffset),  // ROM-relative in an image font
          Board::Load16(f + BitmapFontFields::glyphCountOffset),
          half(BitmapFontFields::pixelSizeOffset),
          half(BitmapFontFields::maximumWidthOffset),
          half(BitmapFontFields::maximumKernOffset),
          half(BitmapFontFields::ascentOffset),
          half(BitmapFontFields::descentOffset),
          half(BitmapFontFields::maximumGlyphWidthOffset)};
}

// Overwrites every field of the record view, so to change one value read the record first, alter
// it and write it back. The stores must stay between BeginModifyFlavor and Object_EndModifyFields.
void WriteBitmapFont(RAMReference font, const BitmapFontRecord& r) {
  const Address f = BeginModifyFlavor(font);
  Board::Store32(f + BitmapFontFields::bitsOffset, r.bits.Value());
  Board::Store16(f + BitmapFontFields::glyphCountOffset, r.glyphCount);
  Board::Store16(f + BitmapFontFields::pixelSizeOffset, uint16_t(r.pixelSize));
  Board::Store16(f + BitmapFontFields::maximumWidthOffset, uint16_t(r.maximumWidth));
  Board::Store16(f + BitmapFontFields::maximumKernOffset, uint16_t(r.maximumKern));
  Board::Store16(f + BitmapFontFields::ascentOffset, uint16_t(r.ascent));
  Board::Store16(f + BitmapFontFields::descentOffset, uint16_t(r.descent));
  Board::Store16(f + BitmapFontFields::maximumGlyphWidthOffset, uint16_t(r.maximumGlyphWidth));
  Object_EndModifyFields(font);
}

// The space is a second choice, tried when the character's own lookup gives 0. For a tab the
// lookup of 9 comes first, and a map with a glyph for it keeps that glyph. If the space has no
// glyph either, the result is still 0.
uint16_t GlyphCodeFromUnicode(Address map, uint32_t entryCount, uint16_t character) {
  // 0xFFFF is the code of the map's closing entry, so it is answered before the search.
  if (character == 0xFFFF) return 0;
  const uint16_t code = SparseGlyphLookup(map, entryCount, character);
  if (code != 0 || !UseSpaceIfMissing(character)) return code;
  return SparseGlyphLookup(map, entryCount, 0x20);
}

namespace {

// Glyph data shorter than its tables or records (the simulator build says
// so; every build draws nothing of what does not fit).
void ReportTooSmall(RAMReference bits) {
  if constexpr (kSimulatorBuild) DebugNote("%s is too small", DebugObjectName(bits).text);
}

// A font's character map and glyph tables, checked against their sizes.
class BitmapFontView {
 public:
  // Takes addresses and sizes once, for the life of the view; a view is built for one call and not
  // kept.
  explicit BitmapFontView(RAMReference font) : fields(ReadBitmapFont(font)) {
    map_ = Object_PeekExtra(font);
    mapEntries_ = Object_ExtraSize(font) / 4;
    // Without glyph data tablesFit_ stays false and dataSize_ 0, so Known refuses every code:
    // advances are 0 and no record is found. The character map still works.
    if (fields.bits.IsNil()) return;
    data_ = Object_PeekExtra(fields.bits);
    dataSize_ = Object_ExtraSize(fields.bits);
    // The two tables take 2 bytes each per glyph, so 4 bytes per glyph must fit. For 100 glyphs
    // 400 bytes pass, but 399 / 4 gives 99 and fails, and then no glyph is used at all, not even
    // those whose entries would fit.
    tablesFit_ = dataSize_ / 4 >= fields.glyphCount;
    if (!tablesFit_) ReportTooSmall(fields.bits);
  }

  uint16_t Code(uint16_t character) const { return GlyphCodeFromUnicode(map_, mapEntries_, character); }
  // Guards both table reads below; without it a code at or past glyphCount would read from the
  // next table or beyond the data.
  bool Known(uint16_t code) const { return tablesFit_ && code < fields.glyphCount; }
  // The advances follow the offset table, which is 2 * glyphCount bytes long. With 100 glyphs,
  // code 5 reads at 200 + 10 = 210. The value is signed.
  int32_t Advance(uint16_t code) const {
    return Known(code) ? int16_t(Board::Load16(data_ + 2u * fields.glyphCount + 2u * code)) : 0;
  }
  // 0 can stand for no image because offset 0 is where the offset table itself begins, so no
  // record can lie there.
  uint32_t RecordOffset(uint16_t code) const { return Known(code) ? Board::Load16(data_ + 2u * code) : 0; }
  Address Data() const { return data_; }
  uint32_t DataSize() const { return dataSize_; }

  const BitmapFontRecord fields;

 private:
  Address map_;
  uint32_t mapEntries_ = 0;
  Address data_;
  uint32_t dataSize_ = 0;
  bool tablesFit_ = false;
};

// Keeps references to the view and the style look, so both must outlive the drawer. bold_ is a
// number because it serves twice: as extra pixels per advance and as the count of extra drawing
// passes.
class BitmapGlyphDrawer final : public GlyphDrawer {
 public:
  BitmapGlyphDrawer(const BitmapFontView& font, const FontStyleLook& look, bool bold)
      : font_(font), look_(look), bold_(bold ? 1 : 0) {}

  // Places characters from pixel column x and returns how many fit before column 32767, the
  // largest a 16-bit position can hold; *end receives the pen after them. Spacing is summed in
  // units and divided at each use, so fractions add up: with canvasPixelSize 256 and a spacing of
  // 100, three characters give 300 / 256 = 1 pixel, where dividing one by one would give 0.
  uint32_t Layout(const uint16_t* characters, uint32_t count, int32_t x, int32_t canvasPixelSize, GlyphRun& run,
                  int32_t* end) override {
    int32_t spacing = 0;  // units of the spacing so far
    uint32_t i = 0;
    for (; i < count; ++i) {
      const uint16_t code = font_.Code(characters[i]);
      const int32_t next = x + font_.Advance(code) + bold_;
      // Tests the right edge of the character and not its left, so one that would start in range
      // but end past it is left out too.
      if (next + spacing / canvasPixelSize > 32767) {
        // Chosen so that adding the spacing back below makes *end exactly 32767.
        x = 32767 - spacing / canvasPixelSize;
        break;
      }
      run.Set(i, code, int16_t(x + spacing / canvasPixelSize));
      // Added after the position is stored, so a character's spacing lies behind it. The range
      // test has not seen this last amount, which is why *end is limited once more after the loop.
      spacing += CharacterSpacing(characters[i], look_, canvasPixelSize);
      x = next;
    }
    *end = std::min<int32_t>(32767, x + spacing / canvasPixelSize);
    return i;
  }

  // Draws the laid-out glyphs, moved sideways by shift, within limit.
  void Draw(const GlyphRun& run, uint32_t count, int32_t baseline, int32_t shift, RAMReference map,
            const PixelBox& limit) override {
    // An empty limit must leave before the pixels are opened for change, since EndModifyPixels is
    // reached only at the bottom.
    if (limit.left >= limit.right || limit.top >= limit.bottom) return;
    const PixelMapRecord f = ReadPixelMapFields(map);
    const PixelHandle handle = ModifyPixelsOf(f.portPixels, &limit);
    const GlyphTarget target{BeginModifyPixels(handle.buffer, handle.offset), f.portRow, f.portPower, limit};
    // Bold draws the whole run a second time, one pixel to the right. The blit ORs, so the two
    // images merge into thicker strokes, and Layout has already widened each advance by that
    // pixel.
    for (int32_t pass = 0; pass <= bold_; ++pass) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = run.Code(i);
        // Offset 0 covers a code of 256 or more, one the view does not know and a glyph without an
        // image, such as a space may be; all are skipped without a report.
        const uint32_t offset = code < 256 ? font_.RecordOffset(code) : 0;
        if (offset == 0) continue;
        // A record that does not fit is reported and the loop goes on, so one bad glyph does not
        // stop the rest.
        if (!BlitGlyphRecord(target, font_.Data(), font_.DataSize(), offset, run.Position(i) + shift + pass, baseline))
          ReportTooSmall(font_.fields.bits);
      }
    }
    EndModifyPixels(handle.buffer);
  }

 private:
  const BitmapFontView& font_;
  const FontStyleLook& look_;
  int32_t bold_;
};

}  // namespace

int32_t BitmapFont_Ascent(RAMReference self) { return ReadBitmapFont(self).ascent * GetScreenCanvasPixelSize(); }
int32_t BitmapFont_Descent(RAMReference self) { return ReadBitmapFont(self).descent * GetScreenCanvasPixelSize(); }

// Ascent plus descent, with no gap between lines added. The sum is made in pixels and scaled once,
// so it equals the two methods' results added together.
int32_t BitmapFont_Height(RAMReference self) {
  const BitmapFontRecord f = ReadBitmapFont(self);
  return (f.ascent + f.descent) * GetScreenCanvasPixelSize();
}

int32_t BitmapFont_MaximumGlyphWidth(RAMReference self, RAMReference style) {
  return MaximumGlyphWidthInUnits(self, ReadBitmapFont(self).maximumGlyphWidth, style);
}

// Computes fontSize * 256 * resolution / pixelSize, rounded up by adding pixelSize - 1 first. With
// fontSize 12, resolution 72 and pixelSize 10: 221184 + 9 = 221193, and / 10 gives 22119 for an
// exact 22118.4. The product is 64-bit because it can pass 32 bits.
int32_t BitmapFont_ScaledSize(RAMReference self, int32_t resolution) {
  const int64_t pixelSize = ReadBitmapFont(self).pixelSize;
  // Keeps the division below from a zero divisor; a font without a positive pixel size answers 0.
  if (pixelSize <= 0) return 0;
  const int64_t scaled = int64_t(ReadFontDescription(self).fontSize) * 256 * resolution;
  return int32_t((scaled + pixelSize - 1) / pixelSize);
}

// Writes count + 1 entries: the start, then the pen after each character, so offsets needs room
// for one more than the characters. With a pixel size of 256 units, start 0, advances 5 and 7 and
// no bold or spacing, they are 0, 1280 and 3072.
void BitmapFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                            int32_t* offsets, RAMReference style) {
  const BitmapFontView font(self);
  const FontStyleLook look = ReadFontStyle(style);
  // Algorithmic bold widens every character by one pixel, glyph or not, as the drawer's Layout
  // does; the three measuring methods must keep to the same rule or text would not match its
  // measured width.
  const int32_t ps = GetScreenCanvasPixelSize(), bold = AlgorithmicBold(self, look) ? 1 : 0;
  int32_t position = start;
  offsets[0] = position;
  for (uint32_t i = 0; i < count; ++i) {
    position += CharacterSpacing(characters[i], look, ps);
    position += (font.Advance(font.Code(characters[i])) + bold) * ps;
    offsets[i + 1] = position;
  }
}

// Writes count entries, where entry i equals the difference between offsets i + 1 and i from
// FontOffsets.
void BitmapFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                           RAMReference style) {
  const BitmapFontView font(self);
  const FontStyleLook look = ReadFontStyle(style);
  const int32_t ps = GetScreenCanvasPixelSize(), bold = AlgorithmicBold(self, look) ? 1 : 0;
  for (uint32_t i = 0; i < count; ++i)
    widths[i] = (font.Advance(font.Code(characters[i])) + bold) * ps + CharacterSpacing(characters[i], look, ps);
}

// Sums the glyph widths in the loop and takes the spacing for the whole run from RunSpacing.
int32_t BitmapFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count,
                                  RAMReference style) {
  if (count == 0) return 0;
  const BitmapFontView font(self);
  const FontStyleLook look = ReadFontStyle(style);
  const int32_t ps = GetScreenCanvasPixelSize(), bold = AlgorithmicBold(self, look) ? 1 : 0;
  int32_t total = 0;
  for (uint32_t i = 0; i < count; ++i) total += (font.Advance(font.Code(characters[i])) + bold) * ps;
  return total + RunSpacing(characters, count, look, ps);
}

// The view and the look are locals declared before the drawer that refers to them. DrawFontRun
// gets ascent and descent in pixels as stored, not the scaled values that the Ascent and Descent
// methods return.
void BitmapFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                         RAMReference style, uint32_t mode) {
  const BitmapFontView font(self);
  const FontStyleLook look = ReadFontStyle(style);
  BitmapGlyphDrawer drawer(font, look, AlgorithmicBold(self, look));
  DrawFontRun(drawer, font.fields.ascent, font.fields.descent, AlgorithmicItalic(self, look), characters, count,
              origin, look, mode);
}

namespace {

using namespace graphics_routines;

// The nine routines take consecutive codes from here. kOperations and kRoutineNames both count
// from it, so an offset changed in one must change in the other.
constexpr CodeWord kFirst = SystemCode(6910);

// Each lambda unpacks the argument words in the order of the function's parameters and returns the
// result as a word, or 0 where the function returns nothing. kMethods refers to these entries by
// index, so inserting one shifts what its slots name.
constexpr GraphicsRoutine kOperations[] = {
    {kHeightOperation.Value(), kFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BitmapFont_Height(Ref(s))); }},
    {kFontTotalWidthOperation.Value(), kFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BitmapFont_FontTotalWidth(Ref(s), Characters(a.words[0]), W(a.words[1]), Ref(a.words[2])));
     }},
    {kFontOffsetsOperation.Value(), kFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BitmapFont_FontOffsets(Ref(s), Characters(a.words[0]), W(a.words[1]), I(a.words[2]), P<int32_t>(a.words[3]),
                              Ref(a.words[4]));
       return 0;
     }},
    {kFontWidthsOperation.Value(), kFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BitmapFont_FontWidths(Ref(s), Characters(a.words[0]), W(a.words[1]), P<int32_t>(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {kAscentOperation.Value(), kFirst + 4,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BitmapFont_Ascent(Ref(s))); }},
    {kDescentOperation.Value(), kFirst + 5,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BitmapFont_Descent(Ref(s))); }},
    {kFontDrawOperation.Value(), kFirst + 6,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BitmapFont_FontDraw(Ref(s), Characters(a.words[0]), W(a.words[1]), P<Dot>(a.words[2]), Ref(a.words[3]),
                           W(a.words[4]));
       return 0;
     }},
    {kScaledSizeOperation.Value(), kFirst + 7,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return uint32_t(BitmapFont_ScaledSize(Ref(s), I(a.words[0]))); }},
    {kMaximumGlyphWidthOperation.Value(), kFirst + 8,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(BitmapFont_MaximumGlyphWidth(Ref(s), Ref(a.words[0])));
     }},
};

// Takes the operation number and code from a routine entry. kMethods is not a plain copy of
// kOperations, because its second slot is a getter that has no routine there.
constexpr SystemMethod Native(const GraphicsRoutine& r) { return {r.number, kNativeMethodKind, r.code}; }

// In slot order, GlyphCount the automatic getter of glyphCount.
constexpr SystemMethod kMethods[] = {
    Native(kOperations[0]),
    {kGlyphCountOperation.Value(), uint8_t(2 * kAutoHalfword), BitmapFontFields::glyphCountOffset},
    Native(kOperations[1]),
    Native(kOperations[2]),
    Native(kOperations[3]),
    Native(kOperations[4]),
    Native(kOperations[5]),
    Native(kOperations[6]),
    Native(kOperations[7]),
    Native(kOperations[8]),
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BitmapFont_Height", kFirst + 0},
    {"BitmapFont_FontTotalWidth", kFirst + 1},
    {"BitmapFont_FontOffsets", kFirst + 2},
    {"BitmapFont_FontWidths", kFirst + 3},
    {"BitmapFont_Ascent", kFirst + 4},
    {"BitmapFont_Descent", kFirst + 5},
    {"BitmapFont_FontDraw", kFirst + 6},
    {"BitmapFont_ScaledSize", kFirst + 7},
    {"BitmapFont_MaximumGlyphWidth", kFirst + 8},
};

}  // namespace

std::span<const SystemMethod> BitmapFontOperations() { return kMethods; }

// Registers the functions and their names; both tables use the same codes.
void InstallBitmapFontRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
