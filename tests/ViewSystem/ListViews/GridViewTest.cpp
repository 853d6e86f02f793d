// The grid view's geometry: the visible range (the one-third rule, whole
// rows, noPartialCell, row lines, rows of differing heights), the largest
// first row, paging there and back, scrolling to a row or a cell, the
// column count kept or grown, bounds and hit tests that answer nothing
// outside the table, and the selection dirtying the old and the new box.
#include "ViewSystem/ListViews/GridView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Box.h"
#include "ViewSystem/ViewFramework/HasScrolling.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/ViewWorld.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

using namespace grid_view_flags;

// A grid with rows: how many, how high each, and whether they say they are
// all as high as the first.
constexpr ClassNumber kRowsClass{1980};
// Stands in for the pen. Its three operations answer from gSamples and gAt, so a test writes a
// pen's whole path down beforehand with Pen.
constexpr ClassNumber kScriptedTouchClass{1981};
// One number for each scripted routine. The constructor registers a lambda under the number and
// puts the same number in a class's operation table, and that pair is what leads an operation to
// its lambda. Two routines sharing a number would be confused with each other.
constexpr CodeWord kRowCount = SystemCode(19710), kRowHeight = SystemCode(19711), kConstant = SystemCode(19712),
                   kDone = SystemCode(19713), kLatest = SystemCode(19714), kStart = SystemCode(19715),
                   kDrawCell = SystemCode(19716), kRenderIntoPage = SystemCode(19717), kPrintable = SystemCode(19718),
                   kPageHeader = SystemCode(19719), kSetPagePosition = SystemCode(19723), kUsable = SystemCode(19724);
// A print job (its printable size, page header and page position), and a
// plain object: a text style that answers its height, and the failure a
// page may raise.
constexpr ClassNumber kPrintJobClass{1982}, kPlainClass{1983};
constexpr CodeWord kStyleHeight = SystemCode(19725);
// What the grid looked like when it was asked to render one page. The rows have to be read during
// that call, because the printing copy no longer exists when the test compares them. The copy's
// reference is kept just to check that.
struct Page {
  uint32_t first, last;
  RAMReference copy;
};
// The scripted routines are lambdas without captures, so what they read and record lives in
// variables at file level. These outlast a test; the fixture's constructor therefore sets the page
// records and the row table back.
std::vector<Page> gPages;
int32_t gPrintableHeight = 0;
RAMReference gPageHeader;
// Counts the calls that set the page position to exactly the printable height; other positions are
// let through uncounted.
uint32_t gPagesMarkedFull = 0;
// The page, counted from 1, on which rendering fails. 0 means no failure, since the count it is
// compared with is at least 1 by then.
uint32_t gFailOnPage = 0;
RAMReference gFailure;
// The height a row past the last one would have (a list's line height).
int32_t gDefaultHeight = 0;
// The low bytes tell ink, not light: 00 is white and FF is black. Inverting therefore swaps white
// with black and light with dark, which the expected colours below rely on.
constexpr uint32_t kWhite = 0xFF000000, kLight = 0xFF555555, kDark = 0xFFAAAAAA, kBlack = 0xFFFFFFFF;

// The pen: its points in turn, the last one with the pen up.
std::vector<Dot> gSamples;
size_t gAt = 0;
// Answers an operation that returns a point: the first argument word is the address of the
// caller's Dot, and the point is written through it. The returned 0 carries nothing.
ArgumentWord StoreDot(const ArgumentWords& a, const Dot& dot) {
  *reinterpret_cast<Dot*>(uintptr_t(a.words[0])) = dot;
  return 0;
}

// Row r has its height at index r - 1, and the size is the row count, so the two cannot disagree.
std::vector<int32_t> gHeights;
bool gConstant = false;

