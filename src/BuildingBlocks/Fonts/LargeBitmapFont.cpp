/*
 * Measures and draws text in large bitmap fonts, which keep glyph numbers, widths and glyph data
 * in separate objects. Each measuring or drawing routine first builds a LargeFontMeasure, which
 * reads the font and the style once and then answers for single characters or whole runs. Drawing
 * wraps that measure in a LargeGlyphDrawer and hands it to DrawFontRun. Widths are kept in units,
 * font pixels times the screen canvas pixel size, and become whole pixel positions only in the
 * drawer's Layout.
 */
#include "BuildingBlocks/Fonts/LargeBitmapFont.h"

#define TAVEL_GENERATED_HEADER "LargeBitmapFont.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <vector>

#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/ShortIntegerList.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The record view's offsets are the compiled class's.
static_assert(LargeBitmapFontFields::ascentOffset == _LargeBitmapFont_ascent_fixedOffset_ &&
              LargeBitmapFontFields::descentOffset == _LargeBitmapFont_descent_fixedOffset_ &&
              LargeBitmapFontFields::maximumGlyphWidthOffset == _LargeBitmapFont_maximumGlyphWidth_fixedOffset_ &&
              LargeBitmapFontFields::glyphNumberTableOffset == _LargeBitmapFont_glyphNumberTable_fixedOffset_ &&
              LargeBitmapFontFields::constantWidthOffset == _LargeBitmapFont_constantWidth_fixedOffset_ &&
              LargeBitmapFontFields::widthTableOffset == _LargeBitmapFont_widthTable_fixedOffset_ &&
              LargeBitmapFontFields::glyphDataOffset == _LargeBitmapFont_glyphData_fixedOffset_ &&
              LargeBitmapFontFields::size == _LargeBitmapFont_fixedOffset_ + _LargeBitmapFont_leafSize_);


// The casts restore the sign of the 16-bit measures, so a stored 0xFFFE reads as -2. constantWidth
// stays unsigned.
LargeBitmapFontRecord ReadLargeBitmapFont(RAMReference font) {
  const Address f = PeekFlavor(font);
  return {int16_t(Board::Load16(f + LargeBitmapFontFields::ascentOffset)),
          int16_t(Board::Load16(f + LargeBitmapFontFields::descentOffset)),
          int16_t(Board::Load16(f + LargeBitmapFontFields::maximumGlyphWidthOffset)),
          RAMReference(Board::Load32(f + LargeBitmapFontFields::glyphNumberTableOffset)),
          Board::Load16(f + LargeBitmapFontFields::constantWidthOffset),
          RAMReference(Board::Load32(f + LargeBitmapFontFields::widthTableOffset)),
          RAMReference(Board::Load32(f + LargeBitmapFontFields::glyphDataOffset))};
}

// Every field is replaced, so a partial change must start from ReadLargeBitmapFont. The three
// objects are stored by reference and are not copied.
void WriteLargeBitmapFont(RAMReference font, const LargeBitmapFontRecord& r) {
  const Address f = BeginModifyFlavor(font);
  Board::Store16(f + LargeBitmapFontFields::ascentOffset, uint16_t(r.ascent));
  Board::Store16(f + LargeBitmapFontFields::descentOffset, uint16_t(r.descent));
  Board::Store16(f + LargeBitmapFontFields::maximumGlyphWidthOffset, uint16_t(r.maximumGlyphWidth));
  Board::Store32(f + LargeBitmapFontFields::glyphNumberTableOffset, r.glyphNumberTable.Value());
  Board::Store16(f + LargeBitmapFontFields::constantWidthOffset, r.constantWidth);
  Board::Store32(f + LargeBitmapFontFields::widthTableOffset, r.widthTable.Value());
  Board::Store32(f + LargeBitmapFontFields::glyphDataOffset, r.glyphData.Value());
  Object_EndModifyFields(font);
}

namespace {

// The measures of one large font for one style.
class LargeFontMeasure {
 public:
  // Members are initialised in the order of their declaration, and the later ones need the
  // earlier: bold_ uses look and ps_, and widths_ uses fields. Moving a declaration can make one
  // of them read a member that is not set yet.
  LargeFontMeasure(RAMReference font, RAMReference style)
      : fields(ReadLargeBitmapFont(font)),
        look(ReadFontStyle(style)),
        styled_(!style.IsNil()),
        ps_(GetScreenCanvasPixelSize()),
        bold_(AlgorithmicBold(font, look) ? ps_ : 0),
        widths_(list_calls::Count(fields.widthTable)) {}

