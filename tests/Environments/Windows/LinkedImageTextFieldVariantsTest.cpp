// The text field's variants in the linked image: fields that refuse
// characters, a field whose Action is another object's. Each field lies on
// the screen view with the 12-point Book font and is made the typing
// target before it is typed into.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwappedRoutine.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ActionButtons.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/ActionDelegatingField.h"
#include "ViewSystem/TextEditing/ElidedTextField.h"
#include "ViewSystem/TextEditing/FormStepField.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/RestrictedField.h"
#include "ViewSystem/TextEditing/StructuredField.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ActionDelegatingField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SimpleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StructuredField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

struct Selected {
  uint32_t start, length;
  friend bool operator==(const Selected&, const Selected&) = default;
};
void PrintTo(const Selected& s, std::ostream* out) { *out << "{" << s.start << ", " << s.length << "}"; }

class LinkedImageTextFieldVariantsTest : public ::testing::Test {
 protected:
  LinkedImageTextFieldVariantsTest() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
  }
  ~LinkedImageTextFieldVariantsTest() override {
    SetCurrentTypingTarget(nilObject);
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  // A field of the class, 100 by 30 pixels at (10, 10) of the screen (or
  // of the view given).
  static RAMReference NewField(ClassNumber number, RAMReference superview = iScreen) {
    const NewViewableParameters parameters{superview.Value(), {Px(10), Px(10)}};
    const RAMReference f = Object_NewTransient(number, HostWord(&parameters));
    Viewable_SetContentSize(f, {Px(100), Px(30)});
    ObjectMethod(f.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    return f;
  }
  static void SetText(RAMReference f, const std::u16string& s) {
    const RAMReference text = NewTextFromCharacters(s.data(), uint32_t(s.size()));
    ObjectMethod(f.Value(), system_services::kReplaceTextOperation, Arguments(text.Value()));
  }
  static std::u16string Text(RAMReference f) {
    std::u16string s;
    for (uint32_t i = 0; i < HasText_TextLength(f); ++i)
      s += char16_t(ObjectMethod(f.Value(), operation_CharacterAfter, Arguments(i)));
    return s;
  }
  // The caret at the end of the text, the field the typing target.
  static void CaretAtEnd(RAMReference f) {
    SetCurrentTypingTarget(f);
    const TextRange range{HasText_TextLength(f), 0};
    ObjectMethod(f.Value(), operation_SelectTextRange, Arguments(HostWord(&range)));
  }
  static void Type(RAMReference f, const std::u16string& keys) {
    ObjectMethod(f.Value(), operation_TypeKeys, Arguments(HostWord(keys.data()), uint32_t(keys.size())));
  }
  static void Paste(RAMReference f, const std::u16string& characters) {
    ObjectMethod(f.Value(), operation_ReplaceSelectedData,
                 Arguments(HostWord(characters.data()), uint32_t(characters.size()), nilObject.Value()));
  }

  static Selected Selection(RAMReference f) {
    TextRange range{99, 99};
    if ((ObjectMethod(f.Value(), operation_SelectedRange, Arguments(HostWord(&range))) & 0xFF) == 0) return {99, 99};
    return {range.start, range.length};
  }
  static void SetAutoComplete(bool on) {
    // The generated place counts the bit from its byte's top.
    constexpr uint32_t kPlace[] = {_System_autoComplete_fixedOffset_};
    WriteBitField(iSystem, kPlace[0], 7 - kPlace[1], on ? 1 : 0);
    ASSERT_EQ((ObjectMethod(iSystem.Value(), operation_AutoComplete) & 0xFF) != 0, on);
  }
  static RAMReference NewList(const std::vector<std::u16string>& entries) {
    const RAMReference list = ObjectList_NewList();
    for (const std::u16string& e : entries)
      ObjectMethod(list.Value(), kAddToOperation,
                   Arguments(NewTextFromCharacters(e.data(), uint32_t(e.size())).Value()));
    return list;
  }
  static std::vector<std::u16string> Entries(RAMReference list) {
    std::vector<std::u16string> entries;
    const uint32_t count = uint32_t(ObjectMethod(list.Value(), operation_Count));
    for (uint32_t i = 1; i <= count; ++i) entries.push_back(Text(ObjectList_At(list, i)));
    return entries;
  }
  static RAMReference NewStructuredField(RAMReference list, bool updates) {
    const RAMReference f = NewField(kStructuredFieldClass);
    ObjectMethod(f.Value(), operation_SetChoiceList, Arguments(list.Value()));
    StructuredField_SetUpdatesChoiceList(f, updates);
    return f;
  }

  SimulatorWorld world_;
};



// A refused character refuses its whole run, typed or pasted: the text is
// left as it was and the field honks once; an accepted run goes in whole.
TEST_F(LinkedImageTextFieldVariantsTest, RestrictedFieldsTakeARunWholeOrNotAtAll) {
  ASSERT_FALSE(iDefaultNumberFormatter.IsNil()) << "the image's number formatter";
  ASSERT_FALSE(iDefaultDateTimeFormatter.IsNil()) << "the image's date-time formatter";
  struct Case {
    const char* name;
    ClassNumber fieldClass;
    bool paste;
    std::u16string run;
    std::u16string after;
    uint32_t honks;
  };
  const Case cases[] = {
      {"digits and a space", kDigitFieldClass, false, u"12 345", u"712 345", 0},
      {"the thousands separator", kDigitFieldClass, false, u"1,234", u"71,234", 0},
      {"a minus sign", kDigitFieldClass, false, u"-5", u"7", 1},
      {"a letter after digits", kDigitFieldClass, false, u"12a", u"7", 1},
      {"pasted digits then a letter", kDigitFieldClass, true, u"123x", u"7", 1},
      {"pasted digits", kDigitFieldClass, true, u"89", u"789", 0},
      {"a decimal point", kDigitFieldClass, false, u"1.5", u"7", 1},
      {"a time range", kTimeFieldClass, false, u":30 - 9:45", u"7:30 - 9:45", 0},
      {"a time with a tilde", kTimeFieldClass, false, u"~8", u"7~8", 0},
      {"a letter in a time", kTimeFieldClass, false, u"q", u"7", 1},
      {"the base class takes anything", kRestrictedFieldClass, false, u"-a.", u"7-a.", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference f = NewField(c.fieldClass);
    SetText(f, u"7");
    CaretAtEnd(f);
    const uint32_t honks = HonkCount();
    if (c.paste)
      Paste(f, c.run);
    else
      Type(f, c.run);
    EXPECT_EQ(Text(f), c.after);
    EXPECT_EQ(HonkCount() - honks, c.honks);
    SetCurrentTypingTarget(nilObject);
  }
}

// The restricted fields are text fields with their own answers; a time
// field never takes a tap for hot text.
TEST_F(LinkedImageTextFieldVariantsTest, TheVariantsAreTextFieldsWithTheirOwnAnswers) {
  for (const ClassNumber number : {kRestrictedFieldClass, kDigitFieldClass, kTimeFieldClass}) {
    const RAMReference f = NewField(number);
    EXPECT_TRUE(Object_Implements(f, kTextFieldClass));
    const std::u16string empty;
    EXPECT_TRUE(RestrictedField_AcceptsRun(f, empty.data(), 0, nilObject)) << "an empty run is valid";
  }
  const RAMReference time = NewField(kTimeFieldClass);
  Dot dot{Px(12), Px(12)};
  EXPECT_EQ(ObjectMethod(time.Value(), operation_HandleHotText, Arguments(HostWord(&dot), 1u)) & 0xFF, 0u);
  EXPECT_TRUE(Object_Implements(time, kDigitFieldClass));
}

// The field's Action is its delegate's: here a button that deletes the
// selected text of another field; without a delegate nothing happens.
TEST_F(LinkedImageTextFieldVariantsTest, AnActionDelegatingFieldsActionIsItsDelegates) {
  const RAMReference field = NewField(kActionDelegatingFieldClass);
  EXPECT_EQ(ObjectMethod(field.Value(), operation_Action), 0u) << "no delegate";
  const RAMReference other = NewField(kTextFieldClass);
  SetText(other, u"abc");
  SetCurrentTypingTarget(other);
  const TextRange all{0, 3};
  ObjectMethod(other.Value(), operation_SelectTextRange, Arguments(HostWord(&all)));
  // A button is a stamp: it is made with a stamp's parameters.
  const NewStampParameters parameters{nilObject.Value(), nilObject.Value(), {0, 0}};
  const RAMReference button = Object_NewTransient(kSimpleActionButtonClass, HostWord(&parameters));
  WriteReferenceField(Object_DirectID(button), _SimpleActionButton_target_fixedOffset_, other);
  WriteWordField(Object_DirectID(button), _SimpleActionButton_selector_fixedOffset_,
                 operation_DeleteSelection.Value());
  WriteReferenceField(Object_DirectID(field), _ActionDelegatingField_delegate_fixedOffset_, button);
  EXPECT_TRUE(Object_DirectID(ActionDelegatingField_Delegate(field)) == Object_DirectID(button));
  EXPECT_EQ(Text(other), u"abc") << "nothing before the action";
  ObjectMethod(field.Value(), operation_Action);
  EXPECT_EQ(Text(other), u"") << "the delegate deleted the other field's selection";
}

// An elided field draws its text on one line in its content box, centred
// on it vertically (12-point Book: ascent 11, descent 2), cut where the
// rest and an ellipsis would not fit; a long text's caret at its end is not
// drawn, nor is a second line.
TEST_F(LinkedImageTextFieldVariantsTest, AnElidedFieldDrawsOneLineEndingInAnEllipsis) {
  constexpr int32_t kWidth = 320, kHeight = 200;
  const std::u16string ellipsis = u"\u2026";
  struct Case {
    const char* picture;
    std::u16string text;
    bool cut;
  };
  const Case cases[] = {
      {"elided-field-short", u"abc", false},
      {"elided-field-long", u"abcdefghijklmnopqrstuvwxyz0123456789", true},
      {"elided-field-two-lines", u"abcdefghijklmnopq\nrstuvwxyz", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    const RAMReference field = NewField(kElidedTextFieldClass);
    SetText(field, c.text);
    CaretAtEnd(field);
    Box content{};
    Viewable_ContentBox(field, &content);
    // The oracle's line: the longest start of the text that fits with the
    // ellipsis, measured by the font.
    std::u16string line = c.text;
    if (c.cut) {
      const auto width = [](const std::u16string& t) {
        return TextWidthInStyle(NewTextFromCharacters(t.data(), uint32_t(t.size())), iBook12);
      };
      while (line.size() > 2 && width(line + ellipsis) > content.right - content.left) line.pop_back();
      EXPECT_LT(line.size(), c.text.size());
      line += ellipsis;
    }
    const RAMReference expected = map_pixels::NewMap(kWidth, kHeight);
    const RAMReference clip = NewBoxPath(&content);
    Dot at{content.left, (content.top + content.bottom + Px(11) - Px(2)) >> 1};
    ObjectMethod(expected.Value(), kFillTextOperation,
                 Arguments(clip.Value(), HostWord(line.data()), uint32_t(line.size()), HostWord(&at), iBook12.Value(),
                           0u));
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    const RAMReference canvas = SetCurrentCanvas(map);
    const RAMReference savedClip = SetCurrentClip(nilObject);
    ObjectMethod(field.Value(), operation_Draw);
    SetCurrentCanvas(canvas);
    SetCurrentClip(savedClip);
    const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
    map_pixels::Picture(c.picture, drawn, kWidth, kHeight);
    EXPECT_GT(map_pixels::Ink(drawn), 40u);
    EXPECT_EQ(drawn, map_pixels::Pixels(expected, kWidth, kHeight));
    SetCurrentTypingTarget(nilObject);
  }
}

// Typing completes the text from the one entry that begins with it, with
// the caret at the end and the setting on: the rest is selected, and what
// was typed keeps its case.
TEST_F(LinkedImageTextFieldVariantsTest, AStructuredFieldCompletesFromTheOneEntryThatBeginsWithTheText) {
  struct Case {
    const char* name;
    std::vector<std::u16string> entries;
    bool autoComplete;
    std::u16string before;
    uint32_t caret;
    std::u16string typed;
    std::u16string after;
    Selected selection;
  };
  const Case cases[] = {
      {"one entry", {u"Denver"}, true, u"", 0, u"Den", u"Denver", {3, 3}},
      {"two entries begin alike", {u"Denver", u"Dentonville"}, true, u"", 0, u"Den", u"Den", {3, 0}},
      {"one of two entries", {u"Boston", u"Denver"}, true, u"", 0, u"De", u"Denver", {2, 4}},
      {"the caret inside the text", {u"Denver"}, true, u"Dn", 1, u"e", u"Den", {2, 0}},
      {"an entry equal to the text", {u"Den"}, true, u"", 0, u"Den", u"Den", {3, 0}},
      {"the setting off", {u"Denver"}, false, u"", 0, u"Den", u"Den", {3, 0}},
      {"the typed case kept", {u"denver"}, true, u"", 0, u"DEN", u"DENver", {3, 3}},
      {"no entry begins so", {u"Denver"}, true, u"", 0, u"Dx", u"Dx", {2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAutoComplete(c.autoComplete);
    const RAMReference f = NewStructuredField(NewList(c.entries), false);
    SetText(f, c.before);
    SetCurrentTypingTarget(f);
    const TextRange caret{c.caret, 0};
    ObjectMethod(f.Value(), operation_SelectTextRange, Arguments(HostWord(&caret)));
    Type(f, c.typed);
    EXPECT_EQ(Text(f), c.after);
    EXPECT_EQ(Selection(f), c.selection);
    SetCurrentTypingTarget(nilObject);
  }
}

// Leaving the field records its text in the list when the field keeps the
// list up to date and the setting is on: two characters or more, and only
// when no entry is equal to it. Correcting the text replaces the old
// entry, unless the correction is the same text; choosing an entry puts it
// in the field.
TEST_F(LinkedImageTextFieldVariantsTest, AStructuredFieldKeepsItsListUpToDate) {
  struct Case {
    const char* name;
    bool updates, autoComplete;
    std::u16string text;
    std::vector<std::u16string> after;
  };
  const Case cases[] = {
      {"one character", true, true, u"D", {u"Denver"}},
      {"a new text", true, true, u"Dallas", {u"Denver", u"Dallas"}},
      {"an equal entry", true, true, u"Denver", {u"Denver"}},
      {"an entry that differs in case only", true, true, u"denver", {u"Denver"}},
      {"not keeping the list", false, true, u"Dallas", {u"Denver"}},
      {"the setting off", true, false, u"Dallas", {u"Denver"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAutoComplete(c.autoComplete);
    const RAMReference list = NewList({u"Denver"});
    const RAMReference f = NewStructuredField(list, c.updates);
    SetText(f, c.text);
    ObjectMethod(f.Value(), operation_Deactivate);
    EXPECT_EQ(Entries(list), c.after);
    EXPECT_EQ(Text(f), c.text);
  }
  SetAutoComplete(true);
  const RAMReference list = NewList({u"Denver", u"Boston"});
  const RAMReference f = NewStructuredField(list, true);
  SetText(f, u"Denver");
  const std::u16string same = u"Denver", other = u"Dover";
  ObjectMethod(f.Value(), operation_CorrectText,
               Arguments(NewTextFromCharacters(same.data(), uint32_t(same.size())).Value()));
  EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"Denver", u"Boston"})) << "the same text";
  ObjectMethod(f.Value(), operation_CorrectText,
               Arguments(NewTextFromCharacters(other.data(), uint32_t(other.size())).Value()));
  EXPECT_EQ(Text(f), u"Dover");
  EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"Boston", u"Dover"})) << "the entry corrected";
  ObjectMethod(f.Value(), operation_ItemSelected, Arguments(1u));
  EXPECT_EQ(Text(f), u"Boston");
  EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"Boston", u"Dover"})) << "the entry is a copy of its own";
  ObjectMethod(f.Value(), operation_ItemSelected, Arguments(9u));
  EXPECT_EQ(Text(f), u"Boston") << "an index past the list";
}


