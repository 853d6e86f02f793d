// Colour matrices and colour boxes in the booted image: sizes kept a whole
// number of cells, the cell part of a dot, a cell's index and colour, a
// colour given to one cell, and the cells drawn on a 2-bit map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Environments/Windows/MapPixels.h"
#include "../../Environments/Windows/SimulatorWorld.h"
#include "Authoring/PartsCollection/ColorBox.h"
#include "Authoring/PartsCollection/ColorMatrix.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "SystemNumbers.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kCell = 2560;  // ten pixels, the last of them the gap

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

class ColorBoxTest : public ::testing::Test {
 protected:
  ColorBoxTest() { PowerOnSimulatedDevice(); }
  ~ColorBoxTest() override { PowerOffSimulatedDevice(); }

  // A matrix of the class on the screen, its content's top left at (h, v)
  // pixels and of the given size (not constrained).
  static RAMReference NewMatrix(ClassNumber kind, int32_t cellSize, Dot size, int32_t h = 4, int32_t v = 3) {
    const NewViewableParameters parameters{iScreen.Value(), {0, 0}};
    const RAMReference matrix = Object_NewTransient(kind, HostWord(&parameters));
    WriteWordField(matrix, color_matrix_fields::kCellSize, uint32_t(cellSize));
    Viewable_SetContentSize(matrix, size);
    const Box content = Content(matrix);
    Dot delta{Px(h) - content.left, Px(v) - content.top};
    ObjectMethod(matrix.Value(), operation_MoveBy, Arguments(HostWord(&delta)));
    return matrix;
  }
  static Box Content(RAMReference view) {
    Box content{};
    ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&content)));
    return content;
  }
  static RAMReference Colors(const std::vector<uint32_t>& values) {
    const RAMReference list = Object_NewTransient(kIntegerListClass, 0);
    for (uint32_t value : values) Send(list, kAddIntegerLastOperation, Arguments(value));
    return list;
  }
  static std::vector<uint32_t> ListOf(RAMReference list) {
    std::vector<uint32_t> values;
    for (uint32_t i = 1; i <= Send(list, operation_Count); ++i) values.push_back(Send(list, kIntegerAtOperation, Arguments(i)));
    return values;
  }
  static int32_t PartAt(RAMReference matrix, Dot dot) {
    return int32_t(Send(matrix, operation_CalcInsidePart, Arguments(HostWord(&dot))));
  }

  SimulatorWorld world_;
};

TEST_F(ColorBoxTest, SizesBecomeWholeCellsLessTheGap) {
  const RAMReference matrix = NewMatrix(kColorMatrixClass, kCell, {Px(40), Px(40)});
  struct Case {
    Dot asked, kept;
  } const cases[] = {
      {{8000, 8000}, {7424, 7424}},     // three cells less the gap
      {{0, 0}, {2304, 2304}},           // never less than one cell
      {{7424, 2304}, {7424, 2304}},     // already whole cells
      {{5119, 2560}, {4864, 2304}},     // rounds down, counting the gap in
      {{-9000, 10239}, {2304, 9984}},   // a negative size is one cell too
  };
  for (const Case& c : cases) {
    Dot size = c.asked;
    Send(matrix, operation_ConstrainSize, Arguments(HostWord(&size)));
    EXPECT_EQ(size.h, c.kept.h) << c.asked.h;
    EXPECT_EQ(size.v, c.kept.v) << c.asked.v;
  }
  // A constrained size has exactly its number of cells.
  Viewable_SetContentSize(matrix, {7424, 2304});
  EXPECT_EQ(ColorMatrix_Columns(matrix), 3);
  EXPECT_EQ(ColorMatrix_Rows(matrix), 1);
}

TEST_F(ColorBoxTest, AMatrixWithoutACellSizeHasNoCells) {
  const RAMReference matrix = NewMatrix(kColorMatrixClass, 0, {Px(30), Px(20)});
  Dot size{8000, 123};
  Send(matrix, operation_ConstrainSize, Arguments(HostWord(&size)));
  EXPECT_EQ(size.h, 8000);
  EXPECT_EQ(size.v, 123);
  Send(matrix, operation_AdjustSize);
  const Box content = Content(matrix);
  EXPECT_EQ(content.right - content.left, Px(30));
  EXPECT_EQ(PartAt(matrix, {content.left + 10, content.top + 10}), 1);
  EXPECT_EQ(ColorMatrix_Columns(matrix), 0);
}

TEST_F(ColorBoxTest, AdjustingTheSizeCutsItToWholeCells) {
  const RAMReference matrix = NewMatrix(kColorMatrixClass, kCell, {8000, 5300});
  Send(matrix, operation_AdjustSize);
  const Box content = Content(matrix);
  EXPECT_EQ(content.right - content.left, 3 * kCell);
  EXPECT_EQ(content.bottom - content.top, 2 * kCell);
}

TEST_F(ColorBoxTest, ADotInTheContentIsTheCodeOfItsCell) {
  const RAMReference matrix = NewMatrix(kColorMatrixClass, kCell, {7424, 7424});
  const Box c = Content(matrix);
  struct Case {
    Dot dot;
    int32_t part;
  } const cases[] = {
      {{c.left, c.top}, 0x010000 + 0x0100 + 255},
      {{c.left + 2 * kCell + 5, c.top + 1 * kCell + 5}, 132095},  // row 2, column 3
      {{c.left + kCell - 1, c.top}, 0x010000 + 0x0100 + 255},     // the gap belongs to its cell
      {{c.right - 1, c.top + kCell}, 0x020000 + 0x0300 + 255},    // the right edge: the last column
      {{c.right - 1, c.bottom - 1}, 0x030000 + 0x0300 + 255},
  };
  for (const Case& k : cases) EXPECT_EQ(PartAt(matrix, k.dot), k.part) << k.dot.h << ", " << k.dot.v;
  // Outside the content the inherited answer stands.
  EXPECT_EQ(PartAt(matrix, {c.right + Px(20), c.top}), 0);
  EXPECT_EQ(Send(matrix, operation_CanDrawIn) & 0xFF, 1u);
}

