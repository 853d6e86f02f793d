// Typing into, editing, tapping and drawing the text field of the linked
// image. The field lies on the screen view with the 12-point Book font (six
// pixels a character, ascent 11, descent 2, 13-pixel lines); it takes keys
// as the typing target, so each case makes it the target first.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "ImagePictureRows.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Keyboards/Keyboard.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextCoupon.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCoupons.h"
#include "ViewSystem/TextEditing/TextFieldDrawing.h"
#include "ViewSystem/TextEditing/TextFieldFitting.h"
#include "ViewSystem/TextEditing/TextFieldTools.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextFieldSearch.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Keyboard.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

struct Selected {
  uint32_t start, length;
  friend bool operator==(const Selected&, const Selected&) = default;
};

void PrintTo(const Selected& s, std::ostream* out) { *out << "{" << s.start << ", " << s.length << "}"; }

class LinkedImageTextFieldEditingTest : public ::testing::Test {
 protected:
  LinkedImageTextFieldEditingTest() {
    PowerOnSimulatedDevice();
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
    field = NewField(0);
  }
  ~LinkedImageTextFieldEditingTest() override {
    SetCurrentTypingTarget(nilObject);
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  // A field 100 by 30 pixels at (10, 10) of the screen with the flags.
  static RAMReference NewField(uint32_t flags) {
    const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
    const RAMReference f = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(f, {Px(100), Px(30)});
    ObjectMethod(f.Value(), operation_SetFieldFlags, Arguments(flags));
    ObjectMethod(f.Value(), operation_SetTextStyle, Arguments(iBook12.Value(), uint32_t(kTextPart)));
    return f;
  }

  uint32_t Send(OperationNumber operation, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
    return uint32_t(ObjectMethod(field.Value(), operation, Arguments(a, b, c)));
  }
  uint64_t SendPointer(OperationNumber operation, const void* p, uint32_t b = 0, uint32_t c = 0) {
    return ObjectMethod(field.Value(), operation, Arguments(HostWord(p), b, c));
  }

  void SetText(const std::u16string& s) {
    const RAMReference text = NewTextFromCharacters(s.data(), uint32_t(s.size()));
    ObjectMethod(field.Value(), system_services::kReplaceTextOperation, Arguments(text.Value()));
  }
  std::u16string Text() {
    std::u16string s;
    for (uint32_t i = 0; i < HasText_TextLength(field); ++i)
      s += char16_t(ObjectMethod(field.Value(), operation_CharacterAfter, Arguments(i)));
    return s;
  }
  // Makes the field the typing target and selects the range.
  void Select(uint32_t start, uint32_t length) {
    SetCurrentTypingTarget(field);
    const TextRange range{start, length};
    SendPointer(operation_SelectTextRange, &range);
  }
  Selected Selection() {
    TextRange range{99, 99};
    if ((SendPointer(operation_SelectedRange, &range) & 0xFF) == 0) return {99, 99};
    return {range.start, range.length};
  }
  uint32_t Type(const std::u16string& keys) {
    return uint32_t(SendPointer(operation_TypeKeys, keys.data(), uint32_t(keys.size())));
  }
  Box Content() {
    Box box{};
    Viewable_ContentBox(field, &box);
    return box;
  }

  SimulatorWorld world_;
  RAMReference field;
};

// A shown selection redraws only what changed: nothing for the same range
// again, the strip between the old and the new end when only the end
// moves, the strip between the starts when only the start moves.
TEST_F(LinkedImageTextFieldEditingTest, AShownSelectionRedrawsOnlyWhatChanged) {
  SetText(u"abcdefghij");
  Select(1, 3);
  const Box content = Content();
  const int32_t left = content.left + Px(5), top = content.top + Px(7);
  const auto strip = [&](uint32_t from, uint32_t to) {
    return Box{left + int32_t(from) * Px(6), top, left + int32_t(to) * Px(6), top + Px(13)};
  };
  const auto dirtied = [] {
    std::vector<Box> boxes;
    for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) boxes.push_back(DirtyBoxAt(i).box);
    ClearDirtyBoxes();
    return boxes;
  };
  struct Step {
    const char* name;
    Selected to;
    std::vector<Box> boxes;
  };
  const Step steps[] = {
      {"the same range again", {1, 3}, {}},
      {"the end moves on", {1, 5}, {strip(4, 6)}},
      {"the start moves on", {3, 3}, {strip(1, 3)}},
      {"both ends move", {2, 5}, {strip(2, 3), strip(6, 7)}},
  };
  ClearDirtyBoxes();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Select(step.to.start, step.to.length);
    EXPECT_EQ(Selection(), step.to);
    EXPECT_EQ(dirtied(), step.boxes);
  }
}

// The caret's box in a field with wide margins: its picture (5 by 15
// pixels, reference point 2, 7) on the middle of the first line, 13.5
// pixels below the content's top (7 of margin, then half the 13-pixel
// line), after `character` characters of 6 pixels.
Box FirstLineCaretBox(const Box& content, uint32_t character) {
  const int32_t h = content.left + Px(5) + int32_t(character) * Px(6), v = content.top + Px(13) + 128;
  return {h - Px(2), v - Px(7), h + Px(3), v + Px(8)};
}

// Moving a shown insertion point redraws the new caret's box and the old
// one's, and nothing else; a range that shrinks to an insertion point
// redraws the caret and the range.
TEST_F(LinkedImageTextFieldEditingTest, MovingAnInsertionPointRedrawsTheOldAndTheNewCaret) {
  SetText(u"abcdef");
  Select(1, 0);
  const Box content = Content();
  const auto dirtied = [] {
    std::vector<Box> boxes;
    for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) boxes.push_back(DirtyBoxAt(i).box);
    ClearDirtyBoxes();
    return boxes;
  };
  Box selectedBounds{};
  ASSERT_TRUE(TextField_SelectedBounds(field, &selectedBounds));
  EXPECT_EQ(selectedBounds, FirstLineCaretBox(content, 1)) << "an insertion point's box is its caret's";
  ClearDirtyBoxes();
  Select(1, 0);
  EXPECT_EQ(dirtied(), std::vector<Box>{}) << "the same insertion point again";
  Select(4, 0);
  EXPECT_EQ(dirtied(), (std::vector<Box>{FirstLineCaretBox(content, 4), FirstLineCaretBox(content, 1)}));
  Select(2, 3);
  const Box range{content.left + Px(5 + 12), content.top + Px(7), content.left + Px(5 + 30), content.top + Px(20)};
  EXPECT_EQ(dirtied(), (std::vector<Box>{range, FirstLineCaretBox(content, 4)}));
}

// An insertion point whose line lies below the content (the text runs past
// the field's bottom) has no caret: CaretPosition answers false with an
// empty box, the selection has no bounds, and the field draws no caret.
TEST_F(LinkedImageTextFieldEditingTest, ACaretOutsideTheContentIsNotThere) {
  SetText(u"a\nb\nc\nd");
  const Box content = Content();
  struct Case {
    uint32_t at;
    bool there;
  };
  // Line 2's middle lies 26.5 pixels down, inside 30; line 3's 39.5 does not.
  for (const Case& c : {Case{2, true}, Case{4, false}, Case{6, false}}) {
    SCOPED_TRACE(c.at);
    Select(c.at, 0);
    const CheckedOutFormatter formatter(field, true);
    ASSERT_TRUE(formatter);
    const TextSelection selection{{c.at, 0}, {c.at / 2, 1}};
    Dot dot{-1, -1};
    Box box{1, 2, 3, 4};
    EXPECT_EQ(TextField_CaretPosition(field, formatter.Formatter(), selection, &dot, &box), c.there);
    if (c.there) {
      EXPECT_EQ(dot, (Dot{content.left + Px(5), content.top + Px(26) + 128}));
      EXPECT_EQ(box, (Box{dot.h - Px(2), dot.v - Px(7), dot.h + Px(3), dot.v + Px(8)}));
    } else {
      EXPECT_EQ(box, Box{}) << "an empty box";
    }
  }
  Box bounds{};
  EXPECT_FALSE(TextField_SelectedBounds(field, &bounds));
  // The caret reaches 8 pixels below its reference point, 1.5 below the
  // middle of the line's 13 (ascent 11 and descent 2 halved).
  EXPECT_EQ(TextField_CaretDescent(field), Px(8) - Px(13) / 2);
  // A layout leaves that much room below the field's bounds.
  SetCurrentTypingTarget(nilObject);
  Box plain{}, layout{};
  SendPointer(operation_BoundsBox, &plain);
  SendPointer(operation_LayoutBox, &layout);
  EXPECT_EQ(layout, (Box{plain.left, plain.top, plain.right, plain.bottom + 384}));
}

// The field's bounds take in a caret that reaches past the content: with
// the whole content for its text (one line, 0x10, no wide margins) and one
// line high, the caret at the start overhangs the left by 2 pixels, the top
// by half a pixel and the bottom by one and a half.
TEST_F(LinkedImageTextFieldEditingTest, TheBoundsTakeInACaretPastTheContent) {
  Viewable_SetContentSize(field, {Px(100), Px(13)});
  Send(operation_SetFieldFlags, 1 | 0x10 | 0x02000000);
  SetText(u"abc");
  const auto bounds = [&] {
    Box box{};
    SendPointer(operation_BoundsBox, &box);
    return box;
  };
  const Box plain = bounds();
  const Box content = Content();
  Select(0, 2);
  EXPECT_EQ(bounds(), plain) << "a range lies inside the content";
  Select(0, 0);
  // Baseline 11 pixels below the top, the middle 6.5 below it.
  const Dot caret{content.left, content.top + Px(6) + 128};
  Box expected = plain;
  expected.left = std::min(plain.left, caret.h - Px(2));
  expected.top = std::min(plain.top, caret.v - Px(7));
  expected.bottom = std::max(plain.bottom, caret.v + Px(8));
  EXPECT_LT(expected.left, plain.left);
  EXPECT_LT(expected.top, plain.top);
  EXPECT_GT(expected.bottom, plain.bottom);
  EXPECT_EQ(bounds(), expected);
  SetCurrentTypingTarget(nilObject);
  EXPECT_EQ(bounds(), plain) << "without the selection the caret is gone";
}