// Runs the grid view against scripted surroundings. A kRowsClass view inherits from the grid and
// overrides its questions about rows, cell drawing and page rendering with lambdas reading the
// variables above. A test sets those variables, sends operations to the grid, and looks at the
// answers, the scroll offset, the dirty boxes or the pixels.
class GridViewTest : public ViewWorld, public ::testing::Test {
 protected:
  GridViewTest() {
    using R = NativeCodeTable;
    R::RegisterSystemRoutine(kRowCount, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(gHeights.size());
    });
    // Rows count from 1. The lower test matters as much as the upper one: row 0 would otherwise
    // index before the start of gHeights. Both kinds of outside row get gDefaultHeight.
    R::RegisterSystemRoutine(kRowHeight, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      const uint32_t r = uint32_t(a.words[0]);
      return r >= 1 && r <= gHeights.size() ? uint32_t(gHeights[r - 1]) : uint32_t(gDefaultHeight);
    });
    R::RegisterSystemRoutine(kConstant, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gConstant ? 1 : 0;
    });
    // Asking whether the pen is done is also what moves it. With three points the first call goes
    // to the second point and answers 0, and the second call goes to the third and answers 1. A
    // path of one point is done at the first call. The index stops at the last point, so further
    // calls are harmless to it.
    R::RegisterSystemRoutine(kDone, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      if (gAt + 1 < gSamples.size()) ++gAt;
      return gAt + 1 >= gSamples.size() ? 1 : 0;
    });
    // Does not move the pen, so asking twice between two calls of the done operation gives the
    // same point.
    R::RegisterSystemRoutine(kLatest, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[gAt]);
    });
    R::RegisterSystemRoutine(kStart, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, gSamples[0]);
    });
    // A cell is filled dark grey over its box in drawing form.
    R::RegisterSystemRoutine(kDrawCell, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      FillBox(CurrentCanvas(), CurrentClip(), reinterpret_cast<const Box*>(uintptr_t(a.words[2])), kDark, 0);
      return 0;
    });
    // The receiver is the printing copy, not the grid that was sent the render operation. The page
    // is recorded before the failure is raised, so a failing page is still counted in gPages.
    R::RegisterSystemRoutine(kRenderIntoPage, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      const RAMReference copy{uint32_t(s)};
      gPages.push_back({GridView_FirstRow(copy), GridView_LastRow(copy), copy});
      if (gPages.size() == gFailOnPage) Fail(gFailure);
      return 0;
    });
    R::RegisterSystemRoutine(kPrintable, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      return StoreDot(a, {480 * 256, gPrintableHeight});
    });
    R::RegisterSystemRoutine(kPageHeader, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return gPageHeader.Value();
    });
    R::RegisterSystemRoutine(kSetPagePosition, [](ArgumentWord, const ArgumentWords& a, uint32_t) -> ArgumentWord {
      if (int32_t(a.words[0]) == gPrintableHeight) ++gPagesMarkedFull;
      return 0;
    });
    // What is left of the printable height below the page header. With 20 rows of 2560 printable
    // and a header 5 rows high this is 51200 - 12800 = 38400, or 15 rows. Without a header it is
    // the whole printable height.
    R::RegisterSystemRoutine(kUsable, [](ArgumentWord, const ArgumentWords&, uint32_t) -> ArgumentWord {
      int32_t header = 0;
      if (!gPageHeader.IsNil()) header = ContentBox(gPageHeader).bottom - ContentBox(gPageHeader).top;
      return uint32_t(gPrintableHeight - header);
    });
    EnterGridViewRoutines();
    EnterCanvasIntrinsics(IntrinsicList());
    // The two intrinsics are pointed at the grid view's routines, so that a test can call them
    // through Intrinsic and compare them with the operations.
    IntrinsicList().SetEntry(intrinsic_VisibleCellRange.Value(),
                             TransitionVector{list_views_code_words::GridViewCode(49), 0});
    IntrinsicList().SetEntry(intrinsic_TrackSelect.Value(), TransitionVector{list_views_code_words::GridViewCode(55), 0});
    const uint16_t view = uint16_t(kViewableClass.Value()), box = uint16_t(kBoxClass.Value()),
                   hasBorder = uint16_t(kHasBorderClass.Value()),
                   background = uint16_t(kBackgroundWithBorderClass.Value()),
                   hasScrolling = uint16_t(kHasScrollingClass.Value()),
                   micron = uint16_t(kScrollableByMicronClass.Value()), scroller = uint16_t(kScrollerClass.Value()),
                   grid = uint16_t(kGridViewClass.Value());
    auto& classes = world.classes;
    DefineScrollingClasses();
    // The byte offset just past the grid's own fields, which is where the scrolling mixin's fields
    // begin.
    constexpr uint32_t kFields = _GridView_fixedOffset_ + _GridView_leafSize_;
    const std::vector<MixinFieldsOffset> mixins = {{kBackgroundWithBorderClass, kViewWords * 4},
                                                   {kHasScrollingClass, kFields}};
    classes.DefineClass(kGridViewClass,
                        {.precedence = {scroller, micron, hasScrolling, box, hasBorder, background, view, 1},
                         .operations = Sorted(Listed(GridViewOperations())), .mixinOffsets = mixins});
    // The grid comes first in the precedence, so operations not listed here are answered by the
    // grid itself. The class adds no fields, which is why it can share the grid's mixin offsets.
    classes.DefineClass(kRowsClass, {.precedence = {grid, scroller, micron, hasScrolling, box, hasBorder, background, view, 1},
                                     .operations = Sorted({{operation_RowCount.Value(), kNativeMethodKind, kRowCount},
                                                           {operation_RowHeight.Value(), kNativeMethodKind, kRowHeight},
                                                           {operation_ConstantRowHeight.Value(), kNativeMethodKind, kConstant},
                                                           {operation_DrawCell.Value(), kNativeMethodKind, kDrawCell},
                                                           {operation_RenderIntoPage.Value(), kNativeMethodKind, kRenderIntoPage}}),
                                     .mixinOffsets = mixins});
    // The size is in words: the fields up to kFields, plus two for the scrolling mixin that starts
    // there. A smaller size would put the stored scroll offset outside the object.
    for (ClassNumber k : {kGridViewClass, kRowsClass}) world.SetFixedWords(k, kFields / 4 + 2);
    classes.DefineClass(kScriptedTouchClass, {.precedence = {1},
                                              .operations = Sorted({{kDoneOperation.Value(), kNativeMethodKind, kDone},
                                                                    {kLatestPointOperation.Value(), kNativeMethodKind, kLatest},
                                                                    {kStartPointOperation.Value(), kNativeMethodKind, kStart}})});
    world.SetFixedWords(kScriptedTouchClass, 0);
    classes.DefineClass(kPrintJobClass,
                        {.precedence = {1},
                         .operations = Sorted({{operation_PrintableSize.Value(), kNativeMethodKind, kPrintable},
                                               {operation_PageHeader.Value(), kNativeMethodKind, kPageHeader},
                                               {operation_SetPagePosition.Value(), kNativeMethodKind, kSetPagePosition},
                                               {operation_UsablePageSize.Value(), kNativeMethodKind, kUsable}})});
    world.SetFixedWords(kPrintJobClass, 0);
    // The system's style and any other answer different heights, so a test can tell from a row's
    // height which style the grid asked.
    R::RegisterSystemRoutine(kStyleHeight, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
      return uint32_t(s) == iBook12.Value() ? 3000u : 2000u;
    });
    classes.DefineClass(kPlainClass, {.precedence = {1}, .operations = {NativeEntry(operation_Height.Value(), kStyleHeight)}});
    world.SetFixedWords(kPlainClass, 0);
    // The fixture is built anew for each test while these variables stay, so the rows or the
    // failing page of an earlier test would otherwise leak into the next.
    gPages.clear();
    gPageHeader = nilObject;
    gPagesMarkedFull = 0;
    gFailOnPage = 0;
    gHeights.clear();
    gConstant = false;
    gDefaultHeight = 0;
    UseScreenCanvases();
    CentreScreen();
  }

  // A grid of the given size in units, on the screen.
  RAMReference NewGrid(Dot size, uint32_t flags = 0) {
    // The flags go straight into the field rather than through an operation, so a grid starts with
    // exactly the given bits. The row count and heights are not part of the grid: it reads
    // whatever the shared table holds when asked.
    const RAMReference grid = NewView(screen, {0, 0}, size, kRowsClass);
    WriteWordField(grid, _GridView_flags_fixedOffset_, flags);
    return grid;
  }
  // Changes the table for every kRowsClass grid at once, including those made earlier. Passing
  // false for constant makes the grid walk row by row even though the heights are equal.
  static void Rows(uint32_t count, int32_t height, bool constant = true) {
    gHeights.assign(count, height);
    gConstant = constant;
  }
  // Gives back the whole result word. For operations that answer a boolean, callers keep the low
  // byte alone by masking with 0xFF.
  static uint32_t Ask(RAMReference grid, OperationNumber operation, ArgumentWord a = 0) {
    return uint32_t(ObjectMethod(grid.Value(), operation, Arguments(a)));
  }
  static uint32_t AskTwo(RAMReference grid, OperationNumber operation, ArgumentWord a, ArgumentWord b) {
    return uint32_t(ObjectMethod(grid.Value(), operation, Arguments(a, b)));
  }
  static Box Bounds(RAMReference grid, OperationNumber operation, uint32_t index, bool* answer) {
    // Starts as a box that is not empty (from 1 to 3 across and 2 to 4 down), so a routine that
    // answers false without emptying the box is caught.
    Box box{1, 2, 3, 4};
    *answer = (ObjectMethod(grid.Value(), operation, Arguments(index, HostWord(&box), 0u)) & 0xFF) != 0;
    return box;
  }
  // The 2-bit value a colour fills with.
  uint32_t RawOf(uint32_t colour) {
    // Fills a small map of the same depth and reads a pixel back, so expected values come from the
    // same fill code as the screen's and no bit pattern is written into the tests.
    RAMReference map = NewMapOf(8, 1, 2);
    Box box{0, 0, 8 * 256, 256};
    FillBox(map, nilObject, &box, colour, 0);
    return Raw(map, 0, 0);
  }
  // The pen going through the points; the touch it makes.
  RAMReference Pen(std::vector<Dot> points) {
    // All scripted touches share one path. Making a new one replaces the points and rewinds to the
    // first, so an earlier touch must not be used after this.
    gSamples = std::move(points);
    gAt = 0;
    return Object_NewNear(kScriptedTouchClass, transientCluster, 0);
  }
  static std::vector<int32_t> Offsets(RAMReference grid) {
    std::vector<int32_t> offsets;
    for (uint32_t c = 1; c <= Ask(grid, operation_ColumnCount); ++c)
      offsets.push_back(int32_t(Ask(grid, operation_ColumnOffset, c)));
    return offsets;
  }
};

