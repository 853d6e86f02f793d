/*
 * Measures and draws a range of text by walking its runs and asking each run's font, or the
 * current canvas, to do the work. Each public function sets up a small state record or running
 * value, and its callback advances that from piece to piece, answering 0 so that the walk goes on
 * to the end. The results therefore rely on the pieces arriving in text order. A table at the end
 * pairs operation numbers with routines, and its positions supply the code words for both the
 * class entries and the registration.
 */
#include "BuildingBlocks/Text/HasTextMeasuring.h"

#include <algorithm>
#include <array>

#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace font_services;

// The fonts take the characters as 16-bit units.
ArgumentWord CharactersWord(const char16_t* characters) { return HostWord(characters); }

// A nil style gives a nil font, which the callers turn into zero width instead of dispatching to
// it.
RAMReference ActualFont(RAMReference style) {
  return style.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(style.Value(), kActualFontOperation)));
}

int32_t FontTotalWidth(RAMReference font, const char16_t* characters, uint32_t count, RAMReference style) {
  if (font.IsNil()) return 0;
  return int32_t(uint32_t(
      ObjectMethod(font.Value(), kFontTotalWidthOperation, Arguments(CharactersWord(characters), count, style.Value()))));
}

// The simulator checks that what is passed for a style is one.
void CheckStyle(RAMReference style) { TAVEL_CHECK(style.IsNil() || Object_Implements(style, kTextStyleClass)); }

// Whether a line may begin (0 no, 1 yes, 2 ideographic) before, or end
// after, the character.
uint8_t BreakKindBefore(char16_t c) {
  switch (c) {
    // The ideographic comma and full stop, the plain and full-width question marks and the closing
    // corner bracket may not begin a line.
    case 0x3001: case 0x3002: case 0x003F: case 0xFF1F: case 0x300D:
      return 0;
    default:
      return c < 0x3000 ? 1 : 2;
  }
}
uint8_t BreakKindAfter(char16_t c) {
  // The opening corner bracket may not end a line. Apart from such exceptions, every code from
  // 0x3000 up counts as ideographic.
  if (c == 0x300C) return 0;
  return c < 0x3000 ? 1 : 2;
}

// The hints of one run; a run starts as if a plain character came before
// it, and a hint is rewritten only by a character of its own run.
void HintsOfRun(const char16_t* run, uint32_t n, uint8_t* hints) {
  uint8_t previousKind = 1;
  uint8_t* previous = nullptr;
  for (uint32_t i = 0; i < n; ++i) {
    const char16_t c = run[i];
    uint8_t hint = 0;
    if (c == 0x20) {
      // These three fixed hints are the only ones with bit 0 set, which the test after the
      // branches relies on.
      hint = 0x31;
    } else if (c == 0x09) {
      hint = 0x33;
    } else if (c == 0x0A) {
      hint = 0x61;
    } else {
      // Directly after an opening corner bracket previousKind is 0, so the bracket's hint is left
      // alone and this character gets no 0x08.
      if (previousKind != 0) {
        const uint8_t k = BreakKindBefore(c);
        if (k == 0 && previousKind == 2) {
          // A character that may not begin a line moves the hint before it from the 0x30 group to
          // the 0x10 group: in "a ?" the space goes from 0x31 to 0x11, and an ideograph before
          // 0x3002 goes from 0x3C to 0x18.
          if (previous != nullptr && (*previous & 0xF0) == 0x30) *previous = uint8_t((*previous & 0x0B) | 0x10);
        } else if (k == 2 || previousKind == 2) {
          // The opposite move: when an ideograph follows "a", the letter's 0x10 becomes 0x34, and
          // the ideograph itself ends up with 0x08 + 0x34 = 0x3C.
          if (previous != nullptr && (*previous & 0xF0) == 0x10) *previous = uint8_t((*previous & 0x0F) | 0x34);
          hint = 0x08;
        }
      }
      previousKind = BreakKindAfter(c);
      hint = uint8_t(hint + (previousKind == 2 ? 0x34 : 0x10));
    }
    // White space acts as kind 2 on what follows, so the "b" of "a b" gets 0x08 + 0x10 = 0x18.
    if (hint & 0x01) previousKind = 2;
    hints[i] = hint;
    previous = &hints[i];
  }
}

// Write cursors into the caller's tables. A null one means the table was not asked for; it is
// never advanced, so it stays null for later pieces.
struct MeasureOnePieceParams {
  int32_t* widthTable;
  uint8_t* hintTable;
};
uint32_t MeasureOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* p = static_cast<MeasureOnePieceParams*>(parameter);
  if (p->widthTable != nullptr) {
    const RAMReference font = ActualFont(style);
    if (font.IsNil())
      std::fill(p->widthTable, p->widthTable + count, 0);
    else
      ObjectMethod(font.Value(), kFontWidthsOperation,
                   Arguments(CharactersWord(characters), count, HostWord(p->widthTable), style.Value()));
    // Moves past this piece's entries, so that the next piece continues where this one ended.
    p->widthTable += count;
  }
  if (p->hintTable != nullptr) {
    HintsOfRun(characters, count, p->hintTable);
    p->hintTable += count;
  }
  return 0;
}

