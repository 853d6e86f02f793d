/*
 * Scrolls a target view when an arrow is touched, and shows an arrow just while its target can
 * scroll that way. The target reports its open directions as bits;
 * ScrollArrow_UpdateVisibilityCommon stores them and compares them with the arrow's own flags. It
 * runs on showing, on notices from the observed target, and before and after each scroll. The
 * repositioning variant adds a vertical place measured from the bottom of the scene's display
 * area. Observation begins in AboutToShow and ends in AboutToHide, so the two must stay paired.
 */
#include "ViewSystem/Controls/ScrollArrow.h"

#include "SystemNumbers.h"

#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/ScrollableByMicron.h"
#include "ViewSystem/ViewFramework/Scroller.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ScrollArrow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ScrollArrow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RepositioningScrollArrow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RepositioningScrollArrow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Both class numbers are used to find inherited methods, so a wrong one must fail at build time.
static_assert(kScrollArrowClass == ScrollArrow_);
static_assert(kRepositioningScrollArrowClass == RepositioningScrollArrow_);

namespace {

// Classes the arrow asks about, which come with the scenes and cards.
constexpr ClassNumber kCardClass{50};
constexpr ClassNumber kContainerWindowClass{239};
// The scene's display area (box out, keyboard flag).
constexpr OperationNumber kDisplayAreaOperation{0x328};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// Looks at the low byte alone, which holds a boolean answer.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (uint32_t(Send(object, operation, arguments)) & 0xFF) != 0;
}
// Takes the class as an argument because the two arrow classes here each continue from their own
// place.
ArgumentWord Inherited(ClassNumber from, RAMReference self, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(from, self.Value(), operation, arguments);
}

uint32_t Flags(RAMReference self) { return ReadWordField(self, _ScrollArrow_scrollFlags_fixedOffset_); }
// The reference as stored, possibly an indexical. Observing uses this form, while scrolling needs
// the object from TargetObject.
RAMReference TargetField(RAMReference self) { return ReadReferenceField(self, _ScrollArrow_target_fixedOffset_); }
// The object the target names: an indexical is followed.
RAMReference TargetObject(RAMReference self) {
  const RAMReference target = TargetField(self);
  if (target.IsNil()) return nilObject;
  const RAMReference object = Object_DirectID(target);
  return Exists(object) ? object : nilObject;
}
// An indexical or a live object can be observed.
bool Observable(RAMReference target) { return !target.IsNil() && (Object_IsIndexical(target) || Exists(target)); }
bool IsVisible(RAMReference view) { return (Viewable_ViewFlags(view) & view_flags::kVisible) != 0; }
bool IsArrow(RAMReference view) { return Exists(view) && Object_Implements(view, kScrollArrowClass); }
Dot OffsetOf(RAMReference view) { return ScrollOffsetOf(view); }

}  // namespace

// Accepts an indexical or nil. A target that is nil, gone, not viewable or invisible counts as
// state 0, which hides the arrow.
void ScrollArrow_UpdateVisibilityCommon(RAMReference arrow, RAMReference target) {
  uint32_t state = 0;
  if (!target.IsNil()) {
    const RAMReference object = Object_DirectID(target);
    if (Exists(object) && Object_Implements(object, kViewableClass) && IsVisible(object))
      state = uint32_t(Send(object, operation_ArrowState));
  }
  if (state != ReadWordField(arrow, _ScrollArrow_scrollState_fixedOffset_))
    WriteWordField(arrow, _ScrollArrow_scrollState_fixedOffset_, state);
  // One shared bit is enough: an arrow for up and down stays visible while either way is open, and
  // an arrow for up hides when the state has down alone.
  const bool shown = (Flags(arrow) & state) != 0;
  // Sent only on a change, so repeated updates do not cause needless visibility messages.
  if (shown != IsVisible(arrow)) Send(arrow, operation_SetVisible, Arguments(shown ? 1u : 0u));
}

// Moves the card itself rather than its content. ConstrainMove receives the wished origin by
// address before SetOrigin uses it, so the limit must be applied in this order.
void ScrollArrow_ScrollCard(RAMReference card, int32_t amount) {
  Dot o{};
  Send(card, operation_Origin, Arguments(HostWord(&o)));
  o.v += amount;
  Send(card, operation_ConstrainMove, Arguments(HostWord(&o)));
  Send(card, operation_SetOrigin, Arguments(HostWord(&o)));
}

