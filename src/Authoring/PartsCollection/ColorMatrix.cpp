/*
 * Lays a grid of square cells over a view's content box and works out its geometry: the number of
 * columns and rows, the sizes the view may take and the cell under a dot. Each calculation starts
 * from the cell size field and guards against a size of zero or less before dividing by it. Hit
 * testing clamps to the same last row and column that the counts give, so a dot in the content
 * always maps to a counted cell.
 */
#include "Authoring/PartsCollection/ColorMatrix.h"

#include <algorithm>

#include "Authoring/PartsCollection/PartsCollectionCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

using namespace parts_collection_code_words;

namespace {

// The inherited answer that sends a dot on to the grid lookup.
constexpr int32_t kContentPart = 1;

Box ContentBox(RAMReference matrix) {
  Box content{};
  ObjectMethod(matrix.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  return content;
}

}  // namespace

int32_t ColorMatrix_CellSize(RAMReference matrix) {
  // The word is read as signed, so a value with its top bit set is negative and means no cells.
  return int32_t(ReadWordField(matrix, color_matrix_fields::kCellSize));
}

int32_t ColorMatrix_Columns(RAMReference matrix) {
  const int32_t c = ColorMatrix_CellSize(matrix);
  if (c <= 0) return 0;
  const Box content = ContentBox(matrix);
  // The added one covers a partial cell at the edge: a width of 1000 with cells of 300 gives 4. A
  // negative width counts as 0 and gives 1.
  return int32_t(std::max<int64_t>(0, int64_t(content.right) - content.left) / c + 1);
}

int32_t ColorMatrix_Rows(RAMReference matrix) {
  const int32_t c = ColorMatrix_CellSize(matrix);
  if (c <= 0) return 0;
  const Box content = ContentBox(matrix);
  return int32_t(std::max<int64_t>(0, int64_t(content.bottom) - content.top) / c + 1);
}

// The gap is added before dividing because the last cell's gap is not part of the extent. With
// cells of 2560, 5000 becomes 2 * 2560 - 256 = 4864, and 4864 comes back unchanged.
int32_t ColorMatrixConstrainedExtent(int32_t extent, int32_t cellSize) {
  if (cellSize <= 0) return extent;
  // Widened before the sum, so that no extent near the top of the range
  // overflows.
  const int64_t cells = std::max<int64_t>(1, (int64_t(extent) + kColorCellGap) / cellSize);
  return int32_t(std::min<int64_t>(cells * cellSize - kColorCellGap, INT32_MAX));
}

void ColorMatrix_ConstrainSize(RAMReference matrix, Dot* size) {
  const int32_t c = ColorMatrix_CellSize(matrix);
  size->h = ColorMatrixConstrainedExtent(size->h, c);
  size->v = ColorMatrixConstrainedExtent(size->v, c);
}

void ColorMatrix_AdjustSize(RAMReference matrix) {
  const int32_t c = ColorMatrix_CellSize(matrix);
  if (c <= 0) return;
  const Box content = ContentBox(matrix);
  const int64_t width = int64_t(content.right) - content.left, height = int64_t(content.bottom) - content.top;
  // Whole division drops the remainder: a width of 1000 with cells of 300 becomes 900, and one
  // below 300 becomes 0.
  Viewable_SetContentSize(matrix, Dot{int32_t(width / c * c), int32_t(height / c * c)});
}

int32_t ColorMatrix_CalcInsidePart(RAMReference matrix, const Dot* dot) {
  const int32_t inherited = int32_t(
      InheritedObjectMethod(kColorMatrixClass, matrix.Value(), operation_CalcInsidePart, Arguments(HostWord(dot))));
  const int32_t c = ColorMatrix_CellSize(matrix);
  // Any part other than the content keeps its inherited code, as does every part when there are no
  // cells.
  if (inherited != kContentPart || c <= 0) return inherited;
  const Box content = ContentBox(matrix);
  // A dot on the far edge belongs to the last cell, never to one beyond it.
  // The sums are widened, so that no box or dot near the ends of the range
  // overflows.
  const int64_t lastRow = std::max<int64_t>(0, int64_t(content.bottom) - content.top) / c;
  const int64_t lastColumn = std::max<int64_t>(0, int64_t(content.right) - content.left) / c;
  // With cells of 300 and a height of 600 the last row is 2. A dot 650 below the top gives 2, and
  // one above the top is clamped to 0.
  const int32_t row = int32_t(std::clamp<int64_t>((int64_t(dot->v) - content.top) / c, 0, lastRow));
  const int32_t column = int32_t(std::clamp<int64_t>((int64_t(dot->h) - content.left) / c, 0, lastColumn));
  // Row 2, column 0 becomes 0x0301FF, since the code counts both from 1.
  return ColorCellPart({row, column});
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_ConstrainSize.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ColorMatrix_ConstrainSize(Ref(s), P<Dot>(a.words[0])), 0; },
     "ColorMatrix_ConstrainSize"},
    {operation_CalcInsidePart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(ColorMatrix_CalcInsidePart(Ref(s), P<const Dot>(a.words[0])));
     },
     "ColorMatrix_CalcInsidePart"},
    {operation_CanDrawIn.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "ColorMatrix_CanDrawIn"},
    {operation_AdjustSize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ColorMatrix_AdjustSize(Ref(s)), 0; },
     "ColorMatrix_AdjustSize"},
};
// Code words are taken from the matrix's own block, and the install call below must use the same
// start.
constexpr auto kEntries = MethodEntries(kMethods, kColorMatrixFirst);

}  // namespace

std::span<const SystemMethod> ColorMatrixOperations() { return kEntries; }
void InstallColorMatrixRoutines() { InstallMethods(kMethods, kColorMatrixFirst); }
