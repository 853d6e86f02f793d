// A list view of 30 names on the booted linked image, on the screen: drawn
// into a 2-bit map and checked pixel for pixel against an oracle painted
// here through the text painter (each name in its row's cell, the last
// visible row telling how many rows are left out), and tapped through the
// system's own touch path: a tap on a row selects it (the row inverted),
// a tap on the bottom arrow pages the list on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Text/HasText.h"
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
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/ListViews/GridViewTitles.h"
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
#include "ViewSystem/ViewFramework/ViewLabels.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Controls/Stamp.h"

// The same header is included four times here, and the macro set just before picks the generated
// header it brings in. A define and the include under it therefore stay together as a pair. These
// generated headers supply the field offsets that the tests write through, such as those of flags
// and colour.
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

// Lengths are in units of 1/256 pixel, so Px(12) is 3072 and Px(100) is 25600. Dividing by 256
// gives the pixel again, dropping any fraction. The tests take that way back whenever they index a
// pixel vector.
constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
// The paper colour: Clear fills the map with this word, and NewListView gives the view the same
// one. On the map white paper reads as pixel value 0, which is why the tests count a pixel other
// than 0 as ink.
constexpr uint32_t kWhite = 0xFF000000;
constexpr ClassNumber kGadgetClass{119};
// The map's size in pixels, and also the stride of the vectors read from it. Pixel (h, v) is at v
// * kWidth + h, so index 965 is h 5, v 2.
constexpr int32_t kWidth = 480, kHeight = 320;

// Googletest builds a new fixture for each test, so the device, the map and the list of 30 names
// start fresh in each. Drawn and Oracle share the one map and differ only in who paints it: the
// view under test, or the text painter called straight from here.
class LinkedImageListViewTest : public ::testing::Test {
 protected:
  // Power comes first because the lines after it read the system's canvas and clip and create
  // objects on the device. The world_ member is already built by the time this body runs.
  LinkedImageListViewTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    // The call hands back the clip it replaces, which the destructor needs. With a nil clip the
    // drawing is not cut down to an area left over from start-up.
    savedClip_ = SetCurrentClip(nilObject);
    map_ = map_pixels::NewMap(kWidth, kHeight);
    list_ = ObjectList_NewList();
    for (int i = 1; i <= 30; ++i) {
      // The letter wraps after Z, and the 2 keeps the later names distinct: i = 1 gives Name A, 26
      // gives Name Z, 27 gives Name A2 and 30 gives Name D2. The vector counts from 0 and the list
      // from 1, so row r shows names_[r - 1].
      names_.push_back(u"Name " + std::u16string(1, char16_t(u'A' + (i - 1) % 26)) + (i > 26 ? u"2" : u""));
      ObjectMethod(list_.Value(), operation_AddTo, Arguments(Text(names_.back()).Value()));
    }
  }
  // The old canvas and clip go back while the device is still on. After the power is off there is
  // no running system to set them in.
  ~LinkedImageListViewTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  // The length is passed along with the characters, so the text does not depend on a terminating
  // zero and an empty string gives a text of length 0.
  static RAMReference Text(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  // A list view of the names, 200 by 100 pixels, its content box's top
  // left at (20, 30) on the screen.
  RAMReference NewListView(uint32_t flags, ClassNumber viewClass = kListViewClass) {
    // The parameters travel as the address of this local, so it has to stay alive until the
    // creation call returns.
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference view = Object_NewTransient(viewClass, HostWord(&parameters));
    // A checkbox list gets a fixed row height of 12 pixels before it is sized and given its list.
    // The checkbox test asserts this height before it works out where to tap.
    if (viewClass == kCheckboxListViewClass) WriteWordField(view, _CheckboxListView_height_fixedOffset_, Px(12));
    Viewable_SetContentSize(view, {Px(200), Px(100)});
    // The move is worked out from where the content box really is after sizing, so it holds
    // whatever border the view class adds. If the box came out with its left edge at -100 pixels,
    // the delta would be 120 pixels. The box then spans 20 to 220 across and 30 to 130 down,
    // numbers the tests rely on.
    Box content{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    Dot delta{Px(20) - content.left, Px(30) - content.top};
    ObjectMethod(view.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    // This replaces the whole flag word, so a view has exactly the flags its test asked for and no
    // defaults. The view flags on the next line are handled the other way: visible is added and
    // the rest are kept.
    WriteWordField(view, _GridView_flags_fixedOffset_, flags);
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(view) | view_flags::kVisible);
    // A new view's colour is black; the list is drawn on white paper, as
    // the image's list views are.
    WriteWordField(view, _Viewable_color_fixedOffset_, 0xFF000000u);
    // The column and its key are in place before the list arrives. The key is the number of an
    // operation, here the one for an element's search name, and tests with more columns set
    // further keys the same way.
    ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(1u));
    ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, kSearchNameOperation.Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
    return view;
  }
  // Both painters start from this blank map. Without it, ink from the earlier drawing would stay
  // under the new one and be counted as part of it.
  void Clear() {
    const Box all{0, 0, Px(kWidth), Px(kHeight)};
    FillBox(map_, nilObject, &all, kWhite, 0);
  }
  // The result is a copy of the pixels, so a later Clear or Oracle on the same map does not change
  // it. The map also stays the current canvas afterwards, which the indexed test uses when it
  // paints its own expected picture.
  std::vector<uint32_t> Drawn(RAMReference view) {
    SetCurrentCanvas(map_);
    Clear();
    ObjectMethod(view.Value(), operation_Draw);
    return map_pixels::Pixels(map_, kWidth, kHeight);
  }
  // The names of rows first to last in their rows, and in place of the
  // last the and-more message when asked.
  std::vector<uint32_t> Oracle(RAMReference view, bool remaining) {
    // The expected picture takes the first and last row and the cell boxes from the view, but
    // paints the texts itself. It thus checks what is drawn in the cells; that the view shows a
    // sensible range of rows is asserted separately by the caller.
    SetCurrentCanvas(map_);
    Clear();
    const uint32_t first = GridView_FirstRow(view), last = GridView_LastRow(view);
    for (uint32_t r = first; r <= last; ++r) {
      Box cell{};
      EXPECT_TRUE(GridView_CellBounds(view, 1, r, &cell, true));
      if (remaining && r == last) {
        std::u16string left;
        // The message takes the place of the last visible row, so that row's element counts as
        // left out. With rows 1 to 8 visible, r - first is 7 and the message says 23. The total is
        // fixed at 30 and the rows are counted from the first visible one, so this fits the
        // fixture's own list, not scrolled.
        for (char ch : std::to_string(30 - (r - first))) left += char16_t(ch);
        const RAMReference message = GenerateSimpleMessage(iAndMoreTemplate, Text(left));
        PaintTextInBox(message, &cell, iBook12, kLeftAlignment);
      } else {
        // The row number counts from 1 and names_ from 0. A name too wide for its cell is
        // shortened by the painter, as it is in the view.
        PaintEllipsedTextInBox(Text(names_[r - 1]), &cell, iBook12, kLeftAlignment);
      }
    }
    // The view draws within its content box only.
    std::vector<uint32_t> pixels = map_pixels::Pixels(map_, kWidth, kHeight);
    // The painter above is not held to the content box, so a last row that is only partly visible
    // may spill below it. Rows 30 to 129 and columns 20 to 219 are kept; the rest becomes 0, the
    // value of blank paper.
    for (int32_t v = 0; v < kHeight; ++v)
      for (int32_t h = 0; h < kWidth; ++h)
        if (v < 30 || v >= 130 || h < 20 || h >= 220) pixels[size_t(v * kWidth + h)] = 0;
    return pixels;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_, map_, list_;
  std::vector<std::u16string> names_;
};

// All differing pixels are counted, but only the first five are reported with their place, so that
// a shifted picture does not flood the log. The counter is raised only when two pixels differ,
// because the && stops before it otherwise.
size_t Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected) {
  size_t wrong = 0;
  for (size_t i = 0; i < got.size() && i < expected.size(); ++i)
    if (got[i] != expected[i] && wrong++ < 5) ADD_FAILURE() << "at " << i % kWidth << ", " << i / kWidth;
  // The loop ends with the shorter vector, so a difference in size adds one. A result of 0
  // therefore means the same length as well as the same pixels.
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
  // The three cases cover the top of the list, a list scrolled to Name L in row 12, and the
  // message in the last row. The flags also tell Oracle whether to paint that message.
  const Case cases[] = {
      {"names", 0, 1},
      {"names scrolled", 0, 12},
      {"and more", kShowRemaining, 1},
  };
  // A new view is made for each case and unlinked at its end, so no scroll position or flag
  // carries over. The 30 names are shared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(c.flags);
    GridView_SetFirstRow(view, c.firstRow);
    ASSERT_EQ(ListView_RowCount(view), 30u);
    // With fewer than five visible rows the comparison would prove little, so the case stops here.
    // For first row 1 the last has to be 5 or more.
    ASSERT_GT(GridView_LastRow(view), c.firstRow + 3);
    const std::vector<uint32_t> drawn = Drawn(view);
    const std::vector<uint32_t> expected = Oracle(view, (c.flags & kShowRemaining) != 0);
    // This guards the comparison below: two blank pictures would match pixel for pixel, so the
    // expected one must hold real ink.
    EXPECT_GT(map_pixels::Ink(expected), 100u);
    EXPECT_EQ(Differences(drawn, expected), 0u);
    map_pixels::Picture(std::string("list-view-") + c.name, drawn, kWidth, kHeight);
    Viewable_Unlink(view);
  }
}