// One table of keys: the field's flags, its text and selection, the keys
// typed at once, and the text, the selection and the number of keys taken.
TEST_F(LinkedImageTextFieldEditingTest, TypedKeysEditTheTextAndMoveTheSelection) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::u16string text;
    Selected before;
    std::u16string keys;
    std::u16string after;
    Selected selection;
    uint32_t taken;
  };
  const Case cases[] = {
      {"backspace at the start changes nothing", 0, u"abc", {0, 0}, u"\x08", u"abc", {0, 0}, 1},
      {"backspace takes the character before", 0, u"abc", {2, 0}, u"\x08", u"ac", {1, 0}, 1},
      {"backspace takes a range whole", 0, u"abcdef", {1, 3}, u"\x08", u"aef", {1, 0}, 1},
      {"text replaces the selection", 0, u"0123456789", {2, 5}, u"abc", u"01abc789", {5, 0}, 3},
      {"a run stops at the first control key", 0, u"", {0, 0}, u"ab\x08" u"c", u"ab", {2, 0}, 2},
      {"Return inserts a line feed when unlimited", 0, u"ab", {2, 0}, u"\r", u"ab\n", {3, 0}, 1},
      {"Return inserts while under two lines", 2, u"ab", {1, 0}, u"\r", u"a\nb", {2, 0}, 1},
      {"Return at two lines of two moves on", 2, u"a\nb", {3, 0}, u"\r", u"a\nb", {3, 0}, 1},
      {"Return in a one-line field moves on", 1, u"ab", {2, 0}, u"\r", u"ab", {2, 0}, 1},
      {"Return with 0x40 confirms", 0x40 | 1, u"ab", {2, 0}, u"\r", u"ab", {2, 0}, 1},
      {"Tab moves on without 0x2000", 0, u"ab", {1, 0}, u"\t", u"ab", {1, 0}, 1},
      {"Tab is typed with 0x2000", 0x2000, u"ab", {1, 0}, u"\t", u"a\tb", {2, 0}, 1},
      {"other control codes are consumed", 0, u"ab", {1, 0}, u"\x05", u"ab", {1, 0}, 1},
      {"escape-like 0x1A is consumed too", 0, u"ab", {1, 0}, u"\x1a", u"ab", {1, 0}, 1},
      {"left arrow moves the insertion point", 0, u"abc", {2, 0}, u"\x1c", u"abc", {1, 0}, 1},
      {"left arrow stops at the start", 0, u"abc", {0, 0}, u"\x1c", u"abc", {0, 0}, 1},
      {"left arrow collapses a range to its start", 0, u"abcdef", {1, 3}, u"\x1c", u"abcdef", {1, 0}, 1},
      {"right arrow collapses a range to its end", 0, u"abcdef", {1, 3}, u"\x1d", u"abcdef", {4, 0}, 1},
      {"right arrow stops at the end", 0, u"abc", {3, 0}, u"\x1d", u"abc", {3, 0}, 1},
      {"down arrow on the last line goes to the end", 0, u"ab\ncdef", {4, 0}, u"\x1f", u"ab\ncdef", {7, 0}, 1},
      {"up arrow goes to the line above", 0, u"abcd\nefgh", {7, 0}, u"\x1e", u"abcd\nefgh", {2, 0}, 1},
      {"down arrow keeps the column", 0, u"abcd\nefgh", {1, 0}, u"\x1f", u"abcd\nefgh", {6, 0}, 1},
      {"a read-only field takes no text", 0x80000000, u"ab", {1, 0}, u"xy", u"ab", {1, 0}, 0},
      {"a read-only field consumes backspace", 0x80000000, u"ab", {1, 0}, u"\x08", u"ab", {1, 0}, 1},
      {"a read-only field still moves the caret", 0x80000000, u"ab", {1, 0}, u"\x1d", u"ab", {2, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, 0);
    SetText(c.text);
    Send(operation_SetFieldFlags, c.flags);
    Select(c.before.start, c.before.length);
    ASSERT_EQ(Selection(), c.before);
    EXPECT_EQ(Type(c.keys), c.taken);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(CurrentTypingTarget(), field) << "no other field takes typing";
  }
}

// The operations on the selected text, from "abcdef" with the selection
// given: the text and the selection after, and what a copy answered.
TEST_F(LinkedImageTextFieldEditingTest, TheSelectedTextIsDeletedCopiedReplacedAndRetyped) {
  struct Case {
    const char* name;
    Selected before;
    void (*operation)(RAMReference field);
    std::u16string after;
    Selected selection;
    uint32_t honks;
  };
  const Case cases[] = {
      {"delete a range", {1, 3}, [](RAMReference f) { ObjectMethod(f.Value(), operation_DeleteSelection); }, u"aef",
       {1, 0}, 0},
      {"delete at an insertion point does nothing", {2, 0},
       [](RAMReference f) { ObjectMethod(f.Value(), operation_DeleteSelection); }, u"abcdef", {2, 0}, 0},
      {"replace a range by a text", {1, 3},
       [](RAMReference f) {
         ObjectMethod(f.Value(), operation_ReplaceSelection, Arguments(NewTextFromCharacters(u"XY", 2).Value()));
       },
       u"aXYef", {3, 0}, 0},
      {"a range to its end", {1, 3},
       [](RAMReference f) { ObjectMethod(f.Value(), operation_SelectionToInsertionPoint); }, u"abcdef", {4, 0}, 0},
      {"retype the character before", {2, 0},
       [](RAMReference f) { ObjectMethod(f.Value(), operation_Retype, Arguments(uint32_t(u'Z'))); }, u"aZcdef",
       {2, 0}, 0},
      {"retype it with a range", {2, 2},
       [](RAMReference f) { ObjectMethod(f.Value(), operation_Retype, Arguments(uint32_t(u'Z'))); }, u"aZef", {2, 0},
       0},
      {"retype at the start honks", {0, 2},
       [](RAMReference f) { ObjectMethod(f.Value(), operation_Retype, Arguments(uint32_t(u'Z'))); }, u"abcdef",
       {0, 2}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(u"abcdef");
    Select(c.before.start, c.before.length);
    const uint32_t honks = HonkCount();
    c.operation(field);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ(HonkCount() - honks, c.honks);
  }
  // A copy is the selected text, and nil without characters selected.
  SetText(u"abcdef");
  Select(1, 3);
  const RAMReference copy(uint32_t(Send(operation_CopySelection)));
  ASSERT_FALSE(copy.IsNil());
  EXPECT_EQ(TextToString(copy), "bcd");
  Select(1, 0);
  EXPECT_TRUE(RAMReference(uint32_t(Send(operation_CopySelection))).IsNil());
}

// A one-line field with 0x200 takes the width of its text plus 2562 units
// (2560 and the wide margins' 2) as it is typed into, never less than one
// widest glyph plus 2560 and never past 2 pixels short of the container's
// right edge.
TEST_F(LinkedImageTextFieldEditingTest, AFieldWhoseWidthFollowsItsTextGrowsAndShrinksWithTyping) {
  Send(operation_SetFieldFlags, 0x200 | 1 | 0x20);
  const RAMReference font(uint32_t(ObjectMethod(iBook12.Value(), operation_ActualFont)));
  const int32_t widest = int32_t(ObjectMethod(font.Value(), operation_MaximumGlyphWidth, Arguments(iBook12.Value())));
  ASSERT_GE(widest, Px(6));
  Box screen{};
  Viewable_ContentBox(iScreen, &screen);
  const int32_t left = Content().left;
  struct Step {
    std::u16string keys;
    int32_t width;
  };
  const Step steps[] = {
      {u"abc", Px(18) + 2562},
      {u"\x08\x08\x08", widest + 2560},
      {std::u16string(60, u'w'), screen.right - left - 512},
      {std::u16string(55, u'\x08'), Px(30) + 2562},
  };
  Select(0, 0);
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::PrintToString(step.keys.size()));
    for (char16_t key : step.keys) Type(std::u16string(1, key));
    const Box content = Content();
    EXPECT_EQ(content.left, left) << "the left edge stays";
    EXPECT_EQ(content.right - content.left, step.width);
  }
}

// Forward delete, which has no key code of its own: at the end it changes
// nothing; without a selection it deletes at the start; a range goes whole.
TEST_F(LinkedImageTextFieldEditingTest, ForwardDeleteTakesTheCharacterAfterTheInsertionPoint) {
  struct Case {
    Selected before;  // {99, 99}: no selection
    std::u16string after;
    Selected selection;
  };
  const Case cases[] = {
      {{3, 0}, u"abc", {3, 0}},
      {{1, 0}, u"ac", {1, 0}},
      {{0, 2}, u"c", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.before));
    SetText(u"abc");
    Select(c.before.start, c.before.length);
    Send(operation_ForwardDeleteKey);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selection);
  }
  // A field that does not own the selection deletes at the start.
  SetCurrentTypingTarget(nilObject);
  ASSERT_FALSE(OwnsSelection(field));
  SetText(u"xyz");
  Send(operation_ForwardDeleteKey);
  EXPECT_EQ(Text(), u"yz");
}

