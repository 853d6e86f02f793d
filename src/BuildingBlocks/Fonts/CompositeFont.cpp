/*
 * Makes several fonts act as one. Text is cut into runs of characters that share a component font,
 * and the draw and width requests are passed on run by run to that component.
 * CompositeFont_FindComponentFontRun picks the component and the run length, and EachRun repeats
 * it along the text, so drawing and measuring split the text at the same places. Heights and the
 * maximum glyph width come from the composite's own fields and do not ask the components.
 */
#include "BuildingBlocks/Fonts/CompositeFont.h"

#define TAVEL_GENERATED_HEADER "CompositeFont.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <vector>

#include "BuildingBlocks/Fonts/Font.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The record view's offsets are the compiled class's.
static_assert(CompositeFontFields::rangeTableOffset == _CompositeFont_rangeTable_fixedOffset_ &&
              CompositeFontFields::ascentOffset == _CompositeFont_ascent_fixedOffset_ &&
              CompositeFontFields::descentOffset == _CompositeFont_descent_fixedOffset_ &&
              CompositeFontFields::maximumGlyphWidthOffset == _CompositeFont_maximumGlyphWidth_fixedOffset_ &&
              CompositeFontFields::fontListOffset == _CompositeFont_fontList_fixedOffset_ &&
              CompositeFontFields::baselineAdjustmentsOffset == _CompositeFont_baselineAdjustments_fixedOffset_ &&
              CompositeFontFields::size == _CompositeFont_fixedOffset_ + _CompositeFont_leafSize_);


// The three metrics are signed halfwords in pixels; the range table, font list and adjustments are
// references to separate lists, and a nil range table is a case of its own in
// CompositeFont_FindComponentFontRun.
CompositeFontRecord ReadCompositeFont(RAMReference font) {
  const Address f = PeekFlavor(font);
  return {RAMReference(Board::Load32(f + CompositeFontFields::rangeTableOffset)),
          int16_t(Board::Load16(f + CompositeFontFields::ascentOffset)),
          int16_t(Board::Load16(f + CompositeFontFields::descentOffset)),
          int16_t(Board::Load16(f + CompositeFontFields::maximumGlyphWidthOffset)),
          RAMReference(Board::Load32(f + CompositeFontFields::fontListOffset)),
          RAMReference(Board::Load32(f + CompositeFontFields::baselineAdjustmentsOffset))};
}

// Replaces all six fields, so a caller changing one must start from the record it read. The stores
// belong between the begin and end calls.
void WriteCompositeFont(RAMReference font, const CompositeFontRecord& r) {
  const Address f = BeginModifyFlavor(font);
  Board::Store32(f + CompositeFontFields::rangeTableOffset, r.rangeTable.Value());
  Board::Store16(f + CompositeFontFields::ascentOffset, uint16_t(r.ascent));
  Board::Store16(f + CompositeFontFields::descentOffset, uint16_t(r.descent));
  Board::Store16(f + CompositeFontFields::maximumGlyphWidthOffset, uint16_t(r.maximumGlyphWidth));
  Board::Store32(f + CompositeFontFields::fontListOffset, r.fontList.Value());
  Board::Store32(f + CompositeFontFields::baselineAdjustmentsOffset, r.baselineAdjustments.Value());
  Object_EndModifyFields(font);
}

namespace {

// Both ends belong to the range. fontID counts from 0, while the lists count from 1, so its
// component is element fontID + 1.
struct CodeRange {
  uint32_t startCode;
  uint32_t endCode;
  uint32_t fontID;
};

// The table is a flat list of triples: start, end, fontID. The second range, i = 1, comes from
// elements 4, 5 and 6. Left-over elements are dropped: a list of 7 gives two ranges.
std::vector<CodeRange> ReadRanges(RAMReference table) {
  std::vector<CodeRange> ranges(list_calls::Count(table) / 3);
  for (uint32_t i = 0; i < ranges.size(); ++i)
    ranges[i] = {list_calls::IntegerAt(table, 3 * i + 1), list_calls::IntegerAt(table, 3 * i + 2),
                 list_calls::IntegerAt(table, 3 * i + 3)};
  return ranges;
}

// The fontID of the character, moving from range `at` (left where the
// search stopped, for the next character); 0 outside every range.
uint32_t FontIDOf(const std::vector<CodeRange>& ranges, size_t& at, uint16_t character) {
  while (at > 0 && character < ranges[at].startCode) --at;
  while (at + 1 < ranges.size() && character > ranges[at].endCode) ++at;
  // The steps above need at least one range, and ranges in ascending order. With 0x20-0x7E and
  // 0x3000-0x30FF, character 0x100 moves to the second range, is below its start and gives 0; a
  // following 0x41 moves back to the first. Since 0 is also a real fontID, characters in a gap go
  // to the first component.
  const CodeRange& r = ranges[at];
  return r.startCode <= character && character <= r.endCode ? r.fontID : 0;
}

// The component's adjustment: element fontID + 1 of the list, in units.
int32_t Adjustment(const CompositeFontRecord& f, uint32_t fontID) {
  // A list too short to hold element fontID + 1 means no adjustment, so the list may end early.
  if (list_calls::Count(f.baselineAdjustments) <= fontID) return 0;
  // The element is read as signed, so 0xFFFFFFFF is -1 and moves the baseline one pixel the other
  // way.
  return int32_t(list_calls::IntegerAt(f.baselineAdjustments, fontID + 1)) * GetScreenCanvasPixelSize();
}

}  // namespace

