// The text field of the linked image: a view that mixes in typing, the
// text container whose characters live in its data store, and a border;
// its own words follow the view's and the border's, and its text is made
// the first time it is needed.
#include <gtest/gtest.h>

#include <string>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OneLineFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

class LinkedImageTextFieldTest : public ::testing::Test {
 protected:
  LinkedImageTextFieldTest() {
    PowerOnSimulatedDevice();
    const NewViewableParameters parameters{iScreen.Value(), {Px(10), Px(10)}};
    field = Object_NewTransient(kTextFieldClass, HostWord(&parameters));
    Viewable_SetContentSize(field, {Px(100), Px(30)});
    // The one selection and the cache of the other fields' formatters.
    iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
    ReinitializeTextSelection();
  }
  ~LinkedImageTextFieldTest() override {
    iTextSelectionOwner = iTextFieldInternals = iCurrentTextFormatter = nilObject;
    PowerOffSimulatedDevice();
  }

  uint32_t Send(OperationNumber operation, uint32_t a = 0, uint32_t b = 0) {
    return uint32_t(ObjectMethod(field.Value(), operation, Arguments(a, b)));
  }
  // The formatter the field keeps now (nil for none), checked back in.
  RAMReference KeptFormatter() {
    const CheckedOutFormatter formatter(field, false);
    return formatter.Formatter();
  }
  RAMReference MadeFormatter() {
    const CheckedOutFormatter formatter(field, true);
    return formatter.Formatter();
  }

  static RAMReference TextOf(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }

  SimulatorWorld world_;
  RAMReference field;
};

TEST_F(LinkedImageTextFieldTest, TheFieldIsAViewTypingTargetAndTextHolderWithItsWordsAfterTheBorder) {
  struct Kind {
    const char* name;
    ClassNumber number;
    bool is;
  };
  const Kind kinds[] = {
      {"CanBeSearched", ClassNumber{746}, true},          {"AcceptsTyping", ClassNumber{345}, true},
      {"ViewableTextContainer", ClassNumber{400}, true},  {"TextContainer", ClassNumber{250}, true},
      {"HasText", kHasTextClass, true},                   {"HasBorder", ClassNumber{264}, true},
      {"BackgroundWithBorder", ClassNumber{263}, true},   {"Viewable", ClassNumber{37}, true},
      {"CanBeSearchResult", ClassNumber{747}, true},      {"Text", kTextClass, false},
  };
  for (const Kind& k : kinds) EXPECT_EQ(Object_Implements(field, k.number), k.is) << k.name;
  // The view's words, the border, then fieldFlags, dataStore and textStyle.
  EXPECT_EQ(_TextField_fieldFlags_fixedOffset_, 48);
  EXPECT_EQ(_TextField_dataStore_fixedOffset_, 52);
  EXPECT_EQ(_TextField_textStyle_fixedOffset_, 56);
  // The flags word's automatic accessors.
  ObjectMethod(field.Value(), operation_SetFieldFlags, Arguments(0x80000201u));
  EXPECT_EQ(ReadWordField(field, _TextField_fieldFlags_fixedOffset_), 0x80000201u);
  EXPECT_EQ(uint32_t(ObjectMethod(field.Value(), operation_FieldFlags)), 0x80000201u);
}

TEST_F(LinkedImageTextFieldTest, TheTextLivesInAStoreMadeNearTheFieldWhenFirstNeeded) {
  // Without a store the field reads as an empty text.
  EXPECT_TRUE(TextField_DataStore(field).IsNil());
  EXPECT_EQ(HasText_TextLength(field), 0u);
  TextRange whole{7, 7};
  ObjectMethod(field.Value(), kEntireTextRangeOperation, Arguments(&whole));
  EXPECT_EQ(whole.start, 0u);
  EXPECT_EQ(whole.length, 0u);

  // The first edit thaws the field, which makes a plain text for it.
  ObjectMethod(field.Value(), system_services::kReplaceTextOperation, Arguments(TextOf(u"Hello").Value()));
  const RAMReference store = TextField_DataStore(field);
  ASSERT_FALSE(store.IsNil());
  EXPECT_TRUE(Object_Implements(store, kTextClass));
  EXPECT_EQ(TextToString(store), "Hello");
  EXPECT_EQ(TextToString(field), "Hello");
  EXPECT_EQ(HasText_TextLength(field), 5u);
  // A field with a store thaws the store and keeps it.
  ObjectMethod(field.Value(), kThawOperation);
  EXPECT_EQ(TextField_DataStore(field), store);

  // Another store replaces it; the old one keeps its text.
  const RAMReference other = TextOf(u"World!");
  ObjectMethod(field.Value(), kSetDataStoreOperation, Arguments(other.Value()));
  EXPECT_EQ(TextField_DataStore(field), other);
  EXPECT_EQ(TextToString(field), "World!");
  EXPECT_EQ(TextToString(store), "Hello");
}

