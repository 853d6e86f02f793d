/*
 * Turns touches on an on-screen panel into key codes, shows the pressed key and hands the
 * characters to the keyboard object. InputPanel_Touch drives the work: it finds the key with
 * HitTestKey, highlights it, sends operation_KeyTyped, and takes further touches straight from
 * iInputQueue so that fast typing is delivered in batches. The mode flags share one halfword field
 * with a bit that tells whether the keys are drawn, and the internal mode picks both keytops and
 * characters. Key tests, mode changes and drawing go through Send, so a class such as
 * AlphabetPanel can answer with its own routines.
 */
#include "ViewSystem/Keyboards/InputPanel.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Input/AcceptsTyping.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SchedulerCalls.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/Keyboards/AlphabetPanel.h"
#include "ViewSystem/Keyboards/KeyboardsCodeWords.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "InputPanel.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PanelCharacters.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kInputPanelClass == InputPanel_ && kPanelCharactersClass == PanelCharacters_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTypeKeySound;

namespace {

using namespace windows_asking;
using keyboards_code_words::InputPanelCode;

// The dot is pinned this far inside the screen before the keys are asked.
constexpr int32_t kScreenEdgeInset = 0xA00;
// A special key's box is inset this much on every side.
constexpr int32_t kSpecialKeyInset = 0x200;
constexpr uint32_t kFieldsEnd = _InputPanel_fixedOffset_ + _InputPanel_leafSize_;
constexpr IntrinsicNumber kHideFingerprintNowIntrinsic{0x173};
constexpr IntrinsicNumber kPermitIdleIntrinsic{0x35};
constexpr ClassNumber kTouchInputClass{197};
constexpr ClassNumber kShortIntegerListClass{791};

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kInputPanelClass, self, operation, arguments);
}
bool HasFields(RAMReference panel) {
  return Is(panel, kInputPanelClass) && Object_FixedSize(Object_DirectID(panel)) >= kFieldsEnd;
}
RAMReference Field(RAMReference panel, uint32_t offset) {
  return HasFields(panel) ? ReadReferenceField(panel, offset) : nilObject;
}
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
bool Clear(uint32_t value, uint32_t bits) { return (value & bits) == 0; }

Box ContentBoxOf(RAMReference view) {
  Box box{};
  Viewable_ContentBox(view, &box);
  return box;
}
int32_t Clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : (value > high ? high : value); }

int32_t SignedListAt(RAMReference list, uint32_t position) {
  if (!Exists(list) || position == 0 || position > list_calls::Count(list)) return 0;
  return int32_t(list_calls::IntegerAt(list, position));
}
int16_t ShortListAt(RAMReference list, uint32_t position) {
  if (!Exists(list) || position == 0 || position > list_calls::Count(list)) return 0;
  if (Is(list, kShortIntegerListClass))
    return int16_t(Send(list, operation_ShortIntegerAt, Arguments(position)) & 0xFFFF);
  return int16_t(list_calls::IntegerAt(list, position) & 0xFFFF);
}

// The pressed key is inverted straight on the screen and in the buffer the
// redraws copy from, so no redraw pass is needed; the keys are drawn first
// when they were not yet.
void InvertOnScreen(const Box& box) {
  // Inverting the same box a second time restores the picture, which is how UnhighlightKey removes
  // the mark; both calls must get the same box.
  for (RAMReference canvas : {ScreenCanvas(), BufferCanvas()})
    if (Exists(canvas)) Canvas_InvertBox(canvas, nilObject, &box);
}

void HighlightKey(RAMReference panel, const Box& box) {
  // The redraw has to come before the box enters the queue. Drawing also inverts the queued boxes,
  // so a box already listed would be inverted twice and vanish.
  if (Clear(InputPanel_StoredFlags(panel), kKeysDrawnModeBit)) RedrawNow();
  IntrinsicIfEntered(kHideFingerprintNowIntrinsic);
  InvertOnScreen(box);
  const RAMReference queue = Field(panel, _InputPanel_keyDownQueue_fixedOffset_);
  if (Exists(queue)) {
    // InputPanel_DrawHighlight reads the edges back in this order, four entries to a box.
    for (int32_t edge : {box.left, box.top, box.right, box.bottom}) list_calls::AddIntegerLast(queue, uint32_t(edge));
  }
}

