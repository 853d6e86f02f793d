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
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "BuildingBlocks/Text/TextContainer.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "TextField.xph"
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
  }
  ~LinkedImageTextFieldTest() override { PowerOffSimulatedDevice(); }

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

}  // namespace