TEST_F(ColorBoxTest, ACellsIndexAndColourComeFromItsRowAndColumn) {
  const RAMReference box = NewMatrix(kColorBoxClass, kCell, {7424, 4864});
  WriteReferenceField(box, color_box_fields::kColorList, Colors({11, 12, 13, 14, 15}));
  struct Case {
    ColorCell cell;
    uint32_t index, colour;
  } const cases[] = {
      {{0, 0}, 1, 11}, {{0, 2}, 3, 13}, {{1, 0}, 4, 14}, {{1, 1}, 5, 15},
      {{1, 2}, 6, 0},  // past the list's end
  };
  for (const Case& k : cases) {
    const int32_t part = ColorCellPart(k.cell);
    EXPECT_EQ(ColorBoxIndex(box, part), k.index) << part;
    EXPECT_EQ(Send(box, operation_PartColor, Arguments(uint32_t(part))), k.colour) << part;
  }
  EXPECT_EQ(ColorCellPart({1, 2}), 132095);
  EXPECT_EQ(ColorBoxIndex(box, 1), 0u);  // the content itself is no cell
  EXPECT_EQ(ColorAtIndex(box, 0), 0u);
}

TEST_F(ColorBoxTest, AColourGivenToACellChangesOnlyThatCell) {
  const RAMReference box = NewMatrix(kColorBoxClass, kCell, {7424, 4864});
  const RAMReference list = Colors({11, 12, 13});
  WriteReferenceField(box, color_box_fields::kColorList, list);
  Send(box, operation_SetPartColor, Arguments(77u, uint32_t(ColorCellPart({0, 1}))));
  EXPECT_EQ(ListOf(list), (std::vector<uint32_t>{11, 77, 13}));
  // A cell past the list's end: the cells between keep showing 0.
  Send(box, operation_SetPartColor, Arguments(88u, uint32_t(ColorCellPart({1, 1}))));
  EXPECT_EQ(ListOf(list), (std::vector<uint32_t>{11, 77, 13, 0, 88}));
  // Any other part goes to the inherited setter, leaving the cells.
  Send(box, operation_SetPartColor, Arguments(99u, 1u));
  EXPECT_EQ(ListOf(list), (std::vector<uint32_t>{11, 77, 13, 0, 88}));
}

TEST_F(ColorBoxTest, TheCellsAreDrawnInTheirColoursWithTheGapsLeft) {
  constexpr int32_t kWidth = 40, kHeight = 30, kLeft = 4, kTop = 3;
  const RAMReference box = NewMatrix(kColorBoxClass, kCell, {7424, 4864}, kLeft, kTop);
  WriteReferenceField(box, color_box_fields::kColorList,
                      Colors({kBlackColour, kWhiteColour, kBlackColour, kWhiteColour, kBlackColour}));
  const RAMReference saved = CurrentCanvas();
  const RAMReference savedClip = SetCurrentClip(nilObject);
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  const Box all{0, 0, Px(kWidth), Px(kHeight)};
  FillBox(map, nilObject, &all, kWhiteColour, 0);
  SetCurrentCanvas(map);
  Send(box, operation_Draw);
  SetCurrentCanvas(saved);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("color-box", drawn, kWidth, kHeight);

  // By hand: cells of nine pixels from (4, 3) every ten, rows of three;
  // black at cells 1, 3 and 5, white at 2 and 4, and the sixth (past the
  // list) filled with the value 0. Around the cells the box's own
  // background shows, drawn alone into the oracle with that sixth fill.
  const RAMReference oracle = map_pixels::NewMap(kWidth, kHeight);
  FillBox(oracle, nilObject, &all, kWhiteColour, 0);
  SetCurrentCanvas(oracle);
  Send(box, operation_DrawBackground);
  SetCurrentCanvas(saved);
  const Box sixth{Px(kLeft + 20), Px(kTop + 10), Px(kLeft + 29), Px(kTop + 19)};
  FillBox(oracle, nilObject, &sixth, 0, 32);
  const std::vector<uint32_t> background = map_pixels::Pixels(oracle, kWidth, kHeight);
  SetCurrentClip(savedClip);
  size_t wrong = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      const int32_t x = h - kLeft, y = v - kTop;
      const bool inCell = x >= 0 && y >= 0 && x < 29 && y < 19 && x % 10 < 9 && y % 10 < 9;
      const int index = inCell ? (y / 10) * 3 + x / 10 + 1 : 0;
      uint32_t expected = background[size_t(v * kWidth + h)];
      if (index == 1 || index == 3 || index == 5) expected = 3;
      if (index == 2 || index == 4) expected = 0;
      if (drawn[size_t(v * kWidth + h)] != expected && wrong++ < 5) ADD_FAILURE() << "at " << h << ", " << v;
    }
  EXPECT_EQ(wrong, 0u);
  // The white cells are really drawn: the background there is not white.
  EXPECT_NE(background[size_t((kTop + 4) * kWidth + kLeft + 14)], 0u);
}

}  // namespace
