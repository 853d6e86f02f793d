/*
 * Draws a meter's arrow areas, works out the box left for its value, and decides what may be
 * dropped on it and what a dropped number does. Level, flags and images are read from fields,
 * while limits, content box and arrow behaviour are asked for by sending, so a class that
 * overrides those operations changes the result here too. Meter_ValueBox and DrawMechanism must
 * agree on the arrow width, as one leaves free what the other paints. The tables at the end bind
 * the functions to operations, and EnterMeterRoutines registers them.
 */
#include "ViewSystem/ViewFramework/Meter.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/TouchInput.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/Control.h"

#define TAVEL_GENERATED_HEADER "Meter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Meter.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Image.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header spells the class numbers out; these checks stop the build if they drift from the
// generated ones.
static_assert(kMeterClass == Meter_);
static_assert(kCoarseMeterClass == CoarseMeter_);

namespace {

// The nil test comes first, so Object_HasObject is asked about real references alone.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// A Boolean answer counts in its low byte only; the higher bits are masked off before the test.
bool Answers(RAMReference object, OperationNumber operation) { return (Send(object, operation) & 0xFF) != 0; }
// The receiver writes through the address passed in the argument word, so the box has to outlive
// the send.
Box ContentBoxOf(RAMReference view) {
  Box box{};
  Send(view, operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
uint32_t Flags(RAMReference self) { return ReadWordField(self, _Control_controlFlags_fixedOffset_); }
bool Editable(RAMReference self) { return (Flags(self) & kControlEditable) != 0; }

// The arrow areas at the two ends of the content box.
Box ArrowArea(const Box& content, bool left) {
  // With a content box from 0 to 100 pixels and arrows 24 wide, the left area is 0 to 24 and the
  // right one 76 to 100; top and bottom stay those of the content.
  Box area = content;
  if (left)
    area.right = content.left + kControlArrowWidth;
  else
    area.left = content.right - kControlArrowWidth;
  return area;
}

// The stored image is the up arrow. The down arrow is the image chained after it, or, when there
// is none, the same image drawn turned.
void DrawArrow(RAMReference image, bool down, const Box& area) {
  Dot centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  if (!down) {
    Image_DrawImage(image, &centre);
    return;
  }
  const RAMReference next = ReadReferenceField(image, _Image_nextImage_fixedOffset_);
  if (Exists(next))
    Image_DrawImage(next, &centre);
  else
    Image_DrawImageRotatedColored(image, &centre, 2, false, 0xFFFFFFFF, 0xFF000000);
}

// Order matters, since later steps paint over earlier ones: the fill, the highlight, the line or
// frame, and the arrow last.
void DrawMechanism(RAMReference self) {
  if (!Editable(self)) return;
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference clip = CurrentClip();
  const Box content = ContentBoxOf(self);
  // The border decides how an area is set off: a bordered meter needs just a dividing line, a
  // borderless one gets a frame around the area.
  const bool bordered = Exists(StoredBorder(self));
  const uint32_t colour = uint32_t(Send(self, operation_PartColor, Arguments(3)));
  const MeterArrows shown = Meter_ShownArrows(self);
  const RAMReference image = ReadReferenceField(self, _Meter_upDownImages_fixedOffset_);
  // The left end is the down arrow and the right end the up arrow, which is why left is passed to
  // DrawArrow as its down argument.
  for (bool left : {true, false}) {
    Box area = ArrowArea(content, left);
    Send(canvas, kFillBoxOperation, Arguments(clip.Value(), HostWord(&area), colour, kDitheredMode));
    HighlightBox(canvas, clip, &area, 0, 0x100, 0xFF000000, 0xFFAAAAAA);
    if (bordered) {
      // A line on the inner side of the area.
      Box line = area;
      if (left)
        line.left = line.right - 0x100;
      else
        line.right = line.left + 0x100;
      Canvas_PaintBox(canvas, clip, &line);
    } else {
      Box frame = area;
      // A negative inset grows the box, here by one pixel on each side. The CalcBoundsBox routine
      // below adds the same pixel to the bounds of a borderless meter; change the two together.
      InsetBox(frame, -0x100, -0x100);
      Canvas_FrameBox(canvas, clip, &frame, 0x100, 0xFFFFFFFF, 0);
    }
    // Just the arrow depends on whether a step is possible. The area itself has been painted by
    // now, so an end that can't step shows an empty area and the layout stays put.
    if (Exists(image) && (left ? shown.down : shown.up)) DrawArrow(image, left, area);
  }
}

constexpr ClassNumber kTextCouponClass{200}, kImageCouponClass{58};

bool OptionKeyAtLatestPoint() {
  return Exists(iCurrentTouchInput) && Answers(iCurrentTouchInput, kLatestOptionKeyOperation);
}
bool AuthoringMode() { return Exists(iSystem) && Answers(iSystem, operation_AuthoringMode); }

}  // namespace

// A text coupon is decided here and doesn't reach the inherited method: the option key, authoring
// mode or a nonzero Mode of the coupon lets it in. An image coupon is refused outright. Anything
// else, a nil coupon included, is left to the inherited answer.
bool Meter_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part) {
  if (Exists(coupon) && Object_Implements(coupon, kTextCouponClass))
    return OptionKeyAtLatestPoint() || AuthoringMode() || Send(coupon, operation_Mode) != 0;
  if (Exists(coupon) && Object_Implements(coupon, kImageCouponClass)) return false;
  return (InheritedObjectMethod(kMeterClass, self.Value(), operation_CanAcceptCoupon, Arguments(coupon.Value(), part)) &
          0xFF) != 0;
}

void Meter_ApplyText(RAMReference self, RAMReference text, const Dot& point) {
  // A copy, so that the caller's point stays as it was whatever the receivers do with the address.
  Dot at = point;
  int32_t value = 0;
  // The part is tested before the text is read as a number. A drop on another part, or a text that
  // isn't a numeral, falls through to the inherited method.
  if (Exists(text) && int32_t(Send(self, operation_InsidePart, Arguments(HostWord(&at)))) == 1 &&
      (Intrinsic(intrinsic_FixedFromNumeral, text.Value(), Arguments(HostWord(&value))) & 0xFF) != 0) {
    const int32_t low = int32_t(Send(self, operation_Min)), high = int32_t(Send(self, operation_Max));
    // With limits 0 and 10, a dropped 14 becomes 10, a -3 becomes 0 and a 7 stays.
    Control_PushLevel(self, value < low ? low : value > high ? high : value);
    return;
  }
  InheritedObjectMethod(kMeterClass, self.Value(), operation_ApplyText, Arguments(text.Value(), HostWord(&at)));
}

// With limits 0 and 10, level 0 shows the up arrow alone, level 10 the down arrow alone, and level
// 5 both. Wrapping shows both at any level, even when the controls aren't active; limits that are
// equal cancel it, as there is nowhere to wrap to.
MeterArrows Meter_ShownArrows(RAMReference self) {
  if (!Editable(self)) return {};
  const int32_t level = int32_t(ReadWordField(self, _Control_level_fixedOffset_));
  const int32_t low = int32_t(Send(self, operation_Min)), high = int32_t(Send(self, operation_Max));
  const bool active = Answers(self, operation_ControlsActive);
  const bool wraps = Answers(self, operation_ControlsWrap) && low != high;
  return {.down = (active && level > low) || wraps, .up = (active && level < high) || wraps};
}

void Meter_ValueBox(RAMReference self, Box* box) {
  const RAMReference image = ReadReferenceField(self, _Control_image_fixedOffset_);
  // A borderless meter with an image takes the image's own content box, placed at the meter's
  // origin. No arrow width is taken off in this case, editable or not.
  if (Exists(image) && !Exists(StoredBorder(self))) {
    Dot origin{};
    Send(self, operation_Origin, Arguments(HostWord(&origin)));
    Image_ImageContentBox(image, &origin, box);
    return;
  }
  *box = ContentBoxOf(self);
  // The arrows take room only while the meter is editable, the same condition under which
  // DrawMechanism paints them. A content box of 0 to 100 pixels leaves 24 to 76.
  if (Editable(self)) {
    box->left += kControlArrowWidth;
    box->right -= kControlArrowWidth;
  }
}

namespace {

using namespace graphics_routines;

constexpr CodeWord Code(uint32_t slot) { return SystemCode(17260 + slot); }

// ControlsActive answers 1 and ControlsWrap 0 as the meter's defaults. Slots needn't follow the
// table's order, but each must match its entry in kRoutineNames.
constexpr GraphicsRoutine kMeterOperations[] = {
    {operation_ValueBox.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Meter_ValueBox(Ref(s), P<Box>(a.words[0]));
       return 0;
     }},
    {operation_DrawControlMechanism.Value(), Code(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DrawMechanism(Ref(s));
       return 0;
     }},
    {operation_ControlsActive.Value(), Code(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_ControlsWrap.Value(), Code(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_CanAcceptCoupon.Value(), Code(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Meter_CanAcceptCoupon(Ref(s), Ref(a.words[0]), uint32_t(a.words[1])) ? 1 : 0;
     }},
    {operation_CalcBoundsBox.Value(), Code(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited calculation works on the box first; the pixel for the frame is added to its
       // result and would be lost if added before.
       InheritedObjectMethod(kMeterClass, s, operation_CalcBoundsBox, a);
       if (!Exists(StoredBorder(Ref(s)))) InsetBox(*P<Box>(a.words[0]), -0x100, -0x100);
       return 0;
     }},
    {operation_ApplyText.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Meter_ApplyText(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]));
       return 0;
     }},
};