// A replacement pins its range to the text and moves the selection: an end
// before the range stays, one inside it goes to the end of the new
// characters, one after it moves by the difference in length.
TEST_F(LinkedImageTextFieldEditingTest, AReplacementPinsItsRangeAndMovesTheSelection) {
  struct Case {
    const char* name;
    TextRange range;
    std::u16string characters;
    std::u16string after;
    Selected selection;  // from {7, 2} in "0123456789"
  };
  const Case cases[] = {
      {"before the selection: it moves by -2", {2, 5}, u"abc", u"01abc789", {5, 2}},
      {"at its end: the end goes after the new text", {9, 1}, u"xy", u"012345678xy", {7, 4}},
      {"over its start: the start goes after the new text", {6, 2}, u"ab", u"012345ab89", {8, 1}},
      {"a start past the end appends after it", {40, 3}, u"!", u"0123456789!", {7, 2}},
      {"a length past the end is cut", {8, 40}, u"", u"01234567", {7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(u"0123456789");
    Select(7, 2);
    ObjectMethod(field.Value(), operation_ReplaceTextData,
                 Arguments(HostWord(&c.range), HostWord(c.characters.data()), uint32_t(c.characters.size()), 0u));
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selection);
  }
}

// Typing lays out again only the lines the edit reaches: a character typed
// on the first of three lines redraws that line's box, not the content.
TEST_F(LinkedImageTextFieldEditingTest, TypingRedrawsOnlyTheLinesItChanged) {
  Viewable_SetContentSize(field, {Px(100), Px(60)});
  SetText(u"ab\ncd\nef");
  Select(1, 0);
  {
    const CheckedOutFormatter formatter(field, true);
    TextFormatter_Format(formatter.Formatter());
  }
  ClearDirtyBoxes();
  EXPECT_EQ(Type(u"x"), 1u);
  EXPECT_EQ(Text(), u"axb\ncd\nef");
  const Box content = Content();
  ASSERT_GE(NumDirtyBoxes(), 1u);
  // Besides the first line, the caret, hidden before the edit and shown
  // after it, is redrawn where it was and where it is.
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) {
    const Box box = DirtyBoxAt(i).box;
    SCOPED_TRACE(i);
    EXPECT_LT(box.bottom - box.top, content.bottom - content.top) << "not the whole content";
    if (box == FirstLineCaretBox(content, 1) || box == FirstLineCaretBox(content, 2)) continue;
    EXPECT_LE(box.bottom, content.top + Px(7) + Px(13)) << "within the first line";
  }
}

// A one-line field typed past its width honks and takes characters back
// from before the insertion point until the line fits; with 0x20 it
// overflows. The formatting box is 92 pixels wide: 15 characters fit.
TEST_F(LinkedImageTextFieldEditingTest, AOneLineFieldTypedPastItsWidthIsCutBackUnlessItMayOverflow) {
  struct Case {
    uint32_t flags;
    std::u16string after;
    uint32_t honks;
  };
  const Case cases[] = {
      {1, u"abcdefghijklmno", 1},
      {1 | 0x20, u"abcdefghijklmnopqrst", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    SetText(u"");
    Send(operation_SetFieldFlags, c.flags);
    Select(0, 0);
    const uint32_t honks = HonkCount();
    EXPECT_EQ(Type(u"abcdefghijklmnopqrst"), 20u);
    EXPECT_EQ(HonkCount() - honks, c.honks);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), (Selected{uint32_t(c.after.size()), 0}));
  }
}

// The style marked at the character (nil: the base style).
RAMReference MarkAt(RAMReference field, uint32_t character) {
  const TextRange at{character, 0};
  return RAMReference(uint32_t(ObjectMethod(field.Value(), operation_TextRangeMark, Arguments(HostWord(&at), 0u))));
}

bool Equal(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a == b;
  return (ObjectMethod(a.Value(), operation_IsEqual, Arguments(b.Value())) & 0xFF) != 0;
}

// With 0x20000 a one-line field typed past its 92-pixel width takes the
// next smaller styles of its style's group until the text fits, without a
// honk; text that does not fit even at the group's smallest style is cut
// back as without the flag, with a honk; deleting gives the larger styles
// back up to the base style. The 12- and 10-point Book fonts advance 6
// pixels a character, the 8-point one 5: 15 characters fit at 12 points,
// 18 at 8.
TEST_F(LinkedImageTextFieldEditingTest, AFieldThatFitsItsStyleShrinksAndGrowsItWithTheText) {
  Send(operation_SetFieldFlags, 1 | 0x20000);
  Select(0, 0);
  struct Step {
    const char* name;
    std::u16string keys;
    std::u16string text;
    RAMReference style;  // marked on the whole text; nil: none, the base style
    uint32_t honks;
  };
  const Step steps[] = {
      {"fifteen characters fit at the base style", u"abcdefghijklmno", u"abcdefghijklmno", nilObject, 0},
      {"the sixteenth passes over 10 points to 8", u"p", u"abcdefghijklmnop", iBook8, 0},
      {"eighteen still fit at 8 points", u"qr", u"abcdefghijklmnopqr", iBook8, 0},
      {"the nineteenth is cut back with a honk", u"s", u"abcdefghijklmnopqr", iBook8, 1},
      {"deleting three gives the base style back", u"\x08\x08\x08", u"abcdefghijklmno", nilObject, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const uint32_t honks = HonkCount();
    for (char16_t key : step.keys) Type(std::u16string(1, key));
    EXPECT_EQ(Text(), step.text);
    EXPECT_EQ(HonkCount() - honks, step.honks);
    EXPECT_TRUE(Equal(MarkAt(field, 0), step.style));
    EXPECT_TRUE(Equal(MarkAt(field, uint32_t(step.text.size()) - 1), step.style)) << "the whole text";
    EXPECT_EQ(Selection(), (Selected{uint32_t(step.text.size()), 0}));
  }
}

// A text dropped on a one-line field with style fitting (92 pixels wide)
// loses its marks and is cut from its end to fit beside the field's text at
// the group's smallest style, 8 points, 5 pixels a character; a text that
// fits beside it at the field's style stays whole.
TEST_F(LinkedImageTextFieldEditingTest, ADroppedTextIsCutToFitAtTheSmallestStyleOfTheGroup) {
  Send(operation_SetFieldFlags, 1 | 0x20000);
  struct Case {
    const char* name;
    std::u16string text, dropped, kept;
  };
  const Case cases[] = {
      // 30 + 60 pixels at 12 points fit in 92.
      {"both fit at the field's style", u"abcde", u"0123456789", u"0123456789"},
      // 60 + 60 do not; at 8 points 50 leave 42: eight characters.
      {"cut beside the field's text", u"abcdefghij", u"0123456789", u"01234567"},
      // 90 at 8 points leave 2 pixels: no character.
      {"no room left", u"abcdefghijklmnopqr", u"xyz", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    const RAMReference dropped = NewTextFromCharacters(c.dropped.data(), uint32_t(c.dropped.size()));
    const TextRange first{0, 1};
    ObjectMethod(dropped.Value(), kMarkTextRangeOperation, Arguments(HostWord(&first), iBook18.Value()));
    TextField_MakeCouponFit(field, dropped);
    std::u16string kept;
    for (uint32_t i = 0; i < HasText_TextLength(dropped); ++i)
      kept += char16_t(ObjectMethod(dropped.Value(), operation_CharacterAfter, Arguments(i)));
    EXPECT_EQ(kept, c.kept);
    if (!kept.empty()) {
      EXPECT_TRUE(MarkAt(dropped, 0).IsNil()) << "the marks are gone";
    }
    EXPECT_EQ(Text(), c.text) << "the field's text is left alone";
  }
}

// Marking a range: a style equal to the base style is no mark; another
// style marks just the range, and the field lays its line out again (a
// taller style redraws the whole content).
TEST_F(LinkedImageTextFieldEditingTest, MarkingARangeStylesJustTheRange) {
  SetText(u"abcdef");
  Select(1, 0);
  const TextRange middle{1, 3};
  ObjectMethod(field.Value(), kMarkTextRangeOperation, Arguments(HostWord(&middle), iBook12Bold.Value()));
  EXPECT_TRUE(MarkAt(field, 0).IsNil());
  EXPECT_TRUE(Equal(MarkAt(field, 1), iBook12Bold));
  EXPECT_TRUE(Equal(MarkAt(field, 3), iBook12Bold));
  EXPECT_TRUE(MarkAt(field, 4).IsNil());
  EXPECT_EQ(Selection(), (Selected{1, 0})) << "the selection stays";
  EXPECT_EQ(ReadStoredSelection().flags & kSelectionShown, kSelectionShown) << "and is shown again";
  // The base style's equal is the base style: the marks go.
  const RAMReference copy = Object_CopyTransient(iBook12);
  ObjectMethod(field.Value(), kMarkTextRangeOperation, Arguments(0u, copy.Value()));
  for (uint32_t i = 0; i < 6; ++i) EXPECT_TRUE(MarkAt(field, i).IsNil()) << i;
  // A taller style changes the line height: the whole content is redrawn.
  ClearDirtyBoxes();
  ObjectMethod(field.Value(), kMarkTextRangeOperation, Arguments(HostWord(&middle), iBook18.Value()));
  const Box content = Content();
  bool whole = false;
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) whole = whole || BoxBoundsBox(DirtyBoxAt(i).box, content);
  EXPECT_TRUE(whole);
  // MarkSelection marks the selected range, and nothing without one.
  Select(4, 2);
  ObjectMethod(field.Value(), operation_MarkSelection, Arguments(iBook10.Value()));
  EXPECT_TRUE(Equal(MarkAt(field, 4), iBook10));
  EXPECT_TRUE(Equal(MarkAt(field, 5), iBook10));
  EXPECT_TRUE(Equal(MarkAt(field, 3), iBook18));
}

// Whether the pen may draw on the field, at the latest point of the touch
// being dispatched: not over its text (-1), but with the option key unless
// the field is the typing target with a range selected; elsewhere it may
// (0); with 0x200000 always (1). "abc" lies on the first line from 5 pixels
// in; the content runs 100 pixels across.
TEST_F(LinkedImageTextFieldEditingTest, ThePenDrawsOnTheFieldOnlyOffItsText) {
  SetText(u"abc");
  const Box content = Content();
  const Dot overText{content.left + Px(5 + 7), content.top + Px(7 + 6)};
  const Dot pastText{content.left + Px(80), content.top + Px(7 + 6)};
  const Dot belowLines{content.left + Px(10), content.top + Px(27)};
  struct Case {
    const char* name;
    uint32_t flags;
    Dot at;
    bool option;
    Selected selection;  // {99, 99}: the field is not the typing target
    int32_t answer;
  };
  const Case cases[] = {
      {"over the text", 0, overText, false, {99, 99}, -1},
      {"past the end of the line", 0, pastText, false, {99, 99}, 0},
      {"below the lines", 0, belowLines, false, {99, 99}, 0},
      {"over the text with the option key", 0, overText, true, {99, 99}, 0},
      {"with the option key over a target's insertion point", 0, overText, true, {1, 0}, 0},
      {"with the option key over a target's range", 0, overText, true, {0, 2}, -1},
      {"always with 0x200000", 0x200000, overText, false, {99, 99}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, c.flags);
    if (c.selection.start != 99) Select(c.selection.start, c.selection.length);
    const TouchInputParameters parameters{0, c.at, uint8_t(c.option ? 1 : 0), 0};
    iCurrentTouchInput = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    EXPECT_EQ(int32_t(Send(operation_CanDrawIn)), c.answer);
    iCurrentTouchInput = nilObject;
  }
}

// The part a dot lands on: the text part (7) anywhere inside the field,
// none (0) outside it.
TEST_F(LinkedImageTextFieldEditingTest, InsideTheFieldIsItsTextPart) {
  const Box content = Content();
  struct Case {
    Dot at;
    int32_t part;
  };
  const Case cases[] = {
      {{content.left + Px(50), content.top + Px(15)}, 7},
      {{content.left, content.top}, 7},
      {{content.right + Px(5), content.top + Px(15)}, 0},
      {{content.left + Px(50), content.top - Px(5)}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.at.h) + ", " + testing::PrintToString(c.at.v));
    EXPECT_EQ(int32_t(SendPointer(operation_CalcInsidePart, &c.at)), c.part);
  }
}