TEST_F(GridViewTest, TheVisibleRangeCountsARowThatShowsAThirdAndWithNoPartialCellOnlyWholeLastRows) {
  // The offset and the grid's height are in units, 256 to a pixel. The last three fields are row
  // numbers counted from 1, with 0 for no row.
  struct Case {
    const char* what;
    std::vector<int32_t> heights;
    bool constant;
    int32_t gridHeight;
    int32_t offset;
    uint32_t flags;
    uint32_t first, last, maximumFirst;
  };
  // A third of 2400 is 800, which is why the cases show 700 and 900 of a row. Five rows fill 12000
  // exactly, so the largest first row is 20 - 5 + 1 = 16.
  const std::vector<int32_t> tall(20, 2400);
  // The tops are 0, 1000, 4000, 4600 and 7000. From offset 1100 a grid 4000 high reaches 5100: row
  // 1 is out of sight, row 3 is whole, and row 4 shows 500 of 2400, less than a third, so the
  // range is 2 to 3. Rows 4 and 5 take 3600 and row 3 would make it 4200, so 4 is the largest
  // first row.
  const std::vector<int32_t> mixed = {1000, 3000, 600, 2400, 1200};
  const Case cases[] = {
      {"no rows", {}, true, 12000, 0, 0, 0, 0, 0},
      {"one row", {2400}, true, 12000, 0, 0, 1, 1, 1},
      {"one row taller than the grid, noPartialCell", {2400}, true, 1000, 0, kNoPartialCell, 1, 1, 1},
      {"rows taller than the grid still scroll to the last one", {2400, 2400, 2400}, true, 1000, 0, 0, 1, 1, 3},
      {"row 1 shows 700 of 2400: less than a third", tall, true, 12000, 1700, 0, 2, 6, 16},
      {"row 1 shows 900 of 2400", tall, true, 12000, 1500, 0, 1, 6, 16},
      {"rows 1 to 5 exactly", tall, true, 12000, 0, 0, 1, 5, 16},
      {"row 6 cut off, 900 of it showing, is the last row", tall, true, 12900, 0, 0, 1, 6, 16},
      {"row 6 cut off, 700 of it showing, is not", tall, true, 12700, 0, 0, 1, 5, 16},
      {"with noPartialCell the cut-off row 6 is not the last", tall, true, 12900, 0, kNoPartialCell, 1, 5, 16},
      {"a row line's pixel completes row 6", tall, true, 14144, 0, kNoPartialCell | kShowRowLines, 1, 6, 16},
      {"rows of differing heights", mixed, false, 4000, 1100, 0, 2, 3, 4},
      {"rows of differing heights, noPartialCell", mixed, false, 4000, 1100, kNoPartialCell, 2, 3, 4},
      {"an offset stored past the last row", tall, true, 12000, 100000, 0, 20, 20, 16},
  };
  for (const Case& c : cases) {
    gHeights = c.heights;
    gConstant = c.constant;
    const RAMReference grid = NewGrid({200 * 256, c.gridHeight}, c.flags);
    // Stored without being held to the largest scroll offset. The last case needs that: it puts
    // the grid at 100000, far past the end of the rows at 48000, and the walk still has to answer
    // row 20.
    HasScrolling_StoreOffset(grid, {0, c.offset});
    EXPECT_EQ(Ask(grid, operation_FirstRow), c.first) << c.what;
    EXPECT_EQ(Ask(grid, operation_LastRow), c.last) << c.what;
    EXPECT_EQ(GridView_MaximumFirstRow(grid), c.maximumFirst) << c.what;
    Dot most{};
    ObjectMethod(grid.Value(), operation_MaximumScrollOffset, Arguments(HostWord(&most)));
    // The furthest the grid scrolls is the top of the largest first row, not the height of the
    // rows less that of the grid. For 20 rows and first row 16 that is 15 * 2400 = 36000 even when
    // the grid is 12900 high.
    EXPECT_EQ(most.v, GridView_RowTop(grid, c.maximumFirst)) << c.what;
    // The intrinsic gives the same walk, every output at once.
    uint32_t outs[4] = {9, 9, 9, 9};
    // The 9s are no expected answer in the table, so an output that is compared but was not
    // written fails.
    Intrinsic(intrinsic_VisibleCellRange, grid.Value(),
              Arguments(1u, uint32_t(c.offset), HostWord(&outs[0]), HostWord(&outs[1]), HostWord(&outs[2]),
                        HostWord(&outs[3])));
    EXPECT_EQ(outs[0], c.first) << c.what;
    // The walk gives the last row by both rules, in different outputs: the second counts a cut-off
    // row that shows a third, the fourth takes whole rows alone. The flag says which of them
    // LastRow must agree with.
    EXPECT_EQ(outs[(c.flags & kNoPartialCell) != 0 ? 3 : 1], c.last) << c.what;
    Viewable_Unlink(grid);
  }
}

