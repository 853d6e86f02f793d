/*
 * Ties a window to a target view, placing the window by it, pointing the balloon at it and telling
 * it of changes. The shared state is the target field: SetTarget changes it, while placement,
 * balloon, zoom and notification read it. Operations arrive through kOperations, and several
 * handlers wrap the inherited method, with the notice to the target before or after it. When the
 * target is a gadget, that notice reaches Gadget_TargetChanged, which in turn may ask the gadget's
 * own target whether it is empty.
 */
#include "ViewSystem/Windows/GadgetWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

#define TAVEL_GENERATED_HEADER "GadgetWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "GadgetWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Keeps the number in GadgetWindow.h equal to the generated one, on which the field checks and the
// inherited calls here rely.
static_assert(kGadgetWindowClass == GadgetWindow_);

// Nil until the bar exists, so each use below tests it before asking it anything.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iControlBar;

namespace {

using namespace windows_asking;

constexpr ClassNumber kControlClass{61};
// How far a window stands above a gadget of the bar, and beside others.
constexpr int32_t kAboveGap = 7168;
// Both gaps are measured from the target's edge to the window's content box, not to its outer
// bounds, so borders and title take up part of the gap.
constexpr int32_t kBesideGap = 5120;
// The offset just past the window's own fields, used to reject objects too short to hold them.
constexpr uint32_t kGadgetWindowFieldsEnd = _GadgetWindow_fixedOffset_ + _GadgetWindow_leafSize_;

// Continues with the method above GadgetWindow; a plain Send to self would re-enter the override.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kGadgetWindowClass, self, operation, arguments);
}
// Guards the raw field accessors: an object of another class, or one with too small a fixed part,
// is treated as having no target.
bool HasFields(RAMReference window) {
  return Is(window, kGadgetWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kGadgetWindowFieldsEnd;
}

void DirtyBalloonBox(RAMReference window) {
  Box box{};
  Send(window, operation_BalloonBox, Arguments(HostWord(&box)));
  // The box starts at zero, so a window without a balloon that leaves it alone dirties nothing. An
  // empty or inverted box is skipped for the same reason.
  if (box.right > box.left && box.bottom > box.top) Send(window, operation_DirtyBox, Arguments(HostWord(&box)));
}

// A target that carries the window-target mark hears of the change.
void SendTargetChanged(RAMReference window) {
  // Reads the field directly instead of sending Target, so an override of Target does not change
  // who is told.
  const RAMReference target = GadgetWindow_Target(window);
  if (Is(target, kCanBeWindowTargetClass)) Send(target, operation_TargetChanged);
}

// Without a bar the answer is false, the same as for a horizontal one; a caller that cares must
// test for the bar itself.
bool VerticalControlBar() { return Exists(iControlBar) && Answers(iControlBar, operation_VerticalControlBar); }

}  // namespace

RAMReference GadgetWindow_Target(RAMReference window) {
  return HasFields(window) ? ReadReferenceField(window, _GadgetWindow_target_fixedOffset_) : nilObject;
}

void GadgetWindow_SetTarget(RAMReference window, RAMReference target) {
  if (!HasFields(window)) return;
  const RAMReference current = ReadReferenceField(window, _GadgetWindow_target_fixedOffset_);
  // The cheap comparison of the reference values comes first; Same then catches two references
  // that differ but mean one object. Returning here saves needless dirtying when a window is given
  // the target it already has.
  if (current.Value() == target.Value() || Same(current, target)) return;
  // The balloon's area is dirtied on both sides of the change. The first call covers the spout
  // that points at the old target, and can only find it while the field still holds that target.
  // The second covers the new spout, after BoundsChanged has let the window take account of it.
  DirtyBalloonBox(window);
  WriteReferenceField(window, _GadgetWindow_target_fixedOffset_, target);
  Send(window, operation_BoundsChanged);
  DirtyBalloonBox(window);
}