void ScrollArrow_Action(RAMReference self) {
  const RAMReference target = TargetObject(self);
  if (target.IsNil()) return;
  // The stored state may be out of date, so it is refreshed first. An arrow that turns out to have
  // nothing left to scroll hides and stops here, before the sound.
  ScrollArrow_UpdateVisibilityCommon(self, target);
  if (!IsVisible(self)) return;
  // Without a current touch, as when the action is sent by code, the option key counts as not
  // pressed.
  const bool option = Exists(iCurrentTouchInput) && Answers(iCurrentTouchInput, kAnyOptionKeyOperation);
  const uint32_t flags = Flags(self);
  const bool fine = (flags & kScrollArrowFine) != 0;
  Send(self, operation_PlaySound);
  // The field matters for fine arrows alone; the 1 is never used as a distance, since the other
  // arrows page or go to the end.
  const int32_t amount = fine ? int32_t(ReadWordField(self, _ScrollArrow_scrollAmount_fixedOffset_)) : 1;
  // A card's origin moves against the direction of scrolling: with an amount of 2560, scrolling
  // down adds -2560 to the card's origin, while a scroller's step is +2560.
  const int32_t cardAmount = (flags & kScrollArrowDirections) == kScrollDownOpen ? -amount : amount;
  // With the option key held, a card takes the general path below and is sent to its end instead.
  if (fine && !option && Object_Implements(target, kCardClass)) {
    ScrollArrow_ScrollCard(target, cardAmount);
    ScrollArrow_UpdateVisibilityCommon(self, target);
    return;
  }
  // Arrows inside the scroller they scroll would move with its content:
  // they and their partner are taken out while it scrolls and put back
  // where they were on the screen.
  const bool inside = Viewable_Superview(self) == target && Object_Implements(target, kScrollerClass) &&
                      !Object_Implements(target, kContainerWindowClass);
  Dot before{};
  RAMReference partner;
  if (inside) {
    before = OffsetOf(target);
    // The neighbours are read while the arrow is still linked. The previous view is preferred as
    // partner, and nil means that the arrow has none.
    const RAMReference previous = Viewable_Previous(self);
    const RAMReference next = Viewable_Next(self);
    partner = IsArrow(previous) ? previous : IsArrow(next) ? next : nilObject;
    Viewable_Unlink(self);
    if (!partner.IsNil()) Viewable_Unlink(partner);
  }
  // One direction with its three kinds of scrolling: to the end, by a fine step, or by a page.
  struct Way {
    uint32_t mask;
    OperationNumber toEnd;
    Dot step;
    OperationNumber page;
  };
  const Way ways[] = {
      {kScrollUpOpen, operation_ScrollToTop, {0, -amount}, operation_PageDown},
      {kScrollDownOpen, operation_ScrollToBottom, {0, amount}, operation_PageUp},
      {kScrollLeftOpen, operation_ScrollToLeft, {-amount, 0}, operation_PageRight},
      {kScrollRightOpen, operation_ScrollToRight, {amount, 0}, operation_PageLeft},
  };
  // An arrow with several direction bits scrolls once for each. The option key wins over fine
  // scrolling, and paging is what remains.
  for (const Way& way : ways) {
    if ((flags & way.mask) == 0) continue;
    if (option)
      Send(target, way.toEnd);
    else if (fine)
      ScrollViewBy(target, way.step);
    else
      Send(target, way.page);
  }
  if (inside) {
    const Dot after = OffsetOf(target);
    // The distance really scrolled, which may be less than asked for near an end. Unsigned
    // subtraction avoids signed overflow. An offset going from 1000 to 3560 gives 2560, and both
    // arrows move by that much to stay in place on the screen.
    const Dot d{int32_t(uint32_t(after.h) - uint32_t(before.h)), int32_t(uint32_t(after.v) - uint32_t(before.v))};
    for (RAMReference arrow : {self, partner}) {
      if (arrow.IsNil()) continue;
      Send(arrow, operation_MoveBy, Arguments(HostWord(&d)));
      Viewable_SwitchContainer(arrow, target);
    }
  }
  // The scroll may have reached an end or left one, so the arrow's visibility is worked out again.
  ScrollArrow_UpdateVisibilityCommon(self, target);
}

// Changes the vertical origin and keeps the horizontal one. With the area's bottom at 51200 and a
// spacing of 5120 the arrow goes to 46080. Without a current scene it stays where it is.
void RepositioningScrollArrow_AdjustPosition(RAMReference self) {
  if (!Exists(iCurrentScene)) return;
  Box area{};
  Send(iCurrentScene, kDisplayAreaOperation, Arguments(HostWord(&area), 1u));
  Dot o{};
  Send(self, operation_Origin, Arguments(HostWord(&o)));
  o.v = area.bottom - int32_t(ReadWordField(self, _RepositioningScrollArrow_bottomSpacing_fixedOffset_));
  Send(self, operation_SetOrigin, Arguments(HostWord(&o)));
}