// In this code PageUp goes on to higher rows and PageDown goes back. From rows 1 to 5, PageUp
// makes row 5 the first, giving 5 to 9; from 9 to 13, PageDown makes row 9 the last, giving 5 to 9
// again. One row stays in sight across each full page.
TEST_F(GridViewTest, PagingOnMakesTheLastRowFirstAndBackMakesTheFirstWholeRowLastAgain) {
  Rows(20, 2400);
  const RAMReference grid = NewGrid({200 * 256, 12000});
  struct Step {
    const char* what;
    OperationNumber operation;
    uint32_t first, last;
  };
  // The steps run on one grid, each from where the one before left it, so their order is part of
  // the expected values.
  const Step steps[] = {
      {"on", operation_PageUp, 5, 9},      {"on again", operation_PageUp, 9, 13},
      {"back", operation_PageDown, 5, 9},  {"back again", operation_PageDown, 1, 5},
      {"back at the top", operation_PageDown, 1, 5},
  };
  for (const Step& s : steps) {
    Send(grid, s.operation);
    EXPECT_EQ(Ask(grid, operation_FirstRow), s.first) << s.what;
    EXPECT_EQ(Ask(grid, operation_LastRow), s.last) << s.what;
    EXPECT_EQ(ScrollOffsetOf(grid), (Dot{0, int32_t(s.first - 1) * 2400})) << s.what;
  }
  // Paging on stops at the largest first row.
  for (int i = 0; i < 6; ++i) Send(grid, operation_PageUp);
  // From row 1 the presses give 5, 9 and 13. The fourth would make 17 the first row and is held at
  // 16, where the remaining two leave it.
  EXPECT_EQ(Ask(grid, operation_FirstRow), 16u);
  // A row a page high: one visible row, so paging on takes the next.
  Rows(4, 12000);
  // Here the first and the last visible row are the same, so making the last row first would not
  // move the grid at all.
  const RAMReference tall = NewGrid({200 * 256, 12000});
  Send(tall, operation_PageUp);
  EXPECT_EQ(Ask(tall, operation_FirstRow), 2u);
}

TEST_F(GridViewTest, ScrollingToACellIsScrollingToItsRowAndShowRowRevealsAHiddenRow) {
  Rows(20, 2400);
  const RAMReference grid = NewGrid({200 * 256, 12000});
  AskTwo(grid, operation_SetFirstCell, 1, 7);
  EXPECT_EQ(ScrollOffsetOf(grid), (Dot{0, 6 * 2400}));
  const RAMReference other = NewGrid({200 * 256, 12000});
  Ask(other, operation_SetFirstRow, 7);
  // The cell form and the row form have to land on the same offset; the column plays no part in
  // scrolling.
  EXPECT_EQ(ScrollOffsetOf(other), ScrollOffsetOf(grid));
  struct Case {
    uint32_t row;
    int32_t offsetRows;  // the first row after, less one
  };
  // From rows 7 to 11: a shown row stays, a row above becomes first, one
  // below too, and one past the largest first row brings that row.
  const Case cases[] = {{9, 6}, {3, 2}, {14, 13}, {20, 15}, {0, 15}, {21, 15}};
  for (const Case& c : cases) {
    Ask(grid, operation_ShowRow, c.row);
    EXPECT_EQ(ScrollOffsetOf(grid), (Dot{0, c.offsetRows * 2400})) << c.row;
  }
  // With no rows, row 0 scrolls to the top.
  gHeights.clear();
  // An offset of two rows is stored first, so that the return to the top is a real change.
  HasScrolling_StoreOffset(grid, {0, 4800});
  Ask(grid, operation_SetFirstRow, 0);
  EXPECT_EQ(ScrollOffsetOf(grid), (Dot{0, 0}));
}