constexpr GraphicsRoutine kCoarseMeterOperations[] = {
    {operation_BumpValue.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const bool option = (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0;
       const int32_t step = int32_t(ReadWordField(Ref(s), option ? _CoarseMeter_optionDelta_fixedOffset_
                                                                  : _CoarseMeter_delta_fixedOffset_));
       // A true first argument means a step down: a delta of 5 gives -5, passed back as the 32-bit
       // word 0xFFFFFFFB. The cast keeps the sign from spreading into higher bits, so a caller
       // must read the answer as a signed 32-bit value.
       return uint32_t((a.words[0] & 0xFF) != 0 ? -step : step);
     }},
};

// Derived from the operation tables at compile time, so a routine added there appears here by
// itself, though its name must still be entered in kRoutineNames.
constexpr auto kMeterMethods = MethodsOf(kMeterOperations);
constexpr auto kCoarseMeterMethods = MethodsOf(kCoarseMeterOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Meter_ValueBox", Code(0)},       {"Meter_DrawControlMechanism", Code(1)}, {"Meter_ControlsActive", Code(2)},
    {"Meter_ControlsWrap", Code(3)},   {"Meter_CalcBoundsBox", Code(4)},        {"CoarseMeter_BumpValue", Code(5)},
    {"Meter_CanAcceptCoupon", Code(6)}, {"Meter_ApplyText", Code(7)},
};

}  // namespace

// The spans look into tables that last as long as the program, so a caller may keep them.
std::span<const SystemMethod> MeterOperations() { return kMeterMethods; }
std::span<const SystemMethod> CoarseMeterOperations() { return kCoarseMeterMethods; }

void EnterMeterRoutines() {
  RegisterGraphicsRoutines(kMeterOperations);
  RegisterGraphicsRoutines(kCoarseMeterOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