// Finds the component for the first character and how many characters from there it serves. The
// return value is nil when the list has no such element or the element is nil. Either output
// pointer may be null if the caller does not want it.
RAMReference CompositeFont_FindComponentFontRun(RAMReference self, const uint16_t* characters, uint32_t count,
                                                uint32_t* run, int32_t* adjustment) {
  const CompositeFontRecord f = ReadCompositeFont(self);
  // These values stand when the range table has no complete range or there are no characters: the
  // first component, for the full count.
  uint32_t fontID = 0, length = count;
  // Without a range table the run is the whole text. If every component is nil, fontID ends equal
  // to the number of components and the last line returns nil.
  if (f.rangeTable.IsNil()) {
    // The first component that is there serves everything.
    const uint32_t components = list_calls::Count(f.fontList);
    while (fontID < components && list_calls::At(f.fontList, fontID + 1).IsNil()) ++fontID;
  } else {
    const std::vector<CodeRange> ranges = ReadRanges(f.rangeTable);
    if (!ranges.empty() && count > 0) {
      // The range index is kept from one character to the next, so text that stays in one range
      // needs no further search.
      size_t at = 0;
      fontID = FontIDOf(ranges, at, characters[0]);
      // The first character has already settled the fontID. The run compares fontIDs and not
      // ranges, so it continues across two ranges that name the same component.
      length = 1;
      while (length < count && FontIDOf(ranges, at, characters[length]) == fontID) ++length;
    }
  }
  if (run != nullptr) *run = length;
  if (adjustment != nullptr) *adjustment = Adjustment(f, fontID);
  // Guards against a fontID past the end of the list, which a range table can contain.
  return list_calls::Count(f.fontList) > fontID ? list_calls::At(f.fontList, fontID + 1) : nilObject;
}

namespace {

// Calls `each`(component, first character, run length, adjustment) for
// each run, until the characters are done or a run has no component.
template <class Each>
void EachRun(RAMReference self, const uint16_t* characters, uint32_t count, Each&& each) {
  // The characters still to do start at done, and each pass looks for a run in what is left.
  for (uint32_t done = 0; done < count;) {
    uint32_t run = 0;
    int32_t adjustment = 0;
    const RAMReference component =
        CompositeFont_FindComponentFontRun(self, characters + done, count - done, &run, &adjustment);
    // A run of 0 would never advance done and so loop forever. A nil component ends the work here,
    // and the characters after it are not handled even if they have a component.
    if (component.IsNil() || run == 0) return;
    each(component, done, run, adjustment);
    done += run;
  }
}

}  // namespace

// The components share the caller's origin, so any movement one of them stores there is where the
// next run starts.
void CompositeFont_FontDraw(RAMReference self, const uint16_t* characters, uint32_t count, Dot* origin,
                            RAMReference style, uint32_t mode) {
  if (origin == nullptr) return;
  EachRun(self, characters, count, [&](RAMReference component, uint32_t first, uint32_t run, int32_t adjustment) {
    // The baseline is shifted for this run and shifted back by the same amount afterwards.
    // Subtracting, instead of restoring a saved value, keeps a change the component itself made to
    // v.
    origin->v += adjustment;
    ObjectMethod(component.Value(), kFontDrawOperation,
                 Arguments(HostWord(characters + first), run, HostWord(origin), style.Value(), mode));
    origin->v -= adjustment;
  });
}

// The end of one run is the start of the next. With 5 characters in runs of 3 and 2, the first
// component fills offsets 0 to 3, and the second starts from offsets[3] and fills 3 to 5. This
// relies on a component writing one entry more than its characters, as BitmapFont_FontOffsets
// does. Entries after an early stop keep what the caller had there.
void CompositeFont_FontOffsets(RAMReference self, const uint16_t* characters, uint32_t count, int32_t start,
                               int32_t* offsets, RAMReference style) {
  offsets[0] = start;
  EachRun(self, characters, count, [&](RAMReference component, uint32_t first, uint32_t run, int32_t) {
    ObjectMethod(component.Value(), kFontOffsetsOperation,
                 Arguments(HostWord(characters + first), run, uint32_t(offsets[first]), HostWord(offsets + first),
                           style.Value()));
  });
}

