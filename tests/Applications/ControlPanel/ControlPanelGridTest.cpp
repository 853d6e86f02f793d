// Where the control panel's grid starts, worked out by hand: cells of
// 120 x 72 units in a box of 400 x 240 (and a tall box of 400 x 600).
// Below ten buttons the grid is three columns wide, from ten on four;
// the first column's centre sits so that the columns are centred, the
// first row's so that the rows are, but never above half a cell.
#include <gtest/gtest.h>

#include "Applications/ControlPanel/ControlScene.h"

namespace {

TEST(ControlPanelGridTest, TheColumnsAndRowsAreCentredAndTheFirstRowNeverAboveHalfACell) {
  const Dot cell{120, 72};
  struct Case {
    const char* name;
    uint32_t buttons;
    Dot content;
    uint32_t columns, lastRow;
    Dot offset;
  } cases[] = {
      {"nine: three by three", 9, {400, 240}, 3, 2, {(400 - 360) / 2 + 60, (240 - 144) / 2}},
      {"ten: four columns, three rows", 10, {400, 240}, 4, 2, {(400 - 480) / 2 + 60, (240 - 144) / 2}},
      {"seven: three rows, the last short", 7, {400, 240}, 3, 2, {80, 48}},
      {"one: the first column of three, the vertical middle", 1, {400, 240}, 3, 0, {80, 120}},
      {"thirteen: a fourth row, held at half a cell", 13, {400, 240}, 4, 3, {20, 36}},
      {"four in a tall box", 4, {400, 600}, 3, 1, {80, (600 - 72) / 2}},
      {"none", 0, {400, 240}, 3, 0, {80, 120}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ControlGrid grid = ControlPanelGrid(c.buttons, c.content, cell);
    EXPECT_EQ(grid.columns, c.columns);
    EXPECT_EQ(grid.lastRow, c.lastRow);
    EXPECT_EQ(grid.offset, c.offset);
  }
}

}  // namespace