TEST_F(GridViewTest, TheColumnCountKeepsTheFirstColumnsAndNewOnesStartWhereTheLastDid) {
  const RAMReference grid = NewGrid({200 * 256, 12000});
  Ask(grid, operation_SetColumnCount, 4);
  ASSERT_EQ(Ask(grid, operation_ColumnCount), 4u);
  const int32_t offsets[] = {0, 40 * 256, 90 * 256, 150 * 256};
  for (uint32_t c = 1; c <= 4; ++c) AskTwo(grid, operation_SetColumnOffset, c, uint32_t(offsets[c - 1]));
  // Taking columns away drops them from the end: of 0, 40, 90 and 150 pixels the first two stay.
  // Column 2 had ended at 90 and now ends at the grid's right edge, 200 - 40 = 160 pixels wide.
  Ask(grid, operation_SetColumnCount, 2);
  EXPECT_EQ(Offsets(grid), (std::vector<int32_t>{0, 40 * 256}));
  // The last column reaches the grid's right edge.
  EXPECT_EQ(int32_t(Ask(grid, operation_ColumnWidth, 2)), 160 * 256);
  const RAMReference one = NewGrid({200 * 256, 12000});
  // Starting from one column shows where new ones go: all three get offset 0, the start of the
  // last. A column ends where the next begins, so the first three have no width and the fourth
  // takes the full 200 pixels.
  Ask(one, operation_SetColumnCount, 1);
  Ask(one, operation_SetColumnCount, 4);
  EXPECT_EQ(Offsets(one), (std::vector<int32_t>{0, 0, 0, 0}));
  const int32_t widths[] = {int32_t(Ask(one, operation_ColumnWidth, 1)), int32_t(Ask(one, operation_ColumnWidth, 3)),
                            int32_t(Ask(one, operation_ColumnWidth, 4))};
  EXPECT_EQ(widths[0], 0);
  EXPECT_EQ(widths[1], 0);
  EXPECT_EQ(widths[2], 200 * 256);
  // Inserting before a column splits the span of the one before it.
  Ask(grid, operation_AddColumn, 2);
  EXPECT_EQ(Offsets(grid), (std::vector<int32_t>{0, 20 * 256, 40 * 256}));
  // The other lists grew with the offsets.
  AskTwo(grid, operation_SetColumnFlags, 3, 0x3BD);
  EXPECT_EQ(Ask(grid, operation_ColumnFlags, 3), 0x3BDu);
  // The table has three columns after the insertion, so column 4 is outside it and answers 0
  // instead of reading past the list.
  EXPECT_EQ(Ask(grid, operation_ColumnFlags, 4), 0u);
  EXPECT_EQ(Ask(grid, operation_ColumnKey, 2), 0u);
}

TEST_F(GridViewTest, RowsAndColumnsOutsideTheTableAnswerFalseAnEmptyBoxOrNothing) {
  Rows(20, 2400);
  const RAMReference grid = NewGrid({200 * 256, 12000});
  Ask(grid, operation_SetColumnCount, 2);
  AskTwo(grid, operation_SetColumnOffset, 2, 80 * 256);
  const Box content = ContentBox(grid);
  bool answer = true;
  struct Case {
    const char* what;
    OperationNumber operation;
    uint32_t index;
  };
  // Five rows of 2400 fit into 12000. Row 9 does exist, but it starts at 19200, below the grid's
  // bottom edge, so it is answered like a row that is not there.
  const Case cases[] = {{"row 0", operation_RowBounds, 0},
                        {"row past the last", operation_RowBounds, 21},
                        {"column 0", operation_ColumnBounds, 0},
                        {"column past the last", operation_ColumnBounds, 3},
                        {"a row scrolled out of sight", operation_RowBounds, 9}};
  for (const Case& c : cases) {
    const Box box = Bounds(grid, c.operation, c.index, &answer);
    EXPECT_FALSE(answer) << c.what;
    // No extent in one direction is enough to make a box empty, so the other direction is left
    // open.
    EXPECT_TRUE(box.right <= box.left || box.bottom <= box.top) << c.what;
  }
  // Row 2 of column 2, and the point inside it.
  Box cell{};
  EXPECT_TRUE((ObjectMethod(grid.Value(), operation_CellBounds, Arguments(2u, 2u, HostWord(&cell), 0u)) & 0xFF) != 0);
  EXPECT_EQ(cell, (Box{content.left + 80 * 256, content.top + 2400, content.right, content.top + 4800}));
  struct Hit {
    const char* what;
    Dot dot;
    bool inside;
    uint32_t column, row;
  };
  // The grid's box takes in its left and top edges but not its bottom one: a point exactly at
  // content.bottom is a miss. A miss has to set both numbers to 0, which the 99s below would show
  // if it did not.
  const Hit hits[] = {
      {"in row 2 of column 2", {content.left + 100 * 256, content.top + 3000}, true, 2, 2},
      {"in row 1 of column 1", {content.left + 10, content.top + 10}, true, 1, 1},
      {"left of the grid", {content.left - 1, content.top + 3000}, false, 0, 0},
      {"below the grid", {content.left + 10, content.bottom}, false, 0, 0},
  };
  for (const Hit& h : hits) {
    uint32_t c = 99, r = 99;
    const bool inside = (ObjectMethod(grid.Value(), operation_InsideCell,
                                      Arguments(HostWord(&h.dot), HostWord(&c), HostWord(&r))) & 0xFF) != 0;
    EXPECT_EQ(inside, h.inside) << h.what;
    EXPECT_EQ(c, h.column) << h.what;
    EXPECT_EQ(r, h.row) << h.what;
  }
}

