/*
 * Applies a shape's figure, flags or orientation by asking the target through the dispatcher, so
 * the target's own setters run with their side effects. A shape coupon draws its sample by setting
 * up one shared shape with the same routine that serves a drop, so the sample shows what a drop
 * would give. An orientation coupon works out the new orientation from the target's present one.
 * The tables at the end bind these routines to the two classes' operations, and
 * EnterShapeCouponRoutines registers them together with the shared objects.
 */
#include "ViewSystem/Drawing/ShapeCoupons.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Drawing/DrawingCalls.h"
#include "ViewSystem/Drawing/DrawingCodeWords.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "ShapeCoupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "ShapeCoupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OrientCoupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "OrientCoupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Both hand-written class numbers must agree with the generated headers.
static_assert(kShapeCouponClass == ShapeCoupon_ && kOrientCouponClass == OrientCoupon_);

// Nil until set from outside this code through the registration below, which is why
// ShapeCoupon_Draw checks it before use.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCouponShape;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerShapeCoupon;

namespace {

using drawing_calls::Ask;
using drawing_calls::BoxOf;
using drawing_calls::Exists;

}  // namespace

uint32_t ShapeCoupon_ShapeFlags(RAMReference coupon) {
  return ReadWordField(coupon, _ShapeCoupon_shapeFlags_fixedOffset_);
}
void ShapeCoupon_SetShapeFlags(RAMReference coupon, uint32_t flags) {
  WriteWordField(coupon, _ShapeCoupon_shapeFlags_fixedOffset_, flags);
}

// Serves both a drop and the sample. The type is the coupon's own object, and what the shape keeps
// of it is decided by the shape's setter.
void ShapeCoupon_SetupShape(RAMReference coupon, RAMReference shape) {
  Ask(shape, operation_SetShapeFlags, Arguments(ShapeCoupon_ShapeFlags(coupon)));
  Ask(shape, operation_SetShapeType, Arguments(Coupon_CouponObject(coupon).Value()));
}

void ShapeCoupon_Draw(RAMReference coupon) {
  // A nil answer from DrawCoupon ends the drawing without a sample, as does a missing sample
  // shape.
  if (RAMReference(Ask(coupon, operation_DrawCoupon)).IsNil() || !Exists(iCouponShape)) return;
  Box box = BoxOf(coupon, operation_ContentBox);
  // At 256 units to the pixel, a coupon 12800 wide leaves the sample 10752, with 1024 taken from
  // each side.
  InsetBox(box, kCouponShapeInset, kCouponShapeInset);
  {
    // All shape coupons share this one sample shape, so its box, flags and type are set again at
    // each draw. The changes are made without dirtying, because they happen while drawing and
    // should not ask for another redraw.
    DontDirty();
    Ask(iCouponShape, operation_SetContentBox, Arguments(HostWord(&box)));
    ShapeCoupon_SetupShape(coupon, iCouponShape);
    DoDirty();
  }
  // Drawn directly, after dirtying is on again, since drawing changes nothing in the sample.
  Ask(iCouponShape, operation_Draw);
}

// Stores the whole word, though applying it uses the low 16 bits only.
void OrientCoupon_SetChange(RAMReference coupon, uint32_t change) {
  WriteWordField(coupon, _OrientCoupon_orientationChange_fixedOffset_, change);
}

void OrientCoupon_ApplyCoupon(RAMReference coupon, RAMReference target) {
  const uint32_t change = ReadWordField(coupon, _OrientCoupon_orientationChange_fixedOffset_) & 0xFFFF;
  // The target's present orientation is read before anything is changed and passed on at the end.
  const uint32_t orientation = ChangeOrientation(change, Ask(target, operation_Orientation));
  // Only the quarter turns, 3 and 4, need the box turned along with the figure; a mirror leaves it
  // alone.
  if (change == 3 || change == 4) {
    Box box = BoxOf(target, operation_ContentBox);
    RotateBox(box);
    Ask(target, operation_SetContentBox, Arguments(HostWord(&box)));
  }
  Ask(target, operation_SetOrientation, Arguments(orientation));
}

namespace {

using namespace graphics_routines;

// The two classes count their slots from separate bases, so both tables can start at 0.
constexpr CodeWord ShapeCode(uint32_t slot) { return drawing_code_words::kShapeCoupon + slot; }
constexpr CodeWord OrientCode(uint32_t slot) { return drawing_code_words::kOrientCoupon + slot; }

constexpr GraphicsRoutine kShapeCouponOperations[] = {
    {operation_ApplyCoupon.Value(), ShapeCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ShapeCoupon_SetupShape(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Draw.Value(), ShapeCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ShapeCoupon_Draw(Ref(s));
       return 0;
     }},
};
constexpr GraphicsRoutine kOrientCouponOperations[] = {
    {operation_ApplyCoupon.Value(), OrientCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       OrientCoupon_ApplyCoupon(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kShapeCouponMethods = MethodsOf(kShapeCouponOperations);
constexpr auto kOrientCouponMethods = MethodsOf(kOrientCouponOperations);

// Gives the loader the address of each global under its name, so the globals must keep static
// storage.
const ImageIndexical kIndexicals[] = {{"iCouponShape", &iCouponShape}, {"iTinkerShapeCoupon", &iTinkerShapeCoupon}};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ShapeCoupon_ApplyCoupon", ShapeCode(0)},
    {"ShapeCoupon_Draw", ShapeCode(1)},
    {"OrientCoupon_ApplyCoupon", OrientCode(0)},
};

}  // namespace

std::span<const SystemMethod> ShapeCouponOperations() { return kShapeCouponMethods; }
std::span<const SystemMethod> OrientCouponOperations() { return kOrientCouponMethods; }

// Both operation tables go in before the names that refer to their code words.
void EnterShapeCouponRoutines() {
  RegisterGraphicsRoutines(kShapeCouponOperations);
  RegisterGraphicsRoutines(kOrientCouponOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
