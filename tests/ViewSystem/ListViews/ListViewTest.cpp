// The list view over a list of plain elements: rows and cells for one
// element a row or a cell, the selection as an element (found by identity,
// scrolled into view, the first when nothing and alwaysOneSelected, each
// setting confirmed with confirmOnSelect), and the list's notices: emptied,
// it scrolls back; going away, it is dropped.
#include "ViewSystem/ListViews/ListView.h"

#include <gtest/gtest.h>

#include <vector>

#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/HasBuiltInScrollArrows.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace grid_view_flags;

// A list with indexing over the test's elements; the elements; a list view
// that counts its confirmations; and a text style whose lines are 10
// pixels high.
constexpr ClassNumber kListClass{1980}, kElementClass{1981}, kConfirmingClass{1982}, kStyleClass{1983};
constexpr ClassNumber kHasIndexingClass{81}, kHasGoToClass{647}, kAcceptsTypingClass{345};
constexpr CodeWord kCount = SystemCode(19730), kAt = SystemCode(19731), kConfirm = SystemCode(19732),
                   kHeight = SystemCode(19733);

std::vector<RAMReference> gElements;
uint32_t gConfirms = 0;

class ListViewTest : public ViewWorld, public ::testing::Test {
 protected:
  ListViewTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gElements.size());
    });
    R::RegisterSystemRoutine(kAt, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const uint32_t i = uint32_t(a.words[0]);
      return i >= 1 && i <= gElements.size() ? gElements[i - 1].Value() : 0u;
    });
    R::RegisterSystemRoutine(kConfirm, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      ++gConfirms;
      return 0;
    });
    R::RegisterSystemRoutine(kHeight, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord { return 2560; });
    EnterGridViewRoutines();
    EnterListViewRoutines();
    EnterHasBuiltInScrollArrowsRoutines();
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value()),
                   grid = uint16_t(kGridViewClass.Value()), goTo = uint16_t(kHasGoToClass.Value()),
                   arrows = uint16_t(kHasBuiltInScrollArrowsClass.Value()),
                   typing = uint16_t(kAcceptsTypingClass.Value()), listView = uint16_t(kListViewClass.Value()),
                   indexing = uint16_t(kHasIndexingClass.Value());
    auto& classes = world.classes;
    DefineScrollingClasses();
    classes.DefineClass(kHasBuiltInScrollArrowsClass,
                        {.precedence = {1}, .operations = Sorted(Listed(HasBuiltInScrollArrowsOperations()))});
    // The indexing, going-to and typing mixins are the core's own.
    classes.DefineClass(kElementClass, {.precedence = {1}});
    for (ClassNumber k : {kHasBuiltInScrollArrowsClass, kElementClass}) world.SetFixedWords(k, 0);
    constexpr uint32_t kFields = _ListView_fixedOffset_ + _ListView_leafSize_;
    const std::vector<MixinFieldsOffset> mixins = {{kBackgroundWithBorderClass, kViewWords * 4},
                                                   {kHasScrollingClass, kFields}};
    const std::vector<uint32_t> gridChain = {scroller, micron, hasScrolling, box, hasBorder, background};
    std::vector<uint32_t> gridPrecedence = gridChain;
    gridPrecedence.insert(gridPrecedence.end(), {view, 1u});
    classes.DefineClass(kGridViewClass, {.precedence = gridPrecedence, .operations = Sorted(Listed(GridViewOperations())),
                                         .mixinOffsets = mixins});
    std::vector<uint32_t> listPrecedence = {arrows, goTo, typing, grid};
    listPrecedence.insert(listPrecedence.end(), gridChain.begin(), gridChain.end());
    listPrecedence.insert(listPrecedence.end(), {view, 1u});
    classes.DefineClass(kListViewClass, {.precedence = listPrecedence, .operations = Sorted(Listed(ListViewOperations())),
                                         .mixinOffsets = mixins});
    std::vector<uint32_t> confirming = {listView};
    confirming.insert(confirming.end(), listPrecedence.begin(), listPrecedence.end());
    classes.DefineClass(kConfirmingClass, {.precedence = confirming,
                                           .operations = {NativeEntry(operation_Confirm.Value(), kConfirm)},
                                           .mixinOffsets = mixins});
    for (ClassNumber k : {kGridViewClass, kListViewClass, kConfirmingClass}) world.SetFixedWords(k, kFields / 4 + 2);
    classes.DefineClass(kListClass, {.precedence = {indexing, 1},
                                     .operations = Sorted({{operation_Count.Value(), kNativeMethodKind, kCount},
                                                           {operation_At.Value(), kNativeMethodKind, kAt}})});
    world.SetFixedWords(kListClass, 0);
    classes.DefineClass(kStyleClass, {.precedence = {1}, .operations = {NativeEntry(operation_Height.Value(), kHeight)}});
    world.SetFixedWords(kStyleClass, 0);
    UseScreenCanvases();
    CentreScreen();
    iBook12 = Object_NewNear(kStyleClass, transientCluster, 0);
    gConfirms = 0;
    list = Object_NewNear(kListClass, transientCluster, 0);
  }
  ~ListViewTest() override { iBook12 = nilObject; }

  static void Elements(uint32_t count) {
    gElements.clear();
    for (uint32_t i = 0; i < count; ++i) gElements.push_back(Object_NewNear(kElementClass, transientCluster, 0));
  }
  // A list view 100 pixels high over the list, on the screen.
  RAMReference NewListView(uint32_t flags, ClassNumber viewClass = kListViewClass) {
    const RAMReference view = NewView(screen, {0, 0}, {200 * 256, 100 * 256}, viewClass);
    WriteWordField(view, _GridView_flags_fixedOffset_, flags);
    Send(view, operation_SetList, list.Value());
    return view;
  }
  static uint32_t Ask(RAMReference view, OperationNumber operation, const ArgumentWords& a = Arguments()) {
    return uint32_t(ObjectMethod(view.Value(), operation, a));
  }

  RAMReference list;
};

