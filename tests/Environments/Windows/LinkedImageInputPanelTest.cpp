// The built-in keyboard's alphabet panels in the linked image: which key a
// dot hits (the special keys first, then the grid of ordinary keys, the dot
// pinned inside the screen), shift and shift lock, the capital at the start
// of a sentence, and a touch on a key with the touches queued behind it
// collected into one batch for the keyboard, which types it into a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Boot/PlatformSpecification.h"
#include "Platform/Host/HostWindow.h"
#include "TestSupport/PicturePng.h"
#include "Input/AcceptsTyping.h"
#include "Input/Input.h"
#include "Input/InputQueue.h"
#include "Input/KeyInput.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "KeyboardFrames.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Keyboards/AlphabetPanel.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
bool Yes(RAMReference object, OperationNumber operation) { return (Send(object, operation) & 0xFF) != 0; }

class LinkedImageInputPanelTest : public ::testing::Test {
 protected:
  LinkedImageInputPanelTest() {
    PowerOnSimulatedDevice();
    keyboard = iBuiltInKeyboard;
    for (uint32_t i = 1; i <= 4; ++i) panels.push_back(Panel(i));
    Send(keyboard, operation_SetPanelNumber, Arguments(1u));
    Send(keyboard, operation_ClearState);
    for (RAMReference panel : panels) Send(panel, operation_SetMode, Arguments(0u));
  }
  ~LinkedImageInputPanelTest() override {
    iCurrentTouchInput = nilObject;
    SetCurrentTypingTarget(nilObject);
    iCurrentKeyboard = nilObject;
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  RAMReference Panel(uint32_t number) {
    return RAMReference(Send(keyboard, operation_PanelNumber2PanelObject, Arguments(number)));
  }
  static Box ContentOf(RAMReference view) {
    Box box{};
    Viewable_ContentBox(view, &box);
    return box;
  }
  static RAMReference NewTouch(Dot at, bool option, bool done) {
    const TouchInputParameters parameters{0, at, uint8_t(option ? 1 : 0), uint8_t(done ? 1 : 0)};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }
  // A dot at the pixel of the panel's content box.
  static Dot At(RAMReference panel, int32_t h, int32_t v) {
    const Box content = ContentOf(panel);
    return {content.left + Px(h), content.top + Px(v)};
  }
  static uint32_t Mode(RAMReference panel) { return Send(panel, operation_Mode); }

  SimulatorWorld world_;
  RAMReference keyboard;
  std::vector<RAMReference> panels;
};

TEST_F(LinkedImageInputPanelTest, TheBuiltInKeyboardHasFourAlphabetPanelsWithTheFirstCurrent) {
  ASSERT_FALSE(keyboard.IsNil());
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 1);
  EXPECT_EQ(Send(keyboard, operation_NativePanelNumber) & 0xFFFF, 1u);
  EXPECT_EQ(Object_DirectID(Keyboard_CurrentPanel(keyboard)), Object_DirectID(panels[0]));
  struct Kind {
    bool native, roman, shiftable;
  };
  const Kind kinds[] = {{true, true, true}, {false, false, true}, {false, true, true}, {false, false, true}};
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    ASSERT_TRUE(Object_Implements(panels[i], kAlphabetPanelClass));
    EXPECT_EQ(Yes(panels[i], operation_IsNativePanel), kinds[i].native);
    EXPECT_EQ(AlphabetPanel_IsRoman(panels[i]), kinds[i].roman);
    EXPECT_EQ(AlphabetPanel_IsShiftable(panels[i]), kinds[i].shiftable);
    EXPECT_EQ(Object_DirectID(InputPanel_Keyboard(panels[i])), Object_DirectID(keyboard));
    const AlphabetPanelGrid grid = AlphabetPanel_Grid(panels[i]);
    EXPECT_EQ(grid.topIndent, 0x500);
    EXPECT_EQ(grid.keyWidth, 0x2B00);
    EXPECT_EQ(grid.keyHeight, 0x2300);
    EXPECT_EQ(grid.rowIndent[2], 0x1B00);
    EXPECT_EQ(grid.rowNumChar[1], 9);
  }
  // The last key of each panel's rows in both modes.
  const std::u16string lastKeys[4][2] = {{u"pl'", u"PL?"}, {u"0)/", u"»”|"}, {u"pl/", u"PL~"},
                                         {u"»”|", u"\u00b5½¿"}};
  for (uint32_t i = 0; i < 4; ++i)
    for (uint32_t mode = 1; mode <= 2; ++mode) {
      SCOPED_TRACE(testing::Message() << "panel " << i + 1 << " mode " << mode);
      const std::u16string got{char16_t(PanelCharacterAt(panels[i], mode, 9)), char16_t(PanelCharacterAt(panels[i], mode, 18)),
                               char16_t(PanelCharacterAt(panels[i], mode, 28))};
      EXPECT_EQ(got, lastKeys[i][mode - 1]);
      EXPECT_EQ(PanelCharacterAt(panels[i], mode, 29), 0) << "past the last key";
    }
}

