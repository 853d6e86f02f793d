// The keyboard of the linked image typing into a real text field: the
// image's composition table, composing a letter and a mark whether they
// come one at a time or in one batch, the composition state a keyboard
// starts with, refused characters, changing panels, and an object dropped on
// the keyboard going past it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/TouchConverter.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Keyboards/FlagPlaces.h"
#include "ViewSystem/Keyboards/InputPanel.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/Keyboards/PanelChangeButton.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GadgetWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Keyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "InputPanel.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "PanelChangeButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr char16_t kAcute = u'\u00B4', kDiaeresis = u'\u00A8';

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
bool OnScreen(RAMReference view) { return (Send(view, operation_OnScreen) & 0xFF) != 0; }

class LinkedImageKeyboardTest : public ::testing::Test {
 protected:
  LinkedImageKeyboardTest() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    const NewViewableParameters onScreen{iScreen.Value(), {Px(10), Px(10)}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&onScreen));
    Viewable_SetContentSize(field, {Px(200), Px(30)});
    Send(field, operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    const NewViewableParameters at{0, {0, Px(150)}};
    keyboard = Object_NewTransient(kKeyboardClass, HostWord(&at));
    Viewable_SetContentSize(keyboard, {Px(240), Px(80)});
    SetCurrentTypingTarget(field);
  }
  ~LinkedImageKeyboardTest() override {
    SetCurrentTypingTarget(nilObject);
    iCurrentKeyboard = nilObject;
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  uint32_t Input(const std::u16string& characters) {
    return Send(keyboard, operation_InputCharacters,
                Arguments(uint32_t(characters.size()), HostWord(characters.data()), 0u));
  }
  std::u16string Text() {
    std::u16string s;
    for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
      s += char16_t(Send(field, operation_CharacterAfter, Arguments(i)));
    return s;
  }
  uint16_t Compose(uint32_t first, uint32_t second) {
    return uint16_t(Send(keyboard, operation_ComposeKeys, Arguments(first, second)));
  }
  // A table of the entries (6 bytes each, big-endian), with no end mark
  // unless it is among them.
  static RAMReference NewTable(const std::vector<CompositionTableEntry>& entries) {
    const RAMReference table = Object_NewTransient(kKeyboardCompositionTableClass, 0);
    Object_SetExtraSize(table, uint32_t(entries.size()) * kCompositionTableEntrySize);
    const Address at = Object_BeginModifyExtra(table);
    for (uint32_t i = 0; i < entries.size(); ++i) {
      Board::Store16(at + 6 * i, entries[i].firstInput);
      Board::Store16(at + 6 * i + 2, entries[i].secondInput);
      Board::Store16(at + 6 * i + 4, entries[i].output);
    }
    Object_EndModifyExtra(table);
    return table;
  }

  SimulatorWorld world_;
  RAMReference field, keyboard;
};

// The image's table: 49 letters with their marks, sorted by first and then
// second input, each output the Latin-1 letter with that mark, and the end
// mark last.
TEST_F(LinkedImageKeyboardTest, TheImageTableHoldsTheFortyNineSortedPairsAndItsEndMark) {
  ASSERT_FALSE(iKeyboardCompositionTable.IsNil());
  ASSERT_EQ(CompositionTable_Count(iKeyboardCompositionTable), 50u);
  EXPECT_EQ(CompositionTable_At(iKeyboardCompositionTable, 49), (CompositionTableEntry{0xFFFF, 0xFFFF, 0xFFFF}));
  // The bytes of the first entry, A and the circumflex giving Â.
  const Address first = Object_PeekExtra(Object_DirectID(iKeyboardCompositionTable));
  const uint8_t expected[6] = {0x00, 0x41, 0x00, 0x5E, 0x00, 0xC2};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(Board::Load8(first + i), expected[i]) << i;
  for (uint32_t i = 1; i < 49; ++i) {
    const CompositionTableEntry a = CompositionTable_At(iKeyboardCompositionTable, i - 1);
    const CompositionTableEntry b = CompositionTable_At(iKeyboardCompositionTable, i);
    EXPECT_TRUE(a.firstInput < b.firstInput || (a.firstInput == b.firstInput && a.secondInput < b.secondInput)) << i;
    EXPECT_GE(b.output, 0xC0) << i;
    EXPECT_LE(b.output, 0xFF) << i;
  }
}