void GadgetWindow_SetUpTargetWindow(RAMReference window, RAMReference target, RAMReference controlTarget) {
  // Sent as an operation so that an override of SetTarget takes part. The target is set before
  // ShowOrHide, because Appear uses it to place the window.
  Send(window, operation_SetTarget, Arguments(target.Value()));
  for (uint32_t i = 1, count = Viewable_Count(window); i <= count; ++i) {
    const RAMReference subview = Viewable_At(window, i);
    // Only direct subviews are visited, and of those only controls; controls nested deeper keep
    // their target. controlTarget may differ from the window's own target.
    if (Is(subview, kControlClass)) Send(subview, operation_SetTarget, Arguments(controlTarget.Value()));
  }
  Send(window, operation_ShowOrHide);
}

// The result is the window's origin, reckoned as the centre of its content box. With a target from
// 1000 to 3000 across and 20000 to 22000 down, and a content of 10000 by 8000, the half sizes are
// 5000 and 4000 and the target's centre is 2000, 21000. Above a bar gadget the origin is 2000,
// 20000 - 4000 - 7168 = 8832.
Dot GadgetWindow_PlaceBeside(RAMReference window, RAMReference target) {
  const Box b = BoxOf(target, operation_BoundsBox);
  const Box content = BoxOf(window, operation_ContentBox);
  const int32_t halfWidth = (content.right - content.left) >> 1, halfHeight = (content.bottom - content.top) >> 1;
  const int32_t centreH = (b.left + b.right) >> 1, centreV = (b.top + b.bottom) >> 1;
  // The target must be a direct subview of the bar, and the bar must not be vertical. A gadget on
  // a vertical bar is handled like any other view, since its window belongs at the side.
  if (Exists(iControlBar) && Same(Viewable_Superview(target), iControlBar) && !VerticalControlBar())
    return {centreH, b.top - halfHeight - kAboveGap};
  Dot screenOrigin{};
  if (Exists(iScreen)) Send(iScreen, operation_Origin, Arguments(HostWord(&screenOrigin)));
  // The screen's origin is taken as its middle. With it at 10000, the target centred at 2000 lies
  // to the left, so the window goes right: 3000 + 5000 + 5120 = 13120, its content starting 5120
  // past the target. A target exactly on the middle gets its window on the left.
  if (centreH < screenOrigin.h) return {b.right + halfWidth + kBesideGap, centreV};
  return {b.left - (halfWidth + kBesideGap), centreV};
}

void GadgetWindow_Appear(RAMReference window) {
  Inherited(window, operation_Appear);
  const RAMReference target = GadgetWindow_Target(window);
  // A target that is not a view has no place on the screen to stand beside, so the window keeps
  // its position even with autoPosition.
  if (Window_Flag(window, WindowFlag::kAutoPosition) && Is(target, kViewableClass)) {
    const Dot origin = GadgetWindow_PlaceBeside(window, target);
    Send(window, operation_SetOrigin, Arguments(HostWord(&origin)));
    // PlaceBeside takes no account of the screen's edges, so this correction must come after the
    // origin is set.
    Send(window, operation_KeepOnScreen);
  }
  // Told last, when the window has its final place, and also when no placing was done.
  SendTargetChanged(window);
}

void GadgetWindow_Disappear(RAMReference window) {
  // The inherited method runs first, so the target hears of it once the window's disappearance has
  // been dealt with.
  Inherited(window, operation_Disappear);
  SendTargetChanged(window);
}

bool GadgetWindow_BalloonDot(RAMReference window, Dot* dot) {
  const RAMReference target = GadgetWindow_Target(window);
  // For a target that is not a view the answer is false and dot stays untouched, so a caller must
  // look at the answer before the dot.
  return Is(target, kViewableClass) && VisibleBalloonDot(target, dot);
}