// A touch starts outside the text below or beside the lines' box, and
// anywhere in a field without characters; the tool and the target handed to
// ConstrainToolTarget come back as they were either way.
TEST_F(LinkedImageTextFieldEditingTest, ATouchOutsideTheTextLeavesTheToolAndTheTarget) {
  const Box content = Content();
  struct Case {
    std::u16string text;
    Dot start;
    bool outside;
  };
  const Case cases[] = {
      {u"abc", {content.left + Px(6), content.top + Px(12)}, false},
      {u"abc", {content.left + Px(6), content.top + Px(25)}, true},
      {u"abc", {content.left + Px(2), content.top + Px(12)}, true},
      {u"", {content.left + Px(6), content.top + Px(12)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text) + " " + testing::PrintToString(c.start.v));
    SetText(c.text);
    EXPECT_EQ(TextField_PressingOutsideText(field, c.start), c.outside);
    const TouchInputParameters parameters{0, c.start, 0, 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    RAMReference tool(uint32_t(Intrinsic(intrinsic_GetTool))), target = field;
    const RAMReference toolBefore = tool;
    ObjectMethod(field.Value(), operation_ConstrainToolTarget,
                 Arguments(input.Value(), HostWord(&tool), HostWord(&target)));
    EXPECT_EQ(tool, toolBefore);
    EXPECT_EQ(target, field);
  }
}

// Return in a field that cannot take it goes to the next editable field of
// the same container, which then owns the selection.
TEST_F(LinkedImageTextFieldEditingTest, ReturnMovesTheTypingToTheNextEditableField) {
  Send(operation_SetFieldFlags, 1);
  const RAMReference readOnly = NewField(0x80000001);
  const RAMReference next = NewField(1);
  SetText(u"one");
  Select(3, 0);
  EXPECT_EQ(Type(u"\r"), 1u);
  EXPECT_EQ(CurrentTypingTarget(), next) << "the read-only field is passed over";
  EXPECT_TRUE(OwnsSelection(next));
  EXPECT_FALSE(OwnsSelection(field));
  EXPECT_FALSE(OwnsSelection(readOnly));
  EXPECT_EQ(Text(), u"one");
}

// Taking the selection: the first field's selection is cleared and hidden
// when a second one takes it, and the second starts with its default
// selection (the whole text, or an insertion point at the end with
// auto-select off).
TEST_F(LinkedImageTextFieldEditingTest, TheSecondTargetTakesTheSelectionWithItsDefault) {
  SetText(u"first");
  Select(1, 2);
  EXPECT_NE(ReadStoredSelection().flags & kSelectionShown, 0u);
  struct Case {
    uint32_t flags;
    Selected selection;
  };
  const Case cases[] = {{0, {0, 6}}, {0x40000, {6, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    const RAMReference second = NewField(c.flags);
    ObjectMethod(second.Value(), system_services::kReplaceTextOperation,
                 Arguments(NewTextFromCharacters(u"second", 6).Value()));
    SetCurrentTypingTarget(second);
    EXPECT_TRUE(OwnsSelection(second));
    EXPECT_FALSE(OwnsSelection(field));
    TextRange range{};
    ASSERT_NE(ObjectMethod(second.Value(), operation_SelectedRange, Arguments(HostWord(&range))) & 0xFF, 0u);
    EXPECT_EQ((Selected{range.start, range.length}), c.selection);
    EXPECT_EQ(ReadStoredSelection().flags & (kSelectionSet | kSelectionShown), kSelectionSet | kSelectionShown);
    EXPECT_EQ(Selection(), (Selected{99, 99})) << "the first field has none";
    SetCurrentTypingTarget(nilObject);
    EXPECT_FALSE(OwnsSelection(second));
    EXPECT_EQ(ReadStoredSelection().flags & (kSelectionSet | kSelectionShown), 0u) << "cleared and hidden";
  }
}

// The one selection belongs to its owner: keys and selections sent to a
// field that does not own it leave the owner's selection as it was.
TEST_F(LinkedImageTextFieldEditingTest, AFieldWithoutTheSelectionLeavesTheOwnersAlone) {
  SetText(u"owner's text");
  Select(2, 3);
  const RAMReference other = NewField(0);
  ObjectMethod(other.Value(), system_services::kReplaceTextOperation,
               Arguments(NewTextFromCharacters(u"other", 5).Value()));
  for (OperationNumber operation : {operation_ArrowLeftKey, operation_ArrowRightKey, operation_ArrowDownKey}) {
    ObjectMethod(other.Value(), operation);
    EXPECT_EQ(Selection(), (Selected{2, 3}));
  }
  EXPECT_TRUE(OwnsSelection(field));
  EXPECT_EQ(Text(), u"owner's text");
}

// Taps: the first tap makes the field the typing target and places the
// insertion point at the tap; with 0x80 the first tap keeps the default
// selection and the second places it; an option tap selects the word when
// the selection was taken now, and extends a selection that was there.
TEST_F(LinkedImageTextFieldEditingTest, ATapPlacesTheSelection) {
  // The text's first line: baseline 11 pixels below the formatting box's
  // top, which lies 7 pixels below the content's top; characters start 5
  // pixels right of the content's left.
  const Box content = Content();
  const auto at = [&](uint32_t character) {
    return Dot{content.left + Px(5) + int32_t(character) * Px(6) + Px(1), content.top + Px(7) + Px(6)};
  };
  struct Case {
    const char* name;
    uint32_t flags;
    bool option;
    Selected selection;
    bool forward;
  };
  const Case cases[] = {
      {"a tap places the insertion point", 0, false, {6, 0}, false},
      {"the first tap with 0x80 keeps the default", 0x80, false, {0, 11}, false},
      {"an option tap taken now selects the word", 0, true, {6, 5}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, c.flags);
    SetText(u"hello world");
    Viewable_TapHere(field, at(6), c.option);
    EXPECT_EQ(CurrentTypingTarget(), field);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ((ReadStoredSelection().flags & kSelectionForward) != 0, c.forward);
    EXPECT_EQ(Send(operation_FieldFlags) & 0x10000000u, 0u) << "the gesture is over";
  }
  // The second tap with 0x80 places the insertion point.
  Viewable_TapHere(field, at(2), false);
  EXPECT_EQ(Selection(), (Selected{2, 0}));
  // An option tap after the selection extends it from its anchor.
  Select(2, 3);
  Viewable_TapHere(field, at(9), true);
  EXPECT_EQ(Selection(), (Selected{2, 7}));
  EXPECT_NE(ReadStoredSelection().flags & kSelectionForward, 0u);
  // The option key with the left arrow then shortens it at its end, and
  // without it the arrow collapses it to its start.
  {
    const TouchInputParameters option{0, at(0), 1, 1};
    const RAMReference held = Object_NewTransient(kTouchInputClass, HostWord(&option));
    iCurrentTouchInput = held;
    Type(u"\x1c");
    iCurrentTouchInput = nilObject;
    EXPECT_EQ(Selection(), (Selected{2, 6}));
    Type(u"\x1c");
    EXPECT_EQ(Selection(), (Selected{2, 0}));
  }
  // A read-only field does not take the selection from a tap.
  SetCurrentTypingTarget(nilObject);
  Send(operation_SetFieldFlags, 0x80000000u);
  Viewable_TapHere(field, at(1), false);
  EXPECT_FALSE(OwnsSelection(field));
}

// A touch is offered to the hot-text interpreter before the field acts on
// it: a read-only field hands its word over (unless 0x8 keeps hot text
// off or the option key is down); an editable one first too, and a word
// that is not hot text is then tapped as ever.
TEST_F(LinkedImageTextFieldEditingTest, ATouchOffersItsWordToTheHotTextInterpreterFirst) {
  const RAMReference interpreter = IndexicalByName("iTextInterpreter");
  ASSERT_TRUE(Object_HasObject(interpreter.Value()));
  // The image's interpreter is on: its flag reads as the object compiler
  // packed it.
  ASSERT_TRUE(ObjectMethod(interpreter.Value(), operation_Enabled) & 0xFF);
  const Box content = Content();
  const Dot onHello{content.left + Px(5) + Px(1), content.top + Px(7) + Px(6)};
  struct Case {
    const char* name;
    const char16_t* text;
    uint32_t flags;
    bool option, offered, selected;
  };
  const Case cases[] = {
      {"a read-only field", u"hello world", 0x80000000u, false, true, false},
      {"a read-only field without hot text", u"hello world", 0x80000008u, false, false, false},
      {"a read-only field under the option key", u"hello world", 0x80000000u, true, false, false},
      {"an editable field", u"hello world", 0, false, true, true},
      {"an address in an editable field is taken as hot text", u"ann@example.com", 0, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    ObjectMethod(interpreter.Value(), operation_SetTarget, Arguments(nilObject.Value()));
    Send(operation_SetFieldFlags, c.flags);
    SetText(c.text);
    Viewable_TapHere(field, onHello, c.option);
    const RAMReference target(uint32_t(ObjectMethod(interpreter.Value(), operation_Target)));
    EXPECT_EQ(target == field, c.offered);
    EXPECT_EQ(OwnsSelection(field), c.selected);
  }

  // With the field's default keyboard up, hot text taken hides it; a word
  // that is none leaves it up.
  const NewViewableParameters below{0, {0, Px(150)}};
  const RAMReference keyboard = iDefaultKeyboard = Object_NewTransient(kKeyboardClass, HostWord(&below));
  Viewable_SetContentSize(keyboard, {Px(240), Px(80)});
  for (const auto& [text, hidden] : {std::pair{u"hello world", false}, std::pair{u"ann@example.com", true}}) {
    SCOPED_TRACE(hidden ? "hot text" : "no hot text");
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, 0u);
    SetText(text);
    if ((ObjectMethod(keyboard.Value(), operation_OnScreen) & 0xFF) == 0) ObjectMethod(keyboard.Value(), operation_Show);
    ASSERT_TRUE(ObjectMethod(keyboard.Value(), operation_OnScreen) & 0xFF);
    Viewable_TapHere(field, onHello, false);
    EXPECT_EQ((ObjectMethod(keyboard.Value(), operation_OnScreen) & 0xFF) == 0, hidden);
  }
  SetCurrentTypingTarget(nilObject);
  iCurrentKeyboard = iDefaultKeyboard = nilObject;
}

// On a locked card a field that is not marked read-only offers its word
// as hot text and then, as "hello" is none, asks whether to unlock the
// card: with confirmations wanted the dialog comes up and the card stays
// locked until the answer; without them the card is unlocked at once.
TEST_F(LinkedImageTextFieldEditingTest, ATouchOnALockedCardAsksToUnlockIt) {
  constexpr ClassNumber kCard{50};
  const RAMReference dialog = IndexicalByName("iConfirmationWindowPassBoolean");
  ASSERT_TRUE(Object_HasObject(dialog.Value()));
  const bool confirming = System_HighConfirmMode(iSystem);
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmations wanted" : "no confirmations");
    System_SetHighConfirmMode(iSystem, confirm);
    const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(0)}};
    const RAMReference card = Object_NewTransient(kCard, HostWord(&parameters));
    Viewable_SetContentSize(card, {Px(200), Px(100)});
    Viewable_SwitchContainer(field, card);
    ObjectMethod(card.Value(), operation_SetLocked, Arguments(1u));
    // The field finds its card above it, and no window.
    EXPECT_EQ(Send(operation_EnclosingCard), card.Value());
    EXPECT_EQ(Send(operation_EnclosingCardOrScene), card.Value());
    EXPECT_EQ(Send(operation_EnclosingWindow), 0u);
    SetText(u"hello world");
    ASSERT_TRUE(Viewable_Superview(dialog).IsNil()) << "not asking yet";
    const Box content = Content();
    Viewable_TapHere(field, {content.left + Px(6), content.top + Px(13)}, false);
    EXPECT_EQ(!Viewable_Superview(dialog).IsNil(), confirm) << "the unlock dialog";
    EXPECT_EQ((ObjectMethod(card.Value(), operation_Locked) & 0xFF) != 0, confirm);
    EXPECT_FALSE(OwnsSelection(field));
    if (confirm) ObjectMethod(dialog.Value(), operation_Hide);
  }
  System_SetHighConfirmMode(iSystem, confirming);
}

