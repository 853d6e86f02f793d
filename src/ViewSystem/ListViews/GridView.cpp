/*
 * Lays out, scrolls, selects, draws and prints a grid whose columns and rows are numbered from 1.
 * Columns live in three parallel lists of keys, left offsets and flags, while the row count and
 * heights are asked for by operation, so a class that overrides these reshapes the grid. The
 * scroll offset is the only record of position; GridView_VisibleCellRange turns it into first and
 * last cells, from which paging, drawing, tracking and printing work. The selection is a column
 * word and a row word, 0 meaning none on that axis. Drawing runs from Draw through DrawGridLines,
 * DrawRow and DrawCell to DrawSelection.
 */
#include "ViewSystem/ListViews/GridView.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Input/Fingerprint.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "ViewSystem/ListViews/GridViewTitles.h"
#include "ViewSystem/ListViews/ListViewsCodeWords.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Touch.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "GridView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GridView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Stops the build if the class number in the header and the generated one part ways.
static_assert(kGridViewClass == GridView_);

namespace {

using namespace grid_view_flags;

// One screen pixel, in units: the width of a grid line.
constexpr int32_t kPixel = 256;
// Grid lines are light grey.
constexpr uint32_t kGridLineColour = 0xFF555555;
// Column keys are operation numbers and sit in a list class of their own, with its own read, add
// and replace operations; the integer list operations serve only the offsets and flags.
constexpr ClassNumber kOperationNumberListClass{711};
constexpr OperationNumber kOperationNumberAtOperation{0xb39};
constexpr OperationNumber kAddOperationNumberAtOperation{0xb3a};
constexpr OperationNumber kReplaceOperationNumberAtOperation{0xf32};

// A reference that is not nil may still name no object, so both tests are needed before anything
// is sent to it.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(Send(object, operation, arguments));
}
// Only the low byte of the answer carries the truth value, so the upper bits are masked off before
// the test.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Ask(object, operation, arguments) & 0xFF) != 0;
}

uint32_t Flags(RAMReference self) { return ReadWordField(self, _GridView_flags_fixedOffset_); }
bool Flag(RAMReference self, uint32_t mask) { return (Flags(self) & mask) != 0; }

// The column lists: elements outside 1 ... count read 0.
RAMReference ListField(RAMReference self, uint32_t offset) { return ReadReferenceField(self, offset); }
// A list that was never made counts as empty, which is why a grid with no column added yet simply
// has 0 columns.
uint32_t CountOf(RAMReference list) { return Exists(list) ? Ask(list, operation_Count) : 0; }
// The 0 for an index out of range cannot be told from a stored 0. AddColumn leans on this when it
// reads the neighbours of a new column at either end.
uint32_t ElementOf(RAMReference list, uint32_t index, OperationNumber at) {
  if (index == 0 || index > CountOf(list)) return 0;
  return Ask(list, at, Arguments(index));
}
// An index out of range is dropped silently, and nothing is dirtied here; whoever changes an
// offset, key or flag has to ask for the redraw.
void ReplaceElement(RAMReference list, uint32_t index, uint32_t value, OperationNumber replace) {
  if (index == 0 || index > CountOf(list)) return;
  Send(list, replace, Arguments(index, value));
}

// These helpers send operations rather than read fields, so the answer of an overriding class is
// used throughout the layout code.
uint32_t RowCount(RAMReference self) { return Ask(self, operation_RowCount); }
uint32_t ColumnCount(RAMReference self) { return Ask(self, operation_ColumnCount); }
int32_t RowHeight(RAMReference self, uint32_t row) { return int32_t(Ask(self, operation_RowHeight, Arguments(row))); }
int32_t ColumnOffset(RAMReference self, uint32_t column) {
  return int32_t(Ask(self, operation_ColumnOffset, Arguments(column)));
}
int32_t ColumnWidth(RAMReference self, uint32_t column) {
  return int32_t(Ask(self, operation_ColumnWidth, Arguments(column)));
}
// When true, row 1 stands for the height of them all, and the row code multiplies or divides
// instead of asking row by row.
bool ConstantRowHeight(RAMReference self) { return Answers(self, operation_ConstantRowHeight); }

Box GridBounds(RAMReference self) {
  Box box{};
  Send(self, operation_GridBounds, Arguments(HostWord(&box)));
  return box;
}
int32_t GridHeight(RAMReference self) { return int32_t(Ask(self, operation_GridHeight)); }
int32_t GridWidth(RAMReference self) { return int32_t(Ask(self, operation_GridWidth)); }
Dot Offset(RAMReference self) { return ScrollOffsetOf(self); }

