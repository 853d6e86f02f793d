// A list view of 30 names on the booted linked image, on the screen: drawn
// into a 2-bit map and checked pixel for pixel against an oracle painted
// here through the text painter (each name in its row's cell, the last
// visible row telling how many rows are left out), and tapped through the
// system's own touch path: a tap on a row selects it (the row inverted),
// a tap on the bottom arrow pages the list on.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/ListViews/BrowsingListViewScene.h"
#include "ViewSystem/ListViews/CheckboxListView.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/IndexedListView.h"
#include "ViewSystem/ListViews/ListView.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CheckboxListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "IndexedListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace grid_view_flags;

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr uint32_t kWhite = 0xFF000000;
constexpr int32_t kWidth = 480, kHeight = 320;

class LinkedImageListViewTest : public ::testing::Test {
 protected:
  LinkedImageListViewTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(kWidth, kHeight);
    list_ = ObjectList_NewList();
    for (int i = 1; i <= 30; ++i) {
      names_.push_back(u"Name " + std::u16string(1, char16_t(u'A' + (i - 1) % 26)) + (i > 26 ? u"2" : u""));
      ObjectMethod(list_.Value(), operation_AddTo, Arguments(Text(names_.back()).Value()));
    }
  }
  ~LinkedImageListViewTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  // A list view of the names, 200 by 100 pixels, its content box's top
  // left at (20, 30) on the screen.
  RAMReference NewListView(uint32_t flags, ClassNumber viewClass = kListViewClass) {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(viewClass, HostWord(&parameters));
    if (viewClass == kCheckboxListViewClass) WriteWordField(view, _CheckboxListView_height_fixedOffset_, Px(12));
    Viewable_SetContentSize(view, {Px(200), Px(100)});
    Box content{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    Dot delta{Px(20) - content.left, Px(30) - content.top};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    WriteWordField(view, _GridView_flags_fixedOffset_, flags);
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kVisible);
    // A new view's colour is black; the list is drawn on white paper, as
    // the image's list views are.
    WriteWordField(view, _Viewable_color_fixedOffset_, 0xFF000000u);
    ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(1u));
    ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, kSearchNameOperation.Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
    return view;
  }
  void Clear() {
    const Box all{0, 0, Px(kWidth), Px(kHeight)};
    FillBox(map_, nilObject, &all, kWhite, 0);
  }
  std::vector<uint32_t> Drawn(RAMReference view) {
    SetCurrentCanvas(map_);
    Clear();
    ObjectMethod(view.Value(), operation_Draw);
    return map_pixels::Pixels(map_, kWidth, kHeight);
  }
  // The names of rows first to last in their rows, and in place of the
  // last the and-more message when asked.
  std::vector<uint32_t> Oracle(RAMReference view, bool remaining) {
    SetCurrentCanvas(map_);
    Clear();
    const uint32_t first = GridView_FirstRow(view), last = GridView_LastRow(view);
    for (uint32_t r = first; r <= last; ++r) {
      Box cell{};
      EXPECT_TRUE(GridView_CellBounds(view, 1, r, &cell, true));
      if (remaining && r == last) {
        std::u16string left;
        for (char ch : std::to_string(30 - (r - first))) left += char16_t(ch);
        const RAMReference message = GenerateSimpleMessage(iAndMoreTemplate, Text(left));
        PaintTextInBox(message, &cell, iBook12, kLeftAlignment);
      } else {
        PaintEllipsedTextInBox(Text(names_[r - 1]), &cell, iBook12, kLeftAlignment);
      }
    }
    // The view draws within its content box only.
    std::vector<uint32_t> pixels = map_pixels::Pixels(map_, kWidth, kHeight);
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (v < 30 || v >= 130 || h < 20 || h >= 220) pixels[size_t(v * kWidth + h)] = 0;
    return pixels;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, map_, list_;
  std::vector<std::u16string> names_;
};

