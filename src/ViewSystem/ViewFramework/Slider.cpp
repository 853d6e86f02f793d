/*
 * Places a control's image along its content box according to the control's fraction, and fits the
 * label, bounds and size around it. Slider_ImageOrigin turns the fraction into a point, using
 * Travel for the distance and the orientation bits for the axis and direction. The label and
 * bounds code asks for the image box by operation instead of computing it again, so both follow
 * whatever the view answers there. Nothing is stored here: the answers are worked out on each call
 * from the control's fields and from other operations.
 */
#include "ViewSystem/ViewFramework/Slider.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/ControlKindsCodeWords.h"
#include "ViewSystem/ViewFramework/Coupon.h"

#define TAVEL_GENERATED_HEADER "Slider.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The inherited calls below name the class by this number, so it must agree with the generated
// one.
static_assert(kSliderClass == Slider_);

namespace {

constexpr ClassNumber kBorderCouponClass{57};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
Box BoxAnswer(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}
// The mask drops the other bits of the flags word, so callers can test single orientation bits in
// the answer.
uint32_t Orientation(RAMReference self) {
  return ReadWordField(self, _Control_controlFlags_fixedOffset_) & kControlOrientationMask;
}
bool Vertical(RAMReference self) { return (Orientation(self) & kControlVertical) != 0; }

// How far the thumb has gone along a track of the given length: the
// fraction of what is left once the thumb's own extents are taken off.
int32_t Travel(RAMReference self, int32_t length, int32_t before, int32_t after) {
  // With a length of 100, extents of 10 and 10 and a fraction of one half, the travel is half of
  // 80, which is 40. The caller adds the leading extent, so the image's origin ends up 50 from the
  // start edge.
  const int32_t fraction = int32_t(Send(self, operation_Fraction));
  return FixedMul(fraction, length - before - after);
}

void CalcLabelBox(RAMReference self, Box* box) {
  InheritedObjectMethod(kSliderClass, self.Value(), operation_CalcLabelBox, Arguments(HostWord(box)));
  // Along a vertical slider the inherited label place stands.
  if (Vertical(self)) return;
  const uint32_t location = uint32_t(Send(self, operation_LabelLoc));
  const Box thumb = BoxAnswer(self, operation_ImageBox);
  const Box content = BoxAnswer(self, operation_ContentBox);
  int32_t shift = 0;
  // Locations 1 to 3 follow the image's top edge and 7 to 9 its bottom edge; any other location
  // keeps a shift of zero. With the content's top at 100 and the image's top at 95, the label goes
  // up by 5.
  if (location >= 1 && location <= 3)
    shift = thumb.top - content.top;
  else if (location >= 7 && location <= 9)
    shift = thumb.bottom - content.bottom;
  // Top and bottom get the same shift, so the label keeps its height.
  box->top += shift;
  box->bottom += shift;
}

void CalcBoundsBox(RAMReference self, Box* box) {
  InheritedObjectMethod(kSliderClass, self.Value(), operation_CalcBoundsBox, Arguments(HostWord(box)));
  // Without an image there is nothing that could reach past the inherited bounds, and the image
  // box is not asked for.
  if (!Exists(ReadReferenceField(self, _Control_image_fixedOffset_))) return;
  const Box thumb = BoxAnswer(self, operation_ImageBox);
  UnionBox(*box, *box, thumb);
}

// Turns away a coupon of class 57 that carries no object and leaves the decision on any other
// coupon to the inherited operation. The coupon is checked for existence before its class and
// contents are looked at.
bool CanAcceptCoupon(RAMReference self, const ArgumentWords& a) {
  const RAMReference coupon{uint32_t(a.words[0])};
  if (Exists(coupon) && Object_Implements(coupon, kBorderCouponClass) && !Exists(Coupon_CouponObject(coupon)))
    return false;
  // The answer is a boolean in the low byte, so the upper bits are masked off before the test.
  return (InheritedObjectMethod(kSliderClass, self.Value(), operation_CanAcceptCoupon, a) & 0xFF) != 0;
}

}  // namespace

// Works in the coordinates of the content box. Along the track the image's near edge meets the
// start edge at fraction zero and its far edge meets the end edge at fraction one; across the
// track the origin is midway between the two sides.
Dot Slider_ImageOrigin(RAMReference self) {
  const Box v = BoxAnswer(self, operation_ContentBox);
  Box t{};
  const RAMReference image = ReadReferenceField(self, _Control_image_fixedOffset_);
  // With no image the thickness stays zero, and the origin travels the full length of the content
  // box.
  if (Exists(image)) Image_Thickness(image, &t);
  const uint32_t orientation = Orientation(self);
  if (orientation & kControlVertical) {
    const int32_t travel = Travel(self, v.bottom - v.top, t.top, t.bottom);
    // From the bottom the same travel is subtracted from the far edge. For a box from 0 to 100,
    // extents of 10 and a travel of 20, the origin is at 70 from the bottom and at 30 from the
    // top.
    const int32_t along = (orientation & kControlFromBottom) ? v.bottom - t.bottom - travel : v.top + t.top + travel;
    return {(v.left + v.right) >> 1, along};
  }
  const int32_t travel = Travel(self, v.right - v.left, t.left, t.right);
  const int32_t along = (orientation & kControlFromRight) ? v.right - t.right - travel : v.left + t.left + travel;
  return {along, (v.top + v.bottom) >> 1};
}

// The size across the track comes from the present content box, whatever was asked for, so this
// has to run before a new box is set. At 256 units to the pixel the minimum of 0x1400 is 20
// pixels: a horizontal slider 30 pixels high that is asked to be 10 by 50 becomes 20 by 30.
void Slider_ConstrainSize(RAMReference self, Dot* size) {
  const Box content = BoxAnswer(self, operation_ContentBox);
  if (Vertical(self)) {
    size->h = content.right - content.left;
    if (size->v < kSliderMinimumLength) size->v = kSliderMinimumLength;
  } else {
    size->v = content.bottom - content.top;
    if (size->h < kSliderMinimumLength) size->h = kSliderMinimumLength;
  }
}

namespace {

using namespace graphics_routines;
using control_kinds_code_words::SliderCode;

// Boxes and dots come in as host pointers in the argument words, and the answers are written back
// through them.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ConstrainSize.Value(), SliderCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Slider_ConstrainSize(Ref(s), P<Dot>(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), SliderCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return CanAcceptCoupon(Ref(s), a) ? 1 : 0; }},
    {operation_CalcBoundsBox.Value(), SliderCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CalcBoundsBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    // A slider keeps the size it was given.
    {operation_AdjustSize.Value(), SliderCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ImageOrigin.Value(), SliderCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = Slider_ImageOrigin(Ref(s));
       return 0;
     }},
    {operation_CalcLabelBox.Value(), SliderCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CalcLabelBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Slider_ConstrainSize", SliderCode(0)}, {"Slider_CanAcceptCoupon", SliderCode(1)},
    {"Slider_CalcBoundsBox", SliderCode(2)}, {"Slider_AdjustSize", SliderCode(3)},
    {"Slider_ImageOrigin", SliderCode(4)},   {"Slider_CalcLabelBox", SliderCode(5)},
};

}  // namespace

std::span<const SystemMethod> SliderOperations() { return kMethods; }

void EnterSliderRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