TEST_F(GridViewTest, ChangingTheSelectionDirtiesTheOldAndTheNewBoxOnlyWhenItChanges) {
  Rows(20, 2400);
  const RAMReference grid = NewGrid({200 * 256, 12000}, kShowRowLines);
  const Box content = ContentBox(grid);
  // Putting the grid on the screen may already have scheduled redraws; from here on the count
  // belongs to the selection alone.
  ClearDirtyBoxes();
  Ask(grid, operation_SetSelectedRow, 2);
  // One box, because no row was selected before and there is no old one to redraw.
  ASSERT_EQ(NumDirtyBoxes(), 1u);
  // The drawing form leaves the row line's pixel out.
  EXPECT_EQ(DirtyBoxAt(0).box, (Box{content.left, content.top + 2400, content.right, content.top + 4800 - 256}));
  ClearDirtyBoxes();
  Ask(grid, operation_SetSelectedRow, 2);
  EXPECT_EQ(NumDirtyBoxes(), 0u);
  Ask(grid, operation_SetSelectedRow, 4);
  // Now there is an old row as well: row 2 has to lose its highlight and row 4 has to get one.
  EXPECT_EQ(NumDirtyBoxes(), 2u);
  uint32_t c = 9, r = 9;
  ObjectMethod(grid.Value(), operation_SelectedCell, Arguments(HostWord(&c), HostWord(&r)));
  // Selecting a row leaves the column at 0, meaning that the selection is a whole row and not a
  // cell.
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(r, 4u);
}

TEST_F(GridViewTest, TheSelectionFollowsThePenAndAHighlightNothingCoversIsInvertedAtOnce) {
  // Two columns (the second from 80 pixels) of 20 rows 10 pixels high.
  Rows(20, 2560);
  const RAMReference grid = NewGrid({200 * 256, 100 * 256});
  Ask(grid, operation_SetColumnCount, 2);
  AskTwo(grid, operation_SetColumnOffset, 2, 80 * 256);
  // The grid draws white: the redraw leaves no ink of its own.
  WriteWordField(grid, _Viewable_color_fixedOffset_, 0xFF000000);
  const Box content = ContentBox(grid);
  // The middle of cell (c, r).
  auto cell = [&](int32_t c, int32_t r) {
    // Column 1 covers pixels 0 to 80 and column 2 covers 80 to 200, so their middles are at 40 and
    // 140. A row is 2560 units high, so 1280 is its middle.
    return Dot{content.left + (c == 1 ? 40 : 140) * 256, content.top + (r - 1) * 2560 + 1280};
  };
  const Dot outside{content.left - 256, content.top + 1280};
  struct Case {
    const char* what;
    std::vector<Dot> pen;
    bool covered;
    OperationNumber operation;
    uint32_t column, row;
    // The pen's last place on the screen when it is up: inverted at once on
    // the screen (black over white), or drawn by the redraw (the dark cell
    // with the selection inverted over it: light), or white.
    uint32_t colour;
  };
  const Case cases[] = {
      {"across cells and off every cell at the end", {cell(1, 1), cell(2, 3), outside}, false,
       operation_TrackSelectCell, 0, 0, kWhite},
      {"released on a cell nothing covers", {cell(1, 1), cell(1, 2), cell(2, 3)}, false, operation_TrackSelectCell, 2, 3,
       kBlack},
      {"released on a covered cell", {cell(1, 1), cell(2, 3)}, true, operation_TrackSelectCell, 2, 3, kLight},
      {"rows only", {cell(1, 1), cell(2, 4)}, false, operation_TrackSelectRow, 0, 4, kBlack},
      {"columns only", {cell(1, 4), cell(2, 5)}, false, operation_TrackSelectColumn, 2, 0, kBlack},
  };
  for (const Case& c : cases) {
    // Written into the fields directly, so the old selection is dropped without drawing or
    // scheduling anything before the next case.
    WriteWordField(grid, _GridView_selectedColumn_fixedOffset_, 0);
    WriteWordField(grid, _GridView_selectedRow_fixedOffset_, 0);
    const Box whole{0, 0, 480 * 256, 320 * 256};
    // The whole screen starts white, so a highlight inverted straight onto it shows as black,
    // while one drawn by the redraw lies over a dark cell and shows as light.
    FillBox(screenCanvas, nilObject, &whole, 0xFF000000, 0);
    ClearDirtyBoxes();
    const Dot end = c.pen.back();
    // The cover's top left corner is the pen's last point, so the pixel that is checked lies under
    // it. A view's place is given relative to the screen's origin, hence the subtraction.
    const RAMReference cover =
        c.covered ? NewView(screen, {end.h - Origin(screen).h, end.v - Origin(screen).v}, {20 * 256, 20 * 256}) : nilObject;
    const RAMReference touch = Pen(c.pen);
    ObjectMethod(grid.Value(), c.operation, Arguments(touch.Value()));
    uint32_t column = 9, row = 9;
    ObjectMethod(grid.Value(), operation_SelectedCell, Arguments(HostWord(&column), HostWord(&row)));
    EXPECT_EQ(column, c.column) << c.what;
    EXPECT_EQ(row, c.row) << c.what;
    EXPECT_EQ(Raw(screenCanvas, end.h / 256, end.v / 256), RawOf(c.colour)) << c.what;
    // An inverted highlight is drawn again properly by the next redraw.
    Box selected{};
    // Applies where the highlight went straight onto the screen. That pixel is black for the
    // moment, and the selected box must be among the dirty boxes so that the cell itself gets
    // drawn under the highlight.
    if (c.colour == kBlack && (ObjectMethod(grid.Value(), operation_SelectedBounds, Arguments(HostWord(&selected))) & 0xFF) != 0) {
      bool scheduled = false;
      for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) scheduled |= DirtyBoxAt(i).box == selected;
      EXPECT_TRUE(scheduled) << c.what;
    }
    // Taken away before the next case, which may expect nothing to lie over the cell where its pen
    // ends.
    if (!cover.IsNil()) Viewable_Unlink(cover);
  }
  // A touch that starts outside the grid selects nothing; one inside
  // answers that it tracked.
  RAMReference touch = Pen({cell(2, 2)});
  EXPECT_TRUE(Intrinsic(intrinsic_TrackSelect, grid.Value(), Arguments(touch.Value(), 0u, 0u)) & 0xFF);
  EXPECT_EQ(Ask(grid, operation_SelectedRow), 2u);
  WriteWordField(grid, _GridView_selectedRow_fixedOffset_, 0);
  // The pen moves from outside onto cell (1, 1), and still nothing is selected: where the touch
  // starts decides, not where it goes.
  touch = Pen({outside, cell(1, 1)});
  EXPECT_FALSE(Intrinsic(intrinsic_TrackSelect, grid.Value(), Arguments(touch.Value(), 0u, 0u)) & 0xFF);
  EXPECT_EQ(Ask(grid, operation_SelectedRow), 0u);
}