// Dragging selects word by word: from the word the pen went down on to the
// word under it, and the start word stays selected when the pen goes back
// past it.
TEST_F(LinkedImageTextFieldEditingTest, DraggingSelectsWholeWordsFromTheStartWord) {
  Viewable_SetContentSize(field, {Px(200), Px(30)});  // the text on one line
  const Box content = Content();
  const auto at = [&](uint32_t character) {
    return Dot{content.left + Px(5) + int32_t(character) * Px(6) + Px(1), content.top + Px(7) + Px(6)};
  };
  struct Case {
    const char* name;
    uint32_t from, to;  // characters under the pen
    Selected selection;
    bool forward;
  };
  // "one two three four": words at 0, 4, 8 and 14.
  const Case cases[] = {
      {"forward over two words", 5, 15, {4, 14}, true},
      {"back past the start word", 5, 1, {0, 7}, false},
      {"within the start word it stays whole", 8, 12, {8, 5}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    SetText(u"one two three four");
    const TouchInputParameters parameters{0, at(c.from), 0, 1};
    const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
    TouchInput_StoreLatestPoint(input, at(c.to));
    iCurrentTouchInput = input;
    ObjectMethod(field.Value(), operation_Touch, Arguments(input.Value()));
    iCurrentTouchInput = nilObject;
    EXPECT_EQ(CurrentTypingTarget(), field);
    EXPECT_EQ(Selection(), c.selection);
    EXPECT_EQ((ReadStoredSelection().flags & kSelectionForward) != 0, c.forward);
    EXPECT_EQ(Send(operation_FieldFlags) & 0x10000000u, 0u) << "the gesture is over";
  }
}

// The field's drawing, pixel for pixel: the text as FillText draws each
// line at the place the margins give it, the baseline strips with 0x4000,
// and a selected range inverted.
class LinkedImageTextFieldDrawingTest : public LinkedImageTextFieldEditingTest {
 protected:
  // The screen's part that holds the field (its content lies at 200 to 300
  // across and 150 down).
  static constexpr int32_t kWidth = 320, kHeight = 200;

  // The field drawn into a new map, or over what the map holds.
  std::vector<uint32_t> Drawn(const char* picture, RAMReference map = nilObject) {
    if (map.IsNil()) map = map_pixels::NewMap(kWidth, kHeight);
    const RAMReference canvas = SetCurrentCanvas(map);
    const RAMReference clip = SetCurrentClip(nilObject);
    ObjectMethod(field.Value(), operation_Draw);
    SetCurrentCanvas(canvas);
    SetCurrentClip(clip);
    std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
    map_pixels::Picture(picture, pixels, kWidth, kHeight);
    return pixels;
  }
  // The oracle: the lines drawn by FillText from the left of the
  // formatting box on baselines 13 pixels apart, clipped to the content;
  // then the boxes filled in the colour and mode given.
  struct Fill {
    Box box;
    uint32_t colour, mode;
  };
  std::vector<uint32_t> Expected(const std::vector<std::u16string>& lines, const std::vector<Fill>& before,
                                 const std::vector<Fill>& after) {
    const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
    const Box content = Content();
    const RAMReference clip = NewBoxPath(&content);
    for (const Fill& f : before) FillBox(map, clip, &f.box, f.colour, f.mode);
    for (size_t i = 0; i < lines.size(); ++i) {
      Dot at{content.left + Px(5), content.top + Px(7) + Px(11) + int32_t(i) * Px(13)};
      ObjectMethod(map.Value(), kFillTextOperation,
                   Arguments(clip.Value(), HostWord(lines[i].data()), uint32_t(lines[i].size()), HostWord(&at),
                             iBook12.Value(), 0u));
    }
    for (const Fill& f : after) FillBox(map, clip, &f.box, f.colour, f.mode);
    return map_pixels::Pixels(map, kWidth, kHeight);
  }
};

TEST_F(LinkedImageTextFieldDrawingTest, TheTextIsDrawnInsideTheMargins) {
  Viewable_SetContentSize(field, {Px(100), Px(40)});
  SetText(u"Hello\nworld");
  const std::vector<uint32_t> drawn = Drawn("text-field-text");
  EXPECT_GT(map_pixels::Ink(drawn), 40u);
  EXPECT_EQ(drawn, Expected({u"Hello", u"world"}, {}, {}));
  // Drawn again over its old picture, the field's white background clears
  // what its text no longer holds.
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  Drawn("text-field-before-edit", map);
  SetText(u"Hell");
  EXPECT_EQ(Drawn("text-field-after-edit", map), Expected({u"Hell"}, {}, {}));
}

TEST_F(LinkedImageTextFieldDrawingTest, BaselinesAreDarkStripsBelowEachBaselineToTheContentBottom) {
  Viewable_SetContentSize(field, {Px(100), Px(40)});
  Send(operation_SetFieldFlags, 0x4000);
  SetText(u"ab");
  const Box content = Content();
  std::vector<Fill> strips;
  // Baselines at 18, 31 and 44 pixels below the content's top; the last
  // lies past the content's bottom (40).
  for (int32_t v = content.top + Px(19); v <= content.bottom; v += Px(13))
    strips.push_back({{content.left, v, content.right, v + Px(1)}, kFieldBaselineColour, kFieldBaselineMode});
  ASSERT_EQ(strips.size(), 2u);
  const std::vector<uint32_t> drawn = Drawn("text-field-baselines");
  EXPECT_GT(map_pixels::Ink(drawn), 100u);
  EXPECT_EQ(drawn, Expected({u"ab"}, strips, {}));
}

TEST_F(LinkedImageTextFieldDrawingTest, ASelectedRangeIsDrawnInverted) {
  Viewable_SetContentSize(field, {Px(100), Px(40)});
  SetText(u"abcdef");
  Select(1, 3);
  const Box content = Content();
  const Box selected{content.left + Px(5 + 6), content.top + Px(7), content.left + Px(5 + 24), content.top + Px(20)};
  const std::vector<uint32_t> drawn = Drawn("text-field-selection");
  EXPECT_GT(map_pixels::Ink(drawn), 18u * 13u / 2) << "more than half the selected box is inked";
  EXPECT_EQ(drawn, Expected({u"abcdef"}, {}, {{selected, kSelectionColour, kSelectionMode}}));
}

// The caret of an insertion point: the rows of the caret's picture with
// their reference point on the middle of the line at the insertion point
// (the baseline raised by the ascent, 11 pixels, lowered by half the line,
// 13 / 2), over the text; a caret scrolled out of the content is not drawn.
TEST_F(LinkedImageTextFieldDrawingTest, TheCaretIsDrawnOnTheMiddleOfItsLine) {
  Viewable_SetContentSize(field, {Px(100), Px(40)});
  const picture_rows::Picture caret = picture_rows::Read("ViewSystem/ViewFramework/ViewPictures.odef", "caretPicture");
  ASSERT_EQ(caret.rows.size(), 15u);
  struct Case {
    const char* name;
    std::u16string text;
    std::vector<std::u16string> lines;
    uint32_t at;
    int32_t h, v;  // the caret's reference pixel from the content's top left
  };
  const Case cases[] = {
      {"at the start", u"abcdef", {u"abcdef"}, 0, 5, 14},
      {"between two characters", u"abcdef", {u"abcdef"}, 2, 5 + 12, 14},
      {"at the start of the second line", u"ab\ncd", {u"ab", u"cd"}, 3, 5, 14 + 13},
      {"at the end of the text", u"ab\ncd", {u"ab", u"cd"}, 5, 5 + 12, 14 + 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    Select(c.at, 0);
    const Box content = Content();
    std::vector<uint32_t> expected = Expected(c.lines, {}, {});
    picture_rows::Paint(caret, content.left / 256 + c.h, content.top / 256 + c.v, expected, kWidth);
    const std::vector<uint32_t> drawn = Drawn("text-field-caret");
    EXPECT_EQ(drawn, expected);
  }
}

// Drawn for a coupon or a page, the field that owns the selection leaves
// it out, and still owns it afterwards.
TEST_F(LinkedImageTextFieldDrawingTest, AFieldThatOwnsTheSelectionDrawsWithoutItOffTheScreen) {
  Viewable_SetContentSize(field, {Px(100), Px(40)});
  SetText(u"abcdef");
  Select(1, 3);
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  const RAMReference canvas = SetCurrentCanvas(map);
  const RAMReference clip = SetCurrentClip(nilObject);
  ObjectMethod(field.Value(), operation_DrawWithLabel, Arguments(0u, 1u, 0u));
  SetCurrentCanvas(canvas);
  SetCurrentClip(clip);
  std::vector<uint32_t> pixels = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("text-field-off-screen", pixels, kWidth, kHeight);
  EXPECT_GT(map_pixels::Ink(pixels), 20u);
  EXPECT_EQ(pixels, Expected({u"abcdef"}, {}, {}));
  EXPECT_TRUE(OwnsSelection(field));
  EXPECT_EQ(Selection(), (Selected{1, 3}));
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(iTextGeometryCache.Value(), kGetCacheEntryOperation,
                                                 Arguments(field.Value(), kFieldFormatterSubkey))))
                  .IsNil())
      << "the layout made meanwhile is not left in the cache";
}

