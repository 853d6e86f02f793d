#include "ViewSystem/ViewFramework/HasBorder.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"

#define TAVEL_GENERATED_HEADER "HasBorder.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The numbers the code calls by are the compiled class's.
static_assert(kHasBorderClass == HasBorder_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iBorderGray1;

namespace {

// The coupons that carry a border (one without a border removes it), and
// the operation by which a coupon answers what it carries.
constexpr ClassNumber kBorderCouponClass{57};
constexpr OperationNumber kCouponObjectOperation{0x1dc};
// Whether the tool shows every view's border.
constexpr OperationNumber kShouldForceBordersOperation{0x126};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference Resolved(RAMReference object) {
  return Exists(object) && Object_IsIndexical(object) ? Object_DirectID(object) : object;
}

bool SameObject(RAMReference a, RAMReference b) {
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return Resolved(a) == Resolved(b);
}

bool ToolForcesBorders() {
  const RAMReference tool = Resolved(iCurrentTool);
  if (!Exists(tool)) return false;
  return (ObjectMethod(tool.Value(), kShouldForceBordersOperation) & 0xFF) != 0;
}

Box BoxAnswer(RAMReference self, OperationNumber operation) {
  Box box{};
  ObjectMethod(self.Value(), operation, Arguments(HostWord(&box)));
  return box;
}

// A border coupon without a border would leave subviews that fill the
// view (to within a pixel) without a frame.
bool RemovingTheBorderStrandsSubviews(RAMReference self, RAMReference coupon) {
  if (!Object_Implements(coupon, kBorderCouponClass)) return false;
  if (!RAMReference(uint32_t(ObjectMethod(coupon.Value(), kCouponObjectOperation))).IsNil()) return false;
  Box subviews = BoxAnswer(self, operation_SubviewUnionBounds);
  if (!NotEmptyBox(subviews)) return false;
  InsetBox(subviews, -256, -256);
  return BoxBoundsBox(subviews, BoxAnswer(self, operation_ContentBox));
}

const ImageIndexical kIndexicals[] = {
    {"iBorderGray1", &iBorderGray1},
};

}  // namespace

RAMReference HasBorder_Border(RAMReference self) {
  const RAMReference stored = StoredBorder(self);
  if (!stored.IsNil()) return stored;
  return ToolForcesBorders() ? iBorderGray1 : nilObject;
}

void HasBorder_SetBorder(RAMReference self, RAMReference border) {
  const RAMReference old = StoredBorder(self);
  if (SameObject(old, border)) return;
  const Box oldThickness = BorderThicknessOf(old), newThickness = BorderThicknessOf(border);
  // Thicknesses are compared side by side (they are no boxes: equal empty
  // boxes would count as equal whatever their sides).
  const bool sameThickness = oldThickness.left == newThickness.left && oldThickness.top == newThickness.top &&
                             oldThickness.right == newThickness.right && oldThickness.bottom == newThickness.bottom;
  // The old area is dirtied while the old border still answers for it.
  if (!sameThickness) ObjectMethod(self.Value(), operation_DirtyBounds);
  if (Exists(old) && !Object_IsIndexical(old)) Intrinsic(kDestroyIntrinsic, old.Value());
  StoreBorder(self, border.IsNil() ? nilObject
                                   : RAMReference(uint32_t(Intrinsic(kCopySharedNearIntrinsic, border.Value(),
                                                                     Arguments(self.Value())))));
  if (!sameThickness) ObjectMethod(self.Value(), operation_BoundsChanged);
  ObjectMethod(self.Value(), operation_DirtyBounds);
}

bool HasBorder_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if (!Exists(coupon)) return false;
  if (RemovingTheBorderStrandsSubviews(self, coupon)) return false;
  if (InheritedObjectMethod(kHasBorderClass, self.Value(), operation_CanAcceptCoupon,
                            Arguments(coupon.Value(), uint32_t(part))) &
      0xFF)
    return true;
  return Object_Implements(coupon, kBorderCouponClass);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(15620 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HasBorder_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Border.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasBorder_Border(Ref(s)).Value(); }},
    {operation_SetBorder.Value(), Code(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasBorder_SetBorder(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasBorder_CanAcceptCoupon", Code(0)},
    {"HasBorder_Border", Code(1)},
    {"HasBorder_SetBorder", Code(2)},
};

}  // namespace

std::span<const SystemMethod> HasBorderOperations() { return kOperationMethods; }

void EnterHasBorderRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