TEST_F(LinkedImageListViewTest, ATapSelectsTheRowUnderThePenAndATapOnTheBottomArrowPagesOn) {
  const RAMReference view = NewListView(kSelectMode | kListViewArrow);
  Box row4{};
  // The last argument picks between two forms of the box. The tests pass false where they need a
  // point to tap and true where they paint into the box.
  ASSERT_TRUE(GridView_RowBounds(view, 4, &row4, false));
  // The point is 30 pixels in from the row's left edge and half way down, well clear of the
  // neighbouring rows and of the arrows.
  Viewable_TapHere(view, {row4.left + Px(30), (row4.top + row4.bottom) / 2}, false);
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), 4u);
  // Both sides are turned into direct IDs first, so the comparison is about the object itself and
  // not about which form of reference each call returned.
  EXPECT_EQ(Object_DirectID(ListView_Selected(view)), Object_DirectID(RAMReference(
                                                          uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(4u))))));
  // The selected row is drawn inverted over the names.
  const std::vector<uint32_t> drawn = Drawn(view);
  // The expected picture is painted as if nothing were selected, and the inversion is then applied
  // to it by hand below.
  std::vector<uint32_t> expected = Oracle(view, false);
  Box selected{};
  ASSERT_TRUE(GridView_SelectedBounds(view, &selected));
  // A pixel has two bits, so XOR with 3 inverts it: 0 becomes 3 and 1 becomes 2. The right and
  // bottom edges are left out, since the box ends there.
  for (int32_t v = selected.top / 256; v < selected.bottom / 256; ++v)
    for (int32_t h = selected.left / 256; h < selected.right / 256; ++h) expected[size_t(v * kWidth + h)] ^= 3u;
  map_pixels::Picture("list-view-selected", drawn, kWidth, kHeight);
  // The arrows are drawn over the content; compare the rows left of them.
  Dot first{}, second{};
  HasBuiltInScrollArrows_ScrollArrowPositions(view, &first, &second);
  // The columns from 8 pixels left of the arrow's position onwards are not compared, because the
  // expected picture has no arrows. Differences cannot be used here, as it compares whole
  // pictures.
  const int32_t arrowsLeft = first.h / 256 - 8;
  size_t wrong = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < arrowsLeft; ++h)
      if (drawn[size_t(v * kWidth + h)] != expected[size_t(v * kWidth + h)] && wrong++ < 5)
        ADD_FAILURE() << "at " << h << ", " << v;
  EXPECT_EQ(wrong, 0u);
  // At the top only the bottom arrow shows.
  const auto inkAround = [&](Dot at) {
    // The area is 9 rows by 13 columns around the point, 117 pixels in all. There is no bounds
    // check, so the point has to lie at least 6 pixels inside the map across and 4 down.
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
  // Paging may start at the row after the last whole one at most, or a row would be skipped
  // unseen. If row 7 was the last whole one, the new first row lies between 2 and 8.
  EXPECT_LE(GridView_FirstRow(view), lastWhole + 1);
  Viewable_Unlink(view);
}