size_t Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected) {
  size_t wrong = 0;
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (got[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth;
  return wrong + (got.size() != expected.size() ? 1 : 0);
}

TEST_F(LinkedImageListViewTest, TheRowsShowTheNamesAndTheLastVisibleRowTellsHowManyAreLeftOut) {
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t firstRow;
  };
  // The image's objects the list views present are bound.
  EXPECT_FALSE(iAndMoreTemplate.IsNil());
  EXPECT_FALSE(iSelectItemsToDiscard.IsNil());
  const Case cases[] = {
      {"names", 0, 1},
      {"names scrolled", 0, 12},
      {"and more", kShowRemaining, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(c.flags);
    GridView_SetFirstRow(view, c.firstRow);
    ASSERT_EQ(ListView_RowCount(view), 30u);
    ASSERT_GT(GridView_LastRow(view), c.firstRow + 3);
    const std::vector<uint32_t> drawn = Drawn(view);
    const std::vector<uint32_t> expected = Oracle(view, (c.flags & kShowRemaining) != 0);
    EXPECT_GT(map_pixels::Ink(expected), 100u);
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture(std::string("list-view-") + c.name, drawn, kWidth, kHeight);
    Viewable_Unlink(view);
  }
}

TEST_F(LinkedImageListViewTest, ATapSelectsTheRowUnderThePenAndATapOnTheBottomArrowPagesOn) {
  const RAMReference view = NewListView(kSelectMode | kListViewArrow);
  Box row4{};
  ASSERT_TRUE(GridView_RowBounds(view, 4, &row4, false));
  Viewable_TapHere(view, {row4.left + Px(30), (row4.top + row4.bottom) / 2}, false);
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), 4u);
  EXPECT_EQ(Object_DirectID(ListView_Selected(view)), Object_DirectID(RAMReference(
                                                          uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(4u))))));
  // The selected row is drawn inverted over the names.
  const std::vector<uint32_t> drawn = Drawn(view);
  std::vector<uint32_t> expected = Oracle(view, false);
  Box selected{};
  ASSERT_TRUE(GridView_SelectedBounds(view, &selected));
  for (int32_t v = selected.top / 256; v < selected.bottom / 256; ++v)
    for (int32_t h = selected.left / 256; h < selected.right / 256; ++h) expected[size_t(v * kWidth + h)] ^= 3u;
  map_pixels::Picture("list-view-selected", drawn, kWidth, kHeight);
  // The arrows are drawn over the content; compare the rows left of them.
  Dot first{}, second{};
  HasBuiltInScrollArrows_ScrollArrowPositions(view, &first, &second);
  const int32_t arrowsLeft = first.h / 256 - 8;
  size_t wrong = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < arrowsLeft; ++h)
      if (drawn[size_t(v * kWidth + h)] != expected[size_t(v * kWidth + h)] && wrong++ < 5)
        ADD_FAILURE() << "at " << h << ", " << v;
  EXPECT_EQ(wrong, 0u);
  // At the top only the bottom arrow shows.
  const auto inkAround = [&](Dot at) {
    uint32_t n = 0;
    for (int32_t v = at.v / 256 - 4; v <= at.v / 256 + 4; ++v)
      for (int32_t h = at.h / 256 - 6; h <= at.h / 256 + 6; ++h) n += drawn[size_t(v * kWidth + h)] != 0;
    return n;
  };
  EXPECT_EQ(inkAround(first), 0u);
  EXPECT_GT(inkAround(second), 20u);
  // The bottom arrow pages the list on.
  const uint32_t lastWhole = GridView_VisibleCells(view, true, ScrollOffsetOf(view).v).lastWhole;
  Viewable_TapHere(view, second, false);
  EXPECT_GT(GridView_FirstRow(view), 1u);
  EXPECT_LE(GridView_FirstRow(view), lastWhole + 1);
  Viewable_Unlink(view);
}

// The rows checked, by index in the list.
std::vector<uint32_t> CheckedRows(RAMReference view, RAMReference list) {
  std::vector<uint32_t> rows;
  const uint32_t n = uint32_t(ObjectMethod(list.Value(), operation_Count));
  for (uint32_t i = 1; i <= n; ++i)
    if (CheckboxListView_IsChecked(view, RAMReference(uint32_t(ObjectMethod(list.Value(), operation_At, Arguments(i))))))
      rows.push_back(i);
  return rows;
}

