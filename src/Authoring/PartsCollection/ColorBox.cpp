/*
 * Shows the values of an integer list as the colours of a matrix's cells. A cell's part code
 * becomes a list index, counted from 1 along each row, and reading and setting a colour both go
 * through it, while any part without an index is left to the inherited methods. Drawing walks the
 * cells in the same order with a running index, so the two ways of counting must agree.
 */
#include "Authoring/PartsCollection/ColorBox.h"

#include <algorithm>

#include "Authoring/PartsCollection/PartsCollectionCodeWords.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

using namespace parts_collection_code_words;

namespace {

// The cells are filled as the dithered colours are everywhere else, their
// pattern starting at the content's corner.
constexpr uint32_t kCellFillMode = 32;

uint32_t Inherited(RAMReference box, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kColorBoxClass, box.Value(), operation, arguments));
}
Box ContentBox(RAMReference box) {
  Box content{};
  ObjectMethod(box.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  return content;
}
RAMReference ColorList(RAMReference box) { return ReadReferenceField(box, color_box_fields::kColorList); }
uint32_t CountOf(RAMReference list) { return Exists(list) ? Send(list, operation_Count) : 0; }

}  // namespace

uint32_t ColorBoxIndex(RAMReference box, int32_t part) {
  const int32_t c = ColorMatrix_CellSize(box);
  // The cell size is tested here because it divides the width below.
  if (!IsColorCellPart(part) || c <= 0) return 0;
  const uint32_t column = (uint32_t(part) >> 8) & 0xFF, row = (uint32_t(part) >> 16) & 0xFF;
  // Part codes count columns and rows from 1, so a zero byte names no cell.
  if (column == 0 || row == 0) return 0;
  const Box content = ContentBox(box);
  // This must match ColorMatrix_Columns: a width of 1000 with cells of 300 gives 3 + 1 = 4 per
  // row.
  const uint32_t perRow = uint32_t(std::max<int64_t>(0, int64_t(content.right) - content.left) / c + 1);
  // With 4 cells per row, column 2 of row 3 has index 2 + 2 * 4 = 10.
  return column + (row - 1) * perRow;
}

uint32_t ColorAtIndex(RAMReference box, uint32_t index) {
  const RAMReference list = ColorList(box);
  // A nil list counts as 0 entries, so every index fails here before anything is sent to it.
  if (index == 0 || index > CountOf(list)) return 0;
  return Send(list, kIntegerAtOperation, index);
}

uint32_t ColorBox_PartColor(RAMReference box, int32_t part) {
  const uint32_t index = ColorBoxIndex(box, part);
  if (index == 0) return Inherited(box, operation_PartColor, Arguments(uint32_t(part)));
  return ColorAtIndex(box, index);
}

void ColorBox_SetPartColor(RAMReference box, uint32_t colour, int32_t part) {
  const uint32_t index = ColorBoxIndex(box, part);
  if (index == 0) {
    Inherited(box, operation_SetPartColor, Arguments(colour, uint32_t(part)));
    return;
  }
  // The list is made when a cell is first given a colour; until then the cells read as 0.
  RAMReference list = ColorList(box);
  if (!Exists(list)) {
    list = Object_NewNear(kIntegerListClass, box, 0);
    WriteReferenceField(box, color_box_fields::kColorList, list);
  }
  // A cell past the end of a short list showed the value 0: the list grows
  // by such values up to the cell, so that only the cell changes.
  while (CountOf(list) < index) Send(list, kAddIntegerLastOperation, 0u);
  // The list now reaches the index: with 3 entries and index 6, three zeros were added and the
  // last of them is replaced here.
  Send(list, kReplaceIntegerAtOperation, index, colour);
  Send(box, operation_DirtyContent);
}

void ColorBox_Draw(RAMReference box) {
  Send(box, operation_DrawBackground);
  const int32_t c = ColorMatrix_CellSize(box);
  if (c <= 0) return;
  const RAMReference canvas = CurrentCanvas(), clip = CurrentClip();
  const Box content = ContentBox(box);
  // The dither origin is read and set only on a pixel map; other canvases skip both the change and
  // the restoring at the end.
  const bool dithers = Object_Implements(canvas, kPixelMapClass);
  Dot savedDither{};
  if (dithers) {
    Send(canvas, kDitherOriginOperation, HostWord(&savedDither));
    const Dot corner{content.left, content.top};
    Send(canvas, kSetDitherOriginOperation, HostWord(&corner));
  }
  const int32_t columns = ColorMatrix_Columns(box), rows = ColorMatrix_Rows(box);
  // The index advances for every cell, even one too narrow to paint, or later rows would show the
  // wrong colours.
  uint32_t index = 1;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t k = 0; k < columns; ++k, ++index) {
      const int32_t left = content.left + k * c, top = content.top + r * c;
      // Each cell loses the gap on its right and bottom and is cut to the content box. With cells
      // of 2560 and a content left of 0, the second column runs from 2560 to 4864.
      const Box cell{std::max(left, content.left), std::max(top, content.top),
                     std::min(left + c - kColorCellGap, content.right), std::min(top + c - kColorCellGap, content.bottom)};
      // When the width is an exact multiple of the cell size, the extra column starts on the right
      // edge and is empty, so it is skipped.
      if (cell.left < cell.right && cell.top < cell.bottom) FillBox(canvas, clip, &cell, ColorAtIndex(box, index), kCellFillMode);
    }
  // Puts the canvas's own origin back, so that later drawing keeps its pattern.
  if (dithers) Send(canvas, kSetDitherOriginOperation, HostWord(&savedDither));
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_Draw.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ColorBox_Draw(Ref(s)), 0; },
     "ColorBox_Draw"},
    {operation_PartColor.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ColorBox_PartColor(Ref(s), int32_t(W(a.words[0]))); },
     "ColorBox_PartColor"},
    {operation_SetPartColor.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The colour comes first and the part second, the order in which the inherited call above
       // passes them too.
       return ColorBox_SetPartColor(Ref(s), W(a.words[0]), int32_t(W(a.words[1]))), 0;
     },
     "ColorBox_SetPartColor"},
};
constexpr auto kEntries = MethodEntries(kMethods, kColorBoxFirst);

}  // namespace

std::span<const SystemMethod> ColorBoxOperations() { return kEntries; }
void InstallColorBoxRoutines() { InstallMethods(kMethods, kColorBoxFirst); }
