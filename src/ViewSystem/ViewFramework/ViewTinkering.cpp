/*
 * Opens a window for editing one view and fills it with controls bound to that view.
 * Viewable_Tinker looks on the screen for a window already targeted at the view; failing that, it
 * copies the window prototype, sets its target and lets the view fill it before it is shown. The
 * target must be set first, because the control maker reads it back from the window. The
 * prototypes are shared globals that are copied, and one that does not exist yields no control.
 */
#include "ViewSystem/ViewFramework/ViewTinkering.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerBytesMeter;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanMoveSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanCopySwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerCanStretchSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerShowLabelSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerBorderLabelSwitch;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLabelChooser;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerShadowCoupon;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerSoundCoupon;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerTextStyleCoupon;

namespace {

// The least distance kept between the left edge of the window's content and the left edge of a
// coupon.
constexpr int32_t kCouponInset = 1536;
// The text style of a view as a whole.
constexpr int32_t kWholeViewStylePart = 7;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
uint32_t Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference AskObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(Ask(object, operation, arguments));
}
// Just the low byte of the answer counts as the boolean, so an answer of 0x100 reads as false.
bool BooleanAttribute(RAMReference view, uint32_t getter) {
  return (Ask(view, OperationNumber(getter)) & 0xFF) != 0;
}
RAMReference TargetOf(RAMReference window) { return AskObject(window, operation_Target); }

}  // namespace

// Walks the screen's subviews from the first and answers the first tinker window whose target is
// this view. Direct IDs are compared on both sides, not the references as given. The class test
// stands before TargetOf so that Target is sent to tinker windows and not to whatever else lies on
// the screen.
RAMReference Viewable_TinkerWindowOf(RAMReference self) {
  if (!Exists(iScreen)) return nilObject;
  const RAMReference wanted = Object_DirectID(self);
  const uint32_t n = Viewable_Count(iScreen);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference view = Viewable_At(iScreen, i);
    if (Exists(view) && Object_Implements(view, kTinkerWindowClass) && Object_DirectID(TargetOf(view)) == wanted)
      return view;
  }
  return nilObject;
}

// A view that already has a window gets it brought forward and nothing is copied. Otherwise both
// the prototype and the screen must exist, since the copy is made near the screen.
void Viewable_Tinker(RAMReference self) {
  if (const RAMReference open = Viewable_TinkerWindowOf(self); !open.IsNil()) {
    Ask(open, operation_BringToFront);
    return;
  }
  if (!Exists(iTinkerWindow) || !Exists(iScreen)) return;
  RAMReference window;
  {
    // This lasts to the end of the block, so the window is targeted and filled before Show is sent
    // outside it. OpeningTinkerWindow goes to the view by dispatch, which lets its class add or
    // leave out controls.
    DirtyingSuspended quiet;
    window = Object_CopyNear(iTinkerWindow, iScreen);
    Ask(window, operation_SetTarget, Arguments(self.Value()));
    Ask(self, operation_OpeningTinkerWindow, Arguments(window.Value()));
  }
  Ask(window, operation_Show);
}

// The target and the attribute are set before the control enters the window, and UpdateLevel comes
// last, when the control knows both whose value to show and which one. The target is read from the
// window, so a window without its target would give a control bound to nothing.
RAMReference MakeTinkerControl(RAMReference window, RAMReference prototype, uint32_t attribute) {
  if (!Exists(prototype) || !Exists(window)) return nilObject;
  const RAMReference control = Object_CopyNear(prototype, window);
  Ask(control, operation_SetTarget, Arguments(TargetOf(window).Value()));
  Ask(control, operation_SetTargetAttribute, Arguments(attribute));
  Viewable_SwitchContainer(control, window);
  Ask(control, operation_UpdateLevel);
  return control;
}

// An object that is nil or gone gives no coupon, which is how a view without a sound, say, ends up
// with no sound coupon.
RAMReference MakeTinkerCoupon(RAMReference window, RAMReference prototype, RAMReference object) {
  if (!Exists(object) || !Exists(prototype) || !Exists(window)) return nilObject;
  const RAMReference coupon = Object_CopyNear(prototype, window);
  Ask(coupon, operation_GiveObjectToCoupon, Arguments(object.Value(), 1u));
  Viewable_SwitchContainer(coupon, window);
  Box bounds{}, content{};
  Viewable_BoundsBox(coupon, &bounds);
  Viewable_ContentBox(window, &content);
  // The coupon is moved right when it lies too near the edge, and otherwise left where it is. With
  // content.left 0, a coupon at 500 moves by 1036 to 1536, while one at 2000 stays.
  if (bounds.left < content.left + kCouponInset) {
    const Dot delta{content.left + kCouponInset - bounds.left, 0};
    Ask(coupon, operation_MoveBy, Arguments(HostWord(&delta)));
  }
  return coupon;
}

