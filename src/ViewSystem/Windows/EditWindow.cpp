/*
 * Edits one target object through a window's subviews and tells another object, the redraw object,
 * when the edits are confirmed. Setting the target hands it on to the direct subviews, confirming
 * reaches down through the nested ones and then marks the redraw object's data as dirty, and
 * hiding forgets both references. If the redraw object is a list view, its selection also supplies
 * the box that the window zooms from.
 */
#include "ViewSystem/Windows/EditWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "EditWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "EditWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "KeepsOwnTarget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Both numbers from the header are checked against the generated ones, so that the class tests
// below can't drift from the real classes.
static_assert(kEditWindowClass == EditWindow_ && kKeepsOwnTargetClass == KeepsOwnTarget_);

namespace {

using namespace windows_asking;

constexpr ClassNumber kIndexTabClass{125};
constexpr ClassNumber kListViewClass{160};
// The deepest a confirmation reaches into the window.
constexpr uint32_t kDeepest = 64;
// The size an object must reach before its target and redraw object may be touched; see HasFields.
constexpr uint32_t kFieldsEnd = _EditWindow_fixedOffset_ + _EditWindow_leafSize_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kEditWindowClass, self, operation, arguments);
}
// Tests the size as well as the class, so that a shortened object is not read or written past its
// end.
bool HasFields(RAMReference window) {
  return Is(window, kEditWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}
// Answers nil for a window without the fields, so callers need only test whether the result
// exists.
RAMReference Field(RAMReference window, uint32_t offset) {
  return HasFields(window) ? ReadReferenceField(window, offset) : nilObject;
}

// Confirms each view before the views inside it. The depth limit ends the recursion should the
// views be nested in a loop: the window's own subviews are confirmed at depth 0, and a call at
// depth 65 returns at once.
void ConfirmSubviews(RAMReference view, uint32_t depth) {
  if (depth > kDeepest) return;
  for (uint32_t i = 1, count = Viewable_Count(view); i <= count; ++i) {
    const RAMReference subview = Viewable_At(view, i);
    // The count is taken once before the loop, while a confirmation may change the subviews, so a
    // position can turn out to have no view.
    if (!Exists(subview)) continue;
    Send(subview, operation_Confirm);
    ConfirmSubviews(subview, depth + 1);
  }
}

}  // namespace

RAMReference EditWindow_Target(RAMReference window) { return Field(window, _EditWindow_target_fixedOffset_); }

RAMReference EditWindow_RedrawObject(RAMReference window) {
  return Field(window, _EditWindow_redrawObject_fixedOffset_);
}

// Stores the target first, so that a subview which asks the window for it while being set gets the
// new one. Only direct subviews are told. A nil target is passed on too.
void EditWindow_SetTarget(RAMReference window, RAMReference target) {
  if (!HasFields(window)) return;
  WriteReferenceField(window, _EditWindow_target_fixedOffset_, target);
  for (uint32_t i = 1, count = Viewable_Count(window); i <= count; ++i) {
    const RAMReference subview = Viewable_At(window, i);
    // Index tabs and views of the KeepsOwnTarget class are left with the target they have.
    if (!Exists(subview) || Is(subview, kIndexTabClass) || Is(subview, kKeepsOwnTargetClass)) continue;
    Send(subview, operation_SetTarget, Arguments(target.Value()));
  }
}

// The redraw object is told last, when all subviews have confirmed, so that it redraws from the
// new data.
void EditWindow_Confirm(RAMReference window) {
  ConfirmSubviews(window, 0);
  const RAMReference redraw = EditWindow_RedrawObject(window);
  if (Exists(redraw)) Send(redraw, operation_DirtyData);
}

// Drops both references before the inherited method runs, so the hidden window no longer holds on
// to the objects. The subviews aren't sent a nil target here.
void EditWindow_AboutToHide(RAMReference window) {
  if (HasFields(window)) {
    WriteReferenceField(window, _EditWindow_target_fixedOffset_, nilObject);
    WriteReferenceField(window, _EditWindow_redrawObject_fixedOffset_, nilObject);
  }
  Inherited(window, operation_AboutToHide);
}

// A true answer means that the list view has filled in the box with its selected bounds. On false,
// callers shouldn't rely on the box.
bool EditWindow_ZoomFromWhere(RAMReference window, Box* box) {
  if (Window_Flag(window, WindowFlag::kNoZoom)) return false;
  const RAMReference redraw = EditWindow_RedrawObject(window);
  // Only a list view is asked for selected bounds, and only while on screen, as there is otherwise
  // no visible place to zoom from. Boolean answers count in their low byte, hence the mask.
  if (!Is(redraw, kListViewClass) || !(Send(redraw, operation_OnScreen) & 0xFF)) return false;
  return (Send(redraw, operation_SelectedBounds, Arguments(HostWord(box))) & 0xFF) != 0;
}

namespace {

using namespace graphics_routines;
using windows_code_words::EditWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), EditWindowCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EditWindow_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_Confirm.Value(), EditWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       EditWindow_Confirm(Ref(s));
       return 0;
     }},
    {operation_RedrawObject.Value(), EditWindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditWindow_RedrawObject(Ref(s)).Value(); }},
    {operation_SetRedrawObject.Value(), EditWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Just stores the reference; unlike SetTarget, nothing is passed on to the subviews.
       if (HasFields(Ref(s))) WriteReferenceField(Ref(s), _EditWindow_redrawObject_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_Target.Value(), EditWindowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditWindow_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), EditWindowCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EditWindow_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ZoomFromWhere.Value(), EditWindowCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EditWindow_ZoomFromWhere(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The numbers must match those in kOperations, since the code word is what links a name to its
// routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"EditWindow_AboutToHide", EditWindowCode(0)},     {"EditWindow_Confirm", EditWindowCode(1)},
    {"EditWindow_RedrawObject", EditWindowCode(2)},    {"EditWindow_SetRedrawObject", EditWindowCode(3)},
    {"EditWindow_Target", EditWindowCode(4)},          {"EditWindow_SetTarget", EditWindowCode(5)},
    {"EditWindow_ZoomFromWhere", EditWindowCode(6)},
};

}  // namespace

std::span<const SystemMethod> EditWindowOperations() { return kMethods; }

// Enters the routines and their names; the method list made from the same table is answered
// separately by EditWindowOperations.
void EnterEditWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