// The text coupons on the screen, and a coupon's text.
std::vector<RAMReference> TextCouponsOnTheScreen() {
  std::vector<RAMReference> coupons;
  for (uint32_t i = 1, n = Viewable_Count(iScreen); i <= n; ++i) {
    const RAMReference view = Viewable_At(iScreen, i);
    if (!view.IsNil() && Object_Implements(view, kTextCouponClass)) coupons.push_back(view);
  }
  return coupons;
}
std::u16string CharactersOf(RAMReference text) {
  std::u16string s;
  for (uint32_t i = 0; !text.IsNil() && i < HasText_TextLength(text); ++i)
    s += char16_t(ObjectMethod(text.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}
std::u16string CouponText(RAMReference coupon) {
  return CharactersOf(RAMReference(uint32_t(ObjectMethod(coupon.Value(), operation_CouponObject))));
}

// Text leaving the field: to the trash (fewer than 10 characters are just
// deleted, 10 leave as a coupon), to the tote bag (cut or copied, the
// field no longer the typing target). A coupon lies on the screen centred
// on the selection, one line of the text 8 pixels wider than it; a cut
// leaves one space between the words around it. Nothing leaves without a
// selected range. The system has no hops to the trash and the tote bag
// yet, so the coupons stay where they were made.
TEST_F(LinkedImageTextFieldEditingTest, SelectedTextLeavesTheFieldAsACouponOrIsDeleted) {
  Viewable_SetContentSize(field, {Px(150), Px(30)});
  struct Case {
    const char* name;
    OperationNumber operation;
    std::u16string text;
    Selected selected;
    std::u16string left, coupon;  // coupon empty: none made
    bool stillTyping;
  };
  const Case cases[] = {
      {"nine to the trash", operation_DeleteToTrash, u"0123456789ab", {1, 9}, u"0ab", u"", true},
      {"ten to the trash", operation_DeleteToTrash, u"0123456789ab", {1, 10}, u"0b", u"123456789a", true},
      {"an insertion point to the trash", operation_DeleteToTrash, u"0123456789ab", {3, 0}, u"0123456789ab", u"", true},
      {"the middle word cut", operation_CutToToteBag, u"one two three", {4, 3}, u"one three", u"two", false},
      {"the middle word with a space cut", operation_CutToToteBag, u"one two three", {3, 4}, u"one three", u" two",
       false},
      {"the middle word copied", operation_CopyToToteBag, u"one two three", {4, 3}, u"one two three", u"two", false},
      {"an insertion point copied", operation_CopyToToteBag, u"one two three", {4, 0}, u"one two three", u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    Select(c.selected.start, c.selected.length);
    const Box content = Content();
    const int32_t left = content.left + Px(5) + int32_t(c.selected.start) * Px(6);
    const Dot centre{left + int32_t(c.selected.length) * Px(3), content.top + Px(7) + Px(13) / 2};
    Send(c.operation);
    EXPECT_EQ(Text(), c.left);
    EXPECT_EQ(CurrentTypingTarget() == field, c.stillTyping);
    const std::vector<RAMReference> coupons = TextCouponsOnTheScreen();
    if (c.coupon.empty()) {
      EXPECT_TRUE(coupons.empty());
      continue;
    }
    if (c.operation == operation_DeleteToTrash) {
      // The trash gadget in the control bar swallows the coupon into the
      // trash window.
      EXPECT_TRUE(coupons.empty());
      const RAMReference trash = Object_DirectID(IndexicalByName("iTrashWindow"));
      const RAMReference last = Viewable_At(trash, Viewable_Count(trash));
      ASSERT_TRUE(!last.IsNil() && Object_Implements(last, kTextCouponClass));
      EXPECT_EQ(CouponText(last), c.coupon);
      Object_Destroy(last);
      continue;
    }
    ASSERT_EQ(coupons.size(), 1u);
    EXPECT_EQ(CouponText(coupons[0]), c.coupon);
    Box box{};
    Viewable_ContentBox(coupons[0], &box);
    const int32_t width = int32_t(c.coupon.size()) * Px(6) + Px(8);
    const int32_t height = TextStyle_Height(iBook12) + TextStyle_Descent(iBook12) + Px(2);
    const Box expected{centre.h - width / 2, centre.v - height / 2, centre.h - width / 2 + width,
                       centre.v - height / 2 + height};
    EXPECT_EQ(box, expected);
    Object_Destroy(coupons[0]);
  }
}

// A text coupon dropped on the text of an editable field: the field takes
// the typing, the insertion point goes to the start of the word under the
// dot, and the dropped text is put there; while the coupon is only over
// the field nothing is put. A one-line field that fits its style cuts the
// dropped text to fit. A read-only field, and a drop beside the text, take
// nothing; the coupon is not accepted as a coupon on the text part either.
TEST_F(LinkedImageTextFieldEditingTest, ATextCouponDroppedOnTheTextIsPutAtTheDot) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::u16string text;
    uint32_t overCharacter;  // 99: beside the field
    bool really;
    uint32_t answer;
    std::u16string after;
    Selected selected;
  };
  const Case cases[] = {
      {"dropped in a word", 0, u"abc def", 5, true, 1, u"abc XYZdef", {7, 0}},
      {"only over the field", 0, u"abc def", 5, false, 1, u"abc def", {4, 0}},
      // 92 pixels: "abcde fghij" leaves 37 at 8 points, for 7 characters.
      {"cut to fit a one-line field", 1 | 0x20000, u"abcde fghij", 7, true, 1, u"abcde 0123456fghij", {13, 0}},
      {"a read-only field", 0x80000000, u"abc def", 5, true, 0, u"abc def", {99, 99}},
      {"beside the field", 0, u"abc def", 99, true, 0, u"abc def", {99, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, c.flags);
    SetText(c.text);
    const std::u16string carried = c.flags & 0x20000 ? u"0123456789" : u"XYZ";
    const RAMReference coupon = NewTextCouponNear(iScreen);
    ASSERT_TRUE(Object_Implements(coupon, kTextCouponClass));
    const RAMReference text = NewTextFromCharacters(carried.data(), uint32_t(carried.size()));
    ObjectMethod(coupon.Value(), operation_GiveObjectToCoupon, Arguments(text.Value(), 0u));
    EXPECT_FALSE(ObjectMethod(field.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), 7u)) & 0xFF);
    const Box content = Content();
    const Dot dot = c.overCharacter == 99
                        ? Dot{content.right + Px(20), content.top}
                        : Dot{content.left + Px(5) + int32_t(c.overCharacter) * Px(6) + Px(3), content.top + Px(10)};
    const uint32_t answer = uint32_t(
        ObjectMethod(field.Value(), operation_Swallow, Arguments(coupon.Value(), HostWord(&dot), c.really ? 1 : 0)) &
        0xFF);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Selection(), c.selected);
    EXPECT_EQ(CurrentTypingTarget() == field, c.answer == 1);
    EXPECT_EQ(TextField_FieldFlags(field), c.flags) << "no selection gesture is left in progress";
    const bool swallowed = c.answer == 1 && c.really;
    EXPECT_EQ(Object_HasObject(coupon.Value()), !swallowed) << "a swallowed coupon is gone";
    if (!swallowed) Object_Destroy(coupon);
  }
}