// Only one key is lit at a time, so the whole queue is emptied. When the panel is no longer on the
// screen, the pixels are left alone.
void UnhighlightKey(RAMReference panel, const Box& box) {
  const RAMReference queue = Field(panel, _InputPanel_keyDownQueue_fixedOffset_);
  while (Exists(queue) && list_calls::Count(queue) != 0) list_calls::RemoveAt(queue, list_calls::Count(queue));
  if (Answers(panel, operation_OnScreen)) InvertOnScreen(box);
}

struct NextKeyParameters {
  RAMReference panel;
  uint32_t keyCode;
  Box highlightBox;
  bool anyKey;
};

// The walk's answer for an input that is not a key touch: never 0, so that
// the walk stops at the first input (without the system's object, a value
// that is no input of the queue).
uint32_t NotAppropriate() { return Exists(iInputNotAppropriate) ? iInputNotAppropriate.Value() : 1; }

// Only the input at the head of the queue is looked at: the answer is
// never nil, so the walk always stops there.
uint32_t NextInputIfKeyboard(RAMReference input, void* raw) {
  auto* parameters = static_cast<NextKeyParameters*>(raw);
  if (!Is(input, kTouchInputClass)) return NotAppropriate();
  const RAMReference previous = iCurrentTouchInput;
  // Hit testing a special key asks StartedWithOptionKey, which reads iCurrentTouchInput, so the
  // candidate must be current during the test. An accepted touch stays current; a rejected one
  // gives way to the previous.
  iCurrentTouchInput = input;
  Dot start{};
  Send(input, kStartPointOperation, Arguments(HostWord(&start)));
  const uint32_t code = HitTestKey(parameters->panel, start, &parameters->highlightBox);
  parameters->keyCode = code;
  const bool special = code == kAddWordKeyCode || code == kHideKeyCode || code == kShiftKeyCode;
  if (code == 0 || (special && !parameters->anyKey)) {
    iCurrentTouchInput = previous;
    return NotAppropriate();
  }
  return input.Value();
}

// The queued touch behind the one being handled, when it is on a key (on
// an ordinary key unless anyKey); nil otherwise. The queue gives it up.
RAMReference NextKeyboardInput(RAMReference panel, uint32_t* code, Box* box, bool anyKey) {
  if (!Exists(iInputQueue)) return nilObject;
  NextKeyParameters parameters{panel, 0, {}, anyKey};
  // The function never answers 0, so the walk stops at the head of the
  // queue; 0 means the queue was empty.
  const PendingInputFunction function = NextInputIfKeyboard;
  const uint32_t answer =
      Send(iInputQueue, kEachPendingInputOperation, Arguments(HostWord(function), HostWord(&parameters)));
  if (answer == 0 || answer == NotAppropriate()) return nilObject;
  *code = parameters.keyCode;
  *box = parameters.highlightBox;
  return RAMReference(answer);
}

// Gives back a touch taken from the queue. The touch that InputPanel_Touch was called with is
// never put in taken, so the nil passed for it ends here.
void Release(RAMReference taken) {
  if (!Exists(taken)) return;
  iCurrentTouchInput = nilObject;
  Send(iInputQueue, kReleaseInputOperation, Arguments(taken.Value()));
}

}  // namespace

// Asks the current touch rather than the live key that OptionKeyDown reads; with no current touch
// the answer is false.
bool StartedWithOptionKey() {
  return Exists(iCurrentTouchInput) && Answers(iCurrentTouchInput, kStartOptionKeyOperation);
}

RAMReference InputPanel_Keyboard(RAMReference panel) { return Field(panel, _InputPanel_keyboard_fixedOffset_); }

uint16_t InputPanel_StoredFlags(RAMReference panel) {
  return HasFields(panel) ? uint16_t(ReadHalfwordField(panel, _InputPanel_kbdFlags_fixedOffset_)) : 0;
}

uint16_t InputPanel_Mode(RAMReference panel) { return InputPanel_StoredFlags(panel) & kModeMask; }