// An inverted box counts as empty too. That matters because Intersection of boxes that do not meet
// is inverted: 0 to 10 with 20 to 30 gives left 20 and right 10.
bool Empty(const Box& b) { return b.right <= b.left || b.bottom <= b.top; }
Box Intersection(const Box& a, const Box& b) {
  return Box{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
// Left and top belong to the box, right and bottom do not, so a dot on the border between two
// cells falls in one of them only.
bool Contains(const Box& b, const Dot& d) { return d.h >= b.left && d.h < b.right && d.v >= b.top && d.v < b.bottom; }
// Grid lines take the last pixel inside the cell left of or above them.
void ToDrawingForm(RAMReference self, Box* box) {
  // Only the right and bottom edges move. The line at a cell's left or top lies inside the
  // neighbouring cell and is taken off there.
  if (Flag(self, kShowColumnLines)) box->right -= kPixel;
  if (Flag(self, kShowRowLines)) box->bottom -= kPixel;
}

void SetOffsetAndDirty(RAMReference self, Dot offset) {
  // An unchanged offset leaves without dirtying, so setting the same first row or column again
  // costs no redraw.
  if (offset == Offset(self)) return;
  SetScrollOffsetOf(self, offset);
  Send(self, operation_DirtyContent);
}

// The first cell of the walk from the end of the axis that fits the
// room: rows and columns alike.
uint32_t MaximumFirstByWalk(uint32_t count, int32_t room, int32_t (*size)(RAMReference, uint32_t), RAMReference self) {
  // With 5 cells of 40 and room for 100, cell 5 leaves 60, cell 4 leaves 20 and cell 3 would leave
  // -20, so the answer is 4. A last cell larger than the room leaves the answer at the last cell.
  uint32_t answer = count;
  int32_t w = room;
  for (uint32_t c = count; c >= 1 && w > 0; --c) {
    w -= size(self, c);
    if (w >= 0) answer = c;
  }
  return answer;
}

}  // namespace

int32_t GridView_RowTop(RAMReference self, uint32_t row) {
  // Rows 0 and 1 both start at 0. The test also keeps row - 1 from wrapping round for row 0.
  if (row < 2) return 0;
  // At a constant height of 20, row 4 starts at 60 without a walk. Otherwise the cost grows with
  // the row number, one RowHeight sent for each row above.
  if (ConstantRowHeight(self)) return int32_t(row - 1) * RowHeight(self, 1);
  int32_t top = 0;
  // Only the rows above are measured, so one past the last row is a fair argument: it gives the
  // bottom of the last row, as paging back needs.
  for (uint32_t r = 1; r < row; ++r) top += RowHeight(self, r);
  return top;
}

// Walks the cells from the first, adding up their sizes, until the wanted answers are found. A
// visible cell shows at least a third of itself; a whole one fits entirely. With rows of 30,
// position 25 and room 60, without lines, row 1 shows 5 and is dropped, so the first visible is 2.
// Row 3 ends at 90, past the far edge 85, but shows 25: it is the last visible, and row 2 the last
// whole.
void GridView_VisibleCellRange(RAMReference self, bool vertical, int32_t position, uint32_t* firstVisible,
                               uint32_t* lastVisible, uint32_t* firstWhole, uint32_t* lastWhole) {
  const uint32_t n = vertical ? RowCount(self) : ColumnCount(self);
  // With no cell the answers are 0, with one cell they are 1 wherever the grid is scrolled.
  // Callers that loop from the first cell raise that 0 to 1 themselves.
  if (n < 2) {
    for (uint32_t* out : {firstVisible, lastVisible, firstWhole, lastWhole})
      if (out != nullptr) *out = n;
    return;
  }
  // Paging back can compute a position before the start, which is read as the start.
  position = std::max(position, 0);
  int32_t farEdge = 0;
  if (lastVisible != nullptr || lastWhole != nullptr) {
    farEdge = position + (vertical ? GridHeight(self) : GridWidth(self));
    // The last pixel of a cell is its line, so a cell that overshoots the edge by just that pixel
    // still counts as whole. A room of 5120 thus holds a row of 5376.
    if (Flag(self, vertical ? kShowRowLines : kShowColumnLines)) farEdge += kPixel;
  }
  const bool constant = vertical && ConstantRowHeight(self);
  const int32_t constantSize = constant ? RowHeight(self, 1) : 0;
  // An answer nobody asked for counts as found from the outset, which lets the loop end early and
  // keeps the null pointers from being written.
  bool fv = firstVisible == nullptr, lv = lastVisible == nullptr, fw = firstWhole == nullptr, lw = lastWhole == nullptr;
  int32_t start = 0;
  for (uint32_t i = 1; i <= n && !(fv && lv && fw && lw); ++i) {
    const int32_t size = constant ? constantSize : vertical ? RowHeight(self, i) : ColumnWidth(self, i);
    const int32_t end = start + size;
    const int32_t third = size / 3;
    // Earlier cells ended at or before the position, so the first cell to pass this test is the
    // one the position falls in.
    if (position < end) {
      if (!fv) {
        *firstVisible = (end - position < third && i != n) ? i + 1 : i;
        fv = true;
      }
      // Only a cell that starts exactly at the position is whole; otherwise the next one is,
      // except at the last cell, where there is no next.
      if (!fw) {
        *firstWhole = (start == position || i == n) ? i : i + 1;
        fw = true;
      }
    }
    // The first cell to reach the far edge settles both last answers. Cell 1 is kept even when
    // cut, so that neither becomes 0.
    if (end >= farEdge) {
      if (!lv) {
        *lastVisible = (farEdge - start < third && i != 1) ? i - 1 : i;
        lv = true;
      }
      if (!lw) {
        *lastWhole = (end == farEdge || i == 1) ? i : i - 1;
        lw = true;
      }
    }
    start = end;
  }
  // Still unset means the cells ran out first: the position lies past them, or they end short of
  // the far edge. Three rows of 30 in a room of 200 give 3 as the last row.
  if (!fv) *firstVisible = n;
  if (!lv) *lastVisible = n;
  if (!fw) *firstWhole = n;
  if (!lw) *lastWhole = n;
}

// For callers that want the four answers together; asking for just one, as FirstRow does, can end
// the walk sooner.
VisibleCells GridView_VisibleCells(RAMReference self, bool vertical, int32_t position) {
  VisibleCells cells;
  GridView_VisibleCellRange(self, vertical, position, &cells.firstVisible, &cells.lastVisible, &cells.firstWhole,
                            &cells.lastWhole);
  return cells;
}

// A top row with less than a third left in view is passed over in favour of the next. The result
// is 0 only for a grid without rows.
uint32_t GridView_FirstRow(RAMReference self) {
  uint32_t first = 0;
  GridView_VisibleCellRange(self, true, Offset(self).v, &first, nullptr, nullptr, nullptr);
  return first;
}
uint32_t GridView_FirstColumn(RAMReference self) {
  uint32_t first = 0;
  GridView_VisibleCellRange(self, false, Offset(self).h, &first, nullptr, nullptr, nullptr);
  return first;
}
uint32_t GridView_LastRow(RAMReference self) {
  uint32_t last = 0;
  // With kNoPartialCell a row cut by the bottom edge is left out. Printing sets that flag on its
  // copy so that a cut row moves to the next page.
  if (Flag(self, kNoPartialCell))
    GridView_VisibleCellRange(self, true, Offset(self).v, nullptr, nullptr, nullptr, &last);
  else
    GridView_VisibleCellRange(self, true, Offset(self).v, nullptr, &last, nullptr, nullptr);
  return last;
}
uint32_t GridView_LastColumn(RAMReference self) {
  uint32_t last = 0;
  if (Flag(self, kNoPartialCell))
    GridView_VisibleCellRange(self, false, Offset(self).h, nullptr, nullptr, nullptr, &last);
  else
    GridView_VisibleCellRange(self, false, Offset(self).h, nullptr, &last, nullptr, nullptr);
  return last;
}

// The row is not held to MaximumFirstRow here, so a caller that wants a full last page, as ShowRow
// does, must limit it first. The horizontal offset stays as it was.
void GridView_SetFirstRow(RAMReference self, uint32_t row) {
  const Dot now = Offset(self);
  SetOffsetAndDirty(self, Dot{now.h, row < 2 ? 0 : GridView_RowTop(self, row)});
}
void GridView_SetFirstColumn(RAMReference self, uint32_t column) {
  const Dot now = Offset(self);
  SetOffsetAndDirty(self, Dot{column < 2 ? 0 : ColumnOffset(self, column), now.v});
}
// Both axes go into a single offset, so moving to a cell dirties the content once rather than once
// for each axis.
void GridView_SetFirstCell(RAMReference self, uint32_t column, uint32_t row) {
  SetOffsetAndDirty(self, Dot{column < 2 ? 0 : ColumnOffset(self, column), row < 2 ? 0 : GridView_RowTop(self, row)});
}

// The highest first row that still fills the page. Ten rows of 20 in a height of 90 give 4 a page
// and the answer 7, so that rows 7 to 10 show.
uint32_t GridView_MaximumFirstRow(RAMReference self) {
  const uint32_t n = RowCount(self);
  if (n == 0) return 0;
  if (ConstantRowHeight(self)) {
    const int32_t height = RowHeight(self, 1);
    // Rows of no height all fit: the first row stays first.
    if (height <= 0) return 1;
    // At least one row a page: a row taller than the grid would otherwise
    // let the grid scroll past its last row.
    const int64_t perPage = std::max<int64_t>(1, GridHeight(self) / height);
    // Signed 64-bit arithmetic lets the count less the page go below zero: 3 rows with 4 a page
    // give 0, which is raised to row 1.
    return uint32_t(std::max<int64_t>(1, int64_t(n) - perPage + 1));
  }
  return MaximumFirstByWalk(n, GridHeight(self), RowHeight, self);
}
uint32_t GridView_MaximumFirstColumn(RAMReference self) {
  const uint32_t n = ColumnCount(self);
  if (n == 0) return 0;
  // With the ColumnWidth defined below, the room left after a step equals that column's offset.
  // Columns at 0, 5000 and 9000 leave 9000, then 5000, then 0, so the walk comes back to column 1.
  return MaximumFirstByWalk(n, GridWidth(self), ColumnWidth, self);
}

// Unlike the column and row forms, this neither checks the numbers nor cuts the box to the grid;
// the full cell comes back, and the result tells whether part of it shows.
bool GridView_CellBounds(RAMReference self, uint32_t column, uint32_t row, Box* box, bool forDrawing) {
  const Box grid = GridBounds(self);
  const Dot o = Offset(self);
  // Column offsets count from the start of the content, so the scroll offset is taken off to reach
  // view coordinates. A column at 5000 in a grid starting at 100 and scrolled by 2000 begins at
  // 3100.
  box->left = grid.left + ColumnOffset(self, column) - o.h;
  box->right = box->left + ColumnWidth(self, column);
  box->top = grid.top + GridView_RowTop(self, row) - o.v;
  box->bottom = box->top + RowHeight(self, row);
  if (forDrawing) ToDrawingForm(self, box);
  return !Empty(Intersection(*box, grid));
}

// The box is cut to the grid and runs its full height. A column that does not exist gives a zero
// box; one scrolled out of view gives false with a box that may be inverted, so test the result
// before using the box.
bool GridView_ColumnBounds(RAMReference self, uint32_t column, Box* box, bool forDrawing) {
  if (column == 0 || column > ColumnCount(self)) {
    *box = Box{};
    return false;
  }
  const Box grid = GridBounds(self);
  const int32_t left = grid.left + ColumnOffset(self, column) - Offset(self).h;
  Box b{left, grid.top, left + ColumnWidth(self, column), grid.bottom};
  // The line pixel goes before the cut. A column running off the right edge then loses a pixel
  // that is out of view anyway, not one that shows.
  if (forDrawing) ToDrawingForm(self, &b);
  *box = Intersection(b, grid);
  if (Empty(*box)) return false;
  return true;
}

// The counterpart for rows, cut to the grid and as wide as it. For drawing, the right edge also
// gives up its pixel when column lines are shown.
bool GridView_RowBounds(RAMReference self, uint32_t row, Box* box, bool forDrawing) {
  if (row == 0 || row > RowCount(self)) {
    *box = Box{};
    return false;
  }
  const Box grid = GridBounds(self);
  const int32_t top = grid.top + GridView_RowTop(self, row) - Offset(self).v;
  Box b{grid.left, top, grid.right, top + RowHeight(self, row)};
  if (forDrawing) ToDrawingForm(self, &b);
  *box = Intersection(b, grid);
  if (Empty(*box)) return false;
  return true;
}

// The shape depends on which selection words are set: both give one cell, a column alone or a row
// alone gives the whole strip, and neither gives a zero box and false.
bool GridView_SelectedBounds(RAMReference self, Box* box) {
  const uint32_t c = ReadWordField(self, _GridView_selectedColumn_fixedOffset_);
  const uint32_t r = ReadWordField(self, _GridView_selectedRow_fixedOffset_);
  Box column{}, row{};
  if (c != 0 && r != 0) {
    const bool inColumn = GridView_ColumnBounds(self, c, &column, true);
    const bool inRow = GridView_RowBounds(self, r, &row, true);
    *box = Intersection(column, row);
    if (!inColumn || !inRow || Empty(*box)) {
      *box = Box{};
      return false;
    }
    return true;
  }
  if (c != 0) return GridView_ColumnBounds(self, c, box, true);
  if (r != 0) return GridView_RowBounds(self, r, box, true);
  *box = Box{};
  return false;
}

// The numbers are stored unchecked. One with no matching column or row merely has no bounds, so
// nothing is highlighted for it.
void GridView_SetSelectedCell(RAMReference self, uint32_t column, uint32_t row) {
  if (column == ReadWordField(self, _GridView_selectedColumn_fixedOffset_) &&
      row == ReadWordField(self, _GridView_selectedRow_fixedOffset_))
    return;
  // The bounds are worked out from the selection words, so the old box must be fetched and dirtied
  // before they are overwritten, and the new one after.
  Box box{};
  if (Answers(self, operation_SelectedBounds, Arguments(HostWord(&box))))
    Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
  WriteWordField(self, _GridView_selectedColumn_fixedOffset_, column);
  WriteWordField(self, _GridView_selectedRow_fixedOffset_, row);
  if (Answers(self, operation_SelectedBounds, Arguments(HostWord(&box))))
    Send(self, operation_DirtyBox, Arguments(HostWord(&box)));
  PermitIdle();
}

// Compares bounding boxes of visible views only, so it may report a cover where the front view
// leaves the spot bare. That errs towards the redraw path in tracking.
bool GridView_Covered(RAMReference self, const Box& box) {
  // Any view in front of the grid, or in front of one of its containers,
  // that overlaps the box hides part of it.
  for (RAMReference view = self; Exists(view);) {
    const RAMReference superview = Viewable_Superview(view);
    // The climb ends at the view that has no container; nothing is looked for beside that one.
    if (!Exists(superview)) break;
    for (RAMReference front = Viewable_Next(view); Exists(front); front = Viewable_Next(front)) {
      if ((Viewable_ViewFlags(front) & view_flags::kVisible) == 0) continue;
      Box bounds{};
      Viewable_BoundsBox(front, &bounds);
      if (!Empty(Intersection(bounds, box))) return true;
    }
    view = superview;
  }
  return false;
}

// Shows or removes a highlight in one of two ways. With redraw the box is dirtied and the view
// paints it from the selection words; without, it is inverted directly, and a second inversion of
// the same box takes the highlight off again.
void GridView_RedrawSelectedBounds(RAMReference self, const Box& box, bool redraw) {
  if (redraw) {
    // A local copy, since the operation takes the address of a box that may be written to and the
    // caller's is const.
    Box b = box;
    Send(self, operation_DirtyBox, Arguments(HostWord(&b)));
    return;
  }
  const RAMReference canvas = SpecialEffectsCanvas();
  if (canvas.IsNil()) return;
  Canvas_InvertBox(canvas, nilObject, &box);
  Box b = box;
  Intrinsic(kUpdateEffectsIntrinsic, HostWord(&b));
}

namespace {

Dot PointOf(RAMReference touchInput, OperationNumber operation) {
  Dot dot{};
  Send(touchInput, operation, Arguments(HostWord(&dot)));
  return dot;
}
bool SelectedBox(RAMReference self, Box* box) { return Answers(self, operation_SelectedBounds, Arguments(HostWord(box))); }

}  // namespace

// Follows the pen from cell to cell until it is lifted, moving the selection and its highlight
// along. It returns false, with nothing changed, when the touch began outside the grid, and true
// otherwise.
bool GridView_TrackSelect(RAMReference self, RAMReference touchInput, bool columnsOnly, bool rowsOnly) {
  const Box grid = GridBounds(self);
  if (!Contains(grid, PointOf(touchInput, kStartPointOperation))) return false;
  // The edges are held in locals and stepped along with each scroll; asking again for the first
  // cell after a scroll is not needed.
  uint32_t firstColumn = GridView_FirstColumn(self), lastColumn = GridView_LastColumn(self);
  const uint32_t columns = ColumnCount(self);
  uint32_t firstRow = GridView_FirstRow(self), lastRow = GridView_LastRow(self);
  const uint32_t rows = RowCount(self);
  // Starts from the selection already there, so its highlight is removed on the first pass if the
  // pen is on another cell, and left untouched if it is on the same one.
  uint32_t c0 = ReadWordField(self, _GridView_selectedColumn_fixedOffset_);
  uint32_t r0 = ReadWordField(self, _GridView_selectedRow_fixedOffset_);
  // Remembers how the highlight now on show was put up: true through the redraw, false by
  // inverting the screen. It must be taken off in the same way. It starts true because an existing
  // selection was painted by Draw.
  bool direct = true;
  TouchInput_HideFingerprint();
  for (;;) {
    // The done state first, so that the last point is still taken.
    const bool done = Answers(touchInput, kDoneOperation);
    const Dot point = PointOf(touchInput, kLatestPointOperation);
    uint32_t c = 0, r = 0;
    // A point outside any cell gives 0 and 0, so dragging off the grid clears the selection.
    Send(self, operation_InsideCell, Arguments(HostWord(&point), HostWord(&c), HostWord(&r)));
    // Zeroed only after the hit test, so even a column selection needs the pen to be over a real
    // row.
    if (columnsOnly) r = 0;
    if (rowsOnly) c = 0;
    Box box{};
    // The old highlight comes off before any scrolling, while its box is still right. The box is
    // read first, then the words are cleared so that a redraw in between does not paint it again.
    if ((c != c0 || r != r0) && SelectedBox(self, &box)) {
      WriteWordField(self, _GridView_selectedColumn_fixedOffset_, 0);
      WriteWordField(self, _GridView_selectedRow_fixedOffset_, 0);
      GridView_RedrawSelectedBounds(self, box, direct);
    }
    // Past an edge the grid scrolls on by one column and one row a step.
    if (point.h >= grid.right && lastColumn < columns) {
      GridView_SetFirstColumn(self, ++firstColumn);
      lastColumn = GridView_LastColumn(self);
      IdleNow();
    } else if (point.h < grid.left && firstColumn >= 2) {
      GridView_SetFirstColumn(self, --firstColumn);
      lastColumn = GridView_LastColumn(self);
      IdleNow();
    }
    // Tested apart from the columns, so a pen beyond a corner scrolls both ways in the same step.
    if (point.v >= grid.bottom && lastRow < rows) {
      GridView_SetFirstRow(self, ++firstRow);
      lastRow = GridView_LastRow(self);
      IdleNow();
    } else if (point.v < grid.top && firstRow >= 2) {
      GridView_SetFirstRow(self, --firstRow);
      lastRow = GridView_LastRow(self);
      IdleNow();
    }
    if (c != c0 || r != r0) {
      // Paints out the old highlight while its words still read 0, before the new cell is stored.
      if (direct) RedrawNow();
      WriteWordField(self, _GridView_selectedColumn_fixedOffset_, c);
      WriteWordField(self, _GridView_selectedRow_fixedOffset_, r);
      c0 = c;
      r0 = r;
      if (SelectedBox(self, &box)) {
        // A highlight that something may cover goes through the redraw;
        // an unobstructed one is inverted on the screen at once.
        direct = GridView_Covered(self, box);
        GridView_RedrawSelectedBounds(self, box, direct);
        if (direct) RedrawNow();
      }
    }
    if (done) break;
    IdleNow();
    AwaitTouchSample();
  }
  TouchInput_ShowFingerprint();
  Box box{};
  // An inverted highlight exists only on the screen. Dirtying the box at the end has the view
  // paint it through its normal drawing.
  if (!direct && SelectedBox(self, &box)) GridView_RedrawSelectedBounds(self, box, true);
  return true;
}

// Drags the left edge of the column under the starting point, which changes the width of that
// column and of the one before it. It does nothing when the touch began on no column.
void GridView_TrackMoveColumn(RAMReference self, RAMReference touchInput) {
  const Dot start = PointOf(touchInput, kStartPointOperation);
  const uint32_t c = Ask(self, operation_InsideColumn, Arguments(HostWord(&start)));
  if (c == 0) return;
  // The least distance kept from the neighbouring edges: 8192 units, or 32 pixels of 256.
  constexpr int32_t kNearest = 8192;
  const uint32_t count = ColumnCount(self);
  // With columns at 0, 20000 and 50000, column 2 may move between 8192 and 41808. Column 1 may go
  // down to 0, and the last column is held back from the content's right edge.
  const int32_t lower = c == 1 ? 0 : ColumnOffset(self, c - 1) + kNearest;
  const int32_t upper = c < count ? ColumnOffset(self, c + 1) - kNearest : int32_t(Ask(self, operation_ContentWidth)) - kNearest;
  Dot reference = start;
  TouchInput_HideFingerprint();
  for (;;) {
    const bool done = Answers(touchInput, kDoneOperation);
    const Dot point = PointOf(touchInput, kLatestPointOperation);
    const int32_t now = ColumnOffset(self, c);
    // The lower limit is applied last, so it wins when neighbours are too close together for both
    // limits to hold.
    const int32_t wanted = std::max(lower, std::min(upper, now + (point.h - reference.h)));
    if (wanted != now) {
      // The reference follows the pen only when the column moved. Once the column rests against a
      // limit, pen travel beyond it has to be undone before the column moves back.
      reference = point;
      // SetColumnOffset only replaces the number in the list, so the redraw is asked for
      // separately.
      Send(self, operation_SetColumnOffset, Arguments(c, uint32_t(wanted)));
      Send(self, operation_DirtyContent);
    }
    if (done) break;
    IdleNow();
    AwaitTouchSample();
  }
  TouchInput_ShowFingerprint();
}

namespace {

// Whether the box meets the current clip (no clip: everywhere).
bool TouchesClip(const Box& box) {
  const RAMReference clip = CurrentClip();
  return clip.IsNil() || Path_PathHitsBox(clip, &box);
}
bool ClipEmpty() {
  const RAMReference clip = CurrentClip();
  // No clip means drawing is unlimited, the opposite of an empty clip, so it must not be measured
  // as a box.
  if (clip.IsNil()) return false;
  Box bounds{};
  Path_PathBounds(clip, &bounds);
  return Empty(bounds);
}
// Takes the line by value because its address is handed to the canvas, while the caller goes on
// stepping its own box.
void FillLine(Box line) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  Send(canvas, kFillBoxOperation, Arguments(CurrentClip().Value(), HostWord(&line), kGridLineColour, 0u));
}

}  // namespace