// The one selection through the system's intrinsics and the field's
// operations on its outline: taking it (once), storing and reading it, its
// flags, the range's box and a copy of its outline, the path lent out and
// taken back, the caret's place and box with a formatter lent out, the
// union of two selections, and giving the selection up.
TEST_F(LinkedImageTextFieldEditingTest, TheSelectionIsReachedThroughItsIntrinsicsAndOperations) {
  SetText(u"abcdefghij");
  const Box content = Content();
  const auto yes = [](ArgumentWord answer) { return (answer & 0xFF) != 0; };
  EXPECT_FALSE(yes(Intrinsic(intrinsic_OwnsSelection, field.Value())));
  EXPECT_TRUE(yes(Intrinsic(intrinsic_GrabSelection, field.Value())));
  EXPECT_FALSE(yes(Intrinsic(intrinsic_GrabSelection, field.Value()))) << "owned already";
  EXPECT_TRUE(yes(Intrinsic(intrinsic_OwnsSelection, field.Value())));

  const TextRange range{2, 3};
  Intrinsic(intrinsic_DoSelect, field.Value(), Arguments(0u, HostWord(&range), 0u));
  TextSelection got{};
  EXPECT_TRUE(yes(Intrinsic(intrinsic_DoGetSelection, field.Value(), Arguments(HostWord(&got), 0u))));
  EXPECT_EQ(got, (TextSelection{{2, 3}, {0, 1}}));
  EXPECT_TRUE(yes(Intrinsic(intrinsic_GlobalFlags, kFlagTest, Arguments(kSelectionSet))));
  const Box strip{content.left + Px(5 + 12), content.top + Px(7), content.left + Px(5 + 30), content.top + Px(20)};
  Box bounds{};
  EXPECT_TRUE(SendPointer(operation_SelectedBounds, &bounds) & 0xFF);
  EXPECT_EQ(bounds, strip);
  RAMReference copy = nilObject;
  EXPECT_TRUE(SendPointer(operation_SelectedPath, &copy) & 0xFF);
  ASSERT_FALSE(copy.IsNil());
  Box copied{};
  Path_PathBounds(copy, &copied);
  EXPECT_EQ(copied, strip);
  Object_Destroy(copy);
  uint32_t kind = 9;
  Dot caretDot{};
  const RAMReference path(uint32_t(ObjectMethod(
      field.Value(), operation_CheckOutSelectionPath, Arguments(0u, 0u, HostWord(&kind), HostWord(&caretDot)))));
  EXPECT_EQ(kind, 2u) << "a range";
  ASSERT_FALSE(path.IsNil());
  Intrinsic(intrinsic_CheckInSelectionPath, field.Value(), Arguments(path.Value()));
  EXPECT_TRUE(yes(Intrinsic(intrinsic_GlobalFlags, kFlagTest, Arguments(0x8u)))) << "the path kept is valid";

  const TextRange point{4, 0};
  Intrinsic(intrinsic_DoSelect, field.Value(), Arguments(0u, HostWord(&point), 0u));
  uint8_t fromCache = 9;
  const RAMReference formatter(
      uint32_t(Intrinsic(intrinsic_CheckOutFormatter, field.Value(), Arguments(1u, HostWord(&fromCache)))));
  ASSERT_FALSE(formatter.IsNil());
  EXPECT_EQ(fromCache, 0) << "the owner's formatter is not the cache's";
  EXPECT_TRUE(iCurrentTextFormatter.IsNil()) << "lent out";
  const TextSelection caret{{4, 0}, {0, 1}};
  Dot dot{};
  Box box{}, dirty{};
  EXPECT_TRUE(yes(Intrinsic(intrinsic_CaretPosition, field.Value(),
                            Arguments(formatter.Value(), HostWord(&caret), HostWord(&dot), HostWord(&box)))));
  EXPECT_EQ(box, FirstLineCaretBox(content, 4));
  Intrinsic(intrinsic_TextSelectionToDirtyBox, field.Value(),
            Arguments(formatter.Value(), HostWord(&caret), HostWord(&dirty)));
  EXPECT_EQ(dirty, box);
  Intrinsic(intrinsic_CheckInFormatter, field.Value(), Arguments(formatter.Value(), 0u));
  EXPECT_EQ(iCurrentTextFormatter, formatter) << "taken back";

  const TextSelection a{{1, 2}, {0, 1}}, b{{5, 3}, {1, 2}};
  TextSelection both{};
  Intrinsic(intrinsic_UnionTextSelection, HostWord(&a), Arguments(HostWord(&b), HostWord(&both)));
  EXPECT_EQ(both, (TextSelection{{1, 7}, {0, 3}}));

  Intrinsic(intrinsic_RemoveSelection, field.Value());
  EXPECT_FALSE(yes(Intrinsic(intrinsic_OwnsSelection, field.Value())));
  EXPECT_FALSE(yes(Intrinsic(intrinsic_DoGetSelection, field.Value(), Arguments(HostWord(&got), 0u))));
}

// The search of a field's text: a result near the field for every place
// the text searched for is found, from the start to the end, each naming
// the field and the found range (a field on the screen lies in no card,
// scene or window); none where it is not found. A form element's results
// name its place among the form's items instead of the field.
TEST_F(LinkedImageTextFieldEditingTest, EveryPlaceTheSearchedTextIsFoundIsAResult) {
  struct Case {
    const char* name;
    std::u16string text, searched;
    std::vector<Selected> hits;
  };
  const Case cases[] = {
      {"twice", u"one two one", u"one", {{0, 3}, {8, 3}}},
      {"side by side", u"ababab", u"ab", {{0, 2}, {2, 2}, {4, 2}}},
      {"after each hit, not inside it", u"aaaaa", u"aa", {{0, 2}, {2, 2}}},
      {"in another case", u"One one", u"one", {{0, 3}, {4, 3}}},
      {"not there", u"one two", u"three", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetText(c.text);
    const RAMReference criteria = NewTextFromCharacters(c.searched.data(), uint32_t(c.searched.size()));
    const RAMReference list = ObjectList_NewList();
    Send(operation_CollectTextSearchResults, field.Value(), criteria.Value(), list.Value());
    std::vector<Selected> hits;
    for (uint32_t i = 1, n = uint32_t(ObjectMethod(list.Value(), operation_Count)); i <= n; ++i) {
      const RAMReference result = ObjectList_At(list, i);
      ASSERT_TRUE(Object_Implements(result, kTextSearchResultClass));
      const TextSearchHit hit = ReadTextSearchResult(result);
      EXPECT_EQ(hit.textField, field);
      EXPECT_TRUE(hit.container.IsNil());
      EXPECT_EQ(hit.formItemNumber, 0u);
      hits.push_back({hit.rangeStart, hit.rangeLength});
    }
    EXPECT_EQ(hits, c.hits);
  }
  // A form element's hits name its place among the form's items (second
  // here), not the field.
  constexpr ClassNumber kForm{111};
  const NewViewableParameters onScreen{iScreen.Value(), {Px(0), Px(0)}};
  const RAMReference form = Object_NewTransient(kForm, HostWord(&onScreen));
  Viewable_SwitchContainer(field, form);
  const RAMReference items = ObjectList_NewList();
  ObjectMethod(items.Value(), kAddToOperation, Arguments(NewField(0).Value()));
  ObjectMethod(items.Value(), kAddToOperation, Arguments(field.Value()));
  ObjectMethod(form.Value(), operation_SetFormItems, Arguments(items.Value()));
  SetText(u"a form");
  const std::u16string searched = u"form";
  const RAMReference list = ObjectList_NewList();
  Send(operation_CollectTextSearchResults, field.Value(),
       NewTextFromCharacters(searched.data(), uint32_t(searched.size())).Value(), list.Value());
  ASSERT_EQ(uint32_t(ObjectMethod(list.Value(), operation_Count)), 1u);
  const TextSearchHit hit = ReadTextSearchResult(ObjectList_At(list, 1));
  EXPECT_TRUE(hit.textField.IsNil());
  EXPECT_EQ(hit.formItemNumber, 2u);
  EXPECT_EQ((Selected{hit.rangeStart, hit.rangeLength}), (Selected{2, 4}));
}

// A field that goes away, or is hidden, while it takes the typing and owns
// the selection leaves nothing that names it: no typing target, no owner
// of the selection, no formatter of its own (for the owner or in the
// cache). A field without the selection going away takes its cached
// formatter with it.
TEST_F(LinkedImageTextFieldEditingTest, AFieldGoingAwayOrHiddenLeavesNoTypingSelectionOrLayoutNamingIt) {
  const auto cached = [](RAMReference f) {
    return RAMReference(uint32_t(ObjectMethod(iTextGeometryCache.Value(), kGetCacheEntryOperation,
                                              Arguments(f.Value(), kFieldFormatterSubkey))));
  };
  struct Case {
    const char* name;
    bool destroy;
  };
  for (const Case& c : {Case{"destroyed", true}, Case{"hidden", false}}) {
    SCOPED_TRACE(c.name);
    const RAMReference f = NewField(0);
    SetCurrentTypingTarget(f);
    const TextRange range{0, 0};
    TextField_SelectTextRange(f, &range);
    {
      const CheckedOutFormatter formatter(f, true);
      ASSERT_TRUE(formatter);
    }
    ASSERT_TRUE(OwnsSelection(f));
    ASSERT_FALSE(iCurrentTextFormatter.IsNil());
    if (c.destroy) {
      Object_Destroy(f);
    } else {
      ObjectMethod(f.Value(), operation_SetVisible, Arguments(0u));
    }
    EXPECT_TRUE(CurrentTypingTarget().IsNil());
    EXPECT_TRUE(iTextSelectionOwner.IsNil());
    EXPECT_TRUE(iCurrentTextFormatter.IsNil());
    if (c.destroy) {
      EXPECT_TRUE(cached(f).IsNil());
    } else {
      EXPECT_FALSE(cached(f).IsNil()) << "a hidden field's formatter waits in the cache";
    }
  }
  // A field without the selection: its formatter in the cache goes with it.
  const RAMReference other = NewField(0);
  {
    const CheckedOutFormatter formatter(other, true);
    ASSERT_TRUE(formatter);
  }
  ASSERT_FALSE(cached(other).IsNil());
  Object_Destroy(other);
  EXPECT_TRUE(cached(other).IsNil());
}

// The accessors over the flag word (each stores its bit, the inverse for
// the margins and auto-select; wide margins off widen the formatting box),
// the layout's measures, a new size (a new width lays the text out again,
// the same size redraws nothing) and the colours (the text part's is its
// style's; part 3 is the view's colour).
TEST_F(LinkedImageTextFieldEditingTest, TheFlagAccessorsMeasuresSizeAndTextColour) {
  const auto yes = [this](OperationNumber operation) { return (Send(operation) & 0xFF) != 0; };
  struct Step {
    const char* name;
    OperationNumber operation;
    uint32_t value;
    uint32_t flags;
  };
  const Step steps[] = {
      {"wide margins off", operation_SetWideMargins, 0, 0x2000000},
      {"auto-select off", operation_SetAutoSelect, 0, 0x2040000},
      {"mode 3", operation_SetModeAlteration, 3, 0x2840004},
      {"mode 2", operation_SetModeAlteration, 2, 0x2840000},
      {"read-only", operation_SetEditable, 0, 0x82840000},
      {"editable again", operation_SetEditable, 1, 0x2840000},
      {"wide margins on", operation_SetWideMargins, 1, 0x840000},
      {"auto-select on", operation_SetAutoSelect, 1, 0x800000},
  };
  EXPECT_TRUE(yes(operation_WideMargins));
  EXPECT_TRUE(yes(operation_AutoSelect));
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Send(step.operation, step.value);
    EXPECT_EQ(TextField_FieldFlags(field), step.flags);
    EXPECT_EQ(yes(operation_WideMargins), (step.flags & 0x2000000) == 0);
    EXPECT_EQ(yes(operation_AutoSelect), (step.flags & 0x40000) == 0);
    EXPECT_EQ(Send(operation_ModeAlteration), (step.flags & 0x800000 ? 2u : 0u) + (step.flags & 4 ? 1u : 0u));
    EXPECT_EQ(yes(operation_Editable), (step.flags & 0x80000000) == 0);
  }
  Box format{}, content{};
  Send(operation_SetWideMargins, 0);
  TextField_TextFormattingBoxes(field, &format, &content);
  EXPECT_EQ(format.left, content.left) << "no wide margin on the left";
  Send(operation_SetFieldFlags, 0x80000);
  EXPECT_TRUE(yes(operation_CanExtendBottom));
  Send(operation_SetFieldFlags, 0);
  EXPECT_FALSE(yes(operation_CanExtendBottom));
  EXPECT_EQ(int32_t(Send(operation_MinimumHeight)), Px(16));
  EXPECT_TRUE(yes(operation_RectangularFormat));
  EXPECT_TRUE(yes(operation_CanBeTransparent));
  EXPECT_EQ(int32_t(Send(operation_LineHeight)), Px(13));

  // 17 characters, 102 pixels: two lines in the 92 pixels of a field 100
  // wide, one in a field 200 wide.
  SetText(u"abcdefghij klmnop");
  const auto lines = [this] {
    const CheckedOutFormatter formatter(field, true);
    return TextFormatter_Lines(formatter.Formatter());
  };
  EXPECT_EQ(lines(), 2u);
  ClearDirtyBoxes();
  const Dot same{Px(100), Px(30)}, wider{Px(200), Px(30)};
  SendPointer(operation_SetContentSize, &same);
  EXPECT_EQ(NumDirtyBoxes(), 0u) << "the same size";
  SendPointer(operation_SetContentSize, &wider);
  EXPECT_EQ(Content().right - Content().left, Px(200));
  EXPECT_EQ(lines(), 1u);

  // The image's styles carry no colour object (the colour class is not in
  // the image), so the text part answers 0 and the view's colour stays.
  EXPECT_EQ(Send(operation_PartColor, uint32_t(kTextPart)), 0u);
  EXPECT_EQ(Send(operation_PartColor, 1), kFieldInkColour);
  Send(operation_SetPartColor, 0xFF00FF00, 3);
  EXPECT_EQ(Send(operation_PartColor, 1), 0xFF00FF00u) << "part 3 is the view's colour";
}