// positionTable points at the entry for the current pen position, which the next piece writes
// first.
struct PositionOnePieceParams {
  int32_t currentOffset;
  int32_t* positionTable;
};
uint32_t PositionOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* p = static_cast<PositionOnePieceParams*>(parameter);
  const RAMReference font = ActualFont(style);
  // Either branch has to fill count + 1 entries, because the last one is read back below. From 10
  // with widths 5 and 7 the entries are 10, 15 and 22; the cursor moves by 2 onto the 22, and the
  // next piece starts there with that value.
  if (font.IsNil())
    std::fill(p->positionTable, p->positionTable + count + 1, p->currentOffset);
  else
    ObjectMethod(font.Value(), kFontOffsetsOperation,
                 Arguments(CharactersWord(characters), count, uint32_t(p->currentOffset), HostWord(p->positionTable),
                           style.Value()));
  p->positionTable += count;
  p->currentOffset = *p->positionTable;
  return 0;
}

uint32_t AddWidthOfOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  *static_cast<int32_t*>(parameter) += FontTotalWidth(ActualFont(style), characters, count, style);
  return 0;
}

uint32_t DrawOnePiece(const char16_t* characters, uint32_t count, RAMReference style, void* parameter) {
  auto* location = static_cast<Dot*>(parameter);
  const RAMReference canvas(uint32_t(Intrinsic(kCurrentCanvasIntrinsic)));
  const RAMReference clip(uint32_t(Intrinsic(kCurrentClipIntrinsic)));
  // FillText moves the position it is given; the text moves its own by the
  // run's total width.
  Dot at = *location;
  if (!canvas.IsNil())
    ObjectMethod(canvas.Value(), kFillTextOperation,
                 Arguments(clip.Value(), CharactersWord(characters), count, HostWord(&at), style.Value(), 0u));
  // Advances even when there is no canvas. Only h changes, so the pieces follow each other along
  // one line.
  location->h += FontTotalWidth(ActualFont(style), characters, count, style);
  return 0;
}

}  // namespace

// No table size is passed, so each table given must have room for every character of the range.
void TextToWidths(RAMReference text, const TextRange* range, RAMReference defaultStyle, int32_t* widths,
                  uint8_t* hints) {
  CheckStyle(defaultStyle);
  if (widths == nullptr && hints == nullptr) return;
  MeasureOnePieceParams p{widths, hints};
  HasText_EachTextRunInRange(text, range, defaultStyle, MeasureOnePiece, &p);
}

void TextToOffsets(RAMReference text, const TextRange* range, RAMReference defaultStyle, int32_t start,
                   int32_t* offsets) {
  CheckStyle(defaultStyle);
  if (offsets == nullptr) return;
  // Set before the walk, so that a range without characters still yields its one position;
  // otherwise the first piece writes this entry again.
  offsets[0] = start;
  PositionOnePieceParams p{start, offsets};
  HasText_EachTextRunInRange(text, range, defaultStyle, PositionOnePiece, &p);
}

int32_t TextToTotalWidth(RAMReference text, const TextRange* range, RAMReference defaultStyle) {
  CheckStyle(defaultStyle);
  int32_t total = 0;
  HasText_EachTextRunInRange(text, range, defaultStyle, AddWidthOfOnePiece, &total);
  return total;
}

void TextDraw(RAMReference text, const TextRange* range, RAMReference defaultStyle, const Dot* location) {
  CheckStyle(defaultStyle);
  // A null location starts from a default Dot.
  Dot at = location != nullptr ? *location : Dot{};
  HasText_EachTextRunInRange(text, range, defaultStyle, DrawOnePiece, &at);
}

namespace {

using native_routine_table::A;
using native_routine_table::I;
using native_routine_table::Ref;
using native_routine_table::W;
using text_code_words::P;

struct Operation {
  OperationNumber number;
  NativeRoutine routine;
};

// In number order.
const Operation kOperations[] = {
    {kTextToWidthsOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextToWidths(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]), P<int32_t>(a.words[2]),
                    P<uint8_t>(a.words[3]));
       return 0;
     }},
    {kTextToOffsetsOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextToOffsets(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]), I(a.words[2]), P<int32_t>(a.words[3]));
       return 0;
     }},
    {kTextToTotalWidthOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(TextToTotalWidth(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1])));
     }},
    {kTextDrawOperation,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextDraw(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]), P<const Dot>(a.words[2]));
       return 0;
     }},
};

}  // namespace

// Built on the first call and kept in a static, so the span stays valid after the return.
std::span<const SystemMethod> HasTextMeasuringOperations() {
  static const auto entries = [] {
    std::array<SystemMethod, std::size(kOperations)> made{};
    for (uint32_t i = 0; i < made.size(); ++i)
      made[i] = {kOperations[i].number.Value(), kNativeMethodKind, text_code_words::HasTextMeasuringCode(i)};
    return made;
  }();
  return entries;
}

// Takes the code words from the same table positions as the entries above, which keeps each method
// and its routine paired when the table changes.
void InstallHasTextMeasuringRoutines() {
  for (uint32_t i = 0; i < std::size(kOperations); ++i)
    NativeCodeTable::RegisterSystemRoutine(text_code_words::HasTextMeasuringCode(i), kOperations[i].routine);
}