// Draws the lines by moving one thin box along each axis, a cell's size at a time, starting from
// the first visible cell.
void GridView_DrawGridLines(RAMReference self) {
  Box bounds{};
  Send(self, operation_GridLineBounds, Arguments(HostWord(&bounds)));
  if (Flag(self, kShowColumnLines)) {
    const uint32_t count = ColumnCount(self);
    // Starts one pixel before the left bound, so adding a width lands on the last pixel inside
    // that column. With a left of 0 and a width of 5000 the line covers 4744 to 5000, the strip
    // ToDrawingForm keeps clear.
    Box line{bounds.left - kPixel, bounds.top, bounds.left, bounds.bottom};
    // The last column gets no line, its right edge being the grid's. The test for 1 ends the loop
    // at once when there are no columns and the first column is 0.
    for (uint32_t c = GridView_FirstColumn(self); c >= 1 && c < count; ++c) {
      const int32_t width = ColumnWidth(self, c);
      line.left += width;
      line.right += width;
      if (line.left > bounds.right) break;
      FillLine(line);
    }
  }
  if (Flag(self, kShowRowLines)) {
    const bool extra = Flag(self, kShowExtraRowLines);
    const uint32_t first = GridView_FirstRow(self), last = GridView_LastRow(self), count = RowCount(self);
    // Without the extra lines the last row's bottom, as cut to the grid, becomes the limit, so
    // nothing is drawn in the blank space beneath.
    if (!extra) {
      Box lastRow{};
      GridView_RowBounds(self, last, &lastRow, false);
      bounds.bottom = lastRow.bottom;
    }
    const bool constant = ConstantRowHeight(self);
    // Asked for even when there are no rows, because the extra lines need a spacing.
    const int32_t constantHeight = RowHeight(self, 1);
    Box line{bounds.left, bounds.top - kPixel, bounds.right, bounds.top};
    // Past the last row the lines go on a row's height apart, when the
    // extra lines are asked for; a row of no height ends them.
    for (uint32_t r = std::max(first, 1u);; ++r) {
      const int32_t height = constant || r > count ? constantHeight : RowHeight(self, r);
      if (height <= 0 || (r > count && !extra)) break;
      line.top += height;
      line.bottom += height;
      if (line.top > bounds.bottom) break;
      FillLine(line);
    }
  }
}