std::vector<std::string> gWindowCalls;

// Inside an attribute window a form-step field moves it on when confirmed
// (only with stepsOnConfirm set) and tells it when left, after recording
// its text in the choice list; outside one it does neither.
TEST_F(LinkedImageTextFieldVariantsTest, AFormStepFieldStepsAndTellsOnlyItsAttributeWindow) {
  gWindowCalls.clear();
  const SwappedRoutine next("AttributeWindow_GoToNext", [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gWindowCalls.push_back("next");
    return 0;
  });
  const SwappedRoutine left("AttributeWindow_DeactivatingField",
                            [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                              gWindowCalls.push_back("left " + std::to_string(a.words[0]));
                              return 0;
                            });
  const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(0)}};
  const RAMReference window = Object_NewTransient(AttributeWindow_, HostWord(&parameters));
  Viewable_SetContentSize(window, {Px(150), Px(80)});
  struct Case {
    const char* name;
    bool inWindow, stepsOnConfirm;
    std::vector<std::string> afterConfirm;
  };
  const Case cases[] = {
      {"in the window, stepping", true, true, {"next"}},
      {"in the window, not stepping", true, false, {}},
      {"on the screen, stepping", false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gWindowCalls.clear();
    SetAutoComplete(true);
    const RAMReference list = NewList({u"Denver"});
    const RAMReference f = NewField(kFormStepFieldClass, c.inWindow ? window : iScreen);
    ObjectMethod(f.Value(), operation_SetChoiceList, Arguments(list.Value()));
    StructuredField_SetUpdatesChoiceList(f, true);
    ObjectMethod(f.Value(), operation_SetAcceptImmediately, Arguments(uint32_t(c.stepsOnConfirm)));
    EXPECT_EQ(ObjectMethod(f.Value(), operation_AcceptImmediately) & 0xFF, uint32_t(c.stepsOnConfirm));
    ObjectMethod(f.Value(), operation_Confirm);
    EXPECT_EQ(gWindowCalls, c.afterConfirm);
    gWindowCalls.clear();
    SetText(f, u"Dallas");
    ObjectMethod(f.Value(), operation_Deactivate);
    EXPECT_EQ(Entries(list), (std::vector<std::u16string>{u"Denver", u"Dallas"})) << "the inherited leaving";
    EXPECT_EQ(gWindowCalls, c.inWindow ? std::vector<std::string>{"left " + std::to_string(f.Value())}
                                       : std::vector<std::string>{});
    Viewable_Unlink(f);
  }
}

