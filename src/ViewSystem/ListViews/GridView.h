// GridView (class 480): a scrolling table over Box and Scroller. Columns
// have stored left edges (the offsets list, in units from the grid's left
// edge before scrolling; the last column reaches the grid's right edge);
// rows have the heights RowHeight answers (ConstantRowHeight lets every
// row be as high as row 1, so a row's top is one multiplication). A cell,
// row or column is visible when at least a third of it shows, and whole
// when all of it does; with noPartialCell the last row (column) is the
// last whole one. Paging moves the last visible row to the top, and back
// so that the first whole row becomes the last whole one. Rows and columns
// outside the table answer false with an empty box, or 0, and never fail.
//
// The column title band (GridViewTitles) lies above the grid; row titles
// take no room.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kGridViewClass{480};

// The flag word, from its most significant bit down.
namespace grid_view_flags {
inline constexpr uint32_t kSelectMode = 0x80000000;
inline constexpr uint32_t kShowCount = 0x40000000;
inline constexpr uint32_t kUseContainerList = 0x20000000;
inline constexpr uint32_t kShowColumnTitles = 0x10000000;
inline constexpr uint32_t kKeyboardScroll = 0x08000000;
inline constexpr uint32_t kScrollToSelected = 0x04000000;
inline constexpr uint32_t kShowColumnLines = 0x02000000;
inline constexpr uint32_t kShowRowLines = 0x01000000;
inline constexpr uint32_t kShowExtraRowLines = 0x00800000;
inline constexpr uint32_t kShowTitleLines = 0x00400000;
inline constexpr uint32_t kMenuResizeH = 0x00200000;
inline constexpr uint32_t kAlwaysOneSelected = 0x00100000;
inline constexpr uint32_t kSetCurrentContact = 0x00080000;
inline constexpr uint32_t kDontTrack = 0x00040000;
inline constexpr uint32_t kShowRemaining = 0x00020000;
inline constexpr uint32_t kShowColumnTitleAsLetter = 0x00010000;
inline constexpr uint32_t kShowColumnTitleAsNumber = 0x00008000;
inline constexpr uint32_t kShowRowTitles = 0x00004000;
inline constexpr uint32_t kShowRowTitleAsLetter = 0x00002000;
inline constexpr uint32_t kShowRowTitleAsNumber = 0x00001000;
inline constexpr uint32_t kUseListElementPerCell = 0x00000800;
inline constexpr uint32_t kNoPartialCell = 0x00000400;
inline constexpr uint32_t kGrayTitleBackground = 0x00000200;
inline constexpr uint32_t kCenteredTitle = 0x00000100;
inline constexpr uint32_t kForPrinting = 0x00000080;
inline constexpr uint32_t kEmboldenGroups = 0x00000040;
inline constexpr uint32_t kConfirmOnSelect = 0x00000020;
inline constexpr uint32_t kRemovePlural = 0x00000010;
inline constexpr uint32_t kListViewArrow = 0x00000008;
}  // namespace grid_view_flags

// What the visible-range walk answers along one axis; a member left
// unasked stays as it was.
struct VisibleCells {
  uint32_t firstVisible = 0;
  uint32_t lastVisible = 0;
  uint32_t firstWhole = 0;
  uint32_t lastWhole = 0;
};
// The walk over rows (vertical) or columns from scroll position `position`;
// each pointer may be null.
void GridView_VisibleCellRange(RAMReference self, bool vertical, int32_t position, uint32_t* firstVisible,
                               uint32_t* lastVisible, uint32_t* firstWhole, uint32_t* lastWhole);
VisibleCells GridView_VisibleCells(RAMReference self, bool vertical, int32_t position);

// The top of row r from the top of the grid before scrolling.
int32_t GridView_RowTop(RAMReference self, uint32_t row);
uint32_t GridView_FirstRow(RAMReference self);
uint32_t GridView_LastRow(RAMReference self);
uint32_t GridView_FirstColumn(RAMReference self);
uint32_t GridView_LastColumn(RAMReference self);
void GridView_SetFirstRow(RAMReference self, uint32_t row);
void GridView_SetFirstColumn(RAMReference self, uint32_t column);
void GridView_SetFirstCell(RAMReference self, uint32_t column, uint32_t row);
uint32_t GridView_MaximumFirstRow(RAMReference self);
uint32_t GridView_MaximumFirstColumn(RAMReference self);

bool GridView_CellBounds(RAMReference self, uint32_t column, uint32_t row, Box* box, bool forDrawing);
bool GridView_RowBounds(RAMReference self, uint32_t row, Box* box, bool forDrawing);
bool GridView_ColumnBounds(RAMReference self, uint32_t column, Box* box, bool forDrawing);
bool GridView_SelectedBounds(RAMReference self, Box* box);
void GridView_SetSelectedCell(RAMReference self, uint32_t column, uint32_t row);

// Whether a view in front of the grid (or of a container of it) overlaps
// the box.
bool GridView_Covered(RAMReference self, const Box& box);
// The box dirtied for the next redraw, or inverted on the screen at once.
void GridView_RedrawSelectedBounds(RAMReference self, const Box& box, bool redraw);
// The selection follows the pen cell by cell (row by row, column by
// column); false when the touch starts outside the grid.
bool GridView_TrackSelect(RAMReference self, RAMReference touchInput, bool columnsOnly, bool rowsOnly);
// Drags the left edge of the column under the pen, no nearer than 8192
// units to its neighbours' edges (or to the content's right edge).
void GridView_TrackMoveColumn(RAMReference self, RAMReference touchInput);

// Printing: pages of as many whole rows as the job's page holds (at least
// one), each rendered from a transient copy scrolled to its first row.
uint32_t GridView_RenderPageCount(RAMReference self, RAMReference printJob);
void GridView_Render(RAMReference self, RAMReference printJob);

void GridView_AddColumn(RAMReference self, uint32_t column);
void GridView_RemoveColumn(RAMReference self, uint32_t column);
void GridView_SetColumnCount(RAMReference self, uint32_t count);

std::span<const SystemMethod> GridViewOperations();
std::span<const GraphicsRoutine> GridViewIntrinsics();
void EnterGridViewRoutines();