TEST_F(LinkedImageKeyboardTest, ComposeKeysAnswersTheTablesOutputForThePairOnly) {
  struct Case {
    const char* what;
    uint32_t first, second;
    uint16_t output;
  };
  const Case cases[] = {
      {"e and the acute accent", 'e', kAcute, 0xE9},
      {"A and the circumflex (the first entry)", 'A', '^', 0xC2},
      {"y and the acute accent (the last entry)", 'y', kAcute, 0xFD},
      {"N and the tilde", 'N', '~', 0xD1},
      {"o and the diaeresis", 'o', kDiaeresis, 0xF6},
      {"Y and the diaeresis: only y has it", 'Y', kDiaeresis, 0},
      {"N and the acute accent: N has only the tilde", 'N', kAcute, 0},
      {"a letter with no entries", 'b', kAcute, 0},
      {"the mark first", kAcute, 'e', 0},
      {"nothing before", 0, kAcute, 0},
      {"the end mark itself", 0xFFFF, 0xFFFF, 0},
      {"past the last letter", 'z', kAcute, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Compose(c.first, c.second), c.output);
  }
}

// A table that lacks its end mark (one from a package) is walked only as
// far as its entries go.
TEST_F(LinkedImageKeyboardTest, ATableWithoutItsEndMarkIsNotReadPastItsLastEntry) {
  const RAMReference table = NewTable({{'a', '^', 0xE2}, {'a', '`', 0xE0}, {'c', ',', 0xE7}});
  EXPECT_EQ(ComposeKeysIn(table, 'c', ','), 0xE7) << "the last entry still composes";
  EXPECT_EQ(ComposeKeysIn(table, 'a', '`'), 0xE0);
  EXPECT_EQ(ComposeKeysIn(table, 'z', '^'), 0) << "a first input past every entry";
  EXPECT_EQ(ComposeKeysIn(table, 'c', '~'), 0) << "a second input past the last entry";
  EXPECT_EQ(ComposeKeysIn(NewTable({}), 'a', '^'), 0) << "an empty table";
  EXPECT_EQ(ComposeKeysIn(nilObject, 'a', '^'), 0) << "no table";
}

// What the field holds after each batch reached the keyboard, and what the
// keyboard keeps to compose with next.
TEST_F(LinkedImageKeyboardTest, ALetterAndAMarkComposeOneAtATimeAndInOneBatch) {
  struct Case {
    const char* what;
    std::vector<std::u16string> batches;
    std::u16string text;
    uint16_t buffer;
    uint32_t typedInLast;
  };
  const Case cases[] = {
      {"one at a time", {u"e", std::u16string(1, kAcute)}, u"é", 0xE9, 1},
      {"in one batch after other characters", {u"xe" + std::u16string(1, kAcute) + u"t"}, u"xét", 't', 3},
      {"the batch ending in the composed letter", {u"xe" + std::u16string(1, kAcute)}, u"xé", 0xE9, 2},
      {"the composed letter does not compose again", {u"e", std::u16string(2, kAcute)},
       u"é" + std::u16string(1, kAcute), kAcute, 2},
      {"a pair of another first input", {u"Y" + std::u16string(1, kDiaeresis)}, u"Y" + std::u16string(1, kDiaeresis),
       kDiaeresis, 2},
      {"the first character of a batch composes with the last of the one before",
       {u"ab", u"e", std::u16string(1, kAcute) + u"c"}, u"abéc", 'c', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Send(field, system_services::kReplaceTextOperation, Arguments(NewTextFromCharacters(u"", 0).Value()));
    Send(keyboard, operation_ClearState);
    uint32_t typed = 0;
    for (const std::u16string& batch : c.batches) typed = Input(batch);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Keyboard_CompositionBuffer(keyboard), c.buffer);
    EXPECT_EQ(typed, c.typedInLast);
  }
}