// The rows checked, by index in the list.
std::vector<uint32_t> CheckedRows(RAMReference view, RAMReference list) {
  // The view is asked about the elements of the list, not about the rows on the screen, so marks
  // on rows out of sight are found too. The result is in rising order, and the expected vectors
  // have to be written that way to compare equal.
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
  // The tapped row's own state before the tap decides what an option tap does to the whole list.
  // With {2} checked, an option tap on row 5 checks all 30; with {2, 5, 29} checked, the same tap
  // clears them all, row 29 included although it is out of sight.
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
    // At 12 pixels a row, the 100 pixel box holds eight whole rows of the 30. Rows 4 and 5 can
    // thus be tapped, while most of the list lies outside the view.
    ASSERT_EQ(uint32_t(ObjectMethod(view.Value(), operation_RowHeight, Arguments(1u))), uint32_t(Px(12)));
    for (uint32_t r : c.before) ObjectMethod(view.Value(), operation_CheckRow, Arguments(r));
    // Checks the starting state before the tap, so a failure after it can be put down to the tap
    // and not to CheckRow.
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
  // Rows 20 and 25 are both below the visible rows. If going to the selection did scroll, the
  // first row would no longer be 1.
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(20u));
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(25u));
  // Checking again and unchecking a row not checked change nothing.
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(25u));
  ObjectMethod(view.Value(), operation_UncheckRow, Arguments(3u));
  // Row 31 is one past the end of the list. The call is accepted and leaves no mark, which the
  // comparison below shows.
  ObjectMethod(view.Value(), operation_CheckRow, Arguments(31u));
  EXPECT_EQ(CheckedRows(view, list_), (std::vector<uint32_t>{20, 25}));
  // Two checked: going to the selection does nothing.
  ObjectMethod(view.Value(), operation_GoTo);
  EXPECT_EQ(GridView_FirstRow(view), 1u);
  // A yes or no answer is read from the low byte only; the mask drops the rest of the word. Other
  // Boolean answers in these tests are masked the same way.
  EXPECT_EQ(ObjectMethod(view.Value(), operation_CanGoTo) & 0xFF, 0u);
  // The same list again keeps the marks; another list drops them.
  ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 2u);
  // The new list is empty, and the count still has to fall to 0: the marks belong to the elements
  // of the old list.
  ObjectMethod(view.Value(), operation_SetList, Arguments(ObjectList_NewList().Value()));
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 0u);
  Viewable_Unlink(view);
}

// Adams and Allen share their initial, Baker starts the next: A beside
// Adams, nothing beside Allen, B beside Baker, each centred on its row at
// the index column's left edge; the names right of the index column.
TEST_F(LinkedImageListViewTest, AnIndexedListShowsAnInitialAtTheFirstRowOfEachRun) {
  const std::vector<std::u16string> names = {u"Adams", u"Allen", u"Baker"};
  // The fixture's list is replaced before the view is made, because NewListView gives the view
  // whatever list_ holds. From here on the local names are the ones that match the rows, not
  // names_.
  list_ = ObjectList_NewList();
  for (const std::u16string& name : names) ObjectMethod(list_.Value(), operation_AddTo, Arguments(Text(name).Value()));
  const RAMReference view = NewListView(0, kIndexedListViewClass);
  WriteWordField(view, _IndexedListView_indexCharacterOperation_fixedOffset_, kSearchNameOperation.Value());
  // The initials' column starts 2 pixels in and is 12 wide, so it ends at 14. The names start at
  // 16, which leaves 2 pixels between the two.
  WriteWordField(view, _IndexedListView_indexCharacterOffset_fixedOffset_, uint32_t(Px(2)));
  WriteWordField(view, _IndexedListView_indexCharacterWidth_fixedOffset_, uint32_t(Px(12)));
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(1u, uint32_t(Px(16))));
  // The view already had this list from NewListView, and is given it again now that the index
  // fields and the column offset are set.
  ObjectMethod(view.Value(), operation_SetList, Arguments(list_.Value()));
  EXPECT_FALSE(IndexedListView_RowInitial(view, 1).IsNil());
  EXPECT_TRUE(IndexedListView_RowInitial(view, 2).IsNil());
  EXPECT_FALSE(IndexedListView_RowInitial(view, 3).IsNil());
  // Row 4 is past the last name, and the answer is nil just as for a row that repeats the initial
  // above it.
  EXPECT_TRUE(IndexedListView_RowInitial(view, 4).IsNil());
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_IndexTextStyle)), iBook12.Value());

  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-indexed", drawn, kWidth, kHeight);
  Clear();
  // These two place the initials' baseline below. The middle of the line, half way between its
  // ascent and its descent, falls on the middle of the row. For a row from 0 to 14 pixels with
  // ascent 9 and descent 3, the baseline is (14 + 6) / 2 = 10, so the line reaches from 1 to 13.
  const int32_t ascent = TextStyle_Ascent(iBook12), descent = TextStyle_Descent(iBook12);
  for (uint32_t r = 1; r <= 3; ++r) {
    Box cell{}, row{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, r, &cell, true));
    ASSERT_TRUE(GridView_RowBounds(view, r, &row, true));
    EXPECT_EQ(cell.left, row.left + Px(16));
    PaintEllipsedTextInBox(Text(names[r - 1]), &cell, iBook12, kLeftAlignment);
    // Allen repeats the initial of Adams, so only its name is painted. An initial drawn there by
    // the view would then show up as a difference.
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
  // The element is fetched before the deletion, since afterwards position 3 holds the one that
  // followed it.
  const RAMReference third(uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(3u))));
  // The row is the second argument; the first is 0 here because the test selects a row and not one
  // cell of it.
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(0u, 3u));
  ASSERT_EQ(ListView_Selected(view), third);
  ObjectMethod(view.Value(), operation_DeleteSelection);
  EXPECT_EQ(uint32_t(ObjectMethod(list_.Value(), operation_Count)), 29u);
  // The count alone would also fall if the wrong element had been removed. This shows that it was
  // the third that went.
  EXPECT_NE(uint32_t(ObjectMethod(list_.Value(), operation_At, Arguments(3u))), third.Value());
  EXPECT_TRUE(ListView_Selected(view).IsNil());
  // The first deletion left nothing selected, so this one has nothing to work on and the count has
  // to stay at 29.
  ObjectMethod(view.Value(), operation_DeleteSelection);
  EXPECT_EQ(uint32_t(ObjectMethod(list_.Value(), operation_Count)), 29u);
  Viewable_Unlink(view);
}

