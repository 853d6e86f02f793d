/*
 * Finds the character under a touch on a grid of key rows and keeps the shift state that decides
 * which character set applies. A hit test reads the grid from the panel's fields, turns the dot
 * into a row and column, and looks up the character for the internal mode. Shift, RequestCaps and
 * KeyTyped change the mode by sending operation_SetMode, so redrawing is left to the setter.
 * KeyTyped also uses the keyboard object to carry the caps request and the sentence end from one
 * key to the next.
 */
#include "ViewSystem/Keyboards/AlphabetPanel.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "AlphabetPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "AlphabetPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAlphabetPanelClass == AlphabetPanel_);

namespace {

using namespace windows_asking;
using keyboards_code_words::AlphabetPanelCode;

constexpr uint32_t kFieldsEnd = _AlphabetPanel_fixedOffset_ + _AlphabetPanel_leafSize_;
// The top of an ordinary key lies a pixel below its row's, and the key is
// three pixels narrower and lower than its pitch.
constexpr int32_t kKeyTopInset = 0x100;
constexpr int32_t kKeyShrink = 0x300;
// isRomanPanel leads its byte, isShiftable follows.
constexpr FlagPlace kRoman{_AlphabetPanel_isRomanPanel_fixedOffset_}, kShiftable{_AlphabetPanel_isShiftable_fixedOffset_};
static_assert(kRoman.offset == kShiftable.offset && kRoman.bitFromTop == 0 && kShiftable.bitFromTop == 1);

constexpr uint32_t kRowIndentOffsets[4] = {_AlphabetPanel_rowIndent_fixedOffset_, _AlphabetPanel_rowIndent2_fixedOffset_,
                                           _AlphabetPanel_rowIndent3_fixedOffset_, _AlphabetPanel_rowIndent4_fixedOffset_};
constexpr uint32_t kRowCountOffsets[4] = {_AlphabetPanel_rowNumChar_fixedOffset_, _AlphabetPanel_rowNumChar2_fixedOffset_,
                                          _AlphabetPanel_rowNumChar3_fixedOffset_, _AlphabetPanel_rowNumChar4_fixedOffset_};

// The size check keeps the field accessors below from reading or writing past the end of an object
// too short to hold this class's fields.
bool HasFields(RAMReference panel) {
  return Is(panel, kAlphabetPanelClass) && Object_FixedSize(Object_DirectID(panel)) >= kFieldsEnd;
}
int32_t SignedField(RAMReference panel, uint32_t offset) { return int32_t(ReadWordField(panel, offset)); }
bool Locked(uint32_t mode) { return (mode & kShiftLockModeBit) != 0; }
void SetMode(RAMReference panel, uint32_t mode) { Send(panel, operation_SetMode, Arguments(mode)); }

}  // namespace

// Gives an all-zero grid for an object without the fields; its zero pitch then makes the hit test
// answer 0.
AlphabetPanelGrid AlphabetPanel_Grid(RAMReference panel) {
  AlphabetPanelGrid grid{};
  if (!HasFields(panel)) return grid;
  grid.topIndent = SignedField(panel, _AlphabetPanel_topIndent_fixedOffset_);
  grid.keyWidth = SignedField(panel, _AlphabetPanel_keyWidth_fixedOffset_);
  grid.widthSkip = SignedField(panel, _AlphabetPanel_widthSkip_fixedOffset_);
  grid.keyHeight = SignedField(panel, _AlphabetPanel_keyHeight_fixedOffset_);
  grid.heightSkip = SignedField(panel, _AlphabetPanel_heightSkip_fixedOffset_);
  for (uint32_t row = 0; row < 4; ++row) {
    grid.rowIndent[row] = SignedField(panel, kRowIndentOffsets[row]);
    grid.rowNumChar[row] = uint16_t(ReadHalfwordField(panel, kRowCountOffsets[row]));
  }
  return grid;
}