// Equal modes return at once. Otherwise the internal mode is asked before and after the write,
// because the content needs redrawing only when the character set changes: on a shiftable alphabet
// panel, going from shift to shift with lock stays at 2 and marks nothing dirty.
void InputPanel_SetMode(RAMReference panel, uint32_t mode) {
  if (!HasFields(panel)) return;
  mode &= kModeMask;
  if (mode == InputPanel_Mode(panel)) return;
  const uint32_t before = InputPanel_InternalMode(panel, false);
  // Bits under kStoredModeBits are carried over from the field, so a mode change cannot lose them.
  WriteHalfwordField(panel, _InputPanel_kbdFlags_fixedOffset_, mode | (InputPanel_StoredFlags(panel) & kStoredModeBits));
  if (InputPanel_InternalMode(panel, false) != before) Send(panel, operation_DirtyContent);
  IntrinsicIfEntered(kPermitIdleIntrinsic);
}

uint32_t InputPanel_InternalMode(RAMReference panel, bool useLiveOptionKey) {
  if (!Is(panel, kInputPanelClass)) return 1;
  return Send(panel, operation_InternalMode, Arguments(useLiveOptionKey ? 1u : 0u));
}

// Keys count from 1, and false past the last one ends the loop in HitTestSpecialKeys. Each key
// owns four entries of boxList, so key 2 uses positions 5 to 8, and one entry each of typeList and
// dataList.
bool GetKeyDescription(KeyDescription* description, RAMReference panel, uint32_t index) {
  if (!HasFields(panel) || index == 0 || index > ReadHalfwordField(panel, _InputPanel_numberOfSpecialKeys_fixedOffset_))
    return false;
  const RAMReference boxes = Field(panel, _InputPanel_boxList_fixedOffset_);
  description->box = {SignedListAt(boxes, 4 * index - 3), SignedListAt(boxes, 4 * index - 2),
                      SignedListAt(boxes, 4 * index - 1), SignedListAt(boxes, 4 * index)};
  description->type = ShortListAt(Field(panel, _InputPanel_typeList_fixedOffset_), index);
  description->data = ShortListAt(Field(panel, _InputPanel_dataList_fixedOffset_), index);
  return true;
}

// The first key whose box holds the dot wins. The whole box reacts to the touch, though the box
// returned for highlighting is smaller.
uint32_t HitTestSpecialKeys(RAMReference panel, const Dot& dot, Box* box) {
  KeyDescription key{};
  for (uint32_t i = 1; GetKeyDescription(&key, panel, i); ++i) {
    if (!Inside(key.box, dot)) continue;
    uint32_t code = 0;
    switch (key.type) {
      case 0: code = kShiftKeyCode; break;
      case 1: code = kHideKeyCode; break;
      case 2: code = uint16_t(key.data); break;
      case 3: code = kExpandKeyCode; break;
      case 4: code = kRecognitionKeyCode; break;
      default: code = 0; break;
    }
    // One key serves two purposes: expand turns into add-word when the touch began with option or
    // the text selection window is on the screen.
    if (code == kExpandKeyCode && (StartedWithOptionKey() || (Exists(iTextSelectionWindow) &&
                                                               Answers(iTextSelectionWindow, operation_OnScreen))))
      code = kAddWordKeyCode;
    *box = {key.box.left + kSpecialKeyInset, key.box.top + kSpecialKeyInset, key.box.right - kSpecialKeyInset,
            key.box.bottom - kSpecialKeyInset};
    return code;
  }
  return 0;
}

// Takes the dot and returns the box in the coordinates of the panel's content box, while the key
// tests work relative to its top left corner. The caller's box is written only when a key is hit.
uint32_t HitTestKey(RAMReference panel, const Dot& dot, Box* box) {
  const Box content = ContentBoxOf(panel);
  if (!Inside(content, dot)) return 0;
  Dot at = dot;
  if (Exists(iScreen)) {
    const Box screen = ContentBoxOf(iScreen);
    // The inset is 10 pixels at 256 units each, so a touch at the very edge counts for a key
    // further in. With the screen's left at 0 and the content's at 0x400, h = 0x500 is pinned to
    // 0xA00 and becomes 0x600.
    at.h = Clamp(at.h, screen.left + kScreenEdgeInset, screen.right - kScreenEdgeInset);
    at.v = Clamp(at.v, screen.top + kScreenEdgeInset, screen.bottom - kScreenEdgeInset);
  }
  at.h -= content.left;
  at.v -= content.top;
  Box key{};
  // Special keys come first, so they win where they overlap the grid, whose rows also claim the
  // space left and right of their keys.
  uint32_t code = HitTestSpecialKeys(panel, at, &key);
  if (code == 0) code = Send(panel, operation_HitTestStandardKeys, Arguments(HostWord(&at), HostWord(&key)));
  if (code == 0) return 0;
  *box = {key.left + content.left, key.top + content.top, key.right + content.left, key.bottom + content.top};
  return code;
}