// Typing scrolls to the first name after the first row that begins with
// the keys, else to the first that sorts after them; without
// keyboardScroll the keys are not taken.
TEST_F(LinkedImageListViewTest, TypedKeysScrollToTheFirstNameThatBeginsWithThem) {
  // The used field is the number of keys the view says it took: all of them when it handles
  // typing, 0 when it does not. A selected row of 0 means that no row is selected.
  struct Case {
    const char* name;
    uint32_t flags;
    std::u16string keys;
    uint32_t used, firstRow, selectedRow;
  };
  // No name begins with Name Ca. Name C sorts before it and Name D after it, so the list scrolls
  // to row 4. Name D also begins Name D2 in row 30, but row 4 comes first.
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
    // The view counts as editable exactly when it takes typed keys, so the answer follows the one
    // flag.
    EXPECT_EQ(ObjectMethod(view.Value(), operation_Editable) & 0xFF, (c.flags & kKeyboardScroll) != 0 ? 1u : 0u);
    // The keys are passed as an address and a count. The characters belong to the case and outlive
    // the call.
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
  // This empty list replaces the 30 names that NewListView has set.
  ObjectMethod(view.Value(), operation_SetList, Arguments(ObjectList_NewList().Value()));
  const RAMReference message = Text(u"No names");
  // The message is an object, so it goes in through the accessor for references and not through
  // the one for plain words.
  WriteReferenceField(view, _GridView_emptyMessage_fixedOffset_, message);
  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-empty", drawn, kWidth, kHeight);
  SetCurrentCanvas(map_);
  Clear();
  const RAMReference bold = TextStyle_MakeBold(iBook12, true);
  // The text is as far from the left edge as from the right. A message 60 pixels wide starts at
  // (20 + 220 - 60) / 2 = 90 and ends at 150, 70 pixels from either side. The baseline is at pixel
  // 80.
  const Dot at{(Px(20) + Px(220) - TextWidthInStyle(message, bold)) >> 1, (Px(30) + Px(130)) >> 1};
  PaintText(message, &at, bold);
  const std::vector<uint32_t> expected = map_pixels::Pixels(map_, kWidth, kHeight);
  EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != 0; }), 50);
  EXPECT_EQ(Differences(drawn, expected), 0u);

  // The view still has no rows and still has its message. Only the flags change, so a difference
  // from the first drawing comes from the extra row lines.
  WriteWordField(view, _GridView_flags_fixedOffset_, kShowRowLines | kShowExtraRowLines);
  const std::vector<uint32_t> lined = Drawn(view);
  // Every inked pixel lies on a line across the content box; there are
  // lines.
  uint32_t lines = 0;
  size_t stray = 0;
  for (int32_t v = 0; v < kHeight; ++v) {
    uint32_t ink = 0;
    for (int32_t h = 0; h < kWidth; ++h) ink += lined[size_t(v * kWidth + h)] != 0;
    // A line crosses most of the 200 pixel box, while one pixel row of the short message has far
    // less ink. A row with 150 inked pixels or more counts as a line, and the ink of a thinner row
    // counts as stray. A message still drawn would thus be caught below.
    if (ink >= 150) ++lines;
    else stray += ink;
  }
  EXPECT_GE(lines, 3u);
  EXPECT_EQ(stray, 0u) << "no message";
  Viewable_Unlink(view);
}