void AlphabetPanel_SetGrid(RAMReference panel, const AlphabetPanelGrid& grid) {
  if (!HasFields(panel)) return;
  WriteWordField(panel, _AlphabetPanel_topIndent_fixedOffset_, uint32_t(grid.topIndent));
  WriteWordField(panel, _AlphabetPanel_keyWidth_fixedOffset_, uint32_t(grid.keyWidth));
  WriteWordField(panel, _AlphabetPanel_widthSkip_fixedOffset_, uint32_t(grid.widthSkip));
  WriteWordField(panel, _AlphabetPanel_keyHeight_fixedOffset_, uint32_t(grid.keyHeight));
  WriteWordField(panel, _AlphabetPanel_heightSkip_fixedOffset_, uint32_t(grid.heightSkip));
  for (uint32_t row = 0; row < 4; ++row) {
    WriteWordField(panel, kRowIndentOffsets[row], uint32_t(grid.rowIndent[row]));
    WriteHalfwordField(panel, kRowCountOffsets[row], grid.rowNumChar[row]);
  }
}

bool AlphabetPanel_IsRoman(RAMReference panel) {
  return HasFields(panel) && ReadBitField(panel, kRoman.offset, kRoman.AccessorBit()) != 0;
}
bool AlphabetPanel_IsShiftable(RAMReference panel) {
  return HasFields(panel) && ReadBitField(panel, kShiftable.offset, kShiftable.AccessorBit()) != 0;
}
void AlphabetPanel_SetKinds(RAMReference panel, bool roman, bool shiftable) {
  if (!HasFields(panel)) return;
  WriteBitField(panel, kRoman.offset, kRoman.AccessorBit(), roman ? 1 : 0);
  WriteBitField(panel, kShiftable.offset, kShiftable.AccessorBit(), shiftable ? 1 : 0);
}

// A pitch is a key plus the gap after it, so a dot in the gap hits the key before it. With a top
// indent of 0x200 and a row pitch of 0x1400, v = 0x1A00 gives 0x1800 / 0x1400, which is row 1.
uint32_t AlphabetPanel_HitTestStandardKeys(RAMReference panel, const Dot& dot, Box* box) {
  const AlphabetPanelGrid grid = AlphabetPanel_Grid(panel);
  const int32_t rowPitch = grid.keyHeight + grid.heightSkip;
  const int32_t keyPitch = grid.keyWidth + grid.widthSkip;
  if (rowPitch <= 0 || keyPitch <= 0) return 0;
  // A dot above the first row by less than one pitch still gives row 0, since -0x100 / 0x1400
  // truncates to 0.
  const int32_t row = (dot.v - grid.topIndent) / rowPitch;  // truncating toward zero
  if (row < 0 || row > 3) return 0;
  const int32_t n = grid.rowNumChar[row];
  // An empty row has no last key to clamp to: the column would become -1.
  if (n == 0) return 0;
  int32_t column = (dot.h - grid.rowIndent[row]) / keyPitch;
  // Left of the row's first key is the first key, right of its last the last.
  if (column < 0) column = 0;
  if (column >= n) column = n - 1;
  // With a key width of 0x1200, a skip of 0x200 and an indent of 0x300, column 2 has its left at
  // 0x2B00 and its right at 0x3A00.
  box->left = column * keyPitch + grid.rowIndent[row];
  box->top = row * rowPitch + grid.topIndent + kKeyTopInset;
  box->right = box->left + grid.keyWidth - kKeyShrink;
  box->bottom = box->top + grid.keyHeight - kKeyShrink;
  uint32_t index = uint32_t(column);
  // Characters are numbered from 0 through the rows: with 10 and 9 keys above, column 3 of row 2
  // is index 22.
  for (int32_t above = 0; above < row; ++above) index += grid.rowNumChar[above];
  return PanelCharacterAt(panel, AlphabetPanel_InternalMode(panel, true), index);
}