  // The space's glyph stands in only for characters that UseSpaceIfMissing accepts. The result can
  // still be 0, when the character is refused or the space has no glyph either.
  uint16_t GlyphNumber(uint16_t character) const {
    const uint16_t number = Lookup(character);
    return number == 0 && UseSpaceIfMissing(character) ? Lookup(0x20) : number;
  }
  int32_t LetterWidth(uint16_t character) const {
    // Without a width table every character has the constant width, even one that has no glyph.
    if (fields.widthTable.IsNil()) return fields.constantWidth * ps_;
    const uint16_t number = GlyphNumber(character);
    // Widths are listed by glyph number from 1. With 200 widths, number 200 is the last one
    // listed; 0 and 201 both measure as zero.
    if (number == 0 || number > widths_) return 0;
    return int16_t(ObjectMethod(fields.widthTable.Value(), kShortIntegerAtOperation, Arguments(uint32_t(number)))) *
           ps_;
  }
  int32_t FontWidth(uint16_t character) const {
    // A space takes the style's extra space in place of the spread, not on top of it. With a nil
    // style neither is added.
    const int32_t spacing = !styled_ ? 0 : character == 0x20 ? look.extraSpace : look.spread;
    // Algorithmic bold adds one font pixel (ps_ units) to each character, making room for the
    // second, shifted pass in Draw.
    return Scaled(LetterWidth(character) + spacing + bold_);
  }
  // Scaling is done once, on the sum, so the result can differ from the sum of FontWidth. With ps_
  // 128, two letters 1 pixel wide and a spread of 1 give (256 + 2) * 128 / 256 = 129, while each
  // letter alone gives 129 * 128 / 256 = 64, together 128.
  int32_t TotalWidth(const uint16_t* characters, uint32_t count) const {
    int32_t total = 0, spaces = 0;
    for (uint32_t i = 0; i < count; ++i) {
      total += LetterWidth(characters[i]) + bold_;
      spaces += characters[i] == 0x20;
    }
    // Five characters with one space among them add one extra space and four spreads.
    if (styled_) total += spaces * look.extraSpace + (int32_t(count) - spaces) * look.spread;
    return Scaled(total);
  }

  const LargeBitmapFontRecord fields;
  const FontStyleLook look;

 private:
  uint16_t Lookup(uint16_t character) const {
    if (fields.glyphNumberTable.IsNil()) return 0;
    return uint16_t(ObjectMethod(fields.glyphNumberTable.Value(), kGlyphNumberOperation, Arguments(character)));
  }
  // At 256 the scale is one to one, and the shortcut also avoids a product that could overflow.
  // Otherwise the division cuts toward zero.
  int32_t Scaled(int32_t width) const { return ps_ == 256 ? width : width * ps_ / 256; }

  bool styled_;
  int32_t ps_;
  int32_t bold_;
  uint32_t widths_;
};

class LargeGlyphDrawer final : public GlyphDrawer {
 public:
  // The measure is held by reference and must outlive the drawer. bold_ here is the number of
  // extra passes, 0 or 1, whereas the measure's bold_ is a width in units.
  LargeGlyphDrawer(const LargeFontMeasure& font, bool bold) : font_(font), bold_(bold ? 1 : 0) {}

  uint32_t Layout(const uint16_t* characters, uint32_t count, int32_t x, int32_t canvasPixelSize, GlyphRun& run,
                  int32_t* end) override {
    int32_t accumulator = 0, position = x;
    uint32_t i = 0;
    for (; i < count; ++i) {
      // The running sum is rounded up, not each width, so rounding errors do not pile up. With x
      // 10, pixel size 256 and two widths of 300, the positions after them are 10 + 555 / 256 = 12
      // and 10 + 855 / 256 = 13; rounding each width would end at 14. canvasPixelSize must not be
      // zero.
      const int32_t next = x + (accumulator + font_.FontWidth(characters[i]) + canvasPixelSize - 1) / canvasPixelSize;
      // Positions are kept in 16 signed bits. A character that would end past 32767 is left out
      // together with all after it, and the end is reported as 32767.
      if (next > 32767) {
        position = 32767;
        break;
      }
      // The position recorded is where the glyph starts, so it must be stored before position
      // moves on to next.
      run.Set(i, font_.GlyphNumber(characters[i]), int16_t(position));
      accumulator += font_.FontWidth(characters[i]);
      position = next;
    }
    *end = position;
    // This is the number of characters placed, less than count when the limit stopped the loop.
    return i;
  }

  void Draw(const GlyphRun& run, uint32_t count, int32_t baseline, int32_t shift, RAMReference map,
            const PixelBox&) override {
    if (font_.fields.glyphData.IsNil() || count == 0) return;
    // The drawing operation is handed pointers to these host arrays, so they must stay alive and
    // keep their size until the last pass is done.
    std::vector<uint16_t> numbers(count);
    std::vector<int16_t> positions(count);
    // Bold draws the run twice, the second time one pixel to the right: a glyph at 20 with a shift
    // of 3 goes to 23 and then to 24.
    for (int32_t pass = 0; pass <= bold_; ++pass) {
      for (uint32_t i = 0; i < count; ++i) {
        numbers[i] = run.Code(i);
        positions[i] = int16_t(run.Position(i) + shift + pass);
      }
      ObjectMethod(font_.fields.glyphData.Value(), kDrawGlyphsOperation,
                   Arguments(HostWord(numbers.data()), count, uint32_t(baseline), HostWord(positions.data()),
                             map.Value()));
    }
  }