// Sends DrawCell for the cells of one row that meet the clip, with the box already short of the
// line pixels.
void GridView_DrawRow(RAMReference self, uint32_t row) {
  const uint32_t count = ColumnCount(self);
  for (uint32_t c = std::max(GridView_FirstColumn(self), 1u); c <= count; ++c) {
    Box box{};
    // Columns run from left to right, so the first one out of view ends the row.
    if (!GridView_CellBounds(self, c, row, &box, true)) break;
    if (TouchesClip(box)) Send(self, operation_DrawCell, Arguments(c, row, HostWord(&box)));
  }
}

namespace {

// A view without rows shows its empty message alone, in the bold form of
// the cell style, centred across the content box with its baseline half
// way down.
void DrawEmptyMessage(RAMReference self) {
  const RAMReference message = ReadReferenceField(self, _GridView_emptyMessage_fixedOffset_);
  // An object that holds no text is passed over quietly, as is a grid with no message set.
  if (message.IsNil() || !Object_HasObject(message.Value()) || !Object_Implements(message, kHasTextClass)) return;
  const RAMReference style{Ask(self, operation_CellTextStyle)};
  if (style.IsNil()) return;
  // This bold style is made for the one call and belongs to this function, so it is destroyed on
  // the normal path and on the failing one.
  const RAMReference bold = TextStyle_MakeBold(style, true);
  Box box{};
  Viewable_ContentBox(self, &box);
  // The left edge is half the spare width: text 4000 wide in a box from 0 to 10000 starts at 3000.
  // Text wider than the box sticks out equally on both sides.
  const Dot at{(box.left + box.right - TextWidthInStyle(message, bold)) >> 1, (box.top + box.bottom) >> 1};
  try {
    PaintText(message, &at, bold);
  } catch (...) {
    Object_Destroy(bold);
    throw;
  }
  Object_Destroy(bold);
}

}  // namespace