// The box the text is formatted in: the content box less 3 pixels at the
// top, 2 at the bottom and 1 on the right; wide margins (on unless 0x2000000
// is set) take 4 more at the top, 5 on the left and 3 on the right; a
// one-line field with 0x10 keeps only the wide margins' left and right.
TEST_F(LinkedImageTextFieldTest, TheTextIsFormattedInTheContentBoxLessTheMargins) {
  struct Case {
    const char* name;
    uint32_t flags;
    Box inset;  // left, top, right, bottom taken from the content box
  };
  const Case cases[] = {
      {"wide margins", 0, {Px(5), Px(7), Px(4), Px(2)}},
      {"plain margins", 0x2000000, {0, Px(3), Px(1), Px(2)}},
      {"one line, whole box, wide", 0x11, {Px(5), 0, Px(3), 0}},
      {"one line, whole box", 0x2000011, {0, 0, 0, 0}},
      {"several lines ignore 0x10", 0x2000012, {0, Px(3), Px(1), Px(2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(operation_SetFieldFlags, c.flags);
    Box format{}, content{};
    ObjectMethod(field.Value(), operation_TextFormattingBoxes, Arguments(HostWord(&format), HostWord(&content)));
    Box expected{};
    Viewable_ContentBox(field, &expected);
    EXPECT_EQ(content.left, expected.left);
    EXPECT_EQ(content.bottom, expected.bottom);
    EXPECT_EQ(format.left, expected.left + c.inset.left);
    EXPECT_EQ(format.top, expected.top + c.inset.top);
    EXPECT_EQ(format.right, expected.right - c.inset.right);
    EXPECT_EQ(format.bottom, expected.bottom - c.inset.bottom);
  }
}

// A field of one line lays its text out with the one-line formatter, any
// other with the wrapping one; SetMaxLines keeps the formatter while the
// kind stays and drops it when the kind changes, and 4 or more store 0.
TEST_F(LinkedImageTextFieldTest, SetMaxLinesKeepsTheFormatterUnlessTheKindOfLayoutChanges) {
  Send(operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
  ObjectMethod(field.Value(), system_services::kReplaceTextOperation,
               Arguments(TextOf(u"one two three four five six seven").Value()));
  RAMReference formatter = MadeFormatter();
  ASSERT_FALSE(formatter.IsNil());
  EXPECT_TRUE(Object_Implements(formatter, kTextFormatterClassNumber));
  EXPECT_FALSE(Object_Implements(formatter, OneLineFormatter_));
  struct Step {
    uint32_t set;
    uint32_t stored;
    bool replaced;
    bool oneLine;
  };
  const Step steps[] = {
      {4, 0, false, false},  // 4 stores 0: still several lines
      {2, 2, false, false},  {3, 3, false, false},  {1, 1, true, true},
      {1, 1, false, true},   {7, 0, true, false},   // 7 stores 0 too
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.set);
    Send(operation_SetMaxLines, step.set);
    EXPECT_EQ(Send(operation_MaxLines), step.stored);
    EXPECT_EQ(Send(operation_FieldFlags) & 0x3u, step.stored);
    const RAMReference kept = KeptFormatter();
    EXPECT_EQ(kept.IsNil(), step.replaced) << "a formatter of the other kind is dropped";
    const RAMReference now = MadeFormatter();
    EXPECT_EQ(Object_Implements(now, OneLineFormatter_), step.oneLine);
    if (!step.replaced) {
      EXPECT_EQ(now, formatter);
    }
    formatter = now;
  }
  // The wrapping formatter lays the text out in the field's formatting box
  // (94 of the content box's 100 pixels hold 15 characters of 6 pixels).
  TextFormatter_Format(formatter);
  EXPECT_EQ(TextFormatter_Lines(formatter), 3u);
}

// The text part's style is a shared copy of the style given, made near the
// field; the other parts are the view's own.
TEST_F(LinkedImageTextFieldTest, TheTextPartsStyleIsASharedCopyNearTheField) {
  EXPECT_TRUE(RAMReference(Send(operation_TextStyle, uint32_t(kTextPart))).IsNil());
  Send(operation_SetTextStyle, iBook10.Value(), uint32_t(kTextPart));
  const RAMReference style(Send(operation_TextStyle, uint32_t(kTextPart)));
  ASSERT_FALSE(style.IsNil());
  EXPECT_EQ(style, TextField_TextStyle(field));
  EXPECT_TRUE(TextStyle_MatchesInstance(style, iBook10));
  const uint32_t labelPart = uint32_t(-2);
  const uint32_t label = Send(operation_TextStyle, labelPart);
  EXPECT_NE(RAMReference(label), style);
}

// A formatter holds the text it lays out without owning it: when the field
// drops its formatter, or the cache that keeps it goes, the field, its
// flags, its text and its style stay.
TEST_F(LinkedImageTextFieldTest, DroppingAFieldsFormatterLeavesTheFieldItsTextAndItsStyle) {
  struct Case {
    const char* name;
    void (*drop)(RAMReference field);
  };
  const Case cases[] = {
      {"the field drops it", [](RAMReference f) { DestroyFieldFormatter(f); }},
      {"the cache goes", [](RAMReference) {
         Object_Destroy(iTextGeometryCache);
         iTextGeometryCache = nilObject;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReinitializeTextSelection();
    Send(operation_SetFieldFlags, 0x3);
    Send(operation_SetTextStyle, iBook12.Value(), uint32_t(kTextPart));
    ObjectMethod(field.Value(), system_services::kReplaceTextOperation, Arguments(TextOf(u"kept").Value()));
    const RAMReference style = TextField_TextStyle(field);
    ASSERT_FALSE(MadeFormatter().IsNil());
    ASSERT_FALSE(KeptFormatter().IsNil());
    c.drop(field);
    ASSERT_TRUE(Object_HasObject(field.Value()));
    EXPECT_TRUE(KeptFormatter().IsNil());
    EXPECT_EQ(Send(operation_FieldFlags), 0x3u);
    EXPECT_EQ(TextToString(field), "kept");
    EXPECT_TRUE(Object_HasObject(style.Value()));
  }
}

}  // namespace
