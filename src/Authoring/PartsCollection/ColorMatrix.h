// ColorMatrix (class 158): a box of square cells (see ColorMatrix.cdef).
// A cell's part code is ((row + 1) << 16) + ((column + 1) << 8) + 255, row
// and column counted from 0; the low byte 255 tells a cell from the view
// system's own parts. A matrix whose cell size is not positive has no
// cells: its sizes stay as asked and its parts are the inherited ones.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "ColorMatrix.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kColorMatrixClass = ColorMatrix_;

namespace color_matrix_fields {
inline constexpr uint32_t kCellSize = _ColorMatrix_cellSize_fixedOffset_;
}  // namespace color_matrix_fields

// The unpainted gap between neighbouring cells, in view units.
inline constexpr int32_t kColorCellGap = 256;
inline constexpr uint32_t kCellPartMark = 0xFF;

struct ColorCell {
  int32_t row, column;  // from 0
};
inline constexpr int32_t ColorCellPart(ColorCell cell) {
  return int32_t(((uint32_t(cell.row) + 1) << 16) + ((uint32_t(cell.column) + 1) << 8) + kCellPartMark);
}
inline constexpr bool IsColorCellPart(int32_t part) { return (uint32_t(part) & 0xFF) == kCellPartMark; }

int32_t ColorMatrix_CellSize(RAMReference matrix);
// Columns and rows of the grid over the content box: (extent / c) + 1 each.
int32_t ColorMatrix_Columns(RAMReference matrix);
int32_t ColorMatrix_Rows(RAMReference matrix);
// One dimension made a whole number of cells less the gap, at least one.
int32_t ColorMatrixConstrainedExtent(int32_t extent, int32_t cellSize);

void ColorMatrix_ConstrainSize(RAMReference matrix, Dot* size);
void ColorMatrix_AdjustSize(RAMReference matrix);
int32_t ColorMatrix_CalcInsidePart(RAMReference matrix, const Dot* dot);

std::span<const SystemMethod> ColorMatrixOperations();
void InstallColorMatrixRoutines();