// The flag leads the byte after the structured field's own fields and the
// keyboard mode is the halfword after it, apart from the field flags.
TEST_F(LinkedImageTextFieldVariantsTest, AFormStepFieldKeepsItsFlagAndModeInItsOwnFields) {
  const RAMReference f = NewField(kFormStepFieldClass);
  const RAMReference object = Object_DirectID(f);
  const uint32_t own = _StructuredField_fixedOffset_ + _StructuredField_leafSize_;
  const uint32_t flagsBefore = uint32_t(ObjectMethod(f.Value(), operation_FieldFlags));
  ObjectMethod(f.Value(), operation_SetAcceptImmediately, Arguments(1u));
  ObjectMethod(f.Value(), operation_SetModeAlteration, Arguments(0x1234u));
  EXPECT_EQ(ReadByteField(object, own), 0x80u);
  EXPECT_EQ(ReadHalfwordField(object, own + 2), 0x1234u);
  EXPECT_EQ(ObjectMethod(f.Value(), operation_ModeAlteration), 0x1234u);
  EXPECT_EQ(uint32_t(ObjectMethod(f.Value(), operation_FieldFlags)), flagsBefore) << "the text field's mode bits";
  ObjectMethod(f.Value(), operation_SetAcceptImmediately, Arguments(0u));
  EXPECT_EQ(ReadByteField(object, own), 0u);
  EXPECT_EQ(ReadHalfwordField(object, own + 2), 0x1234u);
}

