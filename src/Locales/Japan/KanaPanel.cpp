/*
 * Turns a touch on the fixed kana grid into a character and a highlight box, and keeps the modes
 * that choose between the four key tables. The table number is worked out afresh each time from
 * the shift and option flags in the panel's mode and from its small-letter bit. Small letters are
 * switched on by SetIsSmallLetterMode and off again by the next KeyTyped. The hit test takes its
 * geometry from the constants in the header, not from fields of the panel.
 */
#include "Locales/Japan/KanaPanel.h"

#include "Input/TouchInput.h"
#include "Locales/Japan/JapaneseInputCodeWords.h"
#include "Locales/Japan/JapaneseInputPanel.h"
#include "Locales/Japan/TableAccess.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "KanaPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KanaPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kKanaPanelClass == KanaPanel_);

using namespace japanese_input;

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;

constexpr IntrinsicNumber kPermitIdle{0x35};

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
bool HasFields(RAMReference panel) { return IsA(panel, kKanaPanelClass); }
constexpr FlagPlace kSmallLetterPlace{_KanaPanel_isSmallLetterMode_fixedOffset_};
bool SmallLetters(RAMReference panel) {
  return HasFields(panel) && ReadBitField(panel, kSmallLetterPlace.offset, kSmallLetterPlace.AccessorBit()) != 0;
}
// The bit is written before the content is marked dirty, so that a redraw shows the new letters.
// An object of another class is left alone.
void SetSmallLetters(RAMReference panel, bool on) {
  if (!HasFields(panel)) return;
  WriteBitField(panel, kSmallLetterPlace.offset, kSmallLetterPlace.AccessorBit(), on ? 1 : 0);
  IntrinsicIfEntered(kPermitIdle);
  Send(panel, operation_DirtyContent);
}

// Either flag alone is enough to leave hiragana.
bool HiraganaMode(RAMReference panel) {
  return (Send(panel, operation_Mode) & (kShiftModeFlag | kOptionModeFlag)) == 0;
}
// Turning hiragana on clears both flags, since one left set would still mean katakana. Turning it
// off sets the shift flag and leaves the option flag as it was. The other bits of the mode are
// kept.
void SetHiraganaMode(RAMReference panel, bool on) {
  const uint32_t mode = Send(panel, operation_Mode);
  Send(panel, operation_SetMode,
       Arguments(on ? mode & ~(kShiftModeFlag | kOptionModeFlag) : mode | kShiftModeFlag));
}

// Element index of the mode's table, most significant byte first; 0 past
// its end or without one.
uint16_t TableCharacter(RAMReference panel, uint32_t mode, uint32_t index) {
  const RAMReference lists = ReadReferenceField(panel, _InputPanel_rowCharsList_fixedOffset_);
  // Internal modes count from 1, like the list's elements; 0 or a number past the list has no
  // table.
  if (!Exists(lists) || mode == 0 || mode > list_calls::Count(lists)) return 0;
  const RAMReference table = list_calls::At(lists, mode);
  if (!Exists(table)) return 0;
  const japanese_objects::OpenTable characters(table);
  return 2 * index + 2 <= characters.Bytes() ? characters.Entry16(index) : 0;
}

const Routine kRoutines[] = {
    {"KanaPanel_SetMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_SetMode(Ref(s), KanaPanel_, a), 0; }},
    {"KanaPanel_DrawKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return JapaneseInputPanel_DrawKeys(Ref(s), KanaPanel_, a), 0; }},
    {"KanaPanel_HitTestStandardKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* point = P<const Dot>(a.words[0]);
       Box* box = P<Box>(a.words[1]);
       if (point == nullptr || box == nullptr) return 0;
       // Asks for the live state, so a touch follows the option key as it is at that moment and
       // not the flag stored in the mode.
       return KanaPanel_HitTest(Ref(s), *point, box, true);
     }},
    {"KanaPanel_KeyTyped",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Small letters last for one key.
       if (SmallLetters(Ref(s))) SetSmallLetters(Ref(s), false);
       return 0;
     }},
    {"KanaPanel_InternalMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return KanaPanel_InternalMode(Ref(s), Truth(a.words[0])); }},
    {"KanaPanel_SetIsSmallLetterMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetSmallLetters(Ref(s), Truth(a.words[0])), 0; }},
    {"KanaPanel_HiraganaMode",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HiraganaMode(Ref(s)) ? 1 : 0; }},
    {"KanaPanel_SetHiraganaMode",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetHiraganaMode(Ref(s), Truth(a.words[0])), 0; }},
};

}  // namespace

// Katakana adds 1 and small letters add 2 to a base of 1: small katakana is 1 + 1 + 2 = 4. The
// live argument changes only where the option state is read; shift comes from the mode in both
// cases.
uint32_t KanaPanel_InternalMode(RAMReference panel, bool live) {
  const uint32_t m = Send(panel, operation_Mode);
  const bool option = live ? (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0 : (m & kOptionModeFlag) != 0;
  const bool katakana = option || (m & kShiftModeFlag) != 0;
  return 1 + (katakana ? 1 : 0) + (SmallLetters(panel) ? 2 : 0);
}

// Points outside the rows or keys answer 0 and leave the box as it was.
uint16_t KanaPanel_HitTest(RAMReference panel, const Dot& point, Box* box, bool live) {
  if (point.v < kKanaTop) return 0;
  // A point at v 0x3500 lies 0x1500 below the top and falls in row 1; the five rows end at 0x7000.
  const uint32_t row = uint32_t(point.v - kKanaTop) / uint32_t(kKanaRowPitch);
  if (row >= kKanaRows) return 0;
  int32_t h = point.h;
  // Closes the gap so that one division serves the whole row. The limit is 0x800 + 10 * 0x2300 =
  // 0x16600. The eleventh key starts at 0x16A00, which becomes 0x16600 and gives key 10; a point
  // in the gap at 0x16700 becomes 0x16300 and counts for key 9.
  if (h > kKanaLeft + int32_t(kKanaKeyAfterGap) * kKanaKeyPitch) h -= kKanaGap;
  // Unsigned, so that a point left of the first key is no key.
  const uint32_t key = (uint32_t(h) - uint32_t(kKanaLeft)) / uint32_t(kKanaKeyPitch);
  if (key >= kKanaKeysPerRow) return 0;
  // Puts back the gap taken out above, so the box lies where the key is: key 11 starts at 0x18100
  // + 0x800 + 0x400 = 0x18D00.
  box->left = int32_t(key) * kKanaKeyPitch + kKanaLeft + (key >= kKanaKeyAfterGap ? kKanaGap : 0);
  box->top = int32_t(row) * kKanaRowPitch + kKanaTop + 0x100;
  box->right = box->left + kKanaHighlightWidth;
  box->bottom = box->top + kKanaHighlightHeight;
  // Tables hold 12 entries to a row, so row 1, key 10 is entry 22.
  return TableCharacter(panel, KanaPanel_InternalMode(panel, live), row * kKanaKeysPerRow + key);
}

void InstallKanaPanelRoutines() { RegisterRoutines(kRoutines, &KanaPanelCode); }