// The inherited drawing and the title bands come before the clip is narrowed, since the titles lie
// outside the grid bounds. The saved clip is put back on both ways out.
void GridView_Draw(RAMReference self) {
  InheritedObjectMethod(kGridViewClass, self.Value(), operation_Draw, Arguments());
  GridView_DrawTitleBands(self);
  const Box grid = GridBounds(self);
  const RAMReference saved = IntersectCurrentClipBox(&grid);
  try {
    // Nothing of the grid is in the area being redrawn when the clip is empty, so the cells are
    // not even counted.
    if (!ClipEmpty()) {
      const uint32_t rows = RowCount(self);
      // Asking for extra row lines suppresses the message: an empty grid then shows its ruled
      // lines instead.
      if (rows == 0 && !Flag(self, kShowExtraRowLines)) {
        DrawEmptyMessage(self);
      } else {
        Send(self, operation_DrawGridLines);
        if (rows != 0) {
          const uint32_t last = GridView_LastRow(self);
          for (uint32_t r = std::max(GridView_FirstRow(self), 1u); r <= last; ++r)
            Send(self, operation_DrawRow, Arguments(r));
        }
        // The selection comes last because its drawing inverts what is already there; cells
        // painted afterwards would wipe it out.
        Box box{};
        if (Answers(self, operation_SelectedBounds, Arguments(HostWord(&box))) && TouchesClip(box))
          Send(self, operation_DrawSelection, Arguments(HostWord(&box)));
      }
    }
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
}

namespace {

// Rows a page holds; at least one, so that a row taller than the page gets
// a page of its own (cut at the page's bottom) and printing goes on.
uint32_t RowsPerPage(int32_t room, int32_t rowHeight) {
  // Also keeps a height of 0 out of the division. A room of 1000 with rows of 300 gives 3 a page.
  if (rowHeight <= 0 || room < rowHeight) return 1;
  return uint32_t(room / rowHeight);
}

}  // namespace

// Counts pages as though the rows were as high as the first one, the same assumption Render makes.
uint32_t GridView_RenderPageCount(RAMReference self, RAMReference printJob) {
  const uint32_t n = RowCount(self);
  if (n == 0) return 0;
  const int32_t usable = int32_t(Ask(printJob, operation_UsablePageSize));
  const uint32_t p = RowsPerPage(usable - GridView_ColumnTitleHeight(self), RowHeight(self, 1));
  // Rounds up so that a part-filled page counts: 10 rows at 4 a page give (10 + 3) / 4 = 3.
  return (n + p - 1) / p;
}

// Prints from a temporary copy, page after page, so the scroll position and height of the view on
// screen stay as they are.
void GridView_Render(RAMReference self, RAMReference printJob) {
  // The copy made below carries this flag, so if it is asked to render it takes the inherited way
  // and does not start another copy.
  if (Flag(self, kForPrinting)) {
    InheritedObjectMethod(kGridViewClass, self.Value(), operation_Render, Arguments(printJob.Value()));
    return;
  }
  RAMReference copy;
  // A failure is caught here and raised again only after the copy has been destroyed.
  const RAMReference failure = Try([&] {
    copy = Object_CopyTransient(self);
    // kNoPartialCell makes LastRow report whole rows only, which is what the page step relies on.
    WriteWordField(copy, _GridView_flags_fixedOffset_, Flags(copy) | kForPrinting | kNoPartialCell);
    const uint32_t n = RowCount(copy);
    Dot size{};
    Send(printJob, operation_PrintableSize, Arguments(HostWord(&size)));
    int32_t header = 0;
    const RAMReference pageHeader = RAMReference(Ask(printJob, operation_PageHeader));
    if (Exists(pageHeader)) {
      Box bounds{};
      Viewable_BoundsBox(pageHeader, &bounds);
      header = bounds.bottom - bounds.top;
    }
    const int32_t rowHeight = RowHeight(copy, 1);
    const int32_t titles = int32_t(Ask(copy, operation_ColumnTitleHeight));
    // Column titles and the page header take their room from every page, so both come off before
    // the rows are counted.
    const uint32_t p = RowsPerPage(size.v - titles - header, rowHeight);
    for (uint32_t r = 1; r <= n;) {
      // The last page takes what is left: 10 rows at 4 a page go out as 4, 4 and 2.
      const uint32_t k = std::min(p, n + 1 - r);
      // The height must be set before the page is drawn or LastRow is asked, because the grid's
      // height is derived from it. Adding the titles leaves exactly k rows of room.
      Send(copy, operation_SetContentHeight, Arguments(uint32_t(int32_t(k) * rowHeight + titles)));
      GridView_SetFirstRow(copy, r);
      Send(copy, operation_RenderIntoPage, Arguments(printJob.Value()));
      Send(printJob, operation_SetPagePosition, Arguments(uint32_t(size.v)));
      // On after the last row the page showed, and on by at least one.
      r = std::max(GridView_LastRow(copy) + 1, r + 1);
    }
  });
  // The copy is still nil if copying itself failed, hence the test.
  if (!copy.IsNil() && Exists(copy)) Object_Destroy(copy);
  if (!failure.IsNil()) Fail(failure);
}

namespace {

// The lists, made near the view the first time a column is added.
RAMReference EnsureList(RAMReference self, uint32_t offset, ClassNumber listClass) {
  // The new list is stored in the field at once, so the next call finds it and the contents are
  // kept.
  RAMReference list = ListField(self, offset);
  if (Exists(list)) return list;
  list = Object_NewNear(listClass, self, 0);
  WriteReferenceField(self, offset, list);
  return list;
}

}  // namespace

// Inserts before the given column, or appends when it is one past the last. The three lists are
// made first, so they exist even after a position has been refused.
void GridView_AddColumn(RAMReference self, uint32_t column) {
  const RAMReference keys = EnsureList(self, _GridView_columnKeysList_fixedOffset_, kOperationNumberListClass);
  const RAMReference offsets = EnsureList(self, _GridView_columnOffsetsList_fixedOffset_, kIntegerListClass);
  const RAMReference flags = EnsureList(self, _GridView_columnFlagsList_fixedOffset_, kIntegerListClass);
  // The keys list decides how many columns there are, as it does for ColumnCount.
  const uint32_t count = CountOf(keys);
  if (column == 0 || column > count + 1) {
    TAVEL_CHECK_TEXT(false, "AddColumn: no such column position");
    return;
  }
  // Half the span of the column before, halved as an unsigned number.
  const uint32_t offset = (ElementOf(offsets, column, kIntegerAtOperation) +
                           ElementOf(offsets, column - 1, kIntegerAtOperation)) >> 1;
  // The same position is used in the three lists, which keeps entry n of each about column n. Key
  // and flags stay 0 until they are set. A column put between ones at 0 and 6000 starts at 3000.
  Send(keys, kAddOperationNumberAtOperation, Arguments(column, 0u));
  Send(offsets, kAddIntegerAtOperation, Arguments(column, offset));
  Send(flags, kAddIntegerAtOperation, Arguments(column, 0u));
  Send(self, operation_DirtyContent);
}

// The offsets of the other columns do not move, so the column before takes over the width. From 0,
// 3000 and 6000, removing column 2 leaves column 1 6000 wide.
void GridView_RemoveColumn(RAMReference self, uint32_t column) {
  if (column == 0 || column > ColumnCount(self)) return;
  for (uint32_t offset : {_GridView_columnKeysList_fixedOffset_, _GridView_columnOffsetsList_fixedOffset_,
                          _GridView_columnFlagsList_fixedOffset_}) {
    // Each list is tested against its own length, so one that is missing or shorter is left alone.
    const RAMReference list = ListField(self, offset);
    if (column <= CountOf(list)) Send(list, operation_RemoveAt, Arguments(column));
  }
  Send(self, operation_DirtyContent);
}

// Columns are added and removed at the end, so the others keep their numbers. The count is asked
// for again on each pass, so an overriding AddColumn or RemoveColumn must really change it for the
// loops to end. Dirtying is held off meanwhile, as each step asks for a redraw.
void GridView_SetColumnCount(RAMReference self, uint32_t count) {
  DontDirty();
  while (ColumnCount(self) < count) Send(self, operation_AddColumn, Arguments(ColumnCount(self) + 1));
  while (ColumnCount(self) > count) Send(self, operation_RemoveColumn, Arguments(ColumnCount(self)));
  DoDirty();
}

namespace {

using namespace graphics_routines;
using list_views_code_words::GridViewCode;
using list_views_code_words::GridViewDrawingCode;
using list_views_code_words::GridViewTitlesCode;

// Forward means towards higher numbers. The operation table binds PageUp and PageLeft to the
// forward form and PageDown and PageRight to the backward one.
template <bool vertical, bool forward>
ArgumentWord Page(ArgumentWord s, A, uint32_t) {
  const RAMReference self = Ref(s);
  if (forward) {
    // The last visible row (column) becomes the first; with only one
    // visible, the next one.
    const uint32_t first = vertical ? GridView_FirstRow(self) : GridView_FirstColumn(self);
    const uint32_t last = vertical ? GridView_LastRow(self) : GridView_LastColumn(self);
    const uint32_t count = vertical ? RowCount(self) : ColumnCount(self);
    uint32_t next = last;
    if (last == first) {
      // The last cell is already the first one shown, so there is nowhere to go.
      if (first + 1 > count) return 0;
      next = first + 1;
    }
    vertical ? GridView_SetFirstRow(self, next) : GridView_SetFirstColumn(self, next);
    return 0;
  }
  // Back so that the first whole row (column) becomes the last whole one.
  const Dot o = Offset(self);
  uint32_t w = 0;
  GridView_VisibleCellRange(self, vertical, vertical ? o.v : o.h, nullptr, nullptr, &w, nullptr);
  // The first cell is already whole at the edge, or there are no cells.
  if (w <= 1) return 0;
  // The offset that puts the far edge of cell w on the far edge of the grid. With rows of 20, a
  // grid of 100 and w at 11, that is 220 - 100 = 120, where row 7 starts, so rows 7 to 11 show.
  const int32_t position = vertical ? GridView_RowTop(self, w + 1) - GridHeight(self)
                                    : ColumnOffset(self, w + 1) - GridWidth(self);
  uint32_t f = 0;
  GridView_VisibleCellRange(self, vertical, position, nullptr, nullptr, &f, nullptr);
  // A cell larger than the grid would leave the answer at w or beyond; stepping to w - 1 makes
  // sure the page moves back.
  const uint32_t first = f < w ? f : w - 1;
  vertical ? GridView_SetFirstRow(self, first) : GridView_SetFirstColumn(self, first);
  return 0;
}

// The bounds are cut to the grid, so a dot in the title band or outside the view matches no
// column. They include the line pixel, so a touch on a line counts for the column left of it.
uint32_t InsideColumn(RAMReference self, const Dot& dot) {
  const uint32_t n = ColumnCount(self);
  Box box{};
  for (uint32_t c = 1; c <= n; ++c)
    if (GridView_ColumnBounds(self, c, &box, false) && Contains(box, dot)) return c;
  return 0;
}
uint32_t InsideRow(RAMReference self, const Dot& dot) {
  const Box grid = GridBounds(self);
  if (!Contains(grid, dot)) return 0;
  const uint32_t n = RowCount(self);
  Box box{};
  if (ConstantRowHeight(self)) {
    // One division finds the row; its bounds confirm it.
    const int32_t height = RowHeight(self, 1);
    // Rows of no height cannot be hit, and the division below would fail on them.
    if (height <= 0) return 0;
    // For a grid top of 1000, a scroll of 40 and rows of 30, a dot at 1050 gives (50 + 40) / 30 +
    // 1 = row 4. The sum is taken in 64 bits so that large offsets do not overflow.
    const int64_t r = (int64_t(dot.v) - grid.top + Offset(self).v) / height + 1;
    if (r < 1 || r > int64_t(n)) return 0;
    return GridView_RowBounds(self, uint32_t(r), &box, false) && Contains(box, dot) ? uint32_t(r) : 0;
  }
  for (uint32_t r = 1; r <= n; ++r)
    if (GridView_RowBounds(self, r, &box, false) && Contains(box, dot)) return r;
  return 0;
}

// An argument word of 0 becomes a null pointer, which the callers take as an answer not wanted.
uint32_t* OutWord(ArgumentWord word) { return reinterpret_cast<uint32_t*>(uintptr_t(word)); }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MaximumScrollOffset.Value(), GridViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The furthest scroll is where the highest useful first column and row begin. Without rows
       // or columns both parts come out as 0.
       const RAMReference self = Ref(s);
       *P<Dot>(a.words[0]) =
           Dot{ColumnOffset(self, GridView_MaximumFirstColumn(self)), GridView_RowTop(self, GridView_MaximumFirstRow(self))};
       return 0;
     }},
    {operation_SelectedBounds.Value(), GridViewCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GridView_SelectedBounds(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
    {operation_PageUp.Value(), GridViewCode(2), Page<true, true>},
    {operation_PageDown.Value(), GridViewCode(3), Page<true, false>},
    {operation_PageLeft.Value(), GridViewCode(4), Page<false, true>},
    {operation_PageRight.Value(), GridViewCode(5), Page<false, false>},
    {operation_Render.Value(), GridViewDrawingCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_Render(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HasColumn.Value(), GridViewCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t c = W(a.words[0]);
       return c != 0 && c <= ColumnCount(Ref(s)) ? 1 : 0;
     }},
    {operation_ColumnCount.Value(), GridViewCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The length of the keys list is the number of columns; the offsets and flags lists are not
       // consulted.
       return CountOf(ListField(Ref(s), _GridView_columnKeysList_fixedOffset_));
     }},
    {operation_SetColumnCount.Value(), GridViewCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetColumnCount(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_FirstColumn.Value(), GridViewCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GridView_FirstColumn(Ref(s)); }},
    {operation_SetFirstColumn.Value(), GridViewCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetFirstColumn(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_FirstRow.Value(), GridViewCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GridView_FirstRow(Ref(s)); }},
    {operation_SetFirstRow.Value(), GridViewCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetFirstRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_LastColumn.Value(), GridViewCode(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GridView_LastColumn(Ref(s)); }},
    {operation_LastRow.Value(), GridViewCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GridView_LastRow(Ref(s)); }},
    {operation_CellTextStyle.Value(), GridViewDrawingCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference style = ReadReferenceField(Ref(s), _GridView_cellTextStyle_fixedOffset_);
       // A nil field stands for the default style, which is a shared object and not one made for
       // this view.
       return (style.IsNil() ? iBook12 : style).Value();
     }},
    {operation_RowCount.Value(), GridViewCode(15), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_SelectedColumn.Value(), GridViewCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), _GridView_selectedColumn_fixedOffset_); }},
    {operation_SetSelectedColumn.Value(), GridViewCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The row is passed back unchanged, so choosing a column in a grid with a selected row
       // narrows the selection to one cell.
       GridView_SetSelectedCell(Ref(s), W(a.words[0]), ReadWordField(Ref(s), _GridView_selectedRow_fixedOffset_));
       return 0;
     }},
    {operation_SelectedRow.Value(), GridViewCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), _GridView_selectedRow_fixedOffset_); }},
    {operation_SetSelectedRow.Value(), GridViewCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetSelectedCell(Ref(s), ReadWordField(Ref(s), _GridView_selectedColumn_fixedOffset_), W(a.words[0]));
       return 0;
     }},
    {operation_ColumnFlags.Value(), GridViewCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ElementOf(ListField(Ref(s), _GridView_columnFlagsList_fixedOffset_), W(a.words[0]), kIntegerAtOperation);
     }},
    {operation_ColumnKey.Value(), GridViewCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ElementOf(ListField(Ref(s), _GridView_columnKeysList_fixedOffset_), W(a.words[0]),
                        kOperationNumberAtOperation);
     }},
    {operation_ColumnWidth.Value(), GridViewCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The last column reaches the grid's right edge.
       const RAMReference self = Ref(s);
       const uint32_t c = W(a.words[0]);
       // A width is the distance to the next offset. Offsets 0, 5000 and 12000 in a grid 20000
       // wide give 5000, 7000 and 8000. A number past the last column reads offset 0 and so
       // answers the full grid width.
       const int32_t left = ColumnOffset(self, c);
       const int32_t right = c >= ColumnCount(self) ? GridWidth(self) : ColumnOffset(self, c + 1);
       return uint32_t(right - left);
     }},
    {operation_RemoveColumn.Value(), GridViewCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_RemoveColumn(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_SetColumnFlags.Value(), GridViewCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceElement(ListField(Ref(s), _GridView_columnFlagsList_fixedOffset_), W(a.words[0]), W(a.words[1]),
                      kReplaceIntegerAtOperation);
       return 0;
     }},
    {operation_SetColumnKey.Value(), GridViewCode(25),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ReplaceElement(ListField(Ref(s), _GridView_columnKeysList_fixedOffset_), W(a.words[0]), W(a.words[1]),
                      kReplaceOperationNumberAtOperation);
       return 0;
     }},
    {operation_SetColumnOffset.Value(), GridViewCode(26),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The order of the offsets is not checked. They have to stay ascending, since widths are
       // their differences; TrackMoveColumn keeps to this with its limits.
       ReplaceElement(ListField(Ref(s), _GridView_columnOffsetsList_fixedOffset_), W(a.words[0]), W(a.words[1]),
                      kReplaceIntegerAtOperation);
       return 0;
     }},
    {operation_RowHeight.Value(), GridViewCode(27),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Every row is as high as a line of the cell style.
       const RAMReference style{Ask(Ref(s), operation_CellTextStyle)};
       // Without a style the height is 0, a value the row code tests for before dividing.
       return Exists(style) ? Ask(style, operation_Height) : 0;
     }},
    {operation_DrawCell.Value(), GridViewDrawingCode(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DrawSelection.Value(), GridViewDrawingCode(1),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const RAMReference canvas = CurrentCanvas();
       // The box is inverted within the current clip, so a partial redraw touches only the part
       // being repainted.
       if (!canvas.IsNil()) Canvas_InvertBox(canvas, CurrentClip(), P<const Box>(a.words[0]));
       return 0;
     }},
    {operation_DrawRow.Value(), GridViewDrawingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_DrawRow(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_DrawGridLines.Value(), GridViewDrawingCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GridView_DrawGridLines(Ref(s));
       return 0;
     }},
    {operation_FirstCell.Value(), GridViewCode(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Either address may be 0 when the caller wants only the other number.
       if (uint32_t* c = OutWord(a.words[0])) *c = GridView_FirstColumn(Ref(s));
       if (uint32_t* r = OutWord(a.words[1])) *r = GridView_FirstRow(Ref(s));
       return 0;
     }},
    {operation_TrackMoveColumn.Value(), GridViewCode(50),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_TrackMoveColumn(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetFirstCell.Value(), GridViewCode(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetFirstCell(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_TrackSelectCell.Value(), GridViewCode(51),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_TrackSelect(Ref(s), Ref(a.words[0]), false, false);
       return 0;
     }},
    {operation_TrackSelectColumn.Value(), GridViewCode(52),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_TrackSelect(Ref(s), Ref(a.words[0]), true, false);
       // The answer is read from the field afterwards, so a touch that began outside the grid
       // returns the column selected before.
       return ReadWordField(Ref(s), _GridView_selectedColumn_fixedOffset_);
     }},
    {operation_TrackSelectRow.Value(), GridViewCode(53),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_TrackSelect(Ref(s), Ref(a.words[0]), false, true);
       return ReadWordField(Ref(s), _GridView_selectedRow_fixedOffset_);
     }},
    {operation_ColumnBounds.Value(), GridViewCode(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The third word is a truth value of which only the low byte counts; it asks for the box
       // without the line pixels.
       return GridView_ColumnBounds(Ref(s), W(a.words[0]), P<Box>(a.words[1]), (W(a.words[2]) & 0xFF) != 0) ? 1 : 0;
     }},
    {operation_InsideColumn.Value(), GridViewCode(31),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InsideColumn(Ref(s), *P<const Dot>(a.words[0])); }},
    {operation_ColumnOffset.Value(), GridViewCode(32),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ElementOf(ListField(Ref(s), _GridView_columnOffsetsList_fixedOffset_), W(a.words[0]), kIntegerAtOperation);
     }},
    {operation_InsideRow.Value(), GridViewCode(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return InsideRow(Ref(s), *P<const Dot>(a.words[0])); }},
    {operation_SelectedCell.Value(), GridViewCode(34),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (uint32_t* c = OutWord(a.words[0])) *c = ReadWordField(Ref(s), _GridView_selectedColumn_fixedOffset_);
       if (uint32_t* r = OutWord(a.words[1])) *r = ReadWordField(Ref(s), _GridView_selectedRow_fixedOffset_);
       return 0;
     }},
    {operation_SetSelectedCell.Value(), GridViewCode(35),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetSelectedCell(Ref(s), W(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {operation_RowBounds.Value(), GridViewCode(36),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return GridView_RowBounds(Ref(s), W(a.words[0]), P<Box>(a.words[1]), (W(a.words[2]) & 0xFF) != 0) ? 1 : 0;
     }},
    {operation_CellBounds.Value(), GridViewCode(37),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return GridView_CellBounds(Ref(s), W(a.words[0]), W(a.words[1]), P<Box>(a.words[2]), (W(a.words[3]) & 0xFF) != 0)
                  ? 1
                  : 0;
     }},
    {operation_InsideCell.Value(), GridViewCode(38),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Copied first, so the answer is right even if an output word shares the dot's storage.
       const Dot dot = *P<const Dot>(a.words[0]);
       uint32_t c = InsideColumn(Ref(s), dot), r = InsideRow(Ref(s), dot);
       // A cell needs both numbers. A dot beside the last row, say, reports neither rather than a
       // column alone.
       if (c == 0 || r == 0) c = r = 0;
       if (uint32_t* column = OutWord(a.words[1])) *column = c;
       if (uint32_t* row = OutWord(a.words[2])) *row = r;
       return c != 0 ? 1 : 0;
     }},
    {operation_GridBounds.Value(), GridViewCode(39),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Below the column title band (row titles take no room).
       Box* box = P<Box>(a.words[0]);
       // ContentBox fills the caller's box directly, and the title band is then taken off its top.
       Send(Ref(s), operation_ContentBox, Arguments(a.words[0]));
       if (box) box->top += int32_t(Ask(Ref(s), operation_ColumnTitleHeight));
       return 0;
     }},
    {operation_GridHeight.Value(), GridViewCode(40),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The subtraction is unsigned, but GridHeight reads the word as signed: a content height of
       // 100 under titles of 150 comes out as -50.
       return Ask(Ref(s), operation_ContentHeight) - Ask(Ref(s), operation_ColumnTitleHeight);
     }},
    {operation_GridWidth.Value(), GridViewCode(41),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Ask(Ref(s), operation_ContentWidth); }},
    {operation_TotalHeight.Value(), GridViewCode(42),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint32_t n = RowCount(Ref(s));
       // The bottom of the last row, taken as its top plus its height, so differing row heights
       // are covered.
       return n == 0 ? 0 : uint32_t(GridView_RowTop(Ref(s), n) + RowHeight(Ref(s), n));
     }},
    {operation_TotalWidth.Value(), GridViewCode(43),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const uint32_t n = ColumnCount(Ref(s));
       // With the ColumnWidth above this equals the grid's width, because the last column is
       // stretched to the right edge.
       return n == 0 ? 0 : uint32_t(ColumnOffset(Ref(s), n) + ColumnWidth(Ref(s), n));
     }},
    {operation_AddColumn.Value(), GridViewCode(44),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_AddColumn(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_HasRow.Value(), GridViewCode(45),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t r = W(a.words[0]);
       return r != 0 && r <= RowCount(Ref(s)) ? 1 : 0;
     }},
    {operation_TitleTextStyle.Value(), GridViewDrawingCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference style = ReadReferenceField(Ref(s), _GridView_titleTextStyle_fixedOffset_);
       return (style.IsNil() ? iBook12Bold : style).Value();
     }},
    {operation_ConstantRowHeight.Value(), GridViewCode(46), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ShowSelection.Value(), GridViewCode(47),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // With no row selected this sends row 0, which ShowRow ignores.
       Send(Ref(s), operation_ShowRow, Arguments(ReadWordField(Ref(s), _GridView_selectedRow_fixedOffset_)));
       return 0;
     }},
    {operation_ShowRow.Value(), GridViewCode(48),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       const uint32_t r = W(a.words[0]);
       if (r == 0 || r > RowCount(self)) return 0;
       // A row already in view causes no scroll, even if the bottom edge cuts it, unless partial
       // cells are ruled out.
       if (r >= GridView_FirstRow(self) && r <= GridView_LastRow(self)) return 0;
       // Held to the maximum so the page stays full: with 10 rows and a maximum first row of 7,
       // showing row 9 scrolls to row 7.
       GridView_SetFirstRow(self, std::min(r, GridView_MaximumFirstRow(self)));
       return 0;
     }},
    {operation_RenderPageCount.Value(), GridViewDrawingCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Set, not added to; the position is left as it is.
       if (uint16_t* count = reinterpret_cast<uint16_t*>(uintptr_t(a.words[2])))
         *count = uint16_t(GridView_RenderPageCount(Ref(s), Ref(a.words[0])));
       return 0;
     }},
    {operation_GridLineBounds.Value(), GridViewDrawingCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[0]) = GridBounds(Ref(s));
       return 0;
     }},
    {operation_Draw.Value(), GridViewDrawingCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GridView_Draw(Ref(s));
       return 0;
     }},
    {operation_ColumnTitle.Value(), GridViewTitlesCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GridView_ColumnTitle(Ref(s), W(a.words[0])).Value(); }},
    {operation_SetColumnTitle.Value(), GridViewTitlesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GridView_SetColumnTitle(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_ColumnTitlesBounds.Value(), GridViewTitlesCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Box* box = P<Box>(a.words[0])) *box = GridView_ColumnTitlesBounds(Ref(s), (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {operation_ColumnTitleBounds.Value(), GridViewTitlesCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The result goes through a local box, so the bounds test still works when the caller
       // passes no address for it.
       Box box{};
       const bool shown = GridView_ColumnTitleBounds(Ref(s), W(a.words[0]), &box, (W(a.words[2]) & 0xFF) != 0);
       if (Box* out = P<Box>(a.words[1])) *out = box;
       return shown ? 1 : 0;
     }},
    {operation_ColumnTitleHeight.Value(), GridViewTitlesCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(GridView_ColumnTitleHeight(Ref(s))); }},
    {operation_InsideColumnTitle.Value(), GridViewTitlesCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot* dot = P<const Dot>(a.words[0]);
       return dot ? GridView_InsideColumnTitle(Ref(s), *dot) : 0;
     }},
    {operation_DrawColumnTitles.Value(), GridViewTitlesCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GridView_DrawColumnTitles(Ref(s));
       return 0;
     }},
};

