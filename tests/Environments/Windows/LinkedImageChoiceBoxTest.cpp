// A choice box made in the booted image and tapped through the view's own
// touch path (a touch input made for the tap, the control's tracking, the
// step arrows): the right arrow steps up, the left one down, a wrapping
// box goes from the last choice to the first, the option key jumps to the
// ends, and the level reads as the chosen line; and the other choice's
// field in a box of object choices.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>

#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Input/AcceptsTyping.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/ViewFramework/ChoiceBox.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/ListViews/ChoiceBoxListView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/Windows/ListWindow.h"
#include "ViewSystem/Windows/Window.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"

#define TAVEL_GENERATED_HEADER "ChoiceBox.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t F = 0x10000;

class LinkedImageChoiceBoxTest : public ::testing::Test {
 protected:
  LinkedImageChoiceBoxTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageChoiceBoxTest() override { PowerOffSimulatedDevice(); }

  // A choice box of 120 by 20 pixels on the screen over the three
  // colours, stepping by its arrows when the pen goes down.
  static RAMReference NewBox(uint32_t choiceFlags) {
    const NewViewableParameters parameters{iScreen.Value(), {Px(160), Px(110)}};
    const RAMReference box = Object_NewTransient(kChoiceBoxClass, HostWord(&parameters));
    const Dot size{Px(120), Px(20)};
    ObjectMethod(box.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
    WriteWordField(box, _Control_controlFlags_fixedOffset_,
                   kControlEditable | kValueActionPlusMinus << kControlValueActionShift | 2u << kControlActWhenShift);
    WriteWordField(box, _Control_min_fixedOffset_, uint32_t(F));
    WriteWordField(box, _Control_max_fixedOffset_, uint32_t(3 * F));
    WriteWordField(box, _Control_level_fixedOffset_, uint32_t(F));
    WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, NewTextOfCharacters(u"red\ngreen\nblue"));
    WriteWordField(box, _ChoiceBox_choiceFlags_fixedOffset_, choiceFlags);
    return box;
  }
  static int32_t Level(RAMReference box) { return int32_t(ReadWordField(box, _Control_level_fixedOffset_)); }
  static std::string Shown(RAMReference box) {
    const RAMReference text(uint32_t(ObjectMethod(box.Value(), operation_LevelText)));
    return Object_HasObject(text.Value()) ? TextToString(text) : "(nil)";
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageChoiceBoxTest, TapsOnTheArrowsStepWrapAndJumpThroughTheTouchPath) {
  const RAMReference box = NewBox(kChoiceWrap);
  ASSERT_TRUE(Viewable_OnScreen(box));
  // Two pixels inside the content box's ends, half way down.
  Box content{};
  ObjectMethod(box.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  const int32_t middle = (content.top + content.bottom) / 2;
  const Dot left{content.left + Px(2), middle}, right{content.right - Px(2), middle};
  struct Step {
    const char* what;
    Dot at;
    bool option;
    int32_t level;
    const char* shown;
  };
  const Step steps[] = {
      {"up", right, false, 2 * F, "green"},
      {"up again", right, false, 3 * F, "blue"},
      {"past the last wraps to the first", right, false, F, "red"},
      {"below the first wraps to the last", left, false, 3 * F, "blue"},
      {"down", left, false, 2 * F, "green"},
      {"the option key jumps to the first", left, true, F, "red"},
      {"the option key jumps to the last", right, true, 3 * F, "blue"},
  };
  for (const Step& s : steps) {
    Viewable_TapHere(box, s.at, s.option);
    EXPECT_EQ(Level(box), s.level) << s.what;
    EXPECT_EQ(Shown(box), s.shown) << s.what;
  }
  // Without wrapping the last choice stays.
  const RAMReference plain = NewBox(0);
  for (int i = 0; i < 3; ++i) Viewable_TapHere(plain, right, false);
  EXPECT_EQ(Level(plain), 3 * F);
}

// The other choice: a box of object choices whose last level is the text
// typed into its field. Choosing that level shows the field and makes it
// the typing target, leaving it hides the field; confirming the typed
// name of a choice there is chooses that choice and hides the field.
TEST_F(LinkedImageChoiceBoxTest, TheOtherChoiceShowsItsFieldForTypingAndConfirmsTheTypedChoice) {
  const RAMReference choices = ObjectList_NewList();
  for (const char16_t* name : {u"mail", u"fax"}) {
    const RAMReference element = NewTextOfCharacters(u"an element");
    Object_SetName(element, NewTextOfCharacters(name));
    ObjectMethod(choices.Value(), operation_AddLast, Arguments(element.Value()));
  }
  const RAMReference box = NewBox(kChoiceObjects | kChoiceLastOneEditable);
  WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, choices);
  Viewable_SwitchContainer(box, nilObject);
  const NewViewableParameters inBox{box.Value(), {0, 0}};
  const RAMReference field = Object_NewTransient(kTextFieldClass, HostWord(&inBox));
  const Dot size{Px(60), Px(14)};
  ObjectMethod(field.Value(), operation_SetContentSize, Arguments(HostWord(&size)));
  ObjectMethod(field.Value(), system_services::kReplaceTextOperation, Arguments(NewTextOfCharacters(u"fax").Value()));
  Viewable_SwitchContainer(box, iScreen);
  ASSERT_TRUE(ChoiceBox_OtherFieldCase(box));
  EXPECT_NE(ChoiceBox_Flags(box) & kChoiceHasOtherChoiceObject, 0u) << "shown, the box has its other choice";
  EXPECT_EQ(ChoiceBox_ChoiceCount(box), 3u);
  const auto visible = [&] { return (Viewable_ViewFlags(field) & view_flags::kVisible) != 0; };

  ObjectMethod(box.Value(), operation_SetLevel, Arguments(uint32_t(3 * F)));
  EXPECT_TRUE(visible());
  EXPECT_EQ(Object_DirectID(CurrentTypingTarget()), Object_DirectID(field));
  EXPECT_EQ(Shown(box), "fax") << "the other choice reads as the typed text";
  ObjectMethod(box.Value(), operation_SetLevel, Arguments(uint32_t(F)));
  EXPECT_FALSE(visible());
  ObjectMethod(box.Value(), operation_SetLevel, Arguments(uint32_t(3 * F)));
  EXPECT_TRUE(visible());

  ObjectMethod(box.Value(), operation_Confirm);
  EXPECT_EQ(Level(box), 2 * F) << "the typed name chose the choice of that name";
  EXPECT_FALSE(visible());
  EXPECT_EQ(ChoiceBox_Flags(box) & kChoiceHasOtherChoiceObject, 0u);
  EXPECT_EQ(ChoiceBox_ChoiceCount(box), 2u);
}

// A computed choice box makes its list when shown without choices: with
// transformation type 1 the elements of its transform object and a nil
// element after them, with any other type an empty list; a box that has
// choices keeps them.
TEST_F(LinkedImageChoiceBoxTest, AComputedChoiceBoxMakesItsChoicesWhenShown) {
  const RAMReference from = ObjectList_NewList();
  for (int i = 0; i < 2; ++i)
    ObjectMethod(from.Value(), operation_AddLast, Arguments(NewTextOfCharacters(u"an element").Value()));
  const RAMReference kept = ObjectList_NewList();
  struct Case {
    const char* what;
    uint32_t type;
    RAMReference choices;
    uint32_t count;
  } cases[] = {{"type 1", 1, nilObject, 3}, {"type 0", 0, nilObject, 0}, {"choices of its own", 1, kept, 0}};
  for (const Case& c : cases) {
    const NewViewableParameters parameters{0, {Px(160), Px(110)}};
    const RAMReference box = Object_NewTransient(kComputedChoiceBoxClass, HostWord(&parameters));
    WriteWordField(box, _ChoiceBox_choiceFlags_fixedOffset_, kChoiceObjects);
    WriteWordField(box, _ComputedChoiceBox_transformationType_fixedOffset_, c.type);
    WriteReferenceField(box, _ComputedChoiceBox_transformObject_fixedOffset_, from);
    WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, c.choices);
    Viewable_SwitchContainer(box, iScreen);
    const RAMReference choices = ReadReferenceField(box, _ChoiceBox_choices_fixedOffset_);
    ASSERT_TRUE(Object_HasObject(choices.Value())) << c.what;
    EXPECT_EQ(ObjectMethod(choices.Value(), operation_Count), c.count) << c.what;
    if (c.choices.IsNil() && c.count == 3) {
      EXPECT_EQ(ObjectMethod(choices.Value(), operation_At, Arguments(1u)),
                ObjectMethod(from.Value(), operation_At, Arguments(1u)));
      EXPECT_EQ(ObjectMethod(choices.Value(), operation_At, Arguments(3u)), 0u) << "the nil element last";
    }
    if (!c.choices.IsNil()) {
      EXPECT_EQ(choices, kept) << c.what;
    }
  }
}