// Where the dot lands, in pixels of the panel's content box: the code and
// the key's box (in pixels of the same box).
TEST_F(LinkedImageInputPanelTest, ADotHitsTheSpecialKeysFirstThenTheGridOfOrdinaryKeys) {
  const RAMReference panel = panels[0];
  const Box screen = ContentOf(iScreen), content = ContentOf(panel);
  ASSERT_EQ(content.left, screen.left) << "the panel stands at the screen's left edge";
  struct Case {
    const char* what;
    int32_t h, v;
    uint32_t code;
    Box key;  // pixels
    uint16_t mode = 0;
  };
  const Case cases[] = {
      {"the first key", 20, 20, 'q', {6, 6, 46, 38}},
      {"the fifth key of row 1", 179, 20, 't', {178, 6, 218, 38}},
      {"the ninth key of row 2", 363, 50, 'l', {358, 41, 398, 73}},
      {"the last key of row 3", 420, 80, '\'', {414, 76, 454, 108}},
      {"shifted", 20, 20, 'Q', {6, 6, 46, 38}, kShiftModeBit},
      {"the option bit: the hit test asks the live option key", 20, 20, 'q', {6, 6, 46, 38}, kOptionModeBit},
      {"shift (inset 2 pixels)", 40, 120, kShiftKeyCode, {2, 113, 83, 141}},
      {"space", 200, 120, ' ', {168, 115, 304, 139}},
      {"backspace over the grid", 440, 20, 8, {436, 6, 472, 39}},
      {"return over the grid", 420, 50, 13, {401, 41, 471, 73}},
      {"the shared column goes to the left arrow", 403, 120, 0x1C, {376, 115, 402, 139}},
      {"right of it the right arrow", 404, 120, 0x1D, {405, 115, 431, 139}},
      {"hide", 440, 120, kHideKeyCode, {435, 115, 476, 139}},
      {"expand", 320, 120, kExpandKeyCode, {312, 115, 368, 139}},
      {"left of row 2's indent: its first key", 8, 50, 'a', {14, 41, 54, 73}},
      {"the empty fourth row", 140, 113, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Send(panel, operation_SetMode, Arguments(uint32_t(c.mode)));
    Box box{};
    const uint32_t code = HitTestKey(panel, At(panel, c.h, c.v), &box);
    EXPECT_EQ(code, c.code);
    if (c.code != 0) {
      EXPECT_EQ(box, (Box{content.left + Px(c.key.left), content.top + Px(c.key.top), content.left + Px(c.key.right),
                          content.top + Px(c.key.bottom)}));
    }
  }
  Box box{};
  EXPECT_EQ(HitTestKey(panel, At(panel, 20, 200), &box), 0u) << "below the panel";
}

// A row indented by more than a key's pitch (the built-in panels have
// none): a dot a whole pitch or more left of its first key gives a negative
// column, which hits the row's first key, not its last.
TEST_F(LinkedImageInputPanelTest, ADotWellLeftOfARowsIndentHitsItsFirstKey) {
  const NewViewableParameters at{iScreen.Value(), {Px(20), Px(20)}};
  const RAMReference panel = Object_NewTransient(kAlphabetPanelClass, HostWord(&at));
  Viewable_SetContentSize(panel, {Px(400), Px(100)});
  WriteReferenceField(panel, _InputPanel_rowCharsList_fixedOffset_,
                      ReadReferenceField(panels[0], _InputPanel_rowCharsList_fixedOffset_));
  AlphabetPanelGrid grid = AlphabetPanel_Grid(panels[0]);
  grid.rowIndent[0] = Px(100);
  AlphabetPanel_SetGrid(panel, grid);
  struct Case {
    const char* what;
    int32_t h;
    uint32_t code;
    int32_t keyLeft;
  };
  const Case cases[] = {
      {"two pitches left of the indent", 14, 'q', 100},
      {"less than a pitch left of it", 70, 'q', 100},
      {"the second key", 150, 'w', 143},
      {"the fourth key", 234, 'r', 229},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Box box{};
    EXPECT_EQ(HitTestKey(panel, At(panel, c.h, 20), &box), c.code);
    EXPECT_EQ(box.left, ContentOf(panel).left + Px(c.keyLeft));
  }
}

// The screen's edge: a dot within 10 pixels of it is moved 10 pixels in
// before the keys are asked, so the last pixels right of the backspace key
// still hit it rather than the row's last key below it.
TEST_F(LinkedImageInputPanelTest, ADotNearTheScreensEdgeIsPinnedTenPixelsInward) {
  const RAMReference panel = panels[0];
  const Box screen = ContentOf(iScreen), content = ContentOf(panel);
  ASSERT_EQ(screen.right - content.left, Px(480)) << "the screen ends at the panel's right edge";
  Box box{};
  EXPECT_EQ(HitTestKey(panel, At(panel, 476, 20), &box), 8u);
  EXPECT_EQ(HitTestKey(panel, At(panel, 469, 20), &box), 8u);
  EXPECT_EQ(HitTestKey(panel, At(panel, 476, 120), &box), kHideKeyCode) << "pinned to 470, inside hide";
  EXPECT_EQ(HitTestKey(panel, At(panel, 1, 50), &box), uint32_t('a'));
}

TEST_F(LinkedImageInputPanelTest, TheExpandKeyAddsAWordWithTheOptionKeyAtTheTouchsStart) {
  const RAMReference panel = panels[0];
  Box box{};
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "option" : "plain");
    iCurrentTouchInput = NewTouch(At(panel, 320, 120), option, true);
    EXPECT_EQ(HitTestKey(panel, At(panel, 320, 120), &box), option ? kAddWordKeyCode : kExpandKeyCode);
  }
}