// 8192 units are 32 pixels. Column 2 lies between edges at 0 and 150 pixels, so it can move from
// 32 to 118; the last column is held at 200 - 32 = 168. The first column's edge stays at 0.
TEST_F(GridViewTest, DraggingAColumnEdgeStops8192UnitsFromItsNeighboursAndTheRightEdge) {
  const RAMReference grid = NewGrid({200 * 256, 100 * 256});
  const Box content = ContentBox(grid);
  struct Case {
    const char* what;
    uint32_t column;
    int32_t move;  // units, the pen's way across
    int32_t expected;
  };
  const int32_t offsets[] = {0, 80 * 256, 150 * 256};
  const Case cases[] = {
      {"the second column's edge to the left", 2, -100 * 256, 0 + 8192},
      {"the second column's edge to the right", 2, 100 * 256, 150 * 256 - 8192},
      {"a little way", 2, 10 * 256, 90 * 256},
      {"the last column's edge to the right", 3, 100 * 256, 200 * 256 - 8192},
      {"the first column's edge to the left", 1, -50 * 256, 0},
  };
  for (const Case& c : cases) {
    // The case before has moved an edge, so all three offsets are set again.
    Ask(grid, operation_SetColumnCount, 3);
    for (uint32_t i = 1; i <= 3; ++i) AskTwo(grid, operation_SetColumnOffset, i, uint32_t(offsets[i - 1]));
    // The pen comes down 5 pixels to the right of the edge. Moving 10 pixels takes the edge from
    // 80 to 90, not to the pen's 95: the edge moves by the pen's way and does not jump to the pen.
    const Dot start{content.left + offsets[c.column - 1] + 5 * 256, content.top + 256};
    const RAMReference touch = Pen({start, {start.h + c.move / 2, start.v}, {start.h + c.move, start.v}});
    Ask(grid, operation_TrackMoveColumn, touch.Value());
    EXPECT_EQ(int32_t(Ask(grid, operation_ColumnOffset, c.column)), c.expected) << c.what;
  }
}

TEST_F(GridViewTest, TheGridDrawsItsLinesItsVisibleCellsAndTheSelectionAndWithNoRowsNothingButExtraLines) {
  std::map<uint32_t, uint32_t> raw;
  for (uint32_t colour : {kWhite, kLight, kDark, kBlack}) {
    RAMReference map = NewMapOf(8, 1, 2);
    Box box{0, 0, 8 * 256, 256};
    FillBox(map, nilObject, &box, colour, 0);
    raw[colour] = Raw(map, 0, 0);
  }
  ASSERT_EQ(raw[kWhite], 0u);
  // The grid covers (100, 50) to (300, 150): two columns, the second from
  // 80 pixels, of rows 10 pixels high, with column and row lines.
  const Box area{100, 50, 300, 150};
  struct Case {
    const char* picture;
    uint32_t rows;
    uint32_t extraFlags;
    uint32_t selectedRow;
  };
  const Case cases[] = {
      {"grid-rows-and-selection", 20, 0, 3},
      {"grid-no-rows", 0, 0, 0},
      {"grid-no-rows-extra-lines", 0, kShowExtraRowLines, 0},
  };
  // What the rules give: cells dark but for the last pixel column and row
  // (where the lines are), a light line right of column 1 and below each
  // visible row, no line after the last column, the selected row inverted
  // short of the line pixels.
  auto oracle = [&](const Case& c) {
    // Works out every pixel from the rules alone, without asking the grid, so that an error in the
    // grid's geometry cannot hide in the expected picture.
    std::vector<uint32_t> pixels;
    const uint32_t visible = c.rows == 0 ? 0 : 10;
    // A grid without rows draws neither its row lines nor its column line unless extra lines are
    // asked for, and then it draws both over its full height.
    const bool lines = c.rows != 0 || c.extraFlags != 0;
    for (int32_t v = area.top; v < area.bottom; ++v)
      for (int32_t h = area.left; h < area.right; ++h) {
        const int32_t y = v - area.top, x = h - area.left;
        // A line takes the last pixel of its row or column: 9, 19 and so on down, and 79 across,
        // just before column 2 starts at 80.
        const bool rowLine = lines && y % 10 == 9;
        const bool columnLine = lines && x == 79;
        uint32_t p = raw[kWhite];
        // The order matters: a row line runs through to pixel 199, while beside the cells that
        // pixel stays white. In the selected row the column line at 79 is inverted along with the
        // cells, since the selection leaves out just the last pixel column and the row's own line.
        if (rowLine || columnLine)
          p = raw[kLight];
        else if (uint32_t(y / 10) < visible && x != 199)
          p = raw[kDark];
        // The selection is the row in drawing form: without the line pixels.
        if (c.selectedRow != 0 && uint32_t(y / 10) + 1 == c.selectedRow && y % 10 != 9 && x != 199) p ^= raw[kBlack];
        pixels.push_back(p);
      }
    return pixels;
  };
  for (const Case& c : cases) {
    Rows(c.rows, 2560);
    // Without rows there is still a height to space the extra lines by: the one a row past the
    // last would have, here 10 pixels as in the case with rows.
    gDefaultHeight = 2560;
    const RAMReference grid = PlaceView(screen, area, kRowsClass);
    WriteWordField(grid, _GridView_flags_fixedOffset_, kShowColumnLines | kShowRowLines | c.extraFlags);
    WriteWordField(grid, _Viewable_color_fixedOffset_, kWhite);
    WriteWordField(grid, _Viewable_altColor_fixedOffset_, kWhite);
    Ask(grid, operation_SetColumnCount, 2);
    AskTwo(grid, operation_SetColumnOffset, 2, 80 * 256);
    Ask(grid, operation_SetSelectedRow, c.selectedRow);
    // The whole screen is scheduled and drawn at once, so the pixels read below are finished.
    Intrinsic(intrinsic_DirtyAll);
    Intrinsic(intrinsic_RedrawNow);
    Picture(c.picture, screenCanvas);
    std::vector<uint32_t> drawn;
    for (int32_t v = area.top; v < area.bottom; ++v)
      for (int32_t h = area.left; h < area.right; ++h) drawn.push_back(Raw(screenCanvas, h, v));
    EXPECT_EQ(drawn, oracle(c)) << c.picture;
    Viewable_Unlink(grid);
  }
}

