// The list window in the booted image, over a real list view: choices given
// as a text become a list of its lines that the window destroys when it
// goes, a list given as itself is kept; the window fits its list exactly
// when every row shows and makes room for its arrows when not; it opens
// below a target in the upper half of the screen and above one in the
// lower half.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "ObjectWorldFixture/AutomaticBitFields.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/ListWindow.h"

#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ListWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

std::u16string TextOf(RAMReference text) {
  std::u16string s;
  for (uint32_t i = 0; i < HasText_TextLength(text); ++i)
    s += char16_t(ObjectMethod(text.Value(), operation_CharacterAfter, Arguments(i)));
  return s;
}

Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  ObjectMethod(view.Value(), operation, Arguments(HostWord(&box)));
  return box;
}
Dot SizeOf(RAMReference view) {
  Dot size{};
  ObjectMethod(view.Value(), operation_ContentSize, Arguments(HostWord(&size)));
  return size;
}
bool Visible(RAMReference view) { return (ObjectMethod(view.Value(), operation_Visible) & 0xFF) != 0; }

class LinkedImageListWindowTest : public ::testing::Test {
 protected:
  LinkedImageListWindowTest() {
    PowerOnSimulatedDevice();
    const NewViewableParameters at{iScreen.Value(), {0, 0}};
    window = Object_NewTransient(kListWindowClass, HostWord(&at));
    // Room to begin with, as the image's window has: its views are clipped
    // to it.
    Viewable_SetContentSize(window, {Px(200), Px(150)});
    const NewViewableParameters inside{window.Value(), {0, 0}};
    listView = Object_NewTransient(kListViewClass, HostWord(&inside));
    Viewable_SetContentSize(listView, {Px(100), Px(60)});
    WriteReferenceField(listView, _GridView_cellTextStyle_fixedOffset_, iBook12);
    ObjectMethod(listView.Value(), operation_SetColumnCount, Arguments(1u));
    up = Object_NewTransient(kViewableClass, HostWord(&inside));
    down = Object_NewTransient(kViewableClass, HostWord(&inside));
    for (RAMReference arrow : {up, down}) {
      Viewable_SetContentSize(arrow, {Px(12), Px(8)});
      ObjectMethod(arrow.Value(), operation_SetVisible, Arguments(0u));
    }
  }
  ~LinkedImageListWindowTest() override {
    window = listView = up = down = nilObject;
    PowerOffSimulatedDevice();
  }