// Option and shift lead to the same set, mode 2. The hit test asks for the live option key, while
// InputPanel_SetMode passes false, so that its before and after values depend on the stored bits
// alone.
uint32_t AlphabetPanel_InternalMode(RAMReference panel, bool useLiveOptionKey) {
  if (!AlphabetPanel_IsShiftable(panel)) return 1;
  const uint32_t mode = InputPanel_Mode(panel);
  const bool option = useLiveOptionKey ? (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0 : (mode & kOptionModeBit) != 0;
  return option || (mode & kShiftModeBit) != 0 ? 2 : 1;
}

// A roman panel has three cases: a locked shift is released entirely, a touch begun with the
// option key locks it, and a plain touch flips the one-shot bit, so a second plain touch takes it
// back. Other panels go through InputPanel_Shift, which sets or clears both bits together.
void AlphabetPanel_Shift(RAMReference panel) {
  if (!AlphabetPanel_IsRoman(panel)) {
    InputPanel_Shift(panel);
    return;
  }
  const uint32_t mode = InputPanel_Mode(panel);
  if (Locked(mode))
    SetMode(panel, mode & ~uint32_t(kShiftModeBit | kShiftLockModeBit));
  else if (StartedWithOptionKey())
    SetMode(panel, mode | kShiftModeBit | kShiftLockModeBit);
  else
    SetMode(panel, mode ^ kShiftModeBit);
}

// Turning caps off leaves a locked shift alone; turning them on needs no such check, since setting
// a set bit changes nothing.
void AlphabetPanel_RequestCaps(RAMReference panel, bool flag) {
  if (!AlphabetPanel_IsRoman(panel)) return;
  const uint32_t mode = InputPanel_Mode(panel);
  if (flag)
    SetMode(panel, mode | kShiftModeBit);
  else if (!Locked(mode))
    SetMode(panel, mode & ~uint32_t(kShiftModeBit));
}

void AlphabetPanel_KeyTyped(RAMReference panel, uint16_t character) {
  // This clears the keyboard's caps request, so it must come before the branch below that may set
  // it.
  InputPanel_KeyTyped(panel, character);
  const RAMReference keyboard = InputPanel_Keyboard(panel);
  // After a space or return this routine leaves the last-period mark as it is, so several spaces
  // after a full stop still ask for a capital.
  if (character == 0x20 || character == 0x0D) {
    const bool autoCaps = Exists(iSystem) && Answers(iSystem, operation_AutoCaps);
    if (autoCaps && Exists(keyboard) &&
        (Answers(keyboard, operation_BlankSetCaps) || Answers(keyboard, operation_LastPeriod))) {
      Send(keyboard, operation_SetCapsRequest, Arguments(1u));
      if ((Send(keyboard, operation_PanelNumber) & 0xFFFF) != 1) Send(keyboard, operation_SetPanelNumber, Arguments(1u));
    }
    return;
  }
  const uint32_t mode = InputPanel_Mode(panel);
  // One-shot shift lasts for one character: the key just typed drops it unless shift is locked.
  if (!Locked(mode)) SetMode(panel, mode & ~uint32_t(kShiftModeBit));
  const bool endsSentence = character == 0x2E || character == 0x3F || character == 0x21;
  // Typing '.', '?' or '!' stores 1 and another character stores 0, so the mark outlasts only
  // spaces and returns.
  if (Exists(keyboard)) Send(keyboard, operation_SetLastPeriod, Arguments(endsSentence ? 1u : 0u));
}

namespace {

using A = const ArgumentWords&;
using native_routine_table::Ref;

// The hit test's two words are addresses of the caller's Dot and Box, as HitTestKey passes them;
// for a flag argument only the low byte counts.
constexpr GraphicsRoutine kOperations[] = {
    {operation_HitTestStandardKeys.Value(), AlphabetPanelCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AlphabetPanel_HitTestStandardKeys(Ref(s), *reinterpret_cast<const Dot*>(a.words[0]),
                                                reinterpret_cast<Box*>(a.words[1]));
     }},
    {operation_Shift.Value(), AlphabetPanelCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AlphabetPanel_Shift(Ref(s));
       return 0;
     }},
    {operation_KeyTyped.Value(), AlphabetPanelCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AlphabetPanel_KeyTyped(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    {operation_RequestCaps.Value(), AlphabetPanelCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       AlphabetPanel_RequestCaps(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_InternalMode.Value(), AlphabetPanelCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AlphabetPanel_InternalMode(Ref(s), (a.words[0] & 0xFF) != 0);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"AlphabetPanel_HitTestStandardKeys", AlphabetPanelCode(0)},
    {"AlphabetPanel_Shift", AlphabetPanelCode(1)},
    {"AlphabetPanel_KeyTyped", AlphabetPanelCode(2)},
    {"AlphabetPanel_RequestCaps", AlphabetPanelCode(3)},
    {"AlphabetPanel_InternalMode", AlphabetPanelCode(4)},
};

}  // namespace

std::span<const SystemMethod> AlphabetPanelOperations() { return kMethods; }

void EnterAlphabetPanelRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