// The column title band: as high as a line of the bold title style, a
// pixel and 768 units; the grid starts below it and the first title is
// drawn in it, one line centred in the band.
TEST_F(LinkedImageListViewTest, TheColumnTitleBandHoldsTheTitleAndTheGridStartsBelowIt) {
  const RAMReference view = NewListView(kShowColumnTitles);
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(1u, Text(u"Names").Value()));
  int32_t ascent = 0, descent = 0, height = 0;
  TextStyle_LineMetrics(iBook12Bold, &ascent, &descent, &height);
  // 768 units are 3 pixels, so the band is 4 pixels higher than the line of text. An ascent of 9
  // and a descent of 3 pixels would give a band of 16, with the grid starting at pixel 46.
  const int32_t band = ascent + descent + Px(1) + 768;
  ASSERT_EQ(int32_t(ObjectMethod(view.Value(), operation_ColumnTitleHeight)), band);
  Box grid{};
  ObjectMethod(view.Value(), operation_GridBounds, Arguments(HostWord(&grid)));
  EXPECT_EQ(grid.top, Px(30) + band);
  EXPECT_EQ(int32_t(ObjectMethod(view.Value(), operation_GridHeight)), Px(100) - band);
  Box cell{};
  ASSERT_TRUE(GridView_CellBounds(view, 1, 1, &cell, false));
  EXPECT_EQ(cell.top, Px(30) + band);
  Box title{};
  // The last argument asks for the box used in drawing. The tests that tap on a title pass 0 there
  // instead.
  ASSERT_NE(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(1u, HostWord(&title), 1u)) & 0xFF, 0u);
  EXPECT_EQ(title.top, Px(30));
  EXPECT_EQ(title.bottom, Px(30) + band - Px(1)) << "drawing form: a pixel higher";
  // The first point is one pixel below the top of the band, the second one pixel below the top of
  // the first row. They differ only in height, so the two answers depend on the band alone.
  Dot inTitle{Px(40), Px(31)}, inRow{Px(40), cell.top + Px(1)};
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_InsideColumnTitle, Arguments(HostWord(&inTitle)))), 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_InsideColumnTitle, Arguments(HostWord(&inRow)))), 0u);
  const RAMReference copy{uint32_t(ObjectMethod(view.Value(), operation_ColumnTitle, Arguments(1u)))};
  EXPECT_EQ(TextCharacters(copy), u"Names");

  // The band's pixels: the title alone, at the left edge, its line centred.
  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-column-title", drawn, kWidth, kHeight);
  SetCurrentCanvas(map_);
  Clear();
  // The baseline is centred by the same sum as in the indexed list, but within the title box of
  // the drawing form.
  const Dot at{title.left, (title.top + title.bottom + ascent - descent) / 2};
  PaintText(Text(u"Names"), &at, iBook12Bold);
  const std::vector<uint32_t> expected = map_pixels::Pixels(map_, kWidth, kHeight);
  size_t wrong = 0, ink = 0;
  // Only the pixel rows down to the end of the band are compared. The expected picture holds just
  // the title, while the view also draws names below it.
  for (int32_t v = 0; v < (Px(30) + band) / 256; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const size_t i = size_t(v * kWidth + h);
      ink += expected[i] != 0;
      wrong += drawn[i] != expected[i];
    }
  EXPECT_GT(ink, 30u);
  EXPECT_EQ(wrong, 0u);
  // The names are drawn below the band.
  bool namesBelow = false;
  // The search covers the 14 pixel rows under the band and the left half of the content box. Any
  // ink there is enough, since what the rows look like is checked by the first test.
  for (int32_t v = (Px(30) + band) / 256; v < (Px(30) + band) / 256 + 14; ++v)
    for (int32_t h = 20; h < 120; ++h) namesBelow |= drawn[size_t(v * kWidth + h)] != 0;
  EXPECT_TRUE(namesBelow);

  // A title line under the band, across the content box.
  WriteWordField(view, _GridView_flags_fixedOffset_, kShowColumnTitles | kShowTitleLines);
  const std::vector<uint32_t> lined = Drawn(view);
  // The drawing box ends a pixel above the band's end, so its bottom edge falls on the band's last
  // pixel row. All 200 pixels across the content box have to be inked there.
  const int32_t lineRow = title.bottom / 256;
  uint32_t across = 0;
  for (int32_t h = 20; h < 220; ++h) across += lined[size_t(lineRow * kWidth + h)] != 0;
  EXPECT_EQ(across, 200u);
  // Without the band nothing of it is left.
  WriteWordField(view, _GridView_flags_fixedOffset_, 0u);
  EXPECT_EQ(int32_t(ObjectMethod(view.Value(), operation_ColumnTitleHeight)), 0);
  ObjectMethod(view.Value(), operation_GridBounds, Arguments(HostWord(&grid)));
  EXPECT_EQ(grid.top, Px(30));
  EXPECT_EQ(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(1u, HostWord(&title), 1u)) & 0xFF, 0u);
  Viewable_Unlink(view);
}

// With showCount the first title follows the row count; with removePlural
// a count of one drops a final lower-case s, and nothing else.
TEST_F(LinkedImageListViewTest, TheCountLeadsTheFirstTitleAndOneRowDropsAFinalLowerCaseS) {
  // The two expected texts are for columns 1 and 2. The second is the same in all cases, which
  // shows that neither the count nor the dropped s reaches past the first title.
  struct Case {
    const char* name;
    uint32_t flags;
    uint32_t rows;
    std::u16string title, first, second;
  } cases[] = {
      {"no count", 0, 1, u"Names", u"Names", u"Kinds"},
      {"a count", kShowCount, 2, u"Names", u"2 Names", u"Kinds"},
      {"one row keeps the s without removePlural", kShowCount, 1, u"Names", u"1 Names", u"Kinds"},
      {"one row drops it", kShowCount | kRemovePlural, 1, u"Names", u"1 Name", u"Kinds"},
      {"two rows keep it", kShowCount | kRemovePlural, 2, u"Names", u"2 Names", u"Kinds"},
      {"an upper-case S stays", kShowCount | kRemovePlural, 1, u"NAMES", u"1 NAMES", u"Kinds"},
      {"no rows", kShowCount | kRemovePlural, 0, u"Names", u"0 Names", u"Kinds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMReference view = NewListView(kShowColumnTitles | c.flags);
    const RAMReference list = ObjectList_NewList();
    for (uint32_t i = 0; i < c.rows; ++i) ObjectMethod(list.Value(), operation_AddTo, Arguments(Text(names_[i]).Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(list.Value()));
    ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(2u));
    // The line break is there on purpose: the answer for this column has to be Kinds, without the
    // second line.
    ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(2u, Text(u"Kinds\nmore").Value()));
    ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(1u, Text(c.title).Value()));
    EXPECT_EQ(GridView_ColumnTitleText(view, 1), c.first);
    EXPECT_EQ(GridView_ColumnTitleText(view, 2), c.second) << "only the first line of a title, only the first title";
    Viewable_Unlink(view);
  }
}

// A column whose flags have 0x10 centres its title, whatever the other
// columns' flags.
TEST_F(LinkedImageListViewTest, AColumnsOwnCentreFlagCentresItsTitle) {
  // One view is used for both passes below, and only the flags of column 2 change between them. A
  // move of its title is therefore due to that flag.
  const RAMReference view = NewListView(kShowColumnTitles);
  ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(2u));
  // The content box starts at pixel 20, so an offset of 100 puts the second column at 120. That is
  // where the two spans below are divided.
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(2u, uint32_t(Px(100))));
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(1u, Text(u"Left").Value()));
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(2u, Text(u"Mid").Value()));
  // Gives the first and last inked column within the top 12 pixel rows of the content box. Without
  // ink the result is 480 and -1, so the check that first is not past last also fails when no
  // title is drawn.
  const auto inkSpan = [&](const std::vector<uint32_t>& pixels, int32_t from, int32_t to) {
    int32_t first = kWidth, last = -1;
    for (int32_t v = 30; v < 42; ++v)
      for (int32_t h = from; h < to; ++h)
        if (pixels[size_t(v * kWidth + h)] != 0) first = std::min(first, h), last = std::max(last, h);
    return std::pair<int32_t, int32_t>{first, last};
  };
  for (const uint32_t flags : {0u, 0x10u}) {
    SCOPED_TRACE(flags);
    ObjectMethod(view.Value(), operation_SetColumnFlags, Arguments(2u, flags));
    const std::vector<uint32_t> drawn = Drawn(view);
    const auto [leftFirst, leftLast] = inkSpan(drawn, 20, 120);
    const auto [first, last] = inkSpan(drawn, 120, 220);
    ASSERT_LE(first, last);
    EXPECT_LE(leftFirst, 21) << "the first column's title stays at its left edge";
    if (flags == 0) {
      EXPECT_LE(first, 121);
    } else {
      // Centred on the column's title box, 120 to 220.
      EXPECT_LE(std::abs((first + last + 1) / 2 - 170), 2) << first << " to " << last;
    }
  }
  Viewable_Unlink(view);
}