// Widths do not depend on the position, so each component simply fills its own stretch of the
// array, starting at the run's first character.
void CompositeFont_FontWidths(RAMReference self, const uint16_t* characters, uint32_t count, int32_t* widths,
                              RAMReference style) {
  EachRun(self, characters, count, [&](RAMReference component, uint32_t first, uint32_t run, int32_t) {
    ObjectMethod(component.Value(), kFontWidthsOperation,
                 Arguments(HostWord(characters + first), run, HostWord(widths + first), style.Value()));
  });
}

// Adds up the components' totals. No characters, or no component for the first of them, gives 0; a
// stop further on gives the total up to there.
int32_t CompositeFont_FontTotalWidth(RAMReference self, const uint16_t* characters, uint32_t count,
                                     RAMReference style) {
  int32_t total = 0;
  EachRun(self, characters, count, [&](RAMReference component, uint32_t first, uint32_t run, int32_t) {
    // Cuts the result word to 32 bits before reading it as signed, so a negative total keeps its
    // sign.
    total += int32_t(uint32_t(ObjectMethod(component.Value(), kFontTotalWidthOperation,
                                           Arguments(HostWord(characters + first), run, style.Value()))));
  });
  return total;
}

namespace {

using namespace graphics_routines;

// Nine consecutive codes start here, and kOperations and kRoutineNames must give a routine the
// same offset.
constexpr CodeWord kFirst = SystemCode(6921);

// Returns units despite its name: pick chooses a pixel value from the record, which is then
// scaled. Height, Ascent and Descent share it and differ in the lambda they pass.
int32_t Pixels(RAMReference self, int32_t (*pick)(const CompositeFontRecord&)) {
  return pick(ReadCompositeFont(self)) * GetScreenCanvasPixelSize();
}

// The lambdas turn argument words into typed parameters, in the order the functions declare them.
// Height, Ascent and Descent have no function of their own and are worked out right here.
constexpr GraphicsRoutine kOperations[] = {
    {kHeightOperation.Value(), kFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(Pixels(Ref(s), [](const CompositeFontRecord& f) { return int32_t(f.ascent + f.descent); }));
     }},
    {kFontTotalWidthOperation.Value(), kFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(CompositeFont_FontTotalWidth(Ref(s), Characters(a.words[0]), W(a.words[1]), Ref(a.words[2])));
     }},
    {kFontOffsetsOperation.Value(), kFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CompositeFont_FontOffsets(Ref(s), Characters(a.words[0]), W(a.words[1]), I(a.words[2]), P<int32_t>(a.words[3]),
                                 Ref(a.words[4]));
       return 0;
     }},
    {kFontWidthsOperation.Value(), kFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CompositeFont_FontWidths(Ref(s), Characters(a.words[0]), W(a.words[1]), P<int32_t>(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {kAscentOperation.Value(), kFirst + 4,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(Pixels(Ref(s), [](const CompositeFontRecord& f) { return int32_t(f.ascent); }));
     }},
    {kDescentOperation.Value(), kFirst + 5,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return uint32_t(Pixels(Ref(s), [](const CompositeFontRecord& f) { return int32_t(f.descent); }));
     }},
    {kFontDrawOperation.Value(), kFirst + 6,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CompositeFont_FontDraw(Ref(s), Characters(a.words[0]), W(a.words[1]), P<Dot>(a.words[2]), Ref(a.words[3]),
                              W(a.words[4]));
       return 0;
     }},
    {kFindComponentFontRunOperation.Value(), kFirst + 7,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The component goes back as the result word, while the run length and adjustment travel
       // through the two pointers.
       return CompositeFont_FindComponentFontRun(Ref(s), Characters(a.words[0]), W(a.words[1]),
                                                 P<uint32_t>(a.words[2]), P<int32_t>(a.words[3]))
           .Value();
     }},
    {kMaximumGlyphWidthOperation.Value(), kFirst + 8,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Scales the width stored in the composite itself, so that field has to cover the widest
       // component.
       return uint32_t(MaximumGlyphWidthInUnits(Ref(s), ReadCompositeFont(Ref(s)).maximumGlyphWidth, Ref(a.words[0])));
     }},
};

// The methods are derived from the routine table, so an operation added there needs no second
// entry here, but its name still has to be added below.
constexpr auto kMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"CompositeFont_Height", kFirst + 0},
    {"CompositeFont_FontTotalWidth", kFirst + 1},
    {"CompositeFont_FontOffsets", kFirst + 2},
    {"CompositeFont_FontWidths", kFirst + 3},
    {"CompositeFont_Ascent", kFirst + 4},
    {"CompositeFont_Descent", kFirst + 5},
    {"CompositeFont_FontDraw", kFirst + 6},
    {"CompositeFont_FindComponentFontRun", kFirst + 7},
    {"CompositeFont_MaximumGlyphWidth", kFirst + 8},
};

}  // namespace

std::span<const SystemMethod> CompositeFontOperations() { return kMethods; }

// Registers the routines and then their names, which refer to the same codes.
void InstallCompositeFontRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