TEST_F(GridViewTest, PrintingRendersAPageOfWholeRowsAtATimeAndCountsThePages) {
  const RAMReference job = Object_NewNear(kPrintJobClass, transientCluster, 0);
  struct Case {
    const char* what;
    uint32_t rows;
    int32_t printable;      // units
    int32_t headerRows;     // the page header's height, in rows
    std::vector<std::pair<uint32_t, uint32_t>> pages;  // first and last row of each
  };
  // A row that does not fit whole goes to the next page: the 100 units left over in the third case
  // hold none. A row higher than the page still gets a page of its own, or printing would not get
  // any further. Exactly full pages are not followed by an empty one.
  const Case cases[] = {
      {"45 rows at 20 a page", 45, 20 * 2560, 0, {{1, 20}, {21, 40}, {41, 45}}},
      {"45 rows at 15 a page under a header of 5", 45, 20 * 2560, 5, {{1, 15}, {16, 30}, {31, 45}}},
      {"exactly two pages", 40, 20 * 2560 + 100, 0, {{1, 20}, {21, 40}}},
      {"rows taller than the page: one a page", 3, 2000, 0, {{1, 1}, {2, 2}, {3, 3}}},
      {"no rows", 0, 20 * 2560, 0, {}},
  };
  for (const Case& c : cases) {
    Rows(c.rows, 2560);
    gPrintableHeight = c.printable;
    gPageHeader = c.headerRows == 0 ? nilObject : NewView(nilObject, {0, 0}, {100 * 256, c.headerRows * 2560});
    gPages.clear();
    gPagesMarkedFull = 0;
    const RAMReference grid = NewGrid({200 * 256, 100 * 256});
    uint16_t count = 99;
    // The pages are cleared before the count and not after it, so the comparison below also shows
    // that counting renders no page.
    ObjectMethod(grid.Value(), operation_RenderPageCount, Arguments(job.Value(), 7u, HostWord(&count)));
    EXPECT_EQ(count, c.pages.size()) << c.what;
    ObjectMethod(grid.Value(), operation_Render, Arguments(job.Value()));
    std::vector<std::pair<uint32_t, uint32_t>> pages;
    for (const Page& p : gPages) {
      pages.push_back({p.first, p.last});
      // Each page came from the printing copy, gone afterwards.
      EXPECT_NE(p.copy, grid) << c.what;
      // The reference outlives its object; asking whether the object still exists shows that the
      // copy was destroyed.
      EXPECT_FALSE(Object_HasObject(p.copy.Value())) << c.what;
    }
    EXPECT_EQ(pages, c.pages) << c.what;
    EXPECT_EQ(gPagesMarkedFull, c.pages.size()) << c.what;
    // The grid itself is as it was.
    EXPECT_EQ(ScrollOffsetOf(grid), (Dot{0, 0})) << c.what;
    // Printing works with flags of its own, and these must be set on the copy alone.
    EXPECT_EQ(ReadWordField(grid, _GridView_flags_fixedOffset_) & (kForPrinting | kNoPartialCell), 0u) << c.what;
  }
  // A failure on the second page destroys the copy and reaches the caller.
  Rows(45, 2560);
  gPrintableHeight = 20 * 2560;
  gPageHeader = nilObject;
  gPages.clear();
  // The second page is chosen so that one page has gone well before the failure, and a third would
  // have followed.
  gFailOnPage = 2;
  gFailure = Object_NewNear(kPlainClass, transientCluster, 0);
  const RAMReference grid = NewGrid({200 * 256, 100 * 256});
  const RAMReference caught = Try([&] { ObjectMethod(grid.Value(), operation_Render, Arguments(job.Value())); });
  EXPECT_EQ(caught, gFailure);
  // The failing page is recorded and no page is asked for after it.
  ASSERT_EQ(gPages.size(), 2u);
  EXPECT_FALSE(Object_HasObject(gPages[1].copy.Value()));
}

TEST_F(GridViewTest, APlainGridHasNoRowsAndItsRowsAreALineOfTheCellStyleHigh) {
  iBook12 = Object_NewNear(kPlainClass, transientCluster, 0);
  // Made of the grid's own class, so its built-in answers about rows are tested rather than the
  // scripted ones.
  const RAMReference grid = NewView(screen, {0, 0}, {200 * 256, 100 * 256}, kGridViewClass);
  EXPECT_EQ(Ask(grid, operation_RowCount), 0u);
  EXPECT_EQ(Ask(grid, operation_ConstantRowHeight) & 0xFF, 0u);
  // Without a style of its own the grid takes the system's.
  EXPECT_EQ(Ask(grid, operation_CellTextStyle), iBook12.Value());
  EXPECT_EQ(int32_t(Ask(grid, operation_RowHeight, 1)), 3000);
  const RAMReference style = Object_NewNear(kPlainClass, transientCluster, 0);
  WriteReferenceField(grid, _GridView_cellTextStyle_fixedOffset_, style);
  EXPECT_EQ(int32_t(Ask(grid, operation_RowHeight, 1)), 2000);
  // The system's style is shared with other tests, and the object it was set to belongs to this
  // one.
  iBook12 = nilObject;
}

}  // namespace