// A tap on a title sorts a list by keys by that column's key; the option
// key reverses a new key's order and flips the same key's. The selected
// element stays selected, and its title is drawn inverted.
TEST_F(LinkedImageListViewTest, ATapOnATitleSortsTheListByItsColumnAndTheOptionKeyReversesIt) {
  const RAMReference sorted = Object_NewTransient(kNumericalListClass, 0);
  // The lengths are 3, 1, 4 and 2, so sorting by length gives an order that differs from the order
  // of adding, and no two elements tie.
  for (const char16_t* name : {u"ccc", u"a", u"dddd", u"bb"})
    ObjectMethod(sorted.Value(), operation_AddLast, Arguments(Text(name).Value()));
  const RAMReference view = NewListView(kShowColumnTitles | kSelectMode);
  ObjectMethod(view.Value(), operation_SetList, Arguments(sorted.Value()));
  ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(3u));
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(2u, uint32_t(Px(100))));
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(3u, uint32_t(Px(160))));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(2u, kTextLengthOperation.Value()));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(3u, kHasCharactersOperation.Value()));
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(1u, Text(u"Name").Value()));
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(2u, Text(u"Length").Value()));
  ObjectMethod(view.Value(), operation_SetColumnTitle, Arguments(3u, Text(u"Any").Value()));
  // Reads the order from the list object and not from the view, so it shows that the tap
  // rearranged the list itself.
  const auto order = [&] {
    std::vector<std::u16string> names;
    const uint32_t n = uint32_t(ObjectMethod(sorted.Value(), operation_Count));
    for (uint32_t i = 1; i <= n; ++i)
      names.push_back(TextCharacters(RAMReference(uint32_t(ObjectMethod(sorted.Value(), operation_At, Arguments(i))))));
    return names;
  };
  Box lengthTitle{};
  ASSERT_NE(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(2u, HostWord(&lengthTitle), 0u)) & 0xFF, 0u);
  const Dot onLength{lengthTitle.left + Px(10), (lengthTitle.top + lengthTitle.bottom) / 2};
  // Column 3 starts 60 pixels right of column 2 (160 against 100), so this point is also 10 pixels
  // inside its title.
  const Dot onAny{onLength.h + Px(60), onLength.v};
  // Select "bb" first.
  Box row{};
  // The list is still in the order of adding, so row 4 is bb. The selection is made now so that
  // the sorting below has something to carry along.
  ASSERT_TRUE(GridView_RowBounds(view, 4, &row, false));
  Viewable_TapHere(view, {row.left + Px(10), (row.top + row.bottom) / 2}, false);
  ASSERT_EQ(TextCharacters(ListView_Selected(view)), u"bb");

  // The steps build on one another: each starts from the key and the order the step before has
  // left. They cannot be reordered or run alone without new expected values.
  struct Step {
    const char* name;
    bool option;
    std::vector<std::u16string> order;
    bool reversed;
  } steps[] = {
      {"a tap sorts by the column's key", false, {u"a", u"bb", u"ccc", u"dddd"}, false},
      {"an option tap on the same title flips the order", true, {u"dddd", u"ccc", u"bb", u"a"}, true},
      {"and again flips it back", true, {u"a", u"bb", u"ccc", u"dddd"}, false},
      {"a plain tap keeps the normal order", false, {u"a", u"bb", u"ccc", u"dddd"}, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Viewable_TapHere(view, onLength, step.option);
    EXPECT_EQ(uint32_t(ObjectMethod(sorted.Value(), operation_SortKey)), kTextLengthOperation.Value());
    EXPECT_EQ(ObjectMethod(sorted.Value(), operation_ReverseOrder) & 0xFF, step.reversed ? 1u : 0u);
    EXPECT_EQ(order(), step.order);
    // The selection follows the element and not the row number. The tap puts bb in row 2, the
    // reversal in row 3, and the next one back in row 2.
    EXPECT_EQ(TextCharacters(ListView_Selected(view)), u"bb");
    EXPECT_EQ(GridView_FirstRow(view), 1u);
  }
  // An option tap on another column's title sorts by its key, reversed.
  Viewable_TapHere(view, onAny, true);
  EXPECT_EQ(uint32_t(ObjectMethod(sorted.Value(), operation_SortKey)), kHasCharactersOperation.Value());
  EXPECT_EQ(ObjectMethod(sorted.Value(), operation_ReverseOrder) & 0xFF, 1u);
  EXPECT_EQ(TextCharacters(ListView_Selected(view)), u"bb");
  ObjectMethod(sorted.Value(), operation_SetReverseOrder, Arguments(0u));
  // A tap on a list that does not sort by keys changes nothing.
  ObjectMethod(sorted.Value(), operation_SetSortKey, Arguments(0u));
  const RAMReference plain = ObjectList_NewList();
  ObjectMethod(plain.Value(), operation_AddLast, Arguments(Text(u"zz").Value()));
  ObjectMethod(plain.Value(), operation_AddLast, Arguments(Text(u"y").Value()));
  ObjectMethod(view.Value(), operation_SetList, Arguments(plain.Value()));
  Viewable_TapHere(view, onLength, true);
  EXPECT_EQ(TextCharacters(RAMReference(uint32_t(ObjectMethod(plain.Value(), operation_At, Arguments(1u))))), u"zz");

  // The sort key's title is inverted from 1024 units left of its box to
  // 1024 past its text.
  ObjectMethod(sorted.Value(), operation_SetSortKey, Arguments(kTextLengthOperation.Value()));
  ObjectMethod(view.Value(), operation_SetList, Arguments(sorted.Value()));
  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-sorted-title", drawn, kWidth, kHeight);
  Box inDrawing{};
  ASSERT_NE(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(2u, HostWord(&inDrawing), 1u)) & 0xFF, 0u);
  // 1024 units are 4 pixels, so the inverted part runs from 4 pixels left of the title's box to 4
  // pixels past the end of its text.
  const int32_t textRight = (inDrawing.left + TextWidthInStyle(Text(u"Length"), iBook12Bold) + 1024) / 256;
  // The samples lie in the second pixel row of the title box, on both sides of each edge. Most are
  // beside the letters, so their ink comes from the inversion. The pixels right at the edges are
  // left out, since rounding to whole pixels may move them by one.
  for (const int32_t h : {inDrawing.left / 256 - 4, inDrawing.left / 256 - 1, textRight - 1})
    EXPECT_NE(drawn[size_t((inDrawing.top / 256 + 1) * kWidth + h)], 0u) << "inverted at " << h;
  for (const int32_t h : {inDrawing.left / 256 - 6, textRight + 1})
    EXPECT_EQ(drawn[size_t((inDrawing.top / 256 + 1) * kWidth + h)], 0u) << "not inverted at " << h;
  Viewable_Unlink(view);
}