// The mode picks the list and counts from 1, while index counts characters from 0. A block of 40
// bytes holds 20 halfwords, so index 19 is the last and 20 gives 0, which HitTestKey takes as no
// key.
uint16_t PanelCharacterAt(RAMReference panel, uint32_t mode, uint32_t index) {
  const RAMReference lists = Field(panel, _InputPanel_rowCharsList_fixedOffset_);
  if (!Exists(lists) || mode == 0 || mode > list_calls::Count(lists)) return 0;
  const RAMReference characters = list_calls::At(lists, mode);
  if (!Exists(characters)) return 0;
  const RAMReference direct = Object_DirectID(characters);
  if (index >= Object_ExtraSize(direct) / 2) return 0;
  return Board::Load16(Object_PeekExtra(direct) + 2 * index);
}

void InputPanel_DrawKeys(RAMReference panel) {
  if (!HasFields(panel)) return;
  // Written straight to the field, without the redraw test of InputPanel_SetMode; HighlightKey
  // reads the bit to decide whether it must redraw first.
  WriteHalfwordField(panel, _InputPanel_kbdFlags_fixedOffset_, InputPanel_StoredFlags(panel) | kKeysDrawnModeBit);
  Dot origin{};
  Send(panel, operation_ImageOrigin, Arguments(HostWord(&origin)));
  const RAMReference background = Field(panel, _InputPanel_backgroundImage_fixedOffset_);
  // The keytops of the current internal mode are drawn over the background, so the background must
  // come first.
  if (Exists(background)) Send(background, kDrawImageOperation, Arguments(HostWord(&origin)));
  const RAMReference keytops = Field(panel, _InputPanel_keytopImageList_fixedOffset_);
  const uint32_t mode = InputPanel_InternalMode(panel, false);
  if (Exists(keytops) && mode <= list_calls::Count(keytops)) {
    const RAMReference keytop = list_calls::At(keytops, mode);
    if (Exists(keytop)) Send(keytop, kDrawImageOperation, Arguments(HostWord(&origin)));
  }
}

// Puts the highlight back after a redraw has painted plain keys over it. Each box takes four
// entries, and an incomplete group at the end is passed over: a count of 6 gives one box.
void InputPanel_DrawHighlight(RAMReference panel) {
  const RAMReference queue = Field(panel, _InputPanel_keyDownQueue_fixedOffset_);
  const uint32_t count = Exists(queue) ? list_calls::Count(queue) : 0;
  const RAMReference canvas = CurrentCanvas();
  if (!Exists(canvas)) return;
  for (uint32_t i = 1; i + 3 <= count; i += 4) {
    const Box box{int32_t(list_calls::IntegerAt(queue, i)), int32_t(list_calls::IntegerAt(queue, i + 1)),
                  int32_t(list_calls::IntegerAt(queue, i + 2)), int32_t(list_calls::IntegerAt(queue, i + 3))};
    Canvas_InvertBox(canvas, CurrentClip(), &box);
  }
}

// Here shift comes with its lock: with shift off one press sets both bits, and the next clears
// both.
void InputPanel_Shift(RAMReference panel) {
  const uint32_t mode = InputPanel_Mode(panel);
  Send(panel, operation_SetMode,
       Arguments(Clear(mode, kShiftModeBit) ? mode | kShiftModeBit | kShiftLockModeBit
                                            : mode & ~uint32_t(kShiftModeBit | kShiftLockModeBit)));
}