TEST_F(LinkedImageListViewTest, ACheckboxRowToggledByATapAndEveryRowByAnOptionTap) {
  std::vector<uint32_t> all;
  for (uint32_t i = 1; i <= 30; ++i) all.push_back(i);
  struct Case {
    const char* name;
    std::vector<uint32_t> before;
    uint32_t row;
    bool option;
    std::vector<uint32_t> after;
  };
  const Case cases[] = {
      {"a tap checks a row", {2}, 4, false, {2, 4}},
      {"a tap unchecks a checked row", {2, 4}, 4, false, {2}},
      {"an option tap on an unchecked row checks every row, shown or not", {2}, 5, true, all},
      {"an option tap on a checked row unchecks every row", {2, 5, 29}, 5, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(0, kCheckboxListViewClass);
    ASSERT_EQ(uint32_t(ObjectMethod(view.Value(), operation_RowHeight, Arguments(1u))), uint32_t(Px(12)));
    for (uint32_t r : c.before) ObjectMethod(view.Value(), operation_CheckRow, Arguments(r));
    ASSERT_EQ(CheckedRows(view, list_), c.before);
    Box row{};
    ASSERT_TRUE(GridView_RowBounds(view, c.row, &row, false));
    Viewable_TapHere(view, {row.left + Px(30), (row.top + row.bottom) / 2}, c.option);
    EXPECT_EQ(CheckedRows(view, list_), c.after);
    EXPECT_EQ(CheckboxListView_CheckedCount(view), c.after.size());
    // The selection is left alone.
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), 0u);
    Viewable_Unlink(view);
  }
}

TEST_F(LinkedImageListViewTest, ACheckboxListGoesOnlyToALoneCheckedElementAndANewListUnchecksAll) {
  const RAMReference view = NewListView(0, kCheckboxListViewClass);
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(20u));
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(25u));
  // Checking again and unchecking a row not checked change nothing.
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(25u));
  ObjectMethod(view.Value(), operation_UncheckRow, Arguments(3u));
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(31u));
  EXPECT_EQ(CheckedRows(view, list_), (std::vector<uint32_t>{20, 25}));
  // Two checked: going to the selection does nothing.
  ObjectMethod(view.Value(), operation_GoTo);
  EXPECT_EQ(GridView_FirstRow(view), 1u);
  EXPECT_EQ(ObjectMethod(view.Value(), operation_CanGoTo) & 0xFF, 0u);
  // The same list again keeps the marks; another list drops them.
  ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 2u);
  ObjectMethod(view.Value(), operation_SetList, Arguments(ObjectList_NewList().Value()));
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 0u);
  Viewable_Unlink(view);
}

// Adams and Allen share their initial, Baker starts the next: A beside
// Adams, nothing beside Allen, B beside Baker, each centred on its row at
// the index column's left edge; the names right of the index column.
TEST_F(LinkedImageListViewTest, AnIndexedListShowsAnInitialAtTheFirstRowOfEachRun) {
  const std::vector<std::u16string> names = {u"Adams", u"Allen", u"Baker"};
  list_ = ObjectList_NewList();
  for (const std::u16string& name : names) ObjectMethod(list_.Value(), operation_AddTo, Arguments(Text(name).Value()));
  const RAMReference view = NewListView(0, kIndexedListViewClass);
  WriteWordField(view, _IndexedListView_indexCharacterOperation_fixedOffset_, kSearchNameOperation.Value());
  WriteWordField(view, _IndexedListView_indexCharacterOffset_fixedOffset_, uint32_t(Px(2)));
  WriteWordField(view, _IndexedListView_indexCharacterWidth_fixedOffset_, uint32_t(Px(12)));
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(1u, uint32_t(Px(16))));
  ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
  EXPECT_FALSE(IndexedListView_RowInitial(view, 1).IsNil());
  EXPECT_TRUE(IndexedListView_RowInitial(view, 2).IsNil());
  EXPECT_FALSE(IndexedListView_RowInitial(view, 3).IsNil());
  EXPECT_TRUE(IndexedListView_RowInitial(view, 4).IsNil());
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_IndexTextStyle)), iBook12.Value());

  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-indexed", drawn, kWidth, kHeight);
  Clear();
  const int32_t ascent = TextStyle_Ascent(iBook12), descent = TextStyle_Descent(iBook12);
  for (uint32_t r = 1; r <= 3; ++r) {
    Box cell{}, row{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, r, &cell, true));
    ASSERT_TRUE(GridView_RowBounds(view, r, &row, true));
    EXPECT_EQ(cell.left, row.left + Px(16));
    PaintEllipsedTextInBox(Text(names[r - 1]), &cell, iBook12, kLeftAlignment);
    if (r == 2) continue;
    const Dot pen{row.left + Px(2), (row.top + row.bottom + ascent - descent) / 2};
    PaintText(Text(r == 1 ? u"A" : u"B"), &pen, iBook12);
  }
  const std::vector<uint32_t> expected = map_pixels::Pixels(map_, kWidth, kHeight);
  EXPECT_GT(map_pixels::Ink(expected), 50u);
  EXPECT_EQ(Differences(drawn, expected), 0u);
  Viewable_Unlink(view);
}

