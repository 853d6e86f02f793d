/*
 * Turns a touch on the Japanese keyboard's symbol grid into a character and a highlight box, and
 * keeps the number of the symbol set on show. That number, the panel's symbolMode field, is what
 * ties the routines together: SetSymbolMode writes it, and the hit test uses it, counted from 1,
 * to pick a key-character table from the panel's rowCharsList. The grid's measures are read from
 * the panel's fields at each hit test. Setting the input mode and drawing the keys are handed to
 * code shared with the kana panel.
 */
#include "Locales/Japan/JapaneseSymbolPanel.h"

#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/TableAccess.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "JapaneseSymbolPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "JapaneseSymbolPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the number written in the header to the generated one; if the two part, the build stops
// instead of IsA testing for the wrong class.
static_assert(kJapaneseSymbolPanelClass == JapaneseSymbolPanel_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;

constexpr IntrinsicNumber kPermitIdle{0x35};
// The highlight is inset a pixel at the top, three at the right and bottom.
constexpr int32_t kHighlightTop = 0x100, kHighlightInset = 0x300;

bool HasFields(RAMReference panel) { return IsA(panel, kJapaneseSymbolPanelClass); }
int32_t Signed(RAMReference panel, uint32_t offset) { return int32_t(ReadWordField(panel, offset)); }
uint32_t Half(RAMReference panel, uint32_t offset) { return ReadHalfwordField(panel, offset); }
// An object of another class answers 0, which the hit test takes as no table, since sets count
// from 1.
uint32_t SymbolMode(RAMReference panel) {
  return HasFields(panel) ? Half(panel, _JapaneseSymbolPanel_symbolMode_fixedOffset_) : 0;
}

uint16_t SpaceCharacter(RAMReference panel) {
  if (!HasFields(panel)) return 0;
  if (SymbolMode(panel) == kLatinSymbolSet) return kSpaceKey;
  return uint16_t(Half(panel, _JapaneseSymbolPanel_spaceCharacter_fixedOffset_));
}

// The field is a halfword, so only the low 16 bits are kept: 0x10002 is stored as 2. The mode is
// written before the content is marked dirty, so that a redraw finds the new set. A number past
// the list is stored all the same; the hit test then finds no character.
void SetSymbolMode(RAMReference panel, uint32_t mode) {
  if (!HasFields(panel)) return;
  WriteHalfwordField(panel, _JapaneseSymbolPanel_symbolMode_fixedOffset_, mode & 0xFFFF);
  IntrinsicIfEntered(kPermitIdle);
  ObjectMethod(panel.Value(), operation_DirtyContent);
}

const Routine kRoutines[] = {
    {"JapaneseSymbolPanel_SetMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_SetMode(Ref(s), JapaneseSymbolPanel_, a), 0; }},
    {"JapaneseSymbolPanel_DrawKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_DrawKeys(Ref(s), JapaneseSymbolPanel_, a), 0; }},
    {"JapaneseSymbolPanel_HitTestStandardKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* point = P<const Dot>(a.words[0]);
       Box* box = P<Box>(a.words[1]);
       if (point == nullptr || box == nullptr) return 0;
       return JapaneseSymbolPanel_HitTest(Ref(s), *point, box);
     }},
    {"JapaneseSymbolPanel_InternalMode",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SymbolMode(Ref(s)); }},
    {"JapaneseSymbolPanel_SpaceCharacter",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SpaceCharacter(Ref(s)); }},
    {"JapaneseSymbolPanel_SetSymbolMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetSymbolMode(Ref(s), W(a.words[0])), 0; }},
};

}  // namespace

// Goes from the point to a row and key, from these to the highlight box, and last to the character
// in the current set's table. A point outside the grid leaves the box untouched, while a key
// without a character still fills it, so an answer of 0 does not tell whether the box was written.
uint16_t JapaneseSymbolPanel_HitTest(RAMReference panel, const Dot& point, Box* box) {
  if (!HasFields(panel)) return 0;
  const int32_t top = Signed(panel, _JapaneseSymbolPanel_topIndent_fixedOffset_);
  const int32_t keyWidth = Signed(panel, _JapaneseSymbolPanel_keyWidth_fixedOffset_);
  const int32_t keyHeight = Signed(panel, _JapaneseSymbolPanel_keyHeight_fixedOffset_);
  const int32_t pitchV = keyHeight + Signed(panel, _JapaneseSymbolPanel_heightSkip_fixedOffset_);
  const int32_t pitchH = keyWidth + Signed(panel, _JapaneseSymbolPanel_widthSkip_fixedOffset_);
  const int32_t indent = Signed(panel, _JapaneseSymbolPanel_rowIndent_fixedOffset_);
  const uint32_t rows = Half(panel, _JapaneseSymbolPanel_numberOfRows_fixedOffset_);
  const uint32_t perRow = Half(panel, _JapaneseSymbolPanel_rowNumChar_fixedOffset_);
  // A zero pitch would divide by zero below, and a point just above the grid would be truncated
  // into row 0.
  if (pitchV <= 0 || pitchH <= 0 || point.v < top) return 0;
  const int32_t row = (point.v - top) / pitchV;
  if (uint32_t(row) >= rows) return 0;
  // Truncated toward zero, then compared unsigned: a point less than a
  // pitch left of the indent still hits the first key.
  const int32_t key = (point.h - indent) / pitchH;
  if (uint32_t(key) >= perRow) return 0;
  box->left = key * pitchH + indent;
  box->top = row * pitchV + top + kHighlightTop;
  // With keys 0x2000 wide and 0x1000 high, the box comes out 0x1D00 by 0xD00.
  box->right = box->left + keyWidth - kHighlightInset;
  box->bottom = box->top + keyHeight - kHighlightInset;
  const RAMReference lists = ReadReferenceField(panel, _InputPanel_rowCharsList_fixedOffset_);
  const uint32_t mode = SymbolMode(panel);
  if (!Exists(lists) || mode == 0 || mode > list_calls::Count(lists)) return 0;
  const japanese_objects::OpenTable characters(list_calls::At(lists, mode));
  // Tables run row by row: with 10 keys to a row, row 2, key 3 is entry 23. Entries take two
  // bytes, so the table must have at least 48; a shorter one answers 0 instead of being read past
  // its end.
  const uint32_t index = uint32_t(row) * perRow + uint32_t(key);
  return 2 * index + 2 <= characters.Bytes() ? characters.Entry16(index) : 0;
}

void InstallJapaneseSymbolPanelRoutines() { RegisterRoutines(kRoutines, &JapaneseSymbolPanelCode); }