bool GadgetWindow_ZoomFromWhere(RAMReference window, Box* box) {
  Dot dot{};
  // The dot is asked for through the dispatcher, so an override of BalloonDot moves the zoom along
  // with the spout. When the answer is false, box is not written. Otherwise it becomes an empty
  // box at the dot: a dot at 300, 400 gives 300, 400, 300, 400, so the zoom grows out of a point.
  if (Window_Flag(window, WindowFlag::kNoZoom) || !Answers(window, operation_BalloonDot, Arguments(HostWord(&dot))))
    return false;
  *box = {dot.h, dot.v, dot.h, dot.v};
  return true;
}

namespace {

using namespace graphics_routines;
using windows_code_words::GadgetWindowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_SetUpTargetWindow.Value(), GadgetWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GadgetWindow_SetUpTargetWindow(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_ChangedContents.Value(), GadgetWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Inherited first, then the notice: a target that looks at the contents in reply, as a
       // showOccupied gadget does, must find the change already made.
       Inherited(Ref(s), operation_ChangedContents, Arguments(a.words[0], a.words[1]));
       SendTargetChanged(Ref(s));
       return 0;
     }},
    {operation_MakeActive.Value(), GadgetWindowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Here the target is told before the inherited method runs, unlike the other notices.
       SendTargetChanged(Ref(s));
       Inherited(Ref(s), operation_MakeActive);
       return 0;
     }},
    {operation_BalloonDot.Value(), GadgetWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GadgetWindow_BalloonDot(Ref(s), P<Dot>(a.words[0])) ? 1 : 0; }},
    {operation_CanAccept.Value(), GadgetWindowCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A window refuses its own target, which would otherwise end up inside the window that
       // points at it. Other objects are left to the inherited rule.
       if (Same(Ref(a.words[0]), GadgetWindow_Target(Ref(s)))) return 0;
       return Inherited(Ref(s), operation_CanAccept, Arguments(a.words[0], a.words[1]));
     }},
    {operation_Target.Value(), GadgetWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return GadgetWindow_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), GadgetWindowCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       GadgetWindow_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_MakeValid.Value(), GadgetWindowCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The window enters itself on the list before the inherited method runs; where there is no
       // list, only the inherited part happens.
       if (Exists(iMakeActiveList)) Send(iMakeActiveList, kAddUniqueOperation, Arguments(s));
       Inherited(Ref(s), operation_MakeValid);
       return 0;
     }},
    {operation_Appear.Value(), GadgetWindowCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GadgetWindow_Appear(Ref(s));
       return 0;
     }},
    {operation_Disappear.Value(), GadgetWindowCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       GadgetWindow_Disappear(Ref(s));
       return 0;
     }},
    {operation_ZoomFromWhere.Value(), GadgetWindowCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return GadgetWindow_ZoomFromWhere(Ref(s), P<Box>(a.words[0])) ? 1 : 0; }},
};

// Built from kOperations at compile time, so the methods handed out and the routines registered
// cannot drift apart.
constexpr auto kMethods = MethodsOf(kOperations);

// The code is what joins a name to its routine, so a new operation needs the same code here as in
// kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"GadgetWindow_SetUpTargetWindow", GadgetWindowCode(0)}, {"GadgetWindow_ChangedContents", GadgetWindowCode(1)},
    {"GadgetWindow_MakeActive", GadgetWindowCode(2)},        {"GadgetWindow_BalloonDot", GadgetWindowCode(3)},
    {"GadgetWindow_CanAccept", GadgetWindowCode(4)},         {"GadgetWindow_Target", GadgetWindowCode(5)},
    {"GadgetWindow_SetTarget", GadgetWindowCode(6)},         {"GadgetWindow_MakeValid", GadgetWindowCode(7)},
    {"GadgetWindow_Appear", GadgetWindowCode(8)},            {"GadgetWindow_Disappear", GadgetWindowCode(9)},
    {"GadgetWindow_ZoomFromWhere", GadgetWindowCode(10)},
};

const ImageIndexical kIndexicals[] = {
    {"iControlBar", &iControlBar},
};

}  // namespace

std::span<const SystemMethod> GadgetWindowOperations() { return kMethods; }

void EnterGadgetWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