  RAMReference NewText(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  RAMReference ListOfLines(uint32_t count) {
    const RAMReference list = ObjectList_NewList();
    for (uint32_t i = 0; i < count; ++i)
      ObjectMethod(list.Value(), operation_AddLast, Arguments(NewText(u"row " + std::u16string(1, u'a' + i)).Value()));
    return list;
  }
  RAMReference Choices() { return RAMReference(uint32_t(ObjectMethod(window.Value(), operation_Choices))); }
  // The window sizes itself as it comes up: visible, so that its views
  // have bounds.
  void Adjust() {
    ObjectMethod(window.Value(), operation_SetVisible, Arguments(1u));
    ObjectMethod(window.Value(), operation_AdjustSize);
  }

  SimulatorWorld world_;
  RAMReference window, listView, up, down;
};

TEST_F(LinkedImageListWindowTest, ATextsLinesBecomeAListTheWindowDestroysAndAGivenListIsKept) {
  ObjectMethod(window.Value(), operation_SetChoices, Arguments(NewText(u"one\ntwo\nthree").Value()));
  const RAMReference built = Choices();
  ASSERT_FALSE(built.IsNil());
  EXPECT_EQ(ListView_List(listView), built);
  ASSERT_EQ(ObjectMethod(built.Value(), operation_Count), 3u);
  std::vector<std::u16string> lines;
  for (uint32_t i = 1; i <= 3; ++i)
    lines.push_back(TextOf(RAMReference(uint32_t(ObjectMethod(built.Value(), operation_At, Arguments(i))))));
  EXPECT_EQ(lines, (std::vector<std::u16string>{u"one", u"two", u"three"}));
  EXPECT_TRUE(ListWindow_Flag(window, ListWindowFlag::kTransientChoices));
  // Where the object compiler packs it and the automatic getter reads it.
  EXPECT_TRUE(AutomaticBitGet(window, _ListWindow_transientChoices_fixedOffset_));

  ObjectMethod(window.Value(), operation_Disappear);
  EXPECT_FALSE(Object_HasObject(built.Value())) << "the window's own list goes with it";
  EXPECT_TRUE(Choices().IsNil());
  EXPECT_FALSE(ListWindow_Flag(window, ListWindowFlag::kTransientChoices));

  const RAMReference given = ListOfLines(2);
  ObjectMethod(window.Value(), operation_SetChoices, Arguments(given.Value()));
  EXPECT_EQ(Choices(), given);
  EXPECT_FALSE(ListWindow_Flag(window, ListWindowFlag::kTransientChoices));
  ObjectMethod(window.Value(), operation_Disappear);
  EXPECT_TRUE(Object_HasObject(given.Value())) << "a list given is the caller's";
  EXPECT_EQ(Choices(), given);
}

TEST_F(LinkedImageListWindowTest, TheWindowFitsAListThatShowsWholeAndMakesRoomForArrowsOtherwise) {
  struct Case {
    const char* name;
    uint32_t rows;
    bool arrows;
  };
  for (const Case& c : {Case{"three rows fit", 3, false}, Case{"twenty rows do not", 20, true}}) {
    SCOPED_TRACE(c.name);
    for (RAMReference arrow : {up, down}) ObjectMethod(arrow.Value(), operation_SetVisible, Arguments(0u));
    ObjectMethod(window.Value(), operation_SetChoices, Arguments(ListOfLines(c.rows).Value()));
    Adjust();
    EXPECT_EQ(Visible(up), c.arrows);
    EXPECT_EQ(Visible(down), c.arrows);
    const Box list = BoxOf(listView, operation_BoundsBox), content = BoxOf(window, operation_ContentBox);
    // The list view sizes itself to its rows, at most twelve.
    const int32_t row = int32_t(ObjectMethod(listView.Value(), operation_RowHeight, Arguments(1u)));
    EXPECT_GT(row, 0);
    EXPECT_GE(list.right - list.left, Px(100));
    EXPECT_EQ(list.bottom - list.top, int32_t(std::min(c.rows, 12u)) * row);
    // The list lies at the window's top left corner, moved there with it.
    EXPECT_EQ(list.left, content.left);
    EXPECT_EQ(list.top, content.top);
    if (!c.arrows) {
      EXPECT_EQ(SizeOf(window), (Dot{list.right - list.left, list.bottom - list.top}));
      continue;
    }
    // The arrows stand 5 pixels right of the list, the up one 5 below its
    // top, the down one 5 above its bottom; the window reaches 5 pixels
    // past them.
    const Box u = BoxOf(up, operation_BoundsBox), d = BoxOf(down, operation_BoundsBox);
    EXPECT_EQ(u.left, list.right + Px(5));
    EXPECT_EQ(u.top, list.top + Px(5));
    EXPECT_EQ(d.left, u.left);
    EXPECT_EQ(d.bottom, list.bottom - Px(5));
    EXPECT_EQ(content.right, u.right + Px(5));
    EXPECT_EQ(content.bottom, list.bottom);
  }
}

TEST_F(LinkedImageListWindowTest, ItOpensBelowATargetInTheUpperHalfAndAboveOneInTheLowerHalf) {
  ListWindow_SetFlag(window, ListWindowFlag::kListWindowPosition, true);
  ObjectMethod(window.Value(), operation_SetChoices, Arguments(ListOfLines(3).Value()));
  struct Case {
    const char* name;
    int32_t targetV;  // from the screen's centre
    bool below;
  };
  for (const Case& c : {Case{"upper half", -100, true}, Case{"lower half", 100, false}}) {
    SCOPED_TRACE(c.name);
    const NewViewableParameters at{iScreen.Value(), {Px(-80), Px(c.targetV)}};
    const RAMReference target = Object_NewTransient(kViewableClass, HostWord(&at));
    Viewable_SetContentSize(target, {Px(60), Px(16)});
    GadgetWindow_SetTarget(window, target);
    Adjust();
    const Box t = BoxOf(target, operation_BoundsBox), w = BoxOf(window, operation_ContentBox);
    Dot origin{}, targetOrigin{};
    ObjectMethod(window.Value(), operation_Origin, Arguments(HostWord(&origin)));
    ObjectMethod(target.Value(), operation_Origin, Arguments(HostWord(&targetOrigin)));
    EXPECT_EQ(origin.h, targetOrigin.h) << "under the target";
    const Box title = BoxOf(window, operation_TitleBox);
    const int32_t half = (w.bottom - w.top) >> 1;
    if (c.below) {
      EXPECT_EQ(origin.v, t.bottom + half + Px(12) + (title.bottom - title.top));
      EXPECT_GT(w.top, t.bottom);
    } else {
      EXPECT_EQ(origin.v, t.top - (half + Px(12)));
      EXPECT_LT(w.bottom, t.top);
    }
  }
}

}  // namespace