 private:
  const LargeFontMeasure& font_;
  int32_t bold_;
};

}  // namespace

void LargeBitmapFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                                 int32_t* offsets, RAMReference style) {
  const LargeFontMeasure font(self, style);
  // offsets needs room for count + 1 entries. From start 100, widths of 256 and 512 give 100, 356
  // and 868; an empty run writes just the start.
  offsets[0] = start;
  for (uint32_t i = 0; i < count; ++i) offsets[i + 1] = offsets[i] + font.FontWidth(characters[i]);
}

void LargeBitmapFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                                RAMReference style) {
  const LargeFontMeasure font(self, style);
  for (uint32_t i = 0; i < count; ++i) widths[i] = font.FontWidth(characters[i]);
}

// The total is rounded once, so it need not equal the last offset minus the start from
// FontOffsets.
int32_t LargeBitmapFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count,
                                       RAMReference style) {
  return LargeFontMeasure(self, style).TotalWidth(characters, count);
}

void LargeBitmapFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                              RAMReference style, uint32_t mode) {
  const LargeFontMeasure font(self, style);
  // Bold is done by the drawer's own second pass, while italic is only passed on as a flag to
  // DrawFontRun.
  LargeGlyphDrawer drawer(font, AlgorithmicBold(self, font.look));
  // Ascent and descent go in as font pixels, not multiplied by the canvas pixel size as the ascent
  // and descent operations return them.
  DrawFontRun(drawer, font.fields.ascent, font.fields.descent, AlgorithmicItalic(self, font.look), characters, count,
              origin, font.look, mode);
}

namespace {

using namespace graphics_routines;

// Offsets 0 to 7 from here tie kOperations to kRoutineNames; both lists must give a routine the
// same offset.
constexpr CodeWord kFirst = SystemCode(6930);

// Turns font pixels into units: an ascent of 12 and a descent of 4 at pixel size 256 make a height
// of 16 * 256 = 4096.
int32_t Pixels(int32_t value) { return value * GetScreenCanvasPixelSize(); }

constexpr GraphicsRoutine kOperations[] = {
    {kHeightOperation.Value(), kFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const LargeBitmapFontRecord f = ReadLargeBitmapFont(Ref(s));
       return uint32_t(Pixels(f.ascent + f.descent));
     }},
    {kFontTotalWidthOperation.Value(), kFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(LargeBitmapFont_FontTotalWidth(Ref(s), Characters(a.words[0]), W(a.words[1]), Ref(a.words[2])));
     }},
    {kFontOffsetsOperation.Value(), kFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LargeBitmapFont_FontOffsets(Ref(s), Characters(a.words[0]), W(a.words[1]), I(a.words[2]),
                                   P<int32_t>(a.words[3]), Ref(a.words[4]));
       return 0;
     }},
    {kFontWidthsOperation.Value(), kFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LargeBitmapFont_FontWidths(Ref(s), Characters(a.words[0]), W(a.words[1]), P<int32_t>(a.words[2]),
                                  Ref(a.words[3]));
       return 0;
     }},
    {kAscentOperation.Value(), kFirst + 4,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Pixels(ReadLargeBitmapFont(Ref(s)).ascent)); }},
    {kDescentOperation.Value(), kFirst + 5,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Pixels(ReadLargeBitmapFont(Ref(s)).descent)); }},
    {kFontDrawOperation.Value(), kFirst + 6,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LargeBitmapFont_FontDraw(Ref(s), Characters(a.words[0]), W(a.words[1]), P<Dot>(a.words[2]), Ref(a.words[3]),
                                W(a.words[4]));
       return 0;
     }},
    {kMaximumGlyphWidthOperation.Value(), kFirst + 7,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(MaximumGlyphWidthInUnits(Ref(s), ReadLargeBitmapFont(Ref(s)).maximumGlyphWidth, Ref(a.words[0])));
     }},
};

// The method table is derived from kOperations, so an operation added there needs no second entry
// here.
constexpr auto kMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LargeBitmapFont_Height", kFirst + 0},
    {"LargeBitmapFont_FontTotalWidth", kFirst + 1},
    {"LargeBitmapFont_FontOffsets", kFirst + 2},
    {"LargeBitmapFont_FontWidths", kFirst + 3},
    {"LargeBitmapFont_Ascent", kFirst + 4},
    {"LargeBitmapFont_Descent", kFirst + 5},
    {"LargeBitmapFont_FontDraw", kFirst + 6},
    {"LargeBitmapFont_MaximumGlyphWidth", kFirst + 7},
};

}  // namespace

std::span<const SystemMethod> LargeBitmapFontOperations() { return kMethods; }

void InstallLargeBitmapFontRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