// Every layer's globals are registered to be bound at boot: the list the
// boot keeps has room for them all, the choice boxes' and the special
// buttons' among them.
// The image's own choice box objects: the centre border one pixel thick
// on the left and the right only; a box over objects shows the unnamed
// text for an object without a name.
TEST_F(LinkedImageChoiceBoxTest, TheImageHoldsTheCentreBorderAndTheTextsOfMissingAndUnnamedChoices) {
  ASSERT_TRUE(Object_HasObject(iChoiceBoxCenter.Value()));
  Box thickness{};
  ObjectMethod(iChoiceBoxCenter.Value(), operation_BorderThickness, Arguments(HostWord(&thickness)));
  EXPECT_EQ(thickness.left, Px(1));
  EXPECT_EQ(thickness.top, 0);
  EXPECT_EQ(thickness.right, Px(1));
  EXPECT_EQ(thickness.bottom, 0);
  EXPECT_EQ(TextCharacters(iNoneChoiceText), u"None");
  EXPECT_EQ(TextCharacters(iUnnamedChoiceText), u"Unnamed");

  const RAMReference box = NewBox(kChoiceObjects);
  const RAMReference choices = ObjectList_NewList();
  const RAMReference named = NewTextOfCharacters(u"x");
  Object_SetName(named, NewTextOfCharacters(u"Named"));
  ObjectMethod(choices.Value(), operation_AddLast, Arguments(named.Value()));
  ObjectMethod(choices.Value(), operation_AddLast, Arguments(ObjectList_NewList().Value()));
  WriteReferenceField(box, _ChoiceBox_choices_fixedOffset_, choices);
  WriteWordField(box, _Control_max_fixedOffset_, uint32_t(2 * F));
  const auto valueText = [&](int32_t level) {
    return TextCharacters(RAMReference(uint32_t(ObjectMethod(box.Value(), operation_ValueAsText, Arguments(uint32_t(level))))));
  };
  EXPECT_EQ(valueText(F), u"Named");
  EXPECT_EQ(valueText(2 * F), u"Unnamed");
  Viewable_Unlink(box);
}

