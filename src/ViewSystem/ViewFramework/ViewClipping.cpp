/*
 * Narrows a path in place to the part of a view that shows. ClipToAncestors walks up the
 * superviews, intersecting each one's content path into it and subtracting the siblings in front
 * at each level; the ClipPath operation then takes away the view's own subviews too. Each walk
 * stops as soon as the path is empty, so an empty path is an ordinary result that the caller has
 * to test for.
 */
#include "ViewSystem/ViewFramework/ViewClipping.h"

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// path := path op (the view's new path); the new path is destroyed.
void Combine(RAMReference path, RAMReference made, bool intersect) {
  if (intersect)
    SectPath(path, path, made);
  else
    DiffPath(path, path, made);
  ReleaseViewPath(made);
}

// Subtracts the bounds of every sibling in front of the view; false once
// nothing is left.
bool LessTheViewsInFront(RAMReference view, RAMReference path) {
  for (RAMReference n = Viewable_Next(view); !n.IsNil(); n = Viewable_Next(n)) {
    Combine(path, Viewable_BoundsPath(n), false);
    if (!Path_NotEmptyPath(path)) return false;
  }
  return true;
}

// The ancestors' part, then the siblings in front of the view; false once
// nothing is left.
bool ClipToAncestors(RAMReference view, RAMReference path) {
  for (RAMReference a = Viewable_Superview(view); !a.IsNil(); a = Viewable_Superview(a)) {
    Combine(path, Viewable_ContentPath(a), true);
    // Whatever lies in front of an ancestor covers the view as well, so the ancestor's front
    // siblings are subtracted at its level; the view's own follow after the loop.
    if (!Path_NotEmptyPath(path) || !LessTheViewsInFront(a, path)) return false;
  }
  return LessTheViewsInFront(view, path);
}

}  // namespace

// Stops before the subviews, so the area they cover stays in the path. The answer is dropped,
// since an empty path says the same.
void ClipPathWithContents(RAMReference view, RAMReference path) { ClipToAncestors(view, path); }

void Viewable_ClipPath(RAMReference self, RAMReference path) {
  // False means that the path is already empty and the subviews have nothing left to take away.
  if (!ClipToAncestors(self, path)) return;
  const uint32_t count = Viewable_Count(self);
  for (uint32_t i = 1; i <= count; ++i) {
    Combine(path, Viewable_BoundsPath(Viewable_At(self, i)), false);
    if (!Path_NotEmptyPath(path)) return;
  }
}

namespace {

using namespace graphics_routines;

constexpr CodeWord ClippingCode(uint32_t slot) { return SystemCode(9900 + slot); }

const GraphicsRoutine kOperations[] = {
    {operation_ClipPath.Value(), ClippingCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_ClipPath(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

// The slot has to be the one used in kOperations, so that the name and the operation stand for the
// same code word.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_ClipPath", ClippingCode(0)},
};

}  // namespace

std::span<const GraphicsRoutine> ViewClippingOperations() { return kOperations; }

void EnterViewClippingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