// The shift states of a roman panel and of one that is not, step by step:
// each step with the option key down at the touch's start or not.
TEST_F(LinkedImageInputPanelTest, ShiftShiftLockAndCapsRequestsFollowTheirStates) {
  enum Step { kShift, kOptionShift, kTypeLetter, kTypeSpace, kCaps, kNoCaps };
  struct Case {
    const char* what;
    uint32_t panel;
    std::vector<Step> steps;
    std::vector<uint32_t> modes;  // after each step
  };
  const Case cases[] = {
      {"one-shot shift", 1, {kShift, kShift, kShift, kTypeLetter}, {0x10, 0, 0x10, 0}},
      {"shift lock", 1, {kOptionShift, kTypeLetter, kTypeSpace, kShift}, {0x30, 0x30, 0x30, 0}},
      {"option shift from shifted", 1, {kShift, kOptionShift, kShift}, {0x10, 0x30, 0}},
      {"a space ends a one-shot shift with the caps request", 1, {kShift, kTypeSpace}, {0x10, 0}},
      {"caps requests", 1, {kCaps, kNoCaps, kOptionShift, kNoCaps, kCaps}, {0x10, 0, 0x30, 0x30, 0x30}},
      {"not roman: shift sets both bits", 2, {kShift, kTypeLetter, kShift}, {0x30, 0x30, 0}},
      {"not roman: caps requests do nothing", 2, {kCaps}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RAMReference panel = panels[c.panel - 1];
    Send(panel, operation_SetMode, Arguments(0u));
    for (size_t i = 0; i < c.steps.size(); ++i) {
      switch (c.steps[i]) {
        case kShift:
        case kOptionShift:
          iCurrentTouchInput = NewTouch(At(panel, 40, 120), c.steps[i] == kOptionShift, true);
          Send(panel, operation_Shift);
          break;
        case kTypeLetter: Send(panel, operation_KeyTyped, Arguments(uint32_t('a'))); break;
        case kTypeSpace: Send(panel, operation_KeyTyped, Arguments(uint32_t(' '))); break;
        case kCaps: Send(panel, operation_RequestCaps, Arguments(1u)); break;
        case kNoCaps: Send(panel, operation_RequestCaps, Arguments(0u)); break;
      }
      EXPECT_EQ(Mode(panel), c.modes[i]) << "after step " << i + 1;
    }
  }
}

// With automatic capitals, a full stop and then a space ask for a capital
// and bring back panel 1; without the setting, or after another character,
// nothing is asked.
TEST_F(LinkedImageInputPanelTest, AFullStopThenASpaceAsksForACapitalAndPanelOne) {
  struct Case {
    const char* what;
    bool autoCaps;
    char16_t before;
    bool caps;
    uint16_t panelAfter;
  };
  const Case cases[] = {
      {"full stop", true, u'.', true, 1},
      {"question mark", true, u'?', true, 1},
      {"a letter", true, u'b', false, 3},
      {"the setting off", false, u'.', false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    constexpr FlagPlace kAutoCaps{_System_autoCaps_fixedOffset_};
    WriteBitField(iSystem, kAutoCaps.offset, kAutoCaps.AccessorBit(), c.autoCaps ? 1 : 0);
    ASSERT_EQ(Yes(iSystem, operation_AutoCaps), c.autoCaps);
    Send(keyboard, operation_ClearState);
    Send(keyboard, operation_SetPanelNumber, Arguments(3u));
    const RAMReference panel = Keyboard_CurrentPanel(keyboard);
    Send(panel, operation_KeyTyped, Arguments(uint32_t(c.before)));
    EXPECT_EQ(Keyboard_Flag(keyboard, KeyboardFlag::kLastPeriod), c.before == u'.' || c.before == u'?');
    EXPECT_EQ(Yes(keyboard, operation_LastPeriod), c.before == u'.' || c.before == u'?');
    Send(panel, operation_KeyTyped, Arguments(uint32_t(' ')));
    EXPECT_EQ(Keyboard_Flag(keyboard, KeyboardFlag::kCapsRequest), c.caps);
    EXPECT_EQ(Yes(keyboard, operation_CapsRequest), c.caps) << "the getter reads the same bit";
    EXPECT_EQ(Keyboard_PanelNumber(keyboard), c.panelAfter);
    EXPECT_EQ(Mode(panels[2]) & kShiftModeBit, c.caps ? kShiftModeBit : 0u)
        << "the panel current when asked shifts for the capital";
    Send(panels[2], operation_SetMode, Arguments(0u));
  }
}

// Touches on the keyboard shown on the screen, typing into a field: the
// first touch is dispatched to the panel, the others wait in the input
// queue behind it.
class LinkedImageKeyboardTouchTest : public LinkedImageInputPanelTest {
 protected:
  LinkedImageKeyboardTouchTest() {
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const NewViewableParameters onScreen{iScreen.Value(), {Px(10), Px(200)}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&onScreen));
    Viewable_SetContentSize(field, {Px(300), Px(30)});
    Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    SetCurrentTypingTarget(field);
    Send(keyboard, operation_Show);
    panel = Keyboard_CurrentPanel(keyboard);
    // The keys drawn, as they are once the keyboard is up: a redraw while
    // the keys are touched would let go of the touches still queued.
    RedrawNow();
  }
  ~LinkedImageKeyboardTouchTest() override {
    if (Yes(keyboard, operation_OnScreen)) Send(keyboard, operation_Hide);
    InputQueue_Clear(iInputQueue);
  }

  // The middle of the key of the character on panel 1's plain set.
  Dot KeyDot(char16_t character) {
    const std::u16string rows[3] = {u"qwertyuiop", u"asdfghjkl", u"zxcvbnm,.'"};
    const int32_t indents[3] = {6, 14, 27};
    for (int32_t row = 0; row < 3; ++row) {
      const size_t column = rows[row].find(character);
      if (column != std::u16string::npos) return At(panel, indents[row] + int32_t(column) * 43 + 20, 5 + row * 35 + 17);
    }
    ADD_FAILURE() << "no key for " << uint32_t(character);
    return {};
  }
  static void Queue(RAMReference input) { Send(iInputQueue, kQueueInputOperation, Arguments(input.Value())); }
  std::u16string Text() {
    std::u16string s;
    for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
      s += char16_t(Send(field, operation_CharacterAfter, Arguments(i)));
    return s;
  }
  // Dispatches a touch on the first key with touches on the others queued
  // behind it.
  void TouchKeys(const std::u16string& keys, const std::vector<RAMReference>& alsoQueued = {}) {
    const RAMReference first = NewTouch(KeyDot(keys[0]), false, true);
    for (size_t i = 1; i < keys.size(); ++i) Queue(NewTouch(KeyDot(keys[i]), false, true));
    for (RAMReference input : alsoQueued) Queue(input);
    iCurrentTouchInput = first;
    EXPECT_EQ(Object_DirectID(RAMReference(Send(panel, operation_Touch, Arguments(first.Value())))),
              Object_DirectID(panel));
  }
  static bool Queued() { return InputQueue_HasElements(Object_DirectID(iInputQueue)); }

  RAMReference field, panel;
};

TEST_F(LinkedImageKeyboardTouchTest, SeventeenQuickKeyTouchesAreAllTypedInOrderAndReleased) {
  ASSERT_TRUE(Yes(keyboard, operation_OnScreen));
  EXPECT_EQ(Object_DirectID(iCurrentKeyboard), Object_DirectID(keyboard));
  const std::u16string keys = u"qwertyuiopasdfghj";  // seventeen
  TouchKeys(keys);
  EXPECT_EQ(Text(), keys);
  EXPECT_FALSE(Queued()) << "every queued touch was taken and released";
  EXPECT_TRUE(iCurrentTouchInput.IsNil());
}

TEST_F(LinkedImageKeyboardTouchTest, AQueuedHideTouchBehindKeysTypesTheKeysFirstThenHides) {
  const RAMReference hide = NewTouch(At(panel, 440, 120), false, true);
  TouchKeys(u"qw", {hide});
  EXPECT_EQ(Text(), u"qw");
  EXPECT_FALSE(Yes(keyboard, operation_OnScreen));
  EXPECT_FALSE(Queued());
}

TEST_F(LinkedImageKeyboardTouchTest, ATouchBehindAnotherKindOfInputIsLeftForTheQueue) {
  const KeyInputParameters key{'z', 0};
  const RAMReference other = Object_NewTransient(kKeyInputClass, HostWord(&key));
  TouchKeys(u"q", {other, NewTouch(KeyDot(u'w'), false, true)});
  EXPECT_EQ(Text(), u"q");
  EXPECT_TRUE(Queued()) << "the key input and the touch behind it wait to be dispatched";
  EXPECT_TRUE(Yes(keyboard, operation_OnScreen));
}

TEST_F(LinkedImageKeyboardTouchTest, ShiftThenALetterTypesACapitalAndEndsTheShift) {
  const RAMReference shift = NewTouch(At(panel, 40, 120), false, true);
  iCurrentTouchInput = shift;
  Send(panel, operation_Touch, Arguments(shift.Value()));
  EXPECT_EQ(Mode(panel) & kShiftModeBit, kShiftModeBit);
  TouchKeys(u"ab");
  EXPECT_EQ(Text(), u"Ab");
  EXPECT_EQ(Mode(panel) & kShiftModeBit, 0u);
}

// While the keyboard is up, a hardware keyboard's keys reach it in one
// batch and are composed the same way.
TEST_F(LinkedImageKeyboardTouchTest, HardwareKeysReachTheKeyboardInOneBatchAndCompose) {
  const std::u16string keys = u"xe\u00B4";
  std::vector<RAMReference> inputs;
  for (char16_t key : keys) {
    const KeyInputParameters parameters{uint16_t(key), 0};
    inputs.push_back(Object_NewTransient(kKeyInputClass, HostWord(&parameters)));
  }
  for (size_t i = 1; i < inputs.size(); ++i) Queue(inputs[i]);
  Send(inputs[0], kDispatchInputOperation);
  EXPECT_EQ(Text(), u"x\u00E9");
  EXPECT_EQ(Keyboard_CompositionBuffer(keyboard), 0xE9);
}

// Coming up, the keyboard becomes the current one with its state cleared
// and the tool of the moment kept; going, it gives the tool back and leaves
// no current keyboard or typing target.
TEST_F(LinkedImageKeyboardTouchTest, AppearClearsTheStateAndKeepsTheToolDisappearGivesItBack) {
  Send(keyboard, operation_Hide);
  EXPECT_TRUE(iCurrentKeyboard.IsNil());
  EXPECT_TRUE(CurrentTypingTarget().IsNil());
  SetCurrentTypingTarget(field);
  Keyboard_SetCompositionBuffer(keyboard, 'e');
  Keyboard_SetFlag(keyboard, KeyboardFlag::kLastPeriod, true);
  const RAMReference tool = RAMReference(uint32_t(Intrinsic(intrinsic_GetTool)));
  Send(keyboard, operation_Show);
  EXPECT_EQ(Object_DirectID(iCurrentKeyboard), Object_DirectID(keyboard));
  EXPECT_EQ(Keyboard_CompositionBuffer(keyboard), 0) << "the first key composes with nothing typed before";
  EXPECT_FALSE(Keyboard_Flag(keyboard, KeyboardFlag::kLastPeriod));
  EXPECT_EQ(RAMReference(Send(keyboard, operation_SavedTool)), tool);
  TouchKeys(u"q");
  EXPECT_EQ(Text(), u"q");
}

// The keyboard on the screen: every key of the panel framed, the grid's
// from the panel's geometry and the special keys' from their boxes, exactly
// and nothing else in the panel's area.
class LinkedImageKeyboardPixelsTest : public ::testing::Test {
 protected:
  LinkedImageKeyboardPixelsTest() {
    std::fill(window_.Pixels().begin(), window_.Pixels().end(), kUntouched);
    SetScreenImageWindow(&window_);
  }
  ~LinkedImageKeyboardPixelsTest() override {
    if (poweredOn_) {
      if (!iBuiltInKeyboard.IsNil() && Yes(iBuiltInKeyboard, operation_OnScreen)) Send(iBuiltInKeyboard, operation_Hide);
      SetCurrentTypingTarget(nilObject);
      iCurrentKeyboard = nilObject;
      PowerOffSimulatedDevice();
    }
    SetScreenImageWindow(nullptr);
  }
  void PowerOn() {
    PowerOnSimulatedDevice();
    poweredOn_ = true;
  }
  uint32_t At(int32_t h, int32_t v) { return window_.Pixels()[size_t(v) * 480 + size_t(h)] & 0xFFFFFF; }

  static constexpr uint32_t kUntouched = 0x123456;
  SimulatorWorld world_;
  Host::HeadlessWindow window_{{"screen", 0, 0, 480, 320}};
  bool poweredOn_ = false;
};

TEST_F(LinkedImageKeyboardPixelsTest, TheShownKeyboardDrawsAFrameRoundEveryKey) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build keeps its own screens";
  PowerOn();
  ASSERT_FALSE(iBuiltInKeyboard.IsNil());
  Send(iBuiltInKeyboard, operation_Show);
  RedrawNow();
  const RAMReference panel = Keyboard_CurrentPanel(iBuiltInKeyboard);
  Box content{};
  Viewable_ContentBox(panel, &content);
  const int32_t left = content.left / 256;
  // The host window's row r + 1 shows the screen's row r.
  const int32_t top = content.top / 256 + 1;
  ASSERT_NE(At(left + 100, top - 1), 0xFFFFFFu) << "above the panel is not the panel";
  constexpr int32_t kWidth = keyboard_frames::kPanelWidth, kHeight = keyboard_frames::kPanelHeight;
  ASSERT_LE(top + kHeight, 320);
  const std::vector<bool> frames = keyboard_frames::KeyFrames();
  std::vector<uint8_t> picture;
  uint32_t wrong = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const uint32_t pixel = At(left + h, top + v);
      picture.push_back(uint8_t(255 - (pixel & 0xFF)));
      const uint32_t expected = frames[size_t(v * kWidth + h)] ? 0x000000 : 0xFFFFFF;
      if (pixel != expected && ++wrong <= 5) ADD_FAILURE() << "pixel (" << h << ", " << v << ") is " << std::hex << pixel;
    }
  EXPECT_EQ(wrong, 0u);
  Dot origin{};
  Send(panel, operation_ImageOrigin, Arguments(HostWord(&origin)));
  Box bounds{};
  Send(panel, operation_BoundsBox, Arguments(HostWord(&bounds)));
  EXPECT_NE(InputPanel_StoredFlags(panel) & kKeysDrawnModeBit, 0) << "the keys count as drawn";
  if (testsupport::PicturesWanted()) testsupport::WritePicturePng("keyboard-panel-1", kWidth, kHeight, picture);
}

}  // namespace