TEST_F(ListViewTest, OneElementACellReadsRowByRowAndACellPastTheLastElementIsEmpty) {
  Elements(7);
  struct Case {
    const char* what;
    uint32_t flags;
    uint32_t rows;
    uint32_t index, column, row;  // an element and its cell
  };
  const Case cases[] = {
      {"a cell each: element 7 of 3 columns", kUseListElementPerCell, 3, 7, 1, 3},
      {"a cell each: element 3 ends row 1", kUseListElementPerCell, 3, 3, 3, 1},
      {"a cell each: element 8 would be cell (2, 3)", kUseListElementPerCell, 3, 8, 2, 3},
      {"a row each", 0, 7, 7, 0, 7},
  };
  for (const Case& c : cases) {
    const RAMReference view = NewListView(c.flags);
    Ask(view, operation_SetColumnCount, Arguments(3u));
    EXPECT_EQ(Ask(view, operation_RowCount), c.rows) << c.what;
    uint32_t column = 9, row = 9;
    ObjectMethod(view.Value(), operation_IndexToCell, Arguments(c.index, HostWord(&column), HostWord(&row)));
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(Ask(view, operation_CellToIndex, Arguments(c.column, c.row)), c.index) << c.what;
    Viewable_Unlink(view);
  }
  // The cell after the last element holds nothing.
  const RAMReference view = NewListView(kUseListElementPerCell);
  Ask(view, operation_SetColumnCount, Arguments(3u));
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(2u, 3u));
  EXPECT_EQ(Ask(view, operation_Selected), 0u);
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(1u, 3u));
  EXPECT_EQ(Ask(view, operation_Selected), gElements[6].Value());
  // Rows are a line of the cell style high.
  EXPECT_EQ(int32_t(Ask(view, operation_RowHeight, Arguments(1u))), 2560);
}

TEST_F(ListViewTest, SettingTheSelectionFindsTheElementScrollsToItAndConfirms) {
  Elements(30);
  const RAMReference other = Object_NewNear(kElementClass, transientCluster, 0);
  struct Step {
    const char* what;
    uint32_t flags;
    RAMReference element;
    uint32_t selectedRow;
    uint32_t firstRow;
  };
  const Step steps[] = {
      {"an element on the first page", 0, gElements[4], 5, 1},
      {"an element further down is scrolled to", 0, gElements[19], 20, 20},
      {"one past the largest first row brings the last page", 0, gElements[29], 30, 21},
      {"an element not in the list clears the selection", 0, other, 0, 21},
      {"nothing, with alwaysOneSelected: the first element", kAlwaysOneSelected, nilObject, 1, 1},
      {"nothing without it: no selection", 0, nilObject, 0, 1},
  };
  for (const Step& s : steps) {
    const RAMReference view = NewListView(s.flags | kConfirmOnSelect, kConfirmingClass);
    if (s.firstRow == 21) GridView_SetFirstRow(view, 21);
    gConfirms = 0;
    Ask(view, operation_SetSelected, Arguments(s.element.Value()));
    EXPECT_EQ(Ask(view, operation_SelectedRow), s.selectedRow) << s.what;
    EXPECT_EQ(Ask(view, operation_FirstRow), s.firstRow) << s.what;
    EXPECT_EQ(gConfirms, 1u) << s.what;
    if (s.selectedRow != 0) {
      EXPECT_EQ(Ask(view, operation_Selected), gElements[s.selectedRow - 1].Value()) << s.what;
    }
    Viewable_Unlink(view);
  }
}

TEST_F(ListViewTest, TheListsNoticesScrollBackWhenItEmptiesAndDropItWhenItGoes) {
  Elements(30);
  const RAMReference view = NewListView(0);
  GridView_SetFirstRow(view, 15);
  ObjectMethod(view.Value(), operation_SetSelectedCell, Arguments(0u, 16u));
  // A notice about another object changes nothing.
  const RAMReference other = Object_NewNear(kElementClass, transientCluster, 0);
  ObjectMethod(view.Value(), operation_Notice, Arguments(other.Value(), 0u));
  EXPECT_EQ(Ask(view, operation_FirstRow), 15u);
  // The list lost its last ten: row 15 still has rows after it.
  gElements.resize(20);
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 0u));
  EXPECT_EQ(Ask(view, operation_FirstRow), 15u);
  // Emptied: back to the beginning.
  gElements.clear();
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 0u));
  EXPECT_EQ(ScrollOffsetOf(view), (Dot{0, 0}));
  EXPECT_EQ(Ask(view, operation_RowCount), 0u);
  // Going away: dropped, and the selection with it.
  ObjectMethod(view.Value(), operation_Notice, Arguments(list.Value(), 1u));
  EXPECT_EQ(Ask(view, operation_List), 0u);
  EXPECT_EQ(Ask(view, operation_SelectedRow), 0u);
}

}  // namespace