// The device's honks, counted while one lives in place of the sound's.
uint32_t gHonks = 0;
// Takes the place of the sound routine for as long as the object lives and puts the old one back
// when it goes. Being a local of the test, it is destroyed before the fixture turns the device
// off.
struct CountedHonks {
  CountedHonks() : honk(NativeCodeTable::RoutineNames().at("Sound_Honk")), saved(NativeCodeTable::Routine(honk)) {
    // The counter is a global and keeps its value between tests, so it starts again at 0 here.
    gHonks = 0;
    // The entry is cleared before the new routine is registered. The destructor and the gadget
    // test replace a routine in the same two steps.
    NativeCodeTable::RegisterSystemRoutine(honk, nullptr);
    // The lambda captures nothing, which is why the count is a global and not a member.
    NativeCodeTable::RegisterSystemRoutine(honk, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gHonks;
      return 0;
    });
  }
  ~CountedHonks() {
    NativeCodeTable::RegisterSystemRoutine(honk, nullptr);
    NativeCodeTable::RegisterSystemRoutine(honk, saved);
  }
  // The order of these two matters: members are initialised in the order they are declared, and
  // saved is looked up by honk.
  CodeWord honk;
  NativeRoutine saved;
};

// A tap on the check box column's title honks and checks nothing.
TEST_F(LinkedImageListViewTest, ATapOnTheCheckBoxColumnsTitleHonks) {
  const CountedHonks honks;
  const RAMReference view = NewListView(kShowColumnTitles, kCheckboxListViewClass);
  ObjectMethod(view.Value(), operation_SetColumnCount, Arguments(2u));
  ObjectMethod(view.Value(), operation_SetColumnOffset, Arguments(2u, uint32_t(Px(20))));
  // Column 1 now shows the check marks, and its key is what makes it the check box column. The
  // names move to column 2, 20 pixels to the right.
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(1u, operation_Checked.Value()));
  ObjectMethod(view.Value(), operation_SetColumnKey, Arguments(2u, kSearchNameOperation.Value()));
  Box checks{}, names{};
  ASSERT_NE(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(1u, HostWord(&checks), 0u)) & 0xFF, 0u);
  ASSERT_NE(ObjectMethod(view.Value(), operation_ColumnTitleBounds, Arguments(2u, HostWord(&names), 0u)) & 0xFF, 0u);
  // The middle of the title box is tapped, so the point is in the band and above the first row.
  Viewable_TapHere(view, {(checks.left + checks.right) / 2, (checks.top + checks.bottom) / 2}, false);
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 0u);
  // Another title is the list view's: no honk, nothing checked.
  Viewable_TapHere(view, {(names.left + names.right) / 2, (names.top + names.bottom) / 2}, false);
  // The counter is not reset between the two taps, so still being 1 means that the second tap did
  // not honk.
  EXPECT_EQ(gHonks, 1u);
  EXPECT_EQ(CheckboxListView_CheckedCount(view), 0u);
  Viewable_Unlink(view);
}

// With emboldenGroups a group of contacts is drawn in the bold form of the
// cell style, any other element in the cell style itself.
TEST_F(LinkedImageListViewTest, WithEmboldenGroupsAGroupsRowIsDrawnBold) {
  const RAMReference contacts = ObjectList_NewList();
  // The first contact gets category 5 and the second category 1. Only the first counts as a group
  // below, so the two rows should differ in style.
  for (const auto& [name, category] : {std::pair<const char16_t*, uint32_t>{u"Friends", 5}, {u"Ann Baker", 1}}) {
    const RAMReference contact = Object_NewTransient(kSimpleContactClass, 0);
    Object_SetName(contact, Text(name));
    const std::u16string characters(name);
    ReplaceTextWithCharacters(contact, characters.data(), uint32_t(characters.size()));
    SimpleContact_SetCategory(contact, category);
    ObjectMethod(contacts.Value(), operation_AddLast, Arguments(contact.Value()));
  }
  const RAMReference view = NewListView(0);
  ObjectMethod(view.Value(), operation_SetList, Arguments(contacts.Value()));
  // Asks the view whether the cell style is changed for column 1 of a row. Row 3 is past the two
  // contacts and has to answer no without an element to look at.
  const auto changes = [&](uint32_t row) {
    return (ObjectMethod(view.Value(), operation_CellStyleChanges, Arguments(1u, row)) & 0xFF) != 0;
  };
  EXPECT_FALSE(changes(1)) << "only with emboldenGroups";
  WriteWordField(view, _GridView_flags_fixedOffset_, kEmboldenGroups);
  EXPECT_TRUE(changes(1));
  EXPECT_FALSE(changes(2));
  EXPECT_FALSE(changes(3)) << "no element";
  for (uint32_t r = 1; r <= 2; ++r) {
    const RAMReference value{uint32_t(ObjectMethod(view.Value(), operation_CellValue, Arguments(1u, r)))};
    // An empty text would be drawn as nothing in either style, and the comparison below would pass
    // without testing the bold row.
    ASSERT_FALSE(TextCharacters(value).empty()) << "row " << r << " shows a name";
  }

  const std::vector<uint32_t> drawn = Drawn(view);
  map_pixels::Picture("list-view-bold-group", drawn, kWidth, kHeight);
  SetCurrentCanvas(map_);
  Clear();
  const RAMReference bold = TextStyle_MakeBold(iBook12, true);
  for (uint32_t r = 1; r <= 2; ++r) {
    Box cell{};
    ASSERT_TRUE(GridView_CellBounds(view, 1, r, &cell, true));
    // The text comes from the view itself, so this comparison is about the style and place of each
    // row, not about which text is shown.
    const RAMReference value{uint32_t(ObjectMethod(view.Value(), operation_CellValue, Arguments(1u, r)))};
    PaintEllipsedTextInBox(value, &cell, r == 1 ? bold : iBook12, kLeftAlignment);
  }
  const std::vector<uint32_t> expected = map_pixels::Pixels(map_, kWidth, kHeight);
  EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t p) { return p != 0; }), 50);
  EXPECT_EQ(Differences(drawn, expected), 0u);
  Viewable_Unlink(view);
}

