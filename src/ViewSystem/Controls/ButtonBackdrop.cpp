/*
 * Draws a column of border images that serves as the ground behind a set of buttons. Draw first
 * runs the inherited drawing, then asks ButtonBackdrop_Rows for the boxes, skips those outside the
 * visible part and has the row image draw its border in the others. Layout and drawing both ask
 * the backdrop for its content box and the image for its border thickness, so the two agree on
 * where a row lies. Nothing is cached: the rows are worked out anew on each call.
 */
#include "ViewSystem/Controls/ButtonBackdrop.h"

#include <algorithm>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Button.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/ViewImages.h"

#define TAVEL_GENERATED_HEADER "ButtonBackdrop.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ButtonBackdrop.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kButtonBackdropClass == ButtonBackdrop_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
Box BoxAnswer(RAMReference object, OperationNumber operation) {
  Box box{};
  ObjectMethod(object.Value(), operation, Arguments(HostWord(&box)));
  return box;
}
RAMReference RowImage(RAMReference self) { return ReadReferenceField(self, _ButtonBackdrop_rowImage_fixedOffset_); }

// Strict comparisons: boxes that merely share an edge do not touch, so a row ending exactly where
// the visible part begins is skipped.
bool Touches(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
bool Within(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

void Draw(RAMReference self) {
  InheritedObjectMethod(kButtonBackdropClass, self.Value(), operation_Draw, Arguments());
  const RAMReference image = RowImage(self);
  if (!Exists(image)) return;
  const Box content = BoxAnswer(self, operation_ContentBox);
  Box reach = content;
  const RAMReference clip = CurrentClip();
  if (!clip.IsNil()) {
    // Only the bounds of the clip are used, as a quick test to pass over rows; the drawing itself
    // still goes through the current clip.
    const Box clipBounds = PathBoundsOf(clip);
    reach = {std::max(reach.left, clipBounds.left), std::max(reach.top, clipBounds.top),
             std::min(reach.right, clipBounds.right), std::min(reach.bottom, clipBounds.bottom)};
  }
  const Box thickness = BoxAnswer(image, operation_BorderThickness);
  for (const Box& row : ButtonBackdrop_Rows(self)) {
    if (!Touches(row, reach)) continue;
    Box inside = row;
    // DrawBorder is given the box inside the border, while a row is the box outside it, hence the
    // inset by the border's own thickness.
    InsetBoxByThickness(inside, thickness);
    if (Within(row, content)) {
      ObjectMethod(image.Value(), operation_DrawBorder, Arguments(HostWord(&inside), 0u));
    } else {
      // Only a row reaching past the content box needs the narrower clip, which lasts until the
      // end of this block.
      const ClipWithin narrowed(content);
      ObjectMethod(image.Value(), operation_DrawBorder, Arguments(HostWord(&inside), 0u));
    }
  }
}

}  // namespace

std::vector<Box> ButtonBackdrop_Rows(RAMReference self) {
  std::vector<Box> rows;
  const RAMReference image = RowImage(self);
  if (!Exists(image)) return rows;
  const Box content = BoxAnswer(self, operation_ContentBox);
  const Box thickness = BoxAnswer(image, operation_BorderThickness);
  const int32_t height = int32_t(ReadWordField(self, _ButtonBackdrop_rowHeight_fixedOffset_));
  const int32_t overlap = int32_t(ReadWordField(self, _ButtonBackdrop_overlap_fixedOffset_));
  // The stored indexical itself, not merely the border it stands for.
  const bool square = !iSquareButtonBorderDown.IsNil() && image == iSquareButtonBorderDown && height == kSquareRowHeight;
  // The least height of a cut row: twice the top and bottom border together, so with 4 pixels each
  // it is 16.
  const int32_t least = 2 * (thickness.top + thickness.bottom);
  int32_t top = content.top;
  for (uint32_t n = 1;; ++n) {
    const int32_t own = !square ? height : n == 1 ? kSquareFirstRowHeight : n == 5 ? kSquareFifthRowHeight : height;
    int32_t bottom = top + own;
    // With 40-pixel rows, no overlap and that least height of 16, the third row starts at 80. A
    // content bottom of 100 cuts it to 100, but a bottom of 90 gives 96, leaving 6 pixels to be
    // clipped.
    if (bottom > content.bottom) bottom = std::max(content.bottom, top + least);
    rows.push_back({content.left, top, content.right, bottom});
    if (bottom >= content.bottom) break;
    const int32_t next = top + (bottom - top) - overlap;
    // Without this test the loop would never end when the overlap is at least the row's height, as
    // top would stand still or move up.
    if (next <= top) break;
    top = next;
  }
  return rows;
}

namespace {

using namespace graphics_routines;
using controls_code_words::ButtonBackdropCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Draw.Value(), ButtonBackdropCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Draw(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ButtonBackdrop_Draw", ButtonBackdropCode(0)},
};

}  // namespace

std::span<const SystemMethod> ButtonBackdropOperations() { return kMethods; }

void EnterButtonBackdropRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