TEST_F(LinkedImageKeyboardTest, ClearingTheStateKeepsTheFirstKeyFromComposingWithEarlierText) {
  Input(u"e");
  Keyboard_SetFlag(keyboard, KeyboardFlag::kLastPeriod, true);
  Keyboard_SetFlag(keyboard, KeyboardFlag::kBlankSetCaps, true);
  Keyboard_SetFlag(keyboard, KeyboardFlag::kCapsRequest, true);
  Send(keyboard, operation_ClearState);
  EXPECT_EQ(Keyboard_CompositionBuffer(keyboard), 0);
  EXPECT_FALSE(Keyboard_Flag(keyboard, KeyboardFlag::kLastPeriod));
  EXPECT_FALSE(Keyboard_Flag(keyboard, KeyboardFlag::kBlankSetCaps));
  EXPECT_FALSE(Keyboard_Flag(keyboard, KeyboardFlag::kCapsRequest));
  Input(std::u16string(1, kAcute));
  EXPECT_EQ(Text(), u"e" + std::u16string(1, kAcute));
}

// A field that takes no typing refuses each character: each is consumed
// (counted as typed) with the feedback of a refusal, the fourth in a row
// announcing that nothing takes typing.
TEST_F(LinkedImageKeyboardTest, RefusedCharactersAreEachConsumedWithTheirFeedback) {
  Send(field, operation_SetEditable, Arguments(0u));
  gBadKeyCount = 0;
  EXPECT_EQ(Input(u"abcde"), 5u);
  EXPECT_EQ(Text(), u"");
  EXPECT_EQ(gBadKeyCount, 5u);
  Send(field, operation_SetEditable, Arguments(1u));
  EXPECT_EQ(Input(u"f"), 1u);
  EXPECT_EQ(gBadKeyCount, 0u);
  EXPECT_EQ(Text(), u"f");
}

// Panels are numbered from 1: the chosen one goes into the keyboard in the
// old one's place and the controls move into it; choosing the current one
// again changes nothing.
TEST_F(LinkedImageKeyboardTest, ChangingThePanelMovesTheControlsAndTheCurrentOneAgainDoesNothing) {
  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference one = Object_NewTransient(kViewableClass, HostWord(&loose));
  const RAMReference two = Object_NewTransient(kViewableClass, HostWord(&loose));
  const RAMReference control = Object_NewTransient(kViewableClass, HostWord(&loose));
  const RAMReference panels = ObjectList_NewList(), controls = ObjectList_NewList();
  for (RAMReference p : {one, two}) list_calls::AddLast(panels, p);
  list_calls::AddLast(controls, control);
  WriteReferenceField(keyboard, _Keyboard_inputPanelList_fixedOffset_, panels);
  WriteReferenceField(keyboard, _Keyboard_controlList_fixedOffset_, controls);

  Send(keyboard, operation_SetPanelNumber, Arguments(1u));
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 1);
  EXPECT_EQ(Object_DirectID(Keyboard_CurrentPanel(keyboard)), Object_DirectID(one));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(one)), Object_DirectID(keyboard));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(control)), Object_DirectID(one));

  Send(keyboard, operation_SetPanelNumber, Arguments(2u));
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 2);
  EXPECT_EQ(Object_DirectID(Keyboard_CurrentPanel(keyboard)), Object_DirectID(two));
  EXPECT_TRUE(Viewable_Superview(one).IsNil()) << "the old panel is out of the window";
  EXPECT_EQ(Object_DirectID(Viewable_Superview(two)), Object_DirectID(keyboard));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(control)), Object_DirectID(two));

  Viewable_Unlink(control);
  Send(keyboard, operation_SetPanelNumber, Arguments(2u));
  EXPECT_TRUE(Viewable_Superview(control).IsNil()) << "the current panel again does nothing";

  Send(keyboard, operation_SetPanelNumber, Arguments(3u));
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 2) << "a panel the keyboard lacks";
  EXPECT_EQ(Object_DirectID(RAMReference(Send(keyboard, operation_PanelNumber2PanelObject, Arguments(1u)))),
            Object_DirectID(one));
  EXPECT_TRUE(RAMReference(Send(keyboard, operation_PanelNumber2PanelObject, Arguments(0u))).IsNil());
}