// A typed key withdraws the keyboard's caps request; the character itself is not looked at.
void InputPanel_KeyTyped(RAMReference panel, uint16_t) {
  const RAMReference keyboard = InputPanel_Keyboard(panel);
  if (Exists(keyboard)) Send(keyboard, operation_SetCapsRequest, Arguments(0u));
}

// The panel opens with shift, lock and the old option bit cleared. The caps request must follow
// operation_SetMode, which would otherwise wipe out the shift bit that the request can set.
void InputPanel_AboutToShow(RAMReference panel) {
  const RAMReference own = Field(panel, _InputPanel_ownTool_fixedOffset_);
  const RAMReference tool = RAMReference(uint32_t(Intrinsic(boot_services::kGetToolIntrinsic)));
  if (Exists(own) && own != tool) Intrinsic(boot_services::kSetToolIntrinsic, own.Value());
  uint32_t mode = InputPanel_Mode(panel) & ~uint32_t(kShiftModeBit | kShiftLockModeBit | kKeysDrawnModeBit | kOptionModeBit);
  if (OptionKeyDown()) mode |= kOptionModeBit;
  Send(panel, operation_SetMode, Arguments(mode));
  const RAMReference keyboard = InputPanel_Keyboard(panel);
  const bool caps = Exists(keyboard) && Answers(keyboard, operation_CapsRequest);
  Send(panel, operation_RequestCaps, Arguments(caps ? 1u : 0u));
  Inherited(panel, operation_AboutToShow);
}

// A tool chosen while the panel was up is handed to the keyboard to keep; the panel's own tool is
// not.
void InputPanel_AboutToHide(RAMReference panel) {
  Inherited(panel, operation_AboutToHide);
  const RAMReference own = Field(panel, _InputPanel_ownTool_fixedOffset_);
  const RAMReference tool = RAMReference(uint32_t(Intrinsic(boot_services::kGetToolIntrinsic)));
  const RAMReference keyboard = InputPanel_Keyboard(panel);
  if (tool != own && Exists(keyboard)) Send(keyboard, operation_SetSavedTool, Arguments(tool.Value()));
}

// Handles the touch it was given and then those on keys that queue up behind it. Each pass of the
// outer loop starts with a key of any kind and gathers ordinary keys after it into one batch. The
// touch to wait for is latest; taken is the same touch, but only when it came from the queue and
// must be released.
RAMReference InputPanel_Touch(RAMReference panel, RAMReference touch) {
  Dot start{};
  Send(touch, kStartPointOperation, Arguments(HostWord(&start)));
  Box box{};
  uint32_t code = HitTestKey(panel, start, &box);
  if (code == 0) return RAMReference(Inherited(panel, operation_Touch, Arguments(touch.Value())));
  const RAMReference keyboard = InputPanel_Keyboard(panel);
  RAMReference latest = touch;
  RAMReference taken;  // the latest touch when the queue gave it up
  for (;;) {
    PlaySound(iTypeKeySound);
    // Hide and shift produce no character, so they act and end the handling without a highlight.
    if (code == kHideKeyCode || code == kShiftKeyCode) {
      if (code == kHideKeyCode) {
        if (Exists(keyboard)) Send(keyboard, operation_Hide);
      } else {
        Send(panel, operation_Shift);
      }
      Release(taken);
      break;
    }
    uint16_t codes[kMostKeysInABatch];
    uint8_t options[kMostKeysInABatch];
    HighlightKey(panel, box);
    Send(panel, operation_KeyTyped, Arguments(code));
    codes[0] = uint16_t(code);
    // The option state is sampled key by key, since the batch is delivered later.
    options[0] = OptionKeyDown() ? 1 : 0;
    uint32_t count = 1;
    while (count < kMostKeysInABatch) {
      uint32_t nextCode = 0;
      Box nextBox{};
      // With anyKey false, a touch on shift, hide or add-word ends the batch and stays queued, so
      // the characters before it are delivered first.
      const RAMReference next = NextKeyboardInput(panel, &nextCode, &nextBox, false);
      if (next.IsNil()) break;
      UnhighlightKey(panel, box);
      // Release is not used here: it would clear iCurrentTouchInput, which already names the new
      // touch.
      if (Exists(taken)) Send(iInputQueue, kReleaseInputOperation, Arguments(taken.Value()));
      taken = latest = next;
      box = nextBox;
      PlaySound(iTypeKeySound);
      HighlightKey(panel, box);
      Send(panel, operation_KeyTyped, Arguments(nextCode));
      codes[count] = uint16_t(nextCode);
      options[count] = OptionKeyDown() ? 1 : 0;
      ++count;
    }
    if (Exists(keyboard)) Send(keyboard, operation_InputCharacters, Arguments(count, HostWord(codes), HostWord(options)));
    // A key still held stays highlighted until its touch is done; the redraw comes first so that
    // pending drawing does not have to wait for that.
    if (!Answers(latest, operation_Done)) {
      RedrawNow();
      while (Exists(latest) && !Answers(latest, operation_Done)) RunNext();
    }
    UnhighlightKey(panel, box);
    Release(taken);
    taken = nilObject;
    // The panel may have left the screen in the meantime, and its keys must then take no further
    // touches.
    if (!Answers(panel, operation_OnScreen)) break;
    const RAMReference next = NextKeyboardInput(panel, &code, &box, true);
    if (next.IsNil()) break;
    taken = latest = next;
  }
  return panel;
}