// Deleting the selection takes the selected element out of the object
// list and leaves nothing selected; with nothing selected nothing changes.
TEST_F(LinkedImageListViewTest, DeletingTheSelectionTakesItsElementOutOfTheList) {
  const RAMReference view = NewListView(kSelectMode);
  const RAMReference third(uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(3u))));
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(0u, 3u));
  ASSERT_EQ(ListView_Selected(view), third);
  ObjectMethod(view.Value(), operation_DeleteSelection);
  EXPECT_EQ(uint32_t(ObjectMethod(list_.Value(), operation_Count)), 29u);
  EXPECT_NE(uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(3u))), third.Value());
  EXPECT_TRUE(ListView_Selected(view).IsNil());
  ObjectMethod(view.Value(), operation_DeleteSelection);
  EXPECT_EQ(uint32_t(ObjectMethod(list_.Value(), operation_Count)), 29u);
  Viewable_Unlink(view);
}

// Typing scrolls to the first name after the first row that begins with
// the keys, else to the first that sorts after them; without
// keyboardScroll the keys are not taken.
TEST_F(LinkedImageListViewTest, TypedKeysScrollToTheFirstNameThatBeginsWithThem) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::u16string keys;
    uint32_t used, firstRow, selectedRow;
  };
  const Case cases[] = {
      {"a prefix", kKeyboardScroll, u"Name D", 6, 4, 0},
      {"lower case", kKeyboardScroll, u"name e", 6, 5, 0},
      {"nothing begins so: the next in order", kKeyboardScroll, u"Name Ca", 7, 4, 0},
      {"with alwaysOneSelected the first element is selected, and shown", kKeyboardScroll | kAlwaysOneSelected,
       u"Name D", 6, 1, 1},
      {"without keyboardScroll", 0, u"Name D", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(c.flags);
    EXPECT_EQ(ObjectMethod(view.Value(), operation_Editable) & 0xFF, (c.flags & kKeyboardScroll) != 0 ? 1u : 0u);
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_TypeKeys,
                                    Arguments(HostWord(c.keys.data()), uint32_t(c.keys.size())))),
              c.used);
    EXPECT_EQ(GridView_FirstRow(view), c.firstRow);
    EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), c.selectedRow);
    Viewable_Unlink(view);
  }
}


// Without rows the empty message alone is drawn, in the bold cell style,
// centred across the content box with its baseline half way down, and no
// grid lines; with extra row lines the lines are drawn and no message.
TEST_F(LinkedImageListViewTest, WithNoRowsTheEmptyMessageAloneIsCentredInBold) {
  const RAMReference view = NewListView(kShowRowLines);
  ObjectMethod(view.Value(), operation_SetList, Arguments(ObjectList_NewList().Value()));
  const RAMReference message = Text(u"No names");
  WriteReferenceField(view, _GridView_emptyMessage_fixedOffset_, message);
  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-empty", drawn, kWidth, kHeight);
  SetCurrentCanvas(map_);
  Clear();
  const RAMReference bold = TextStyle_MakeBold(iBook12, true);
  const Dot at{(Px(20) + Px(220) - TextWidthInStyle(message, bold)) >> 1, (Px(30) + Px(130)) >> 1};
  PaintText(message, &at, bold);
  const std::vector<uint32_t> expected = map_pixels::Pixels(map_, kWidth, kHeight);
  EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != 0; }), 50);
  EXPECT_EQ(Differences(drawn, expected), 0u);

  WriteWordField(view, _GridView_flags_fixedOffset_, kShowRowLines | kShowExtraRowLines);
  const std::vector<uint32_t> lined = Drawn(view);
  // Every inked pixel lies on a line across the content box; there are
  // lines.
  uint32_t lines = 0;
  size_t stray = 0;
  for (int32_t v = 0; v < kHeight; ++v) {
    uint32_t ink = 0;
    for (int32_t h = 0; h < kWidth; ++h) ink += lined[size_t(v * kWidth + h)] != 0;
    if (ink >= 150) ++lines;
    else stray += ink;
  }
  EXPECT_GE(lines, 3u);
  EXPECT_EQ(stray, 0u) << "no message";
  Viewable_Unlink(view);
}

}  // namespace