TEST_F(LinkedImageChoiceBoxTest, TheBootKeepsEveryLayersRegisteredGlobals) {
  const std::span<const ImageIndexical> registered = RegisteredImageIndexicals();
  EXPECT_LT(registered.size(), kMaxImageIndexicals);
  for (const char* name : {"iChoiceBoxListWindow", "iGroups", "iTaskTypePicker", "iAlarmOff"}) {
    const bool found = std::any_of(registered.begin(), registered.end(),
                                   [&](const ImageIndexical& r) { return std::string(r.name) == name; });
    EXPECT_TRUE(found) << name;
  }
}

}  // namespace

namespace {

// The shared pop-up list: a tap on a box's centre shows the list window
// with the box's choices, its own row selected; a tap on a row of the list
// chooses it and puts the window away; a second tap on the centre closes
// it, and another box takes it over.
TEST_F(LinkedImageChoiceBoxTest, TheCentreOpensThePopUpListWhoseTouchedRowIsTheChoice) {
  // The image's own window, over its choice-box list view.
  const RAMReference window = Object_DirectID(iChoiceBoxListWindow);
  ASSERT_TRUE(Object_HasObject(window.Value()));
  ASSERT_TRUE(Object_Implements(window, kListWindowClass));
  const RAMReference list = ListWindow_GetListView(window);
  ASSERT_TRUE(Object_HasObject(list.Value()));
  ASSERT_TRUE(Object_Implements(list, kChoiceBoxListViewClass));
  EXPECT_EQ(Object_DirectID(Viewable_Superview(list)), window);
  EXPECT_FALSE(Window_IsOnScreen(window));
  EXPECT_EQ(ObjectMethod(list.Value(), operation_ColumnCount), 1u) << "one column, as the image gives it";

  const RAMReference box = NewBox(0);
  WriteWordField(box, _Control_level_fixedOffset_, uint32_t(2 * F));
  Box content{};
  ObjectMethod(box.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  const Dot centre{(content.left + content.right) / 2, (content.top + content.bottom) / 2};
  Viewable_TapHere(box, centre, false);
  ASSERT_TRUE(Window_IsOnScreen(window));
  EXPECT_EQ(ChoiceBoxListView_RowCount(list), 3u);
  EXPECT_EQ(ObjectMethod(list.Value(), operation_SelectedRow), 2u) << "the box's own choice";
  std::vector<std::string> rows;
  for (uint32_t r = 1; r <= 3; ++r) {
    const RAMReference value = ChoiceBoxListView_CellValue(list, 1, r);
    rows.push_back(Object_HasObject(value.Value()) ? TextToString(value) : "(nil)");
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"red", "green", "blue"}));

  // The third row, half way down it.
  Box listContent{};
  ObjectMethod(list.Value(), operation_ContentBox, Arguments(HostWord(&listContent)));
  const int32_t row = int32_t(ObjectMethod(list.Value(), operation_RowHeight, Arguments(1u)));
  ASSERT_GT(row, 0);
  Viewable_TapHere(list, {listContent.left + Px(10), listContent.top + 2 * row + row / 2}, false);
  EXPECT_EQ(Level(box), 3 * F);
  EXPECT_EQ(Shown(box), "blue");
  EXPECT_FALSE(Window_IsOnScreen(window)) << "choosing puts the list away";

  // A second tap on the centre closes the list; another box takes it.
  Viewable_TapHere(box, centre, false);
  ASSERT_TRUE(Window_IsOnScreen(window));
  Viewable_TapHere(box, centre, false);
  EXPECT_FALSE(Window_IsOnScreen(window));
  const RAMReference other = NewBox(0);
  Viewable_TapHere(box, centre, false);
  Box otherContent{};
  ObjectMethod(other.Value(), operation_ContentBox, Arguments(HostWord(&otherContent)));
  Viewable_TapHere(other, {(otherContent.left + otherContent.right) / 2, (otherContent.top + otherContent.bottom) / 2},
                   false);
  ASSERT_TRUE(Window_IsOnScreen(window));
  EXPECT_EQ(Object_DirectID(RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Target)))),
            Object_DirectID(other));
}

}  // namespace