// These are called with the view as an argument and are not operations of the class, so they stay
// out of kOperationMethods and are handed out separately.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_RedrawSelectedBounds.Value(), GridViewCode(54),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       if (const Box* box = P<const Box>(a.words[0])) GridView_RedrawSelectedBounds(Ref(view), *box, (W(a.words[1]) & 0xFF) != 0);
       return 0;
     }},
    {intrinsic_TrackSelect.Value(), GridViewCode(55),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       // The second word limits the selection to whole columns, the third to whole rows.
       return GridView_TrackSelect(Ref(view), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0, (W(a.words[2]) & 0xFF) != 0)
                  ? 1
                  : 0;
     }},
    {intrinsic_VisibleCellRange.Value(), GridViewCode(49),
     [](ArgumentWord view, A a, uint32_t) -> ArgumentWord {
       // The output order is first visible, last visible, first whole, last whole; a word of 0
       // skips that answer.
       GridView_VisibleCellRange(Ref(view), (W(a.words[0]) & 0xFF) != 0, int32_t(W(a.words[1])), OutWord(a.words[2]),
                                 OutWord(a.words[3]), OutWord(a.words[4]), OutWord(a.words[5]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"GridView_MaximumScrollOffset", GridViewCode(0)}, {"GridView_SelectedBounds", GridViewCode(1)},
    {"GridView_PageUp", GridViewCode(2)},              {"GridView_PageDown", GridViewCode(3)},
    {"GridView_PageLeft", GridViewCode(4)},            {"GridView_PageRight", GridViewCode(5)},
    {"GridView_HasColumn", GridViewCode(6)},           {"GridView_ColumnCount", GridViewCode(7)},
    {"GridView_SetColumnCount", GridViewCode(8)},      {"GridView_FirstColumn", GridViewCode(9)},
    {"GridView_SetFirstColumn", GridViewCode(10)},     {"GridView_FirstRow", GridViewCode(11)},
    {"GridView_SetFirstRow", GridViewCode(12)},        {"GridView_LastColumn", GridViewCode(13)},
    {"GridView_LastRow", GridViewCode(14)},            {"GridView_RowCount", GridViewCode(15)},
    {"GridView_SelectedColumn", GridViewCode(16)},     {"GridView_SetSelectedColumn", GridViewCode(17)},
    {"GridView_SelectedRow", GridViewCode(18)},        {"GridView_SetSelectedRow", GridViewCode(19)},
    {"GridView_ColumnFlags", GridViewCode(20)},        {"GridView_ColumnKey", GridViewCode(21)},
    {"GridView_ColumnWidth", GridViewCode(22)},        {"GridView_RemoveColumn", GridViewCode(23)},
    {"GridView_SetColumnFlags", GridViewCode(24)},     {"GridView_SetColumnKey", GridViewCode(25)},
    {"GridView_SetColumnOffset", GridViewCode(26)},    {"GridView_RowHeight", GridViewCode(27)},
    {"GridView_FirstCell", GridViewCode(28)},          {"GridView_SetFirstCell", GridViewCode(29)},
    {"GridView_ColumnBounds", GridViewCode(30)},       {"GridView_InsideColumn", GridViewCode(31)},
    {"GridView_ColumnOffset", GridViewCode(32)},       {"GridView_InsideRow", GridViewCode(33)},
    {"GridView_SelectedCell", GridViewCode(34)},       {"GridView_SetSelectedCell", GridViewCode(35)},
    {"GridView_RowBounds", GridViewCode(36)},          {"GridView_CellBounds", GridViewCode(37)},
    {"GridView_InsideCell", GridViewCode(38)},         {"GridView_GridBounds", GridViewCode(39)},
    {"GridView_GridHeight", GridViewCode(40)},         {"GridView_GridWidth", GridViewCode(41)},
    {"GridView_TotalHeight", GridViewCode(42)},        {"GridView_TotalWidth", GridViewCode(43)},
    {"GridView_AddColumn", GridViewCode(44)},          {"GridView_HasRow", GridViewCode(45)},
    {"GridView_ConstantRowHeight", GridViewCode(46)},  {"GridView_ShowSelection", GridViewCode(47)},
    {"GridView_ShowRow", GridViewCode(48)},            {"GridView_VisibleCellRange", GridViewCode(49)},
    {"GridView_TrackMoveColumn", GridViewCode(50)},    {"GridView_TrackSelectCell", GridViewCode(51)},
    {"GridView_TrackSelectColumn", GridViewCode(52)},  {"GridView_TrackSelectRow", GridViewCode(53)},
    {"GridView_RedrawSelectedBounds", GridViewCode(54)}, {"GridView_TrackSelect", GridViewCode(55)},
    {"GridView_DrawCell", GridViewDrawingCode(0)},           {"GridView_DrawSelection", GridViewDrawingCode(1)},
    {"GridView_DrawRow", GridViewDrawingCode(2)},            {"GridView_DrawGridLines", GridViewDrawingCode(3)},
    {"GridView_GridLineBounds", GridViewDrawingCode(4)},     {"GridView_Draw", GridViewDrawingCode(5)},
    {"GridView_Render", GridViewDrawingCode(6)},             {"GridView_RenderPageCount", GridViewDrawingCode(7)},
    {"GridView_CellTextStyle", GridViewDrawingCode(8)},      {"GridView_TitleTextStyle", GridViewDrawingCode(9)},
    {"GridView_ColumnTitle", GridViewTitlesCode(0)},         {"GridView_SetColumnTitle", GridViewTitlesCode(1)},
    {"GridView_ColumnTitlesBounds", GridViewTitlesCode(2)},  {"GridView_ColumnTitleBounds", GridViewTitlesCode(3)},
    {"GridView_ColumnTitleHeight", GridViewTitlesCode(4)},   {"GridView_InsideColumnTitle", GridViewTitlesCode(5)},
    {"GridView_DrawColumnTitles", GridViewTitlesCode(6)},
};

}  // namespace

std::span<const SystemMethod> GridViewOperations() { return kOperationMethods; }
std::span<const GraphicsRoutine> GridViewIntrinsics() { return kIntrinsics; }

// Both tables must be registered: the second holds the intrinsics, which the class's method list
// does not include.
void EnterGridViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
