/*
 * Delivers a touch to a view by sending it Touch, either directly or after a check against one
 * permitted target. The constrained tool keeps that target in a field of its own; SetTarget writes
 * it, Admits reads it for each touch, and a refused touch ends in a honk with the view never
 * hearing of it. Delivery itself is shared, since the constrained tool calls the plain tool's
 * function once a touch is admitted.
 */
#include "ViewSystem/Tools/TouchTool.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"

#include "SystemNumbers.h"
#define TAVEL_GENERATED_HEADER "ConstrainedTouchTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

using native_routine_table::Ref;

namespace {

constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kInfoWindowClass{215};
// A chain of superviews longer than this is a damaged one.
constexpr uint32_t kDeepestView = 4096;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Whether the window the view lies in is an info window.
bool InInfoWindow(RAMReference view) {
  // The depth limit ends the walk even when damaged superviews form a ring; the answer is then
  // false, as for a view in no window.
  for (uint32_t depth = 0; Exists(view) && depth < kDeepestView; ++depth) {
    // The first window met on the way up decides, whether or not it is an info window; nothing
    // above it is looked at.
    if (Object_Implements(view, kWindowClass)) return Object_Implements(view, kInfoWindowClass);
    view = Ref(ObjectMethod(view.Value(), operation_Superview));
  }
  return false;
}

}  // namespace

// Sends to the target without testing it, so a caller must bring one that exists. The constrained
// tool does so by asking Admits first.
void TouchTool_TouchTarget(RAMReference, RAMReference target, RAMReference touchInput) {
  ObjectMethod(target.Value(), operation_Touch, Arguments(touchInput.Value()));
}

RAMReference ConstrainedTouchTool_Target(RAMReference self) {
  return RAMReference(ReadWordField(self, _ConstrainedTouchTool_target_fixedOffset_));
}

void ConstrainedTouchTool_SetTarget(RAMReference self, RAMReference target) {
  // The reference is stored as a bare word, and nil may be stored too; Admits tests what it reads
  // back before using it.
  WriteWordField(self, _ConstrainedTouchTool_target_fixedOffset_, target.Value());
}

bool ConstrainedTouchTool_Admits(RAMReference self, RAMReference target) {
  const RAMReference allowed = ConstrainedTouchTool_Target(self);
  // Without a permitted target that exists nothing is admitted, not even a view of an info window,
  // because this test comes before that exception.
  if (!Exists(target) || !Exists(allowed)) return false;
  // Identity is compared by direct ID and not by the reference words. The permitted view is tested
  // by itself here, and its subviews, at whatever depth IsSubviewOf recognises, on the next step.
  if (Object_DirectID(target) == Object_DirectID(allowed)) return true;
  if ((ObjectMethod(target.Value(), operation_IsSubviewOf, Arguments(allowed.Value())) & 0xFF) != 0) return true;
  // Reached only by views outside the permitted one, so the superview walk is spared for touches
  // already admitted.
  return InInfoWindow(target);
}

void ConstrainedTouchTool_TouchTarget(RAMReference self, RAMReference target, RAMReference touchInput) {
  if (ConstrainedTouchTool_Admits(self, target))
    TouchTool_TouchTarget(self, target, touchInput);
  else
    Intrinsic(intrinsic_Honk);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

constexpr CodeWord TouchToolCode(uint32_t slot) { return SystemCode(10240 + slot); }

ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }
ArgumentWord No(ArgumentWord, A, uint32_t) { return 0; }

// The two tools differ in ShouldFreezeScreen: slot 0 answers no for the touch tool, slot 3 yes for
// the constrained one. In both TouchTarget wrappers the first argument word is the target and the
// second the touch.
const Routine kRoutines[] = {
    {TouchToolCode(0), &No},
    {TouchToolCode(1), &Yes},
    {TouchToolCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TouchTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {TouchToolCode(3), &Yes},
    {TouchToolCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConstrainedTouchTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

// SetTarget, under the code word the class registry names it by.
const Routine kSetTargetRoutine[] = {
    {BootCode(kConstrainedTouchToolSetTargetSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ConstrainedTouchTool_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"TouchTool_ShouldFreezeScreen", TouchToolCode(0)},
    {"TouchTool_IsWritingOrTouchTool", TouchToolCode(1)},
    {"TouchTool_TouchTarget", TouchToolCode(2)},
    {"ConstrainedTouchTool_ShouldFreezeScreen", TouchToolCode(3)},
    {"ConstrainedTouchTool_TouchTarget", TouchToolCode(4)},
};
const RoutineName kSetTargetName[] = {
    {"ConstrainedTouchTool_SetTarget", BootCode(kConstrainedTouchToolSetTargetSlot)},
};

}  // namespace

void EnterTouchToolRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}

// Kept apart from EnterTouchToolRoutines so that the other touch routines can be entered without
// this one.
void EnterConstrainedTargetRoutine() {
  RegisterSystemRoutines(kSetTargetRoutine);
  RegisterRoutineNames(kSetTargetName);
}