// With menuResizeH the list is as wide as its holder's label and 24
// pixels, or its widest entry, and 12 pixels more.
TEST_F(LinkedImageListViewTest, AMenuWideListIsAsWideAsItsLabelOrItsWidestEntry) {
  // The three cases pick different winners: the label, an entry, and with no label and one short
  // entry the bare 24 pixels.
  struct Case {
    const char* name;
    std::u16string label;
    std::vector<std::u16string> entries;
  } cases[] = {
      {"the label is wider", u"A label wider than every entry", {u"ab", u"abc"}},
      {"an entry is wider", u"Pick", {u"a", u"an entry much wider than the label"}},
      {"no label", u"", {u"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference holder = Object_NewTransient(kViewableClass, HostWord(&parameters));
    if (!c.label.empty()) Object_SetName(holder, Text(c.label));
    const RAMReference view = NewListView(kMenuResizeH);
    // The view is made on the screen like the others and then moved into the holder, whose name
    // serves as its label.
    ObjectMethod(view.Value(), operation_SwitchContainer, Arguments(holder.Value()));
    const RAMReference entries = ObjectList_NewList();
    for (const std::u16string& e : c.entries) ObjectMethod(entries.Value(), operation_AddLast, Arguments(Text(e).Value()));
    ObjectMethod(view.Value(), operation_SetList, Arguments(entries.Value()));
    // 6144 units are 24 pixels and the 3072 below are 12. A label of 100 pixels with entries up to
    // 40 gives 124 and a list 136 wide. An entry of 180 beats the 124 and gives 192.
    int32_t expected = 6144;
    if (!c.label.empty()) expected += TextWidthInStyle(Text(c.label), Viewable_TextStyle(holder, kLabelPart));
    for (const std::u16string& e : c.entries) expected = std::max(expected, TextWidthInStyle(Text(e), iBook12));
    ObjectMethod(view.Value(), operation_AdjustSize);
    // Checked before the size, because the sum for the width has no room for arrows in it.
    ASSERT_EQ(ObjectMethod(view.Value(), operation_ArrowState), 0u) << "two rows fit: no arrows";
    Box content{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    EXPECT_EQ(content.right - content.left, expected + 3072);
    // The height follows the list as well: one row height for each entry, with nothing added.
    EXPECT_EQ(content.bottom - content.top, int32_t(c.entries.size()) * int32_t(ObjectMethod(view.Value(), operation_RowHeight, Arguments(1u))));
    // The list is inside the holder, so it is unlinked first.
    Viewable_Unlink(view);
    Viewable_Unlink(holder);
  }
}

// Editing a name needs a shown selection: without one the list honks.
TEST_F(LinkedImageListViewTest, EditingANameWithoutASelectionHonks) {
  // Counting starts before the view is made, so the 1 below also shows that setting up the view
  // did not honk.
  const CountedHonks honks;
  const RAMReference view = NewListView(kSelectMode);
  ObjectMethod(view.Value(), operation_EditName);
  EXPECT_EQ(gHonks, 1u);
  Viewable_Unlink(view);
}

// Global for the same reason as the count of honks: the replacement routine captures nothing and
// has nowhere else to count.
uint32_t gGadgetActions = 0;

// A touched gadget in the list runs its action and goes nowhere.
TEST_F(LinkedImageListViewTest, ATouchedGadgetRunsItsAction) {
  // The routine is looked up by name to get its code word, and the present one is kept so that it
  // can be put back at the end.
  const CodeWord action = NativeCodeTable::RoutineNames().at("Gadget_Action");
  const NativeRoutine saved = NativeCodeTable::Routine(action);
  NativeCodeTable::RegisterSystemRoutine(action, nullptr);
  NativeCodeTable::RegisterSystemRoutine(action, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
    ++gGadgetActions;
    return 0;
  });
  // A gadget is a stamp: it takes a stamp's parameters.
  const NewStampParameters parameters{0, 0, {0, 0}};
  const RAMReference gadget = Object_NewTransient(kGadgetClass, HostWord(&parameters));
  Object_SetName(gadget, Text(u"A gadget"));
  const RAMReference gadgets = ObjectList_NewList();
  ObjectMethod(gadgets.Value(), operation_AddLast, Arguments(gadget.Value()));
  const RAMReference view = NewListView(0);
  ObjectMethod(view.Value(), operation_SetList, Arguments(gadgets.Value()));
  Box row{};
  ASSERT_TRUE(GridView_RowBounds(view, 1, &row, false));
  // Reset right before the tap, so that only actions run by the tap are counted.
  gGadgetActions = 0;
  Viewable_TapHere(view, {row.left + Px(10), (row.top + row.bottom) / 2}, false);
  EXPECT_EQ(gGadgetActions, 1u);
  EXPECT_EQ(uint32_t(ObjectMethod(view.Value(), operation_SelectedRow)), 0u) << "without selectMode nothing stays selected";
  NativeCodeTable::RegisterSystemRoutine(action, nullptr);
  NativeCodeTable::RegisterSystemRoutine(action, saved);
  Viewable_Unlink(view);
}

}  // namespace