namespace {

using A = const ArgumentWords&;
using native_routine_table::Ref;
using native_routine_table::W;

// Several operations simply answer 0 for a plain panel: it has no standard keys, ignores
// RequestCaps and accepts neither objects nor coupons.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Mode.Value(), InputPanelCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return InputPanel_Mode(Ref(s)); }},
    {operation_SetMode.Value(), InputPanelCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPanel_SetMode(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), InputPanelCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputPanel_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_DrawKeys.Value(), InputPanelCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputPanel_DrawKeys(Ref(s));
       return 0;
     }},
    {operation_DrawHighlight.Value(), InputPanelCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputPanel_DrawHighlight(Ref(s));
       return 0;
     }},
    {operation_HitTestStandardKeys.Value(), InputPanelCode(5),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Shift.Value(), InputPanelCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputPanel_Shift(Ref(s));
       return 0;
     }},
    {operation_KeyTyped.Value(), InputPanelCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       InputPanel_KeyTyped(Ref(s), uint16_t(a.words[0]));
       return 0;
     }},
    {operation_RequestCaps.Value(), InputPanelCode(8), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CanAccept.Value(), InputPanelCode(9), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CanAcceptCoupon.Value(), InputPanelCode(10), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Draw.Value(), InputPanelCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The highlight inverts what is already drawn, so the keys must be drawn first.
       Send(Ref(s), operation_DrawKeys);
       Send(Ref(s), operation_DrawHighlight);
       return 0;
     }},
    {operation_Touch.Value(), InputPanelCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InputPanel_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_AboutToShow.Value(), InputPanelCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InputPanel_AboutToShow(Ref(s));
       return 0;
     }},
    // A panel of fixed keys keeps one set of key characters.
    {operation_InternalMode.Value(), InputPanelCode(14), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Names and operations are tied by the number given to InputPanelCode, so a new routine needs the
// same one in both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"InputPanel_Mode", InputPanelCode(0)},
    {"InputPanel_SetMode", InputPanelCode(1)},
    {"InputPanel_AboutToHide", InputPanelCode(2)},
    {"InputPanel_DrawKeys", InputPanelCode(3)},
    {"InputPanel_DrawHighlight", InputPanelCode(4)},
    {"InputPanel_HitTestStandardKeys", InputPanelCode(5)},
    {"InputPanel_Shift", InputPanelCode(6)},
    {"InputPanel_KeyTyped", InputPanelCode(7)},
    {"InputPanel_RequestCaps", InputPanelCode(8)},
    {"InputPanel_CanAccept", InputPanelCode(9)},
    {"InputPanel_CanAcceptCoupon", InputPanelCode(10)},
    {"InputPanel_Draw", InputPanelCode(11)},
    {"InputPanel_Touch", InputPanelCode(12)},
    {"InputPanel_AboutToShow", InputPanelCode(13)},
    {"InputPanel_InternalMode", InputPanelCode(14)},
};

}  // namespace

std::span<const SystemMethod> InputPanelOperations() { return kMethods; }

void EnterInputPanelRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
