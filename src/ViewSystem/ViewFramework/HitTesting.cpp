/*
 * Finds the view under a point by a depth-first walk from the screen. HitTest checks the screen's
 * content box, resolves the references and starts Descend, which carries the shared inputs in one
 * record and stores the part only for the view it returns. The same search is registered as an
 * intrinsic.
 */
#include "ViewSystem/ViewFramework/HitTesting.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

// Passed unchanged through the whole recursion. The two pointers refer to the caller's variables
// and are used only during the search. The screen, like skip, must be a direct reference, because
// Descend compares both with plain equality.
struct HitTestGutsParams {
  const Dot* probe;
  RAMReference skip;  // nil or the skipped view's direct reference
  int32_t* part;
  RAMReference screen;
};

RAMReference Descend(RAMReference view, const HitTestGutsParams& params) {
  if (view == params.skip) return nilObject;
  // The screen is not asked for its InsidePart: HitTest has already checked its content box, and
  // the 1 serves only to open its subviews to the search.
  const bool isScreen = view == params.screen;
  // InsidePart answers 0 outside the bounds box, so an invisible view (whose
  // bounds are empty) and its subtree are never hit.
  const int32_t part =
      isScreen ? 1 : int32_t(ObjectMethod(view.Value(), operation_InsidePart, Arguments(HostWord(params.probe))));
  if (part > 0) {
    // Subviews are numbered from 1 with the frontmost last, so the count runs down. A view without
    // subviews skips the loop, and the unsigned index stops at 0 without wrapping.
    for (uint32_t i = Viewable_Count(view); i >= 1; --i) {
      const RAMReference subview = Viewable_At(view, i);
      if (subview.IsNil()) continue;
      const RAMReference hit = Descend(subview, params);
      if (!hit.IsNil()) return hit;
    }
  }
  // Reached when no subview was hit. A part of 2 returns this view with 2; a part of -1 skipped
  // the subviews and returns it with -1; a part of 0 is a miss.
  if (part == 0 || isScreen) return nilObject;
  *params.part = part;
  return view;
}

}  // namespace

RAMReference HitTest(const Dot& probe, RAMReference skip, int32_t* part) {
  int32_t local = 0;
  // Gives Descend a place to write when the caller passes null, and the 0 set first remains if
  // nothing is hit.
  int32_t* where = part != nullptr ? part : &local;
  *where = 0;
  if (iScreen.IsNil()) return nilObject;
  const RAMReference screen = Object_DirectID(iScreen);
  Box content;
  ObjectMethod(screen.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  // A point outside the screen's content box hits nothing, even if a view reaches out there.
  if (!BoxBoundsDot(content, probe)) return nilObject;
  const RAMReference skipped = skip.IsNil() ? nilObject : Object_DirectID(skip);
  return Descend(screen, {&probe, skipped, where, screen});
}

namespace {

using namespace graphics_routines;

constexpr CodeWord HitTestingCode(uint32_t slot) { return SystemCode(10100 + slot); }

const GraphicsRoutine kIntrinsics[] = {
    {intrinsic_HitTest.Value(), HitTestingCode(0),
     [](ArgumentWord probe, A a, uint32_t) -> ArgumentWord {
       return HitTest(*P<const Dot>(probe), Ref(a.words[0]), P<int32_t>(a.words[1])).Value();
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_HitTest", HitTestingCode(0)},
};

}  // namespace

std::span<const GraphicsRoutine> HitTestingIntrinsics() { return kIntrinsics; }

void EnterHitTestingRoutines() {
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
