/*
 * Decides what a plain box takes in when a view or coupon is dropped on it, whether it may be
 * transparent, and how it draws attention to itself. The acceptance tests ask the box and the
 * dropped object by operation, so subclasses may answer differently, and pass the remaining rules
 * to the inherited method. The blink is handed to BlinkBox. EnterBoxRoutines registers the
 * operation table and the names.
 */
#include "ViewSystem/ViewFramework/Box.h"

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Blinking.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Box.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

static_assert(kBoxClass == Box_);

namespace {

// The input layer's answer to whether the option key is down (it lies
// above the views, so it is reached through its intrinsic).
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};

// Coupons (class 54), what one carries, and the carried objects a box
// refuses.
constexpr ClassNumber kCouponClass{54};
constexpr OperationNumber kCouponObjectOperation{0x1dc};
constexpr ClassNumber kBoxRefusedCouponObjectClass{101};

Box ContentBoxOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}

Dot OriginOf(RAMReference view) {
  Dot dot{};
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&dot)));
  return dot;
}

// The nil test comes first, so Object_HasObject is not asked about nil.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

bool IsSubviewOf(RAMReference view, RAMReference self) {
  // The superview field is compared with a direct ID, so self is resolved first; it may be an
  // indexical reference, which would not compare equal.
  return Exists(view) && ReadReferenceField(view, _Viewable_superview_fixedOffset_) == Object_DirectID(self);
}

// Edges that touch count as inside, so a view exactly as large as the box still fits.
bool Contains(const Box& outer, const Box& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

// The order of the tests matters. A view already inside passes before anything else is asked, and
// the option key is looked at only after CanContain and the inherited rules agree, so it waives
// the fit test and nothing more.
bool Box_CanAccept(RAMReference self, RAMReference view, const Dot* dot) {
  if (IsSubviewOf(view, self)) return true;
  if (ObjectMethod(self.Value(), operation_CanContain, Arguments()) == 0) return false;
  if (InheritedObjectMethod(kBoxClass, self.Value(), operation_CanAccept, Arguments(view.Value(), HostWord(dot))) == 0)
    return false;
  if (Intrinsic(kOptionKeyIntrinsic) != 0) return true;
  // A fit cannot be judged without a view and a dot, so a missing one means refusal.
  if (!Exists(view) || dot == nullptr) return false;
  // The dropped view's content box with its origin moved to the dot.
  const Box content = ContentBoxOf(view);
  // A content box of 10,10,30,20 with its origin at 20,15, dropped at 50,50, moves to 40,45,60,55.
  // The box's size is kept; only the origin's offset within it matters.
  const Dot origin = OriginOf(view);
  const Box moved{content.left - origin.h + dot->h, content.top - origin.v + dot->v,
                  content.right - origin.h + dot->h, content.bottom - origin.v + dot->v};
  return Contains(ContentBoxOf(self), moved);
}

bool Box_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if (Exists(coupon) && Object_Implements(coupon, kCouponClass)) {
    const RAMReference carried(uint32_t(ObjectMethod(coupon.Value(), kCouponObjectOperation)));
    if (Exists(carried) && Object_Implements(carried, kBoxRefusedCouponObjectClass)) return false;
  }
  // Only the low byte of the result word carries the truth value, so the rest is masked off before
  // it becomes a bool.
  return InheritedObjectMethod(kBoxClass, self.Value(), operation_CanAcceptCoupon,
                               Arguments(coupon.Value(), uint32_t(part))) &
         0xFF;
}

// Compares the exact class number instead of using Object_Implements, so an object of a subclass
// answers false.
bool Box_CanBeTransparent(RAMReference self) { return Object_ClassNumberOfObject(self) == kBoxClass; }

void Box_DrawAttentionTo(RAMReference self) {
  if (!Viewable_OnScreen(self)) {
    if constexpr (kSimulatorBuild)
      DebugWarning("tried to draw attention to %s, but it wasn't on screen", DebugObjectName(self).text);
    return;
  }
  // Three blinks of two 125 ms steps hold the caller for about 750 ms.
  BlinkBox(ContentBoxOf(self), kBoxAttentionBlinks, kBoxAttentionMilliseconds);
}

namespace {

using namespace graphics_routines;

// Slots pair the two tables below. Their entries stand in different orders, so the slot, not the
// position, links a name to its routine.
constexpr CodeWord BoxCode(uint32_t slot) { return SystemCode(15010 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAccept.Value(), BoxCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Box_CanAccept(Ref(s), Ref(a.words[0]), P<const Dot>(a.words[1])) ? 1 : 0;
     }},
    {operation_CanAcceptCoupon.Value(), BoxCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Box_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_CanBeTransparent.Value(), BoxCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Box_CanBeTransparent(Ref(s)) ? 1 : 0; }},
    {operation_DrawAttentionTo.Value(), BoxCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Box_DrawAttentionTo(Ref(s));
       return 0;
     }},
};

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Box_CanAccept", BoxCode(0)},
    {"Box_CanBeTransparent", BoxCode(1)},
    {"Box_DrawAttentionTo", BoxCode(2)},
    {"Box_CanAcceptCoupon", BoxCode(3)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> BoxOperations() { return kOperationMethods; }

void EnterBoxRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