// Shown, a field with 0x400000 takes the typing (one without does not);
// about to hide, the typing target gives it up.
TEST_F(LinkedImageTextFieldEditingTest, AFieldShownWithItsFlagTakesTheTypingAndHiddenEndsIt) {
  for (const uint32_t flags : {0u, 0x400000u}) {
    SCOPED_TRACE(flags);
    SetCurrentTypingTarget(nilObject);
    Send(operation_SetFieldFlags, flags);
    Send(operation_AboutToShow);
    EXPECT_EQ(CurrentTypingTarget() == field, flags != 0);
    SetCurrentTypingTarget(field);
    Send(operation_AboutToHide);
    EXPECT_TRUE(CurrentTypingTarget().IsNil());
  }
}

// On a locked card a field is not editable, whatever its flags; the card
// unlocked, or the system's lifting of the view restrictions, makes it
// editable again.
TEST_F(LinkedImageTextFieldEditingTest, AFieldOnALockedCardIsNotEditable) {
  constexpr ClassNumber kCard{50};
  const NewViewableParameters parameters{iScreen.Value(), {Px(0), Px(0)}};
  const RAMReference card = Object_NewTransient(kCard, HostWord(&parameters));
  Viewable_SetContentSize(card, {Px(200), Px(100)});
  Viewable_SwitchContainer(field, card);
  const auto editable = [this] { return (Send(operation_Editable) & 0xFF) != 0; };
  EXPECT_TRUE(editable());
  ObjectMethod(card.Value(), operation_SetLocked, Arguments(1u));
  ASSERT_TRUE(ObjectMethod(card.Value(), operation_Locked) & 0xFF);
  EXPECT_FALSE(editable());
  SetText(u"abc");
  Select(3, 0);
  EXPECT_EQ(Type(u"d"), 0u) << "text is not typed on a locked card";
  EXPECT_EQ(Text(), u"abc");
  ObjectMethod(card.Value(), operation_SetLocked, Arguments(0u));
  EXPECT_TRUE(editable());
}

// A balloon points at the centre of the selection: of a range's box, of
// an insertion point's caret; without a selection at the field's origin,
// as any view's.
TEST_F(LinkedImageTextFieldEditingTest, ABalloonPointsAtTheSelection) {
  SetText(u"abcdef");
  const Box content = Content();
  const auto balloonDot = [this] {
    Dot dot{};
    EXPECT_TRUE(SendPointer(operation_BalloonDot, &dot) & 0xFF);
    return dot;
  };
  Dot origin{};
  ObjectMethod(field.Value(), operation_Origin, Arguments(HostWord(&origin)));
  EXPECT_EQ(balloonDot(), origin) << "no selection";
  Select(1, 3);
  EXPECT_EQ(balloonDot(), (Dot{content.left + Px(5 + 6) + Px(9), content.top + Px(7) + Px(13) / 2}));
  Select(2, 0);
  const Box caret = FirstLineCaretBox(content, 2);
  EXPECT_EQ(balloonDot(), (Dot{(caret.left + caret.right) / 2, (caret.top + caret.bottom) / 2}));
}

// The field's outline takes in its shown caret where the caret reaches
// past the content: at the start of a field without wide margins, 2
// pixels to the left and below the first line's caret.
TEST_F(LinkedImageTextFieldEditingTest, TheOutlineTakesInTheShownCaret) {
  Send(operation_SetFieldFlags, 0x2000000);
  SetText(u"abc");
  const Box content = Content();
  const auto outline = [this] {
    const RAMReference path(uint32_t(Send(operation_BoundsPath)));
    Box box{};
    Path_PathBounds(path, &box);
    Object_Destroy(path);
    return box;
  };
  EXPECT_EQ(outline(), content) << "no selection";
  Select(0, 0);
  // The caret on the middle of the first line, 3 pixels of margin above.
  const int32_t h = content.left, v = content.top + Px(3) + Px(13) / 2;
  const Box caret{h - Px(2), v - Px(7), h + Px(3), v + Px(8)};
  EXPECT_EQ(outline(), (Box{caret.left, content.top, content.right, content.bottom}));
}

// A field is a form element inside a form (however deep), unless it says
// otherwise with 0x100000; outside a form it is none.
TEST_F(LinkedImageTextFieldEditingTest, AFieldInsideAFormIsOneOfItsElements) {
  const auto element = [this] { return (Send(operation_IsFormElement) & 0xFF) != 0; };
  EXPECT_FALSE(element()) << "on the screen";
  constexpr ClassNumber kForm{111};
  const NewViewableParameters onScreen{iScreen.Value(), {Px(0), Px(0)}};
  const RAMReference form = Object_NewTransient(kForm, HostWord(&onScreen));
  const NewViewableParameters inForm{form.Value(), {Px(0), Px(0)}};
  const RAMReference group = Object_NewTransient(kViewableClass, HostWord(&inForm));
  Viewable_SwitchContainer(field, group);
  EXPECT_TRUE(element()) << "inside a view inside the form";
  Send(operation_SetFieldFlags, 0x100000);
  EXPECT_FALSE(element());
}

// A label beside the first line stands on its baseline: from the label
// style's ascent (11 pixels) above the first baseline to its descent (2)
// and 4 pixels below, 4 pixels wider than the label (4 characters of 6
// pixels), left of the border box at locations 4 and 12 of a field of
// several lines; a label below the field is the view's.
TEST_F(LinkedImageTextFieldEditingTest, ALabelBesideTheFirstLineStandsOnItsBaseline) {
  const std::u16string name = u"Name";
  ObjectMethod(field.Value(), operation_SetName,
               Arguments(NewTextFromCharacters(name.data(), uint32_t(name.size())).Value()));
  SetText(u"abc");
  const Box content = Content();
  const int32_t baseline = content.top + Px(7) + Px(11);
  const Box left{content.left - Px(28), baseline - Px(11), content.left, baseline + Px(2) + Px(4)};
  struct Case {
    uint32_t location;
    Box box;
  };
  for (const Case& c : {Case{12, left}, Case{4, left}}) {
    SCOPED_TRACE(c.location);
    ObjectMethod(field.Value(), operation_SetLabelLoc, Arguments(c.location));
    Box box{};
    EXPECT_FALSE(SendPointer(operation_CalcLabelBox, &box) & 0xFF);
    EXPECT_EQ(box, c.box);
  }
  ObjectMethod(field.Value(), operation_SetLabelLoc, Arguments(8u));
  Box below{};
  SendPointer(operation_CalcLabelBox, &below);
  EXPECT_EQ(below.top, content.bottom) << "below the field, as any view's";
}

}  // namespace