namespace {

using namespace graphics_routines;
using controls_code_words::RepositioningScrollArrowCode;
using controls_code_words::ScrollArrowCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), ScrollArrowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // When the flag says that the target is going away, nil is passed in its place: the target
       // is not asked for its state, and the arrow hides.
       const bool goingAway = (W(a.words[1]) & 0xFF) != 0;
       ScrollArrow_UpdateVisibilityCommon(Ref(s), goingAway ? nilObject : TargetObject(Ref(s)));
       return Inherited(kScrollArrowClass, Ref(s), operation_Notice, a);
     }},
    {operation_AboutToHide.Value(), ScrollArrowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference target = TargetField(Ref(s));
       // Uses the stored reference, the same form that AboutToShow observed, so that the right
       // observation is ended.
       if (Observable(target)) Object_Observe(Ref(s), kScrollArrowClass, target, false);
       return Inherited(kScrollArrowClass, Ref(s), operation_AboutToHide, a);
     }},
    {operation_UpdateVisibility.Value(), ScrollArrowCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ScrollArrow_UpdateVisibilityCommon(Ref(s), TargetObject(Ref(s)));
       return 0;
     }},
    {operation_Touch.Value(), ScrollArrowCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // No highlight and no tracking: the arrow acts at the touch.
       Send(Ref(s), operation_Action);
       // Answers the arrow itself, not the result of the action.
       return s;
     }},
    {operation_Action.Value(), ScrollArrowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ScrollArrow_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), ScrollArrowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetField(Ref(s)).Value(); }},
    {operation_AboutToShow.Value(), ScrollArrowCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = Inherited(kScrollArrowClass, Ref(s), operation_AboutToShow, a);
       const RAMReference target = TargetField(Ref(s));
       // Observing comes before the update, so a change after the state is read still arrives as a
       // notice.
       if (Observable(target)) Object_Observe(Ref(s), kScrollArrowClass, target, true);
       ScrollArrow_UpdateVisibilityCommon(Ref(s), TargetObject(Ref(s)));
       return answer;
     }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_ScrollCard.Value(), ScrollArrowCode(7),
     [](ArgumentWord card, A a, uint32_t) -> ArgumentWord {
       // The receiver word is the card here. It is checked because an intrinsic can be called with
       // anything, whereas ScrollArrow_Action has already tested its target.
       if (Exists(Ref(card))) ScrollArrow_ScrollCard(Ref(card), int32_t(W(a.words[0])));
       return 0;
     }},
    {intrinsic_UpdateVisibilityCommon.Value(), ScrollArrowCode(8),
     [](ArgumentWord arrow, A a, uint32_t) -> ArgumentWord {
       // The class test protects the write to scrollState, whose offset is meaningful in a scroll
       // arrow alone.
       if (IsArrow(Ref(arrow))) ScrollArrow_UpdateVisibilityCommon(Ref(arrow), Ref(a.words[0]));
       return 0;
     }},
};

constexpr GraphicsRoutine kRepositioningOperations[] = {
    {operation_AboutToHide.Value(), RepositioningScrollArrowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Hiding puts the vertical offset back to 0 and keeps the horizontal one; the next
       // AboutToShow works out the place again from the display area.
       Dot o{};
       Send(Ref(s), operation_RelativeOrigin, Arguments(HostWord(&o)));
       o.v = 0;
       Send(Ref(s), operation_SetRelativeOrigin, Arguments(HostWord(&o)));
       return Inherited(kRepositioningScrollArrowClass, Ref(s), operation_AboutToHide, a);
     }},
    {operation_DisplayAreaChanged.Value(), RepositioningScrollArrowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The arrow is placed first and then updated by message, so a subclass with its own
       // UpdateVisibility is respected.
       RepositioningScrollArrow_AdjustPosition(Ref(s));
       Send(Ref(s), operation_UpdateVisibility);
       return Inherited(kRepositioningScrollArrowClass, Ref(s), operation_DisplayAreaChanged, a);
     }},
    {operation_AboutToShow.Value(), RepositioningScrollArrowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Placed before the inherited method runs, so the arrow does not become visible at its old
       // position.
       RepositioningScrollArrow_AdjustPosition(Ref(s));
       return Inherited(kRepositioningScrollArrowClass, Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);
constexpr auto kRepositioningMethods = MethodsOf(kRepositioningOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ScrollArrow_Notice", ScrollArrowCode(0)},
    {"ScrollArrow_AboutToHide", ScrollArrowCode(1)},
    {"ScrollArrow_UpdateVisibility", ScrollArrowCode(2)},
    {"ScrollArrow_Touch", ScrollArrowCode(3)},
    {"ScrollArrow_Action", ScrollArrowCode(4)},
    {"ScrollArrow_Target", ScrollArrowCode(5)},
    {"ScrollArrow_AboutToShow", ScrollArrowCode(6)},
    {"ScrollArrow_ScrollCard", ScrollArrowCode(7)},
    {"ScrollArrow_UpdateVisibilityCommon", ScrollArrowCode(8)},
    {"RepositioningScrollArrow_AboutToHide", RepositioningScrollArrowCode(0)},
    {"RepositioningScrollArrow_DisplayAreaChanged", RepositioningScrollArrowCode(1)},
    {"RepositioningScrollArrow_AboutToShow", RepositioningScrollArrowCode(2)},
};

}  // namespace

std::span<const SystemMethod> ScrollArrowOperations() { return kOperationMethods; }
// Hands out the two intrinsics apart from the methods, since they belong to no class's method
// table.
std::span<const GraphicsRoutine> ScrollArrowIntrinsics() { return kIntrinsics; }
std::span<const SystemMethod> RepositioningScrollArrowOperations() { return kRepositioningMethods; }

// Enters the routines of both arrow classes and the intrinsics, followed by one list of names that
// covers all three tables.
void EnterScrollArrowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  RegisterGraphicsRoutines(kRepositioningOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