// Up, the keyboard is the current one; a movable view dropped on it hides
// it and goes through to what lies below, the keyboard keeping its target.
TEST_F(LinkedImageKeyboardTest, AMovableViewDroppedOnTheKeyboardHidesItAndFallsThrough) {
  Send(keyboard, operation_Show);
  ASSERT_TRUE(OnScreen(keyboard));
  EXPECT_EQ(Object_DirectID(iCurrentKeyboard), Object_DirectID(keyboard));
  WriteReferenceField(keyboard, _GadgetWindow_target_fixedOffset_, field);
  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference dropped = Object_NewTransient(kViewableClass, HostWord(&loose));
  Dot dot{Px(20), Px(170)};
  EXPECT_EQ(Send(keyboard, operation_CanAccept, Arguments(dropped.Value(), HostWord(&dot))) & 0xFF, 1u);
  EXPECT_FALSE(OnScreen(keyboard));
  EXPECT_TRUE(iCurrentKeyboard.IsNil()) << "hidden, it is no longer the current keyboard";
  EXPECT_EQ(Object_DirectID(ReadReferenceField(keyboard, _GadgetWindow_target_fixedOffset_)), Object_DirectID(field));
}

// A panel-change button changes the keyboard to its panel: set to a
// number it shows that panel's button image and, for a native panel,
// records it as the keyboard's native one; a tap changes back to its
// panel; a row touched in its list window is the panel it changes to, and
// the window hides.
TEST_F(LinkedImageKeyboardTest, APanelChangeButtonChangesTheKeyboardToItsPanel) {
  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference panels = ObjectList_NewList();
  RAMReference panel[3];
  for (RAMReference& p : panel) {
    p = Object_NewTransient(kInputPanelClass, HostWord(&loose));
    list_calls::AddLast(panels, p);
  }
  // The second panel is native and shows the gadget's image on buttons.
  constexpr uint32_t kNative[] = {_InputPanel_isNativePanel_fixedOffset_};
  WriteBitField(Object_DirectID(panel[1]), kNative[0], 7 - kNative[1], 1);
  WriteReferenceField(Object_DirectID(panel[1]), _InputPanel_buttonImage_fixedOffset_, iKbdGadgetImage);
  WriteReferenceField(keyboard, _Keyboard_inputPanelList_fixedOffset_, panels);
  Send(keyboard, operation_SetPanelNumber, Arguments(1u));

  // The button is a stamp, made with a stamp's parameters.
  const NewStampParameters looseStamp{nilObject.Value(), nilObject.Value(), {0, 0}};
  const RAMReference button = Object_NewTransient(kPanelChangeButtonClass, HostWord(&looseStamp));
  WriteReferenceField(Object_DirectID(button), _PanelChangeButton_keyboard_fixedOffset_, keyboard);
  Send(button, operation_SetPanelNumber, Arguments(2u));
  EXPECT_EQ(Send(button, operation_PanelNumber), 2u);
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 2);
  EXPECT_EQ(Send(keyboard, operation_NativePanelNumber), 2u) << "the native panel recorded";
  EXPECT_EQ(Object_DirectID(RAMReference(Send(button, operation_Image))), Object_DirectID(iKbdGadgetImage));

  Send(keyboard, operation_SetPanelNumber, Arguments(3u));
  Send(button, operation_Tap, Arguments(nilObject.Value()));
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 2) << "a tap changes to the button's panel";

  Send(button, operation_SetPanelNumber, Arguments(3u));
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 3);
  EXPECT_EQ(Send(keyboard, operation_NativePanelNumber), 2u) << "a panel that is not native is not recorded";

  const RAMReference window = Object_NewTransient(kListWindowClass, HostWord(&loose));
  const NewViewableParameters inWindow{window.Value(), {0, 0}};
  const RAMReference list = Object_NewTransient(kPanelChangeListViewClass, HostWord(&inWindow));
  ListWindow_SetTarget(window, button);
  Send(list, operation_TouchedObject, Arguments(nilObject.Value(), nilObject.Value(), 1u, 1u));
  EXPECT_EQ(Send(button, operation_PanelNumber), 1u) << "the touched row";
  EXPECT_EQ(Keyboard_PanelNumber(keyboard), 1);

  // With the option key a tap opens the list of panels on the button's row
  // instead, and a second such tap closes it; a plain tap closes it and
  // changes the panel.
  WriteReferenceField(Object_DirectID(button), _PanelChangeButton_listWindow_fixedOffset_, window);
  Send(button, operation_SetPanelNumber, Arguments(2u));
  ListWindow_SetTarget(window, nilObject);
  Send(keyboard, operation_SetPanelNumber, Arguments(3u));
  struct Step {
    const char* what;
    bool option, windowUp;
    uint32_t panelAfter;
  };
  const Step steps[] = {
      {"an option tap opens the list", true, true, 3},
      {"a second option tap closes it", true, false, 3},
      {"an option tap opens it again", true, true, 3},
      {"a plain tap closes it and changes the panel", false, false, 2},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    Board::SetHardwareOptionButton(step.option);
    Send(button, operation_Tap, Arguments(nilObject.Value()));
    Board::SetHardwareOptionButton(false);
    EXPECT_EQ(OnScreen(window), step.windowUp);
    EXPECT_EQ(Keyboard_PanelNumber(keyboard), int(step.panelAfter));
    if (step.option) {
      EXPECT_EQ(Send(list, operation_SelectedRow), 2u) << "the button's panel is the selected row";
      EXPECT_EQ(Object_DirectID(RAMReference(Send(window, operation_Target))), Object_DirectID(button));
    }
  }
}

}  // namespace