// Finds out by trial whether an attribute can be changed: it sets the opposite value, asks the
// getter again, then undoes the trial. The answer tells whether the attribute works, even when no
// prototype existed to make a switch from.
bool MakeTinkerSwitchIfWorking(RAMReference view, RAMReference window, RAMReference prototype, uint32_t attribute) {
  bool works = false;
  {
    DirtyingSuspended quiet;
    // Setting back what the getter answered would lose a flag stored under
    // an attribute the class fixes (a panel keeps canMove set and answers
    // false): the view's flags are put back as they were.
    const uint32_t flags = ReadWordField(view, _Viewable_viewFlags_fixedOffset_);
    const bool was = BooleanAttribute(view, attribute);
    // A setter's number is its getter's plus one: can-move is read by 0xF76 and set by 0xF77. An
    // attribute passed here must keep to that pairing.
    Ask(view, OperationNumber(attribute + 1), Arguments(was ? 0u : 1u));
    works = BooleanAttribute(view, attribute) != was;
    // The setter undoes the trial first, for whatever a class's setter changes besides the flags;
    // the raw write after it then restores the flags word exactly.
    Ask(view, OperationNumber(attribute + 1), Arguments(was ? 1u : 0u));
    WriteWordField(view, _Viewable_viewFlags_fixedOffset_, flags);
  }
  if (works) MakeTinkerControl(window, prototype, attribute);
  return works;
}

// Fills a window that must already be targeted at self. The bytes meter is made without a trial,
// since it shows a value and flips nothing.
void Viewable_OpeningTinkerWindow(RAMReference self, RAMReference window) {
  MakeTinkerControl(window, iTinkerBytesMeter, kBytesAttribute);
  if (MakeTinkerSwitchIfWorking(self, window, iTinkerCanMoveSwitch, kCanMoveAttribute))
    MakeTinkerSwitchIfWorking(self, window, iTinkerCanCopySwitch, kCanCopyAttribute);
  MakeTinkerSwitchIfWorking(self, window, iTinkerCanStretchSwitch, kCanStretchAttribute);
  if ((Ask(self, operation_CanShowLabel) & 0xFF) != 0) {
    MakeTinkerControl(window, iTinkerShowLabelSwitch, kShowLabelAttribute);
    MakeTinkerControl(window, iTinkerBorderLabelSwitch, kBorderLabelAttribute);
    if (Exists(iLabelChooser)) {
      const RAMReference chooser = Object_CopyNear(iLabelChooser, window);
      Viewable_SwitchContainer(chooser, window);
      // The chooser gets its target directly and no attribute, so it does not go through
      // MakeTinkerControl.
      Ask(chooser, operation_SetTarget, Arguments(self.Value()));
    }
  }
  MakeTinkerCoupon(window, iTinkerShadowCoupon, AskObject(self, operation_Shadow));
  MakeTinkerCoupon(window, iTinkerSoundCoupon, AskObject(self, operation_Sound));
  MakeTinkerCoupon(window, iTinkerTextStyleCoupon,
                   AskObject(self, operation_TextStyle, Arguments(uint32_t(kWholeViewStylePart))));
}

namespace {

using namespace graphics_routines;

// Slots 0 to 4 give codes 38880 to 38884, shared by the operations, the intrinsics and the name
// table.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(38880 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_ClosingTinkerWindow.Value(), Code(0), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Tinker.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Viewable_Tinker(Ref(s)), 0; }},
    {operation_OpeningTinkerWindow.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Viewable_OpeningTinkerWindow(Ref(s), Ref(a.words[0])), 0;
     }},
};

// These take the window, the prototype and the third value from the argument words, ignore the
// first parameter, and answer 0 rather than the control that was made.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_MakeTinkerCoupon.Value(), Code(3),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return MakeTinkerCoupon(Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2])), 0;
     }},
    {intrinsic_MakeTinkerControl.Value(), Code(4),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return MakeTinkerControl(Ref(a.words[0]), Ref(a.words[1]), W(a.words[2])), 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_ClosingTinkerWindow", Code(0)}, {"Viewable_Tinker", Code(1)},
    {"Viewable_OpeningTinkerWindow", Code(2)}, {"Viewable_MakeTinkerCoupon", Code(3)},
    {"Viewable_MakeTinkerControl", Code(4)},
};

// Ties each prototype's name to the address of its variable. A new prototype variable needs a row
// here to be registered with the others.
const ImageIndexical kIndexicals[] = {
    {"iTinkerWindow", &iTinkerWindow},
    {"iTinkerBytesMeter", &iTinkerBytesMeter},
    {"iTinkerCanMoveSwitch", &iTinkerCanMoveSwitch},
    {"iTinkerCanCopySwitch", &iTinkerCanCopySwitch},
    {"iTinkerCanStretchSwitch", &iTinkerCanStretchSwitch},
    {"iTinkerShowLabelSwitch", &iTinkerShowLabelSwitch},
    {"iTinkerBorderLabelSwitch", &iTinkerBorderLabelSwitch},
    {"iLabelChooser", &iLabelChooser},
    {"iTinkerShadowCoupon", &iTinkerShadowCoupon},
    {"iTinkerSoundCoupon", &iTinkerSoundCoupon},
    {"iTinkerTextStyleCoupon", &iTinkerTextStyleCoupon},
};

}  // namespace

std::span<const GraphicsRoutine> ViewTinkeringOperations() { return kOperations; }
std::span<const GraphicsRoutine> ViewTinkeringIntrinsics() { return kIntrinsics; }

void EnterViewTinkeringRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