struct CharacterSetCall {
  uint32_t set;
  bool dirtying;  // the don't-dirty level lifted while the keyboard changes
  friend bool operator==(const CharacterSetCall&, const CharacterSetCall&) = default;
};
void PrintTo(const CharacterSetCall& c, std::ostream* out) { *out << "{" << c.set << ", " << c.dirtying << "}"; }
std::vector<CharacterSetCall> gCharacterSetCalls;

// Activated, a digit field (and the time field after it) turns the current
// keyboard to the numeric set, redrawing even under a don't-dirty scope
// that is back in force afterwards; other fields, or no keyboard, leave it.
TEST_F(LinkedImageTextFieldVariantsTest, ADigitFieldTurnsTheCurrentKeyboardNumeric) {
  ASSERT_TRUE(Object_HasObject(iBuiltInKeyboard.Value())) << "the image's keyboard";
  const SwappedRoutine recorder("Keyboard_SetInputCharacterSet",
                                [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
                                  gCharacterSetCalls.push_back({uint32_t(a.words[0]) & 0xFFFF, ShouldDirty()});
                                  return 0;
                                });
  struct Case {
    const char* name;
    ClassNumber field;
    bool keyboard;
    std::vector<CharacterSetCall> calls;
  };
  const Case cases[] = {
      {"digit field", kDigitFieldClass, true, {{2, true}}},
      {"time field", kTimeFieldClass, true, {{2, true}}},
      {"restricted field", kRestrictedFieldClass, true, {}},
      {"plain field", kTextFieldClass, true, {}},
      {"digit field, no keyboard", kDigitFieldClass, false, {}},
  };
  const RAMReference saved = iCurrentKeyboard;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gCharacterSetCalls.clear();
    iCurrentKeyboard = c.keyboard ? iBuiltInKeyboard : nilObject;
    const RAMReference f = NewField(c.field);
    {
      const DirtyingSuspended quiet;
      ObjectMethod(f.Value(), operation_Activate);
      EXPECT_FALSE(ShouldDirty()) << "the caller's level put back";
    }
    EXPECT_EQ(gCharacterSetCalls, c.calls);
    EXPECT_EQ(iTextSelectionOwner, f) << "the inherited activation";
    ObjectMethod(f.Value(), operation_Deactivate);
    Viewable_Unlink(f);
  }
  iCurrentKeyboard = saved;
}

}  // namespace