// A field becoming the typing target opens its default keyboard only when it
// asks for it (no hardware keyboard being there), and the keyboard on the
// screen starts from the field's text: a capital asked for by an empty or
// wholly selected field with 0x8000, else the character before the caret as
// the one typed last (a line feed given as a return). Leaving a field with
// 0x400 hides the keyboard.
TEST_F(LinkedImageKeyboardTest, AFieldOpensItsDefaultKeyboardAndStartsItFromItsText) {
  struct Case {
    const char* what;
    uint32_t flags;
    std::u16string text;
    bool up, capsRequest;
    uint16_t before;
  };
  constexpr uint32_t kAsks = 0x01000000, kCapital = 0x8000, kCaret = 0x40000, kEnds = 0x400;
  const Case cases[] = {
      {"an empty field asking for a capital", kAsks | kCapital, u"", true, true, 0},
      {"an empty field not asking for one", kAsks, u"", true, false, 0},
      {"a wholly selected field", kAsks | kCapital, u"Hi.", true, true, 0},
      {"the caret after a full stop", kAsks | kCapital | kCaret, u"Hi.", true, false, u'.'},
      {"the caret after a line feed", kAsks | kCaret, u"Hi\n", true, false, 0x0D},
      {"a field not asking for the keyboard", kCapital, u"", false, false, 0},
  };
  constexpr FlagPlace kAutoCaps{_System_autoCaps_fixedOffset_};
  WriteBitField(iSystem, kAutoCaps.offset, kAutoCaps.AccessorBit(), 1);
  iDefaultKeyboard = keyboard;
  ASSERT_FALSE(System_HardwareKeyboardPresent(iSystem));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCurrentTypingTarget(nilObject);
    if (OnScreen(keyboard)) Send(keyboard, operation_Hide);
    ASSERT_FALSE(OnScreen(keyboard));
    Send(field, operation_SetFieldFlags, Arguments(c.flags | kEnds));
    ReplaceTextWithCharacters(field, c.text.data(), uint32_t(c.text.size()));
    Keyboard_SetCompositionBuffer(keyboard, u'x');
    SetCurrentTypingTarget(field);
    ASSERT_EQ(OnScreen(keyboard), c.up);
    if (!c.up) continue;
    EXPECT_EQ(Keyboard_Flag(keyboard, KeyboardFlag::kCapsRequest), c.capsRequest);
    EXPECT_EQ(Keyboard_CompositionBuffer(keyboard), c.before);
    SetCurrentTypingTarget(nilObject);
    EXPECT_FALSE(OnScreen(keyboard)) << "leaving the field hid its keyboard";
  }
  iDefaultKeyboard = nilObject;
}
