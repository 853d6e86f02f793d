/*
 * Keeps a level between a minimum and a maximum, draws it, lets the pen change it and holds it in
 * step with an attribute of a target object. A stroke works out a new level and sends PushLevel,
 * which writes the target and then sends UpdateLevel; that reads the target back and sends
 * SetLevel, where the level is stored, repainted and announced. Without a bound target, PushLevel
 * goes straight to SetLevel. These steps are sent as operations, so a subclass can replace one of
 * them. The flag word steers the value action, the attribute type and whether changes wait for
 * Confirm.
 */
#include "ViewSystem/ViewFramework/Control.h"

#include <optional>
#include <string>

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Fonts/FontNumbers.h"
#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/Numbers/Math.h"
#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/ViewFramework/BackgroundWithBorder.h"
#include "ViewSystem/ViewFramework/BarGraph.h"
#include "ViewSystem/ViewFramework/Meter.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewSounds.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// BuiltInHeader.h takes the name of the generated header from this macro, so each define has to
// stand directly above its own include.
#define TAVEL_GENERATED_HEADER "Control.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Control.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Inherited calls are made with kControlClass while the field offsets come from the generated
// header; the build stops here if the two class numbers differ.
static_assert(kControlClass == Control_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iHitTheEndSound;
// The time, on the clock of Now(), at which the next blink is due. It is one value for all
// controls, and Control_Idle moves it on.
TAVEL_SYSTEM_GLOBAL constinit uint32_t gControlBlinkClock = 0;

namespace {

// The controls whose value is drawn inside the content box, and the
// slider, whose value area is its thumb.
constexpr ClassNumber kClockClass{66};
constexpr ClassNumber kSliderClass{69};
constexpr ClassNumber kChoiceBoxClass{123};
// The coupons a control takes besides those any view takes.
constexpr ClassNumber kSoundCouponClass{24};
constexpr ClassNumber kTextStyleCouponClass{28};
constexpr ClassNumber kOrientCouponClass{39};
constexpr ClassNumber kImageCouponClass{58};
// What the step arrows ask of meters: whether they work and whether the
// level wraps around at the ends.
constexpr OperationNumber kControlsActiveOperation{0x6f3};
constexpr OperationNumber kControlsWrapOperation{0x6f4};
constexpr OperationNumber kShowChoiceMenuOperation{0x4b};

// One in the 16.16 fixed-point form that levels and fractions share: 0x8000 is a half and 0x18000
// is one and a half.
constexpr int32_t kOne = 0x10000;
// Value modes 0 to 3 are those stored controls use (bits 3 and 4); the
// bits above them are flags of their own.
constexpr uint32_t kLargestValueMode = 3;
// Bits 3 and 4 hold value modes 0 to 3, and the blink swaps modes 1 and 2 in the same two bits.
constexpr uint32_t kBlinkModeMask = 0x18;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// An object that does not exist comes back just as it was given, so the caller still has to test
// the answer, as TargetObject does.
RAMReference Resolved(RAMReference object) {
  return Exists(object) && Object_IsIndexical(object) ? Object_DirectID(object) : object;
}
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return ObjectMethod(object.Value(), operation, arguments);
}
// A boolean answer counts in its low byte alone, so the bits above it are masked off before the
// test.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (Send(object, operation, arguments) & 0xFF) != 0;
}
Box BoxAnswer(RAMReference view, OperationNumber operation) {
  Box box{};
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}

uint32_t Flags(RAMReference self) { return ReadWordField(self, _Control_controlFlags_fixedOffset_); }
void SetFlags(RAMReference self, uint32_t flags) { WriteWordField(self, _Control_controlFlags_fixedOffset_, flags); }
int32_t StoredLevel(RAMReference self) { return int32_t(ReadWordField(self, _Control_level_fixedOffset_)); }
void StoreLevel(RAMReference self, int32_t level) {
  WriteWordField(self, _Control_level_fixedOffset_, uint32_t(level));
}
int32_t StoredMin(RAMReference self) { return int32_t(ReadWordField(self, _Control_min_fixedOffset_)); }
int32_t StoredMax(RAMReference self) { return int32_t(ReadWordField(self, _Control_max_fixedOffset_)); }
// Min and Max go through the dispatcher, so a subclass with limits of its own is asked for them.
// StoredMin and StoredMax read the fields, and the two pairs are not interchangeable for such a
// subclass.
int32_t Min(RAMReference self) { return int32_t(Send(self, operation_Min)); }
int32_t Max(RAMReference self) { return int32_t(Send(self, operation_Max)); }
RAMReference StoredImage(RAMReference self) { return ReadReferenceField(self, _Control_image_fixedOffset_); }
RAMReference StoredTextStyle(RAMReference self) { return ReadReferenceField(self, _Control_textStyle_fixedOffset_); }
RAMReference StoredTarget(RAMReference self) { return ReadReferenceField(self, _Control_target_fixedOffset_); }
uint32_t Attribute(RAMReference self) {
  return ReadOperationSelectorField(self, _Control_targetAttribute_fixedOffset_).Value();
}
// The type tells how the target keeps its value: 1 is a boolean, 3 an integer that may be scaled
// by 256, 4 a level kept bit for bit, 5 and 6 shorts. Type 0 is read as a whole number, but the
// numeric path of PushLevel does not write it.
uint32_t AttributeType(RAMReference self) { return (Flags(self) >> kControlAttributeTypeShift) & 7; }
uint32_t ValueAction(RAMReference self) { return (Flags(self) >> kControlValueActionShift) & 0xF; }
// A signed 4-bit field.
int32_t ActWhen(RAMReference self) { return int32_t(Flags(self)) >> kControlActWhenShift; }
bool Deferred(RAMReference self) { return (Flags(self) & kControlDeferred) != 0; }
bool Editable(RAMReference self) { return (Flags(self) & kControlEditable) != 0; }

// The bound object: the target resolved through its indexicals; nil when
// there is none or it no longer exists.
RAMReference TargetObject(RAMReference self) {
  // Resolving happens on each call, so when an indexical is given another object the control
  // follows it without being told.
  const RAMReference object = Resolved(StoredTarget(self));
  return Exists(object) ? object : nilObject;
}
bool Bound(RAMReference self) { return !TargetObject(self).IsNil() && Attribute(self) != 0; }

RAMReference NewText(const std::optional<std::u16string>& characters) { return NewTextOrNil(characters); }

// The value the target holds, as a level.
int32_t ReadTarget(RAMReference self) {
  // With no live target, or with attribute 0, the answer is 0, which a caller cannot tell from a
  // stored 0. Callers that care test the binding first, as Control_UpdateLevel does.
  const RAMReference object = TargetObject(self);
  const uint32_t attribute = Attribute(self);
  if (object.IsNil() || attribute == 0) return 0;
  const uint32_t flags = Flags(self);
  switch (AttributeType(self)) {
    case 0:
      return math::IntToFixed(int32_t(Object_ObjectAttribute(object, attribute).Value()));
    case 1: {
      // Comparing the two truth values with != flips the boolean when the inverted flag is set: a
      // stored 0 then reads as on and gives the maximum. Control_PushLevel applies the same flip
      // when it writes, so both have to change together.
      const bool on = (Object_BooleanAttribute(object, attribute) != 0) != ((flags & kControlInvertedBoolean) != 0);
      return on ? Max(self) : Min(self);
    }
    case 3: {
      const int32_t value = int32_t(Object_ObjectAttribute(object, attribute).Value());
      // The stored integer counts 256ths: 128 shifted left by 8 is 0x8000, a half. The shift is
      // done unsigned so that a negative value does not shift a signed number.
      if (flags & kControlScaleBy256) return int32_t(uint32_t(value) << 8);
      return math::IntToFixed(value);
    }
    case 4:
      return int32_t(Object_IntegerAttribute(object, attribute));
    case 5:
      return math::IntToFixed(int32_t(uint16_t(Object_ShortAttribute(object, attribute))));
    case 6:
      return math::IntToFixed(int32_t(Object_ShortAttribute(object, attribute)));
    default:
      return 0;
  }
}

// Writes through the target: an indexical naming a shared object is left
// naming a new shared object that holds the change.
template <typename Write>
void WriteTarget(RAMReference self, Write write) {
  // A target that is nil or gone makes the write a silent no-op; the callback is not run and no
  // error is reported.
  const RAMReference target = StoredTarget(self);
  if (!Exists(target)) return;
  RAMReference object = Object_ShallowDirectID(target);
  if (!Exists(object)) return;
  // The change is made on a modifiable version, which is shared again and put back under the
  // indexical. Without that last step, readers going through the indexical would still find the
  // object without the change.
  if (Object_IsIndexical(target) && Object_SharedState(object) == objectIsShared) {
    object = Object_MakeModifiable(object);
    write(object);
    object = Object_MakeShared(object);
    Object_SetIndexical(target, object);
    return;
  }
  write(object);
}

// The area the level is shown in: a slider's thumb, the content box of a
// control whose value is drawn inside it, else the bounds.
Box ValueArea(RAMReference self, bool valueInContent) {
  if (Object_Implements(self, kSliderClass)) return BoxAnswer(self, operation_ImageBox);
  return BoxAnswer(self, valueInContent ? operation_ContentBox : operation_BoundsBox);
}

bool ValueInContent(RAMReference self) {
  // These are the classes that show their value inside the content box. Control_SetLevel uses the
  // answer to decide which area it repaints.
  for (ClassNumber k : {kBarGraphClass, kChoiceBoxClass, kClockClass, kMeterClass})
    if (Object_Implements(self, k)) return true;
  return false;
}

// Gives the level's place in the range as a fixed-point part of one: with limits 0 and 10, level
// 2.5 gives 0x4000, a quarter. An empty range answers 0, which also keeps the division from having
// a zero divisor.
int32_t Fraction(RAMReference self) {
  const int32_t low = StoredMin(self), high = Max(self);
  if (high == low) return 0;
  return FixedDiv(StoredLevel(self) - low, high - low);
}
// The reverse of Fraction, as a weighted sum of the limits: with limits 2 and 10, a half gives 5 +
// 1 = 6. Each limit is scaled by itself, so the width of the range is not computed here.
int32_t Between(RAMReference self, int32_t fraction) {
  return FixedMul(Max(self), fraction) + FixedMul(Min(self), kOne - fraction);
}

// The image of the chain for the level: the first at or below the
// minimum, the last in a chain of fewer than three, otherwise the one the
// fraction reaches among the images after the second.
RAMReference ImageForLevel(RAMReference self, RAMReference image) {
  const RAMReference first = FirstImage(image);
  // The first image is kept for the minimum alone, so a level just above it already shows another
  // picture.
  if (StoredLevel(self) <= StoredMin(self)) return first;
  const uint32_t count = Image_Count(first);
  if (count < 3) return LastImage(first);
  // In a chain of five, the full fraction gives 3 and so image 5, the last; a fraction close to 0
  // gives 0 and so image 2. Subtracting 2 from the count is what keeps the index within the chain.
  const int32_t k = math::FixedToInt(FixedMul(Fraction(self), math::IntToFixed(int32_t(count) - 2)));
  return ImageAt(first, k + 2);
}

// The SetImage routine sends DirtyContent when the image changes, while Control_SetLevel marks its
// own area afterwards. DontDirty and DoDirty have to stay paired around the call.
void SetImageQuietly(RAMReference self, RAMReference image) {
  DontDirty();
  Send(self, operation_SetImage, Arguments(image.Value()));
  DoDirty();
}

// Brings the control up to date with its target (idle and show).
void UpdateControl(RAMReference self) {
  const int32_t level = StoredLevel(self);
  // The stored level is brought back between the stored limits without a repaint or a notice. It
  // is written only when the pin really changes it.
  const int32_t pinned = math::PinLong(level, StoredMin(self), StoredMax(self));
  if (pinned != level) StoreLevel(self, pinned);
  // In highlight mode the control does not follow the target. Its own level is the value it stands
  // for, and it is highlighted while the target holds exactly that value.
  if (Flags(self) & kControlHighlightMode) {
    Viewable_SetHighlighted(self, ReadTarget(self) == int32_t(Send(self, operation_Level)));
    return;
  }
  Send(self, operation_UpdateLevel);
}

// The sound is optional: while the indexical is nil or names nothing, hitting the end is silent.
void PlayHitTheEnd() {
  if (Exists(iHitTheEndSound)) Send(iHitTheEndSound, operation_PlaySound);
}
void Honk() { IntrinsicIfEntered(system_services::kHonkIntrinsic); }

bool OptionKey() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }

// The state of one stroke.
struct Stroke {
  RAMReference input;
  // When to act during the stroke: 0 sends Action after it, 1 acts at pen down as phase 1, 2 at
  // pen down as phase 2, 3 at pen down and while held, 4 at pen up, 5 at pen down and again at pen
  // up.
  int32_t actWhen = 0;
  uint32_t action = 0;
  // The input time before which a held arrow does not step again. Control_Touch sets it for the
  // first repeat and RunPhase moves it on after that.
  uint32_t nextStep = 0;
  uint32_t interval = kRepeatMilliseconds;
  // Set once a step left the level where it was. It stops the arrow repeats for the rest of the
  // stroke, so the end sound does not play over and over while the pen rests there.
  bool hitEnd = false;
  // Set when a touch between the arrows asked a choice box for its list; Control_Touch then ends
  // the stroke without acting again at pen up.
  bool menuShown = false;
};

uint32_t InputTime(RAMReference input) { return uint32_t(Send(input, kInputTimeOperation)); }

// The step arrows: a touch in the left zone steps down, in the right zone
// up; inactive arrows only honk. Answers whether a step was taken.
bool PlusMinus(RAMReference self, int32_t& level, const Dot& point, bool& menuShown) {
  if (!Editable(self)) return false;
  const Box content = BoxAnswer(self, operation_ContentBox);
  bool down;
  // The left zone is tested first, so in a content box narrower than two arrows the place where
  // the zones overlap steps down.
  if (point.h < content.left + kControlArrowWidth) {
    down = true;
  } else if (point.h >= content.right - kControlArrowWidth) {
    down = false;
  } else {
    // Between the arrows of a choice box: its list of choices, and the
    // stroke ends there.
    if (Object_Implements(self, kChoiceBoxClass)) {
      Send(self, kShowChoiceMenuOperation);
      menuShown = true;
    }
    return false;
  }
  const bool meter = Object_Implements(self, kMeterClass);
  // Meters alone are asked whether their arrows work. Other controls are not sent this operation,
  // and their arrows count as active.
  if (meter && !Answers(self, kControlsActiveOperation)) {
    Honk();
    return false;
  }
  const int32_t low = Min(self), high = Max(self);
  // The sum is made in 64 bits because a level near the end of the 32-bit range plus a step could
  // overflow before it is compared with the limits.
  const int64_t stepped = int64_t(level) + int32_t(Send(self, operation_BumpValue, Arguments(down ? 1 : 0)));
  if (meter && Answers(self, kControlsWrapOperation)) {
    // Wrapping jumps to the opposite limit and drops the rest of the step: with limits 1 and 5, a
    // step of 10 up from 3 lands on 1. Without wrapping the same step stops at 5.
    level = stepped < low ? high : stepped > high ? low : int32_t(stepped);
  } else {
    level = int32_t(stepped < low ? low : stepped > high ? high : stepped);
  }
  // True is answered even when the limits left the level as it was. RunPhase reads a true answer
  // with an unchanged level as having hit the end.
  return true;
}

// The level that the pen's place along the content box stands for.
int32_t PositionLevel(RAMReference self, const Dot& point) {
  const Box content = BoxAnswer(self, operation_ContentBox);
  const uint32_t orientation = Flags(self) & kControlOrientationMask;
  int32_t distance, extent;
  // The vertical bit picks the axis, and the other bit picks the side from which the distance is
  // measured. In a box from 0 to 100 filled from the bottom, a pen at 25 has distance 75; with
  // limits 0 and 8 that stands for level 6.
  if (orientation & kControlVertical) {
    extent = content.bottom - content.top;
    distance = (orientation & kControlFromBottom) ? content.bottom - point.v : point.v - content.top;
  } else {
    extent = content.right - content.left;
    distance = (orientation & kControlFromRight) ? content.right - point.h : point.h - content.left;
  }
  // A box without extent along the axis answers the minimum, which also avoids a division by zero.
  if (extent <= 0) return Min(self);
  // The pen may leave the box during a drag; pinning the distance keeps the fraction between 0 and
  // 1, so the level stays at the nearer limit.
  distance = math::PinLong(distance, 0, extent);
  return Between(self, FixedDiv(distance, extent));
}

// One phase of the stroke: 1 and 2 pen down, 3 pen held, 4 pen up.
void RunPhase(RAMReference self, Stroke& stroke, int phase, const Dot& point) {
  const uint32_t v = stroke.action;
  if (phase == 3) {
    // While the pen is held, just the arrows repeat and the position follows the pen. The other
    // actions would send the same level or toggle back and forth on every pass.
    if (v != kValueActionPlusMinus && v != kValueActionPosition) return;
    if (v == kValueActionPlusMinus) {
      if (stroke.hitEnd) return;
      const uint32_t time = InputTime(stroke.input);
      // The difference is read as a signed number, so the comparison still works when the
      // millisecond counter wraps past its largest value.
      if (int32_t(time - stroke.nextStep) < 0) return;
      stroke.nextStep = time + stroke.interval;
      // Each repeat shortens the wait by 10 while it is at least 11, so it stays above 0: an
      // interval of 25 goes to 15, then to 5, and remains there.
      if (stroke.interval >= 11) stroke.interval -= 10;
    }
  }
  const int32_t old = StoredLevel(self);
  int32_t level = old;
  bool stepped = false;
  switch (v) {
    case kValueActionMax: level = Max(self); stepped = Editable(self); break;
    case kValueActionMin: level = Min(self); stepped = Editable(self); break;
    case kValueActionMomentary:
      // A momentary control is at its maximum from phase 2 on and goes back to its minimum at pen
      // up, phase 4. This pair of phases comes from act-when value 5.
      level = phase == 2 ? Max(self) : Min(self);
      stepped = Editable(self);
      break;
    // Toggling is left to the Action operation, which plays the sound and pushes the level itself,
    // so nothing more is done here.
    case kValueActionToggle: Send(self, operation_Action); return;
    case kValueActionPlusMinus: stepped = PlusMinus(self, level, point, stroke.menuShown); break;
    case kValueActionPosition: level = PositionLevel(self, point); break;
    default: return;
  }
  // stepped marks a move that was meant to change the level. If the level is still the old one,
  // the end was reached: the end sound plays and nothing is pushed. A position drag leaves stepped
  // false, so resting at a limit is silent.
  if (stepped && level == old) {
    PlayHitTheEnd();
    stroke.hitEnd = true;
    return;
  }
  if (level != old) {
    // The sound comes before the push, because PushLevel goes through the target and the notices
    // and can take other code along with it.
    Viewable_PlaySound(self);
    Send(self, operation_PushLevel, Arguments(uint32_t(level)));
  }
}

Dot PointOf(RAMReference input, OperationNumber operation) {
  Dot dot{};
  Send(input, operation, Arguments(HostWord(&dot)));
  return dot;
}

}  // namespace

int32_t Control_Level(RAMReference self) {
  // A hidden control that names a target reads it, even one that is gone
  // (which reads 0).
  if (!StoredTarget(self).IsNil() && Attribute(self) != 0 && !Viewable_OnScreen(self)) {
    // A text attribute is read as a numeral. If the target is gone the answer is 0, but if the
    // text is missing or is not a number the stored level is answered instead.
    if (Flags(self) & kControlTextAttribute) {
      int32_t n = 0;
      const RAMReference object = TargetObject(self);
      if (object.IsNil()) return 0;
      const RAMReference text = Object_ObjectAttribute(object, Attribute(self));
      const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
      if (Exists(text) && math::SignedFromNumeral(f ? &*f : nullptr, TextCharacters(text), n) != 0)
        return math::IntToFixed(n);
      return StoredLevel(self);
    }
    return ReadTarget(self);
  }
  // On screen, or without a target and attribute, the stored level is the answer; UpdateLevel is
  // what keeps it in step with the target then.
  return StoredLevel(self);
}

void Control_SetLevel(RAMReference self, int32_t requested) {
  // The lower limit is the stored field and the upper one is asked through Max, so a subclass that
  // computes its maximum is obeyed here.
  const int32_t level = math::PinLong(requested, StoredMin(self), Max(self));
  // Setting the level already held ends here, without repaint or notices. That makes it cheap to
  // send UpdateLevel on every pass of a stroke and on every idle.
  if (level == StoredLevel(self)) return;
  uint32_t flags = Flags(self);
  // The test looks at the level after pinning, so the no-value flag is set only if kNoLevel lies
  // within the limits. Any other new level clears it.
  flags = level == kNoLevel ? flags | kControlNoValue : flags & ~kControlNoValue;
  SetFlags(self, flags);
  const bool inContent = Answers(self, operation_ValueInContent);
  // The area has to be taken before the level is stored: a slider's thumb moves with the level,
  // and the place it leaves has to be painted again too.
  const Box oldArea = ValueArea(self, inContent);
  StoreLevel(self, level);
  Send(self, operation_BoundsChanged);
  const RAMReference image = StoredImage(self);
  if (Exists(image)) {
    const RAMReference chosen = ImageForLevel(self, image);
    // The chain is searched from its first image, so the control may hold any image of it. An
    // image that is already the right one is left alone, which saves a replacement.
    if (Exists(chosen) && chosen != image) SetImageQuietly(self, chosen);
  }
  // The content box does not move with the level; only the slider's thumb
  // and the bounds are taken again.
  Box area = inContent && !Object_Implements(self, kSliderClass) ? oldArea : ValueArea(self, inContent);
  // Old and new area are joined, so one DirtyBox covers both what disappears and what appears.
  UnionBox(area, area, oldArea);
  Send(self, operation_DirtyBox, Arguments(HostWord(&area)));
  // LevelChanged does nothing in this class and serves as a hook for subclasses. It and the
  // superview's notice come after the level, the flags and the image are in place, so a receiver
  // that asks the control finds the new state.
  Send(self, operation_LevelChanged, Arguments(uint32_t(level)));
  const RAMReference superview = Viewable_Superview(self);
  if (Exists(superview)) Send(superview, operation_ValueChangeNotice, Arguments(self.Value()));
  PermitIdle();
}

RAMReference Control_TextFromValue(RAMReference, int32_t value) {
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  if (!f) return nilObject;
  const int32_t n = math::FixedToInt(value);
  // The size is taken by unsigned subtraction, which is defined for every value, while negating
  // the smallest signed number would overflow. For level -5.0 the formatter gets 5 and a true
  // negative flag.
  const uint32_t magnitude = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
  return NewText(number_formatter::FormatInteger(*f, magnitude, n < 0, kNumberFormatAsTwoDigits));
}

RAMReference Control_ValueAsText(RAMReference self, int32_t level) {
  const uint32_t flags = Flags(self);
  // The no-value flag wins over every mode, and the level passed in is then ignored.
  if (flags & kControlNoValue) return NewTextOfCharacters(u"--");
  const uint32_t mode = (flags >> kControlValueModeShift) & 0xF;
  const uint32_t option = (flags & kControlNumberFormatOption) ? 0x4000 : 0;
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  const NumberFormatterSettings* formatter = f ? &*f : nullptr;
  // The mode is read from four bits here, though SetValueMode writes only the lower two. Modes up
  // to 7 go to the numeral routine as they are, mode 8 is put together below and the rest answer
  // nil.
  if (mode <= 7) return NewText(math::NumeralFromFixed(formatter, level, 0, mode, option));
  if (mode == 8) {
    const std::optional<std::u16string> value = math::NumeralFromFixed(formatter, level, 0, 0, option);
    const std::optional<std::u16string> most = math::NumeralFromFixed(formatter, Max(self), 0, 0, option);
    // Both numbers have to format; if either fails, nil is answered and Draw shows no text.
    if (!value || !most) return nilObject;
    return NewTextOfCharacters(*value + u" of " + *most);
  }
  return nilObject;
}

void Control_SetLevelText(RAMReference self, RAMReference text) {
  if (!Exists(text)) return;
  const std::optional<NumberFormatterSettings> f = DefaultNumberFormatterSettings();
  int32_t n = 0;
  // A text that does not read as a number leaves the level as it is. What does parse is a whole
  // number, which is turned into fixed point before it is set.
  if (math::SignedFromNumeral(f ? &*f : nullptr, TextCharacters(text), n) == 0) return;
  Send(self, operation_SetLevel, Arguments(uint32_t(math::IntToFixed(n))));
}

void Control_SetIntegerAttributeOfTarget(RAMReference self, uint32_t selector, int32_t value) {
  const uint32_t type = AttributeType(self);
  // Types without an integer form are turned away before WriteTarget, because WriteTarget replaces
  // a shared object under its indexical even when the callback writes nothing.
  if (type != 1 && type != 3 && type != 4 && type != 5 && type != 6) return;
  WriteTarget(self, [&](RAMReference object) {
    switch (type) {
      // The value is cut to the width of the attribute: one byte for a boolean, 16 bits for a
      // short. The type comes from the control's flags, not from the selector passed in.
      case 1: Object_SetBooleanAttribute(object, selector, uint32_t(value) & 0xFF); break;
      case 3:
      case 4: Object_SetIntegerAttribute(object, selector, uint32_t(value)); break;
      default: Object_SetShortAttribute(object, selector, uint32_t(value) & 0xFFFF); break;
    }
  });
}

void Control_SetObjectAttributeOfTarget(RAMReference self, uint32_t selector, RAMReference value) {
  WriteTarget(self, [&](RAMReference object) { Object_SetObjectAttribute(object, selector, value); });
}

void Control_PushLevel(RAMReference self, int32_t level) {
  const uint32_t attribute = Attribute(self);
  // Without a bound target, or while changes are deferred, the level changes in the control alone.
  // A deferred level reaches the target when Confirm sends this operation with the flag cleared.
  if (TargetObject(self).IsNil() || Deferred(self) || attribute == 0) {
    Send(self, operation_SetLevel, Arguments(uint32_t(level)));
    return;
  }
  const uint32_t flags = Flags(self);
  if (flags & kControlTextAttribute) {
    // The text is made by the TextFromValue operation, so a subclass that words its values
    // differently also decides what is stored in the target.
    const RAMReference text = RAMReference(uint32_t(Send(self, operation_TextFromValue, Arguments(uint32_t(level)))));
    Send(self, operation_SetObjectAttributeOfTarget, Arguments(attribute, text.Value()));
  } else {
    int32_t value = 0;
    bool write = true;
    switch (AttributeType(self)) {
      // Every level other than the minimum counts as on. With the inverted flag, the minimum is
      // written as 1 and everything above it as 0, matching ReadTarget.
      case 1: value = (level != Min(self)) != ((flags & kControlInvertedBoolean) != 0) ? 1 : 0; break;
      case 3:
      case 5:
      // For type 3 the scaling undoes the shift in ReadTarget: level 0x8000 is stored as 128.
      // Without the flag the fraction is lost in the whole number that is stored.
      case 6: value = (flags & kControlScaleBy256) ? level / 256 : math::FixedToInt(level); break;
      case 4: value = level; break;
      default: write = false; break;
    }
    if (write) Send(self, operation_SetIntegerAttributeOfTarget, Arguments(attribute, uint32_t(value)));
  }
  // The level is not stored here directly: UpdateLevel reads the target back, so the control shows
  // what the target really holds after rounding or a refused write.
  Send(self, operation_UpdateLevel);
}

void Control_UpdateLevel(RAMReference self) {
  // A deferred control ignores its target here, or the idle update would overwrite the level the
  // user has chosen but not confirmed.
  if (Deferred(self)) return;
  const uint32_t attribute = Attribute(self);
  if (!TargetObject(self).IsNil() && attribute != 0) {
    if (Flags(self) & kControlTextAttribute)
      Send(self, operation_SetLevelText, Arguments(Object_ObjectAttribute(TargetObject(self), attribute).Value()));
    else
      Send(self, operation_SetLevel, Arguments(uint32_t(ReadTarget(self))));
    return;
  }
  const RAMReference target = StoredTarget(self);
  // A target that no longer exists is forgotten, so the dead reference is not looked up again. An
  // indexical is kept, since it can be given an object later.
  if (!target.IsNil() && !Exists(target) && !Object_IsIndexical(target) && attribute != 0)
    WriteReferenceField(self, _Control_target_fixedOffset_, nilObject);
}

RAMReference Control_Target(RAMReference self) {
  const RAMReference target = StoredTarget(self);
  // Asking for the target also drops a dead one, here without regard to the attribute. An
  // indexical is answered even while it names nothing.
  if (!target.IsNil() && !Exists(target) && !Object_IsIndexical(target)) {
    WriteReferenceField(self, _Control_target_fixedOffset_, nilObject);
    return nilObject;
  }
  return target;
}

void Control_SetTarget(RAMReference self, RAMReference target) {
  // With the fixed-target flag the call is ignored without a message. Otherwise the reference is
  // stored unresolved, so an indexical stays an indexical, and the level is fetched from the new
  // target at once.
  if (Flags(self) & kControlFixedTarget) return;
  WriteReferenceField(self, _Control_target_fixedOffset_, target);
  Send(self, operation_UpdateLevel);
}

void Control_SetValueMode(RAMReference self, uint32_t mode) {
  // A larger mode would spill out of the two bits into the flags above them, so it is refused with
  // a warning and the control is left unchanged.
  if (mode > kLargestValueMode) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugWarning("SetValueMode with mode %u: only modes 0 to 3 are stored.", unsigned(mode));
    return;
  }
  const uint32_t flags = Flags(self);
  const uint32_t changed = (flags & ~kBlinkModeMask) | (mode << kControlValueModeShift);
  if (changed == flags) return;
  SetFlags(self, changed);
  Send(self, operation_DirtyContent);
}

uint32_t Control_Idle(RAMReference self) {
  const int32_t before = StoredLevel(self);
  UpdateControl(self);
  uint32_t request = 0;
  // The flags are read after UpdateControl, because setting the level can change the no-value
  // flag. A copy taken earlier would undo that when the blink writes the word back.
  const uint32_t flags = Flags(self);
  const uint32_t blink = (flags & kBlinkModeMask) >> kControlValueModeShift;
  const uint32_t now = Now();
  // The signed difference survives a wrapping clock: with now at 5 and the blink due at
  // 0xFFFFFFFB, the difference is 10 and the blink is due.
  if ((blink == 1 || blink == 2) && int32_t(now - gControlBlinkClock) >= 0) {
    // Subtracting from 3 swaps the two modes, 1 to 2 and 2 to 1. Modes 0 and 3 do not blink.
    SetFlags(self, (flags & ~kBlinkModeMask) | ((3 - blink) << kControlValueModeShift));
    Send(self, operation_DirtyContent);
    gControlBlinkClock = now + kControlBlinkMilliseconds;
    // If the update above also changed the level in this call, the wait for changed controls is
    // asked for in place of the blink interval.
    request = StoredLevel(self) != before ? kControlChangedIdleMilliseconds : kControlBlinkMilliseconds;
  }
  const uint32_t inherited = uint32_t(InheritedObjectMethod(kControlClass, self.Value(), operation_Idle, Arguments()));
  // request is still 0 if no blink took place, and SoonerIdle combines it with the wait the
  // inherited idle asks for.
  return SoonerIdle(request, inherited);
}

RAMReference Control_Touch(RAMReference self, RAMReference input) {
  Stroke stroke{.input = input, .actWhen = ActWhen(self), .action = ValueAction(self)};
  const int32_t a = stroke.actWhen;
  // The first action uses the place where the pen went down, not the latest one, so a fast stroke
  // that has already moved still hits the arrow it started on.
  const Dot start = PointOf(input, kStartPointOperation);
  if (a == 1) RunPhase(self, stroke, 1, start);
  if (a == 2 || a == 3 || a == 5) RunPhase(self, stroke, 2, start);
  // The first repeat waits for its own longer or shorter delay, kFirstRepeatMilliseconds; the
  // intervals after it start at kRepeatMilliseconds and shrink in RunPhase.
  stroke.nextStep = InputTime(input) + kFirstRepeatMilliseconds;
  stroke.interval = kRepeatMilliseconds;
  for (;;) {
    const bool done = Answers(input, kDoneOperation);
    const Dot point = PointOf(input, kLatestPointOperation);
    if (done) {
      // If pen down already opened the choice list, pen up must not act again, as with act-when
      // value 5 it would send the same request a second time.
      if (!stroke.menuShown && (a == 4 || a == 5)) RunPhase(self, stroke, 4, point);
      break;
    }
    // Operations sent during the stroke can run other code that destroys the control, so its
    // existence is checked on each pass before it is used again.
    if (stroke.menuShown || !Exists(self)) break;
    if (a == 3) RunPhase(self, stroke, 3, point);
    // The target is read and the screen redrawn inside the loop, so the user sees each step while
    // the pen is still down.
    Send(self, operation_UpdateLevel);
    RedrawNow();
  }
  // Act-when value 0 runs no phase at all, and this is where it takes effect. A position drag also
  // ends with Action, which does nothing in this class but may be replaced in a subclass.
  if (Exists(self) && (a == 0 || stroke.action == kValueActionPosition)) Send(self, operation_Action);
  return self;
}

void Control_Action(RAMReference self) {
  if (ValueAction(self) != kValueActionToggle) return;
  Viewable_PlaySound(self);
  const int32_t low = Min(self);
  // Any level above the minimum, even one in between, goes to the minimum; just a level at or
  // below it goes to the maximum. With limits 0 and 10, level 3 toggles to 0 and then to 10.
  const int32_t level = StoredLevel(self) > low ? low : Max(self);
  Send(self, operation_PushLevel, Arguments(uint32_t(level)));
}

uint32_t Control_FormData(RAMReference self, uint8_t* buffer) {
  const uint32_t level = uint32_t(StoredLevel(self));
  // A level of 0 has no form data: the answer is length 0 and the buffer stays untouched.
  // Control_SetFormData turns such empty data back into 0.
  if (level == 0) return 0;
  // A null buffer asks for the length alone. The bytes go out highest first whatever the
  // processor's order: level 0x00018000 becomes 00, 01, 80, 00.
  if (buffer != nullptr)
    for (int i = 0; i < 4; ++i) buffer[i] = uint8_t(level >> (24 - 8 * i));
  return 4;
}

void Control_SetFormData(RAMReference self, const uint8_t* buffer, uint32_t length) {
  uint32_t level = 0;
  // Data that is missing or shorter than four bytes counts as level 0, and bytes after the fourth
  // are ignored. SetLevel then pins the result to the limits and does not write the target.
  if (buffer != nullptr && length >= 4)
    level = uint32_t(buffer[0]) << 24 | uint32_t(buffer[1]) << 16 | uint32_t(buffer[2]) << 8 | buffer[3];
  Send(self, operation_SetLevel, Arguments(level));
}

namespace {

void SetLimit(RAMReference self, uint32_t offset, int32_t value) {
  if (int32_t(ReadWordField(self, offset)) == value) return;
  WriteWordField(self, offset, uint32_t(value));
  // Sending the level to itself pins it to the new limit: lowering the maximum from 10 to 5 takes
  // a level of 8 to 5. The limit has to be written first, or the old one would still be applied.
  Send(self, operation_SetLevel, Arguments(uint32_t(Send(self, operation_Level))));
  Send(self, operation_DirtyBounds);
}

// Bits outside the mask are dropped, so a value passed in by a caller cannot disturb the
// neighbouring flags.
void SetFlagBits(RAMReference self, uint32_t mask, uint32_t bits) { SetFlags(self, (Flags(self) & ~mask) | (bits & mask)); }

// Replaces a reference field by a shared copy of the object made near the
// control, destroying the old one; answers whether it changed.
bool ReplaceShared(RAMReference self, uint32_t offset, RAMReference object) {
  const RAMReference old = ReadReferenceField(self, offset);
  if (old == object) return false;
  // The control owns a plain object in this field and destroys it. An indexical is only a name,
  // and the object behind it may serve others, so it is just dropped.
  if (Exists(old) && !Object_IsIndexical(old)) Object_Destroy(old);
  WriteReferenceField(self, offset,
                      Exists(object) ? Object_CopySharedNear(object, self) : nilObject);
  return true;
}

// The value's text is part 7: its colour is that of the text style.
constexpr int32_t kValueTextPart = 7;

bool ValueTextColour(RAMReference self, uint32_t* colour) {
  // The answer is false if there is no style or the style has no colour object. The PartColor
  // routine then falls back on the inherited colour.
  const RAMReference style = StoredTextStyle(self);
  if (!Exists(style)) return false;
  const RAMReference object(uint32_t(Send(style, kColorOperation)));
  if (!Exists(object)) return false;
  *colour = uint32_t(Send(object, kColorValueOperation));
  return true;
}

// A new colour goes into a modifiable copy of the shared style, which is
// shared again and kept in its place.
void SetValueTextColour(RAMReference self, uint32_t colour) {
  const RAMReference style = StoredTextStyle(self);
  if (!Exists(style)) return;
  uint32_t current = 0;
  // The same colour again ends here, which spares a new copy of the style and a redraw. If the
  // present colour cannot be read, the new one is set anyway.
  if (ValueTextColour(self, &current) && current == colour) return;
  const RAMReference modifiable = Object_MakeModifiable(style);
  Send(modifiable, operation_SetColorRGB, Arguments(colour));
  WriteReferenceField(self, _Control_textStyle_fixedOffset_, Object_MakeShared(modifiable));
  Send(self, operation_DirtyContent);
}

void Draw(RAMReference self) {
  const RAMReference border = StoredBorder(self);
  // The order of drawing is the stacking order: background, mechanism, image, then the value's
  // text on top. DrawControlMechanism is empty in this class and is there for subclasses.
  if (Exists(border)) Send(self, operation_DrawBackground);
  Send(self, operation_DrawControlMechanism);
  const RAMReference image = StoredImage(self);
  if (Exists(image)) {
    // With a border the image is drawn at ImageOrigin, turned by the orientation bits and coloured
    // by parts 1 and 3. Without one the control is the picture itself, and drawing is left to
    // DrawShadowedImage.
    if (Exists(border)) {
      Dot origin{};
      Send(self, operation_ImageOrigin, Arguments(HostWord(&origin)));
      Image_DrawImageRotatedColored(image, &origin, Flags(self) & kControlOrientationMask, Viewable_Highlighted(self),
                                    uint32_t(Send(self, operation_PartColor, Arguments(1))),
                                    uint32_t(Send(self, operation_PartColor, Arguments(3))));
    } else {
      Send(self, operation_DrawShadowedImage);
    }
  }
  const RAMReference style = StoredTextStyle(self);
  if (Exists(style)) {
    // The text belongs to this method: ValueAsText makes a new one for each drawing, so it has to
    // be destroyed after painting or every redraw would leave one behind.
    const RAMReference text = RAMReference(uint32_t(
        Send(self, operation_ValueAsText, Arguments(uint32_t(Send(self, operation_Level))))));
    if (Exists(text)) {
      const Box box = BoxAnswer(self, operation_ValueBox);
      PaintEllipsedTextInBox(text, &box, style, 2);
      Object_Destroy(text);
    }
  }
  // The inversion comes last because it flips what is already on the canvas; anything drawn after
  // it would stay uninverted.
  if (Flags(self) & kControlInvertContent) {
    const Box content = BoxAnswer(self, operation_ContentBox);
    const RAMReference canvas = CurrentCanvas();
    if (!canvas.IsNil()) Canvas_InvertBox(canvas, CurrentClip(), &content);
  }
}

void AboutToHide(RAMReference self) {
  // The push has to come before the level is cleared below, or 0 would be written to the target.
  if (Flags(self) & kControlPushWhenHidden) Send(self, operation_PushLevel, Arguments(uint32_t(StoredLevel(self))));
  // A bound control gives up its stored level: off screen Control_Level reads the target, and
  // showing fetches the value again. Type 0 is left out and keeps its level.
  if (Bound(self) && AttributeType(self) != 0) StoreLevel(self, 0);
  InheritedObjectMethod(kControlClass, self.Value(), operation_AboutToHide, Arguments());
}

void AboutToShow(RAMReference self) {
  const bool deferred = Deferred(self);
  // Control_UpdateLevel does nothing while the deferred flag is set, so the flag is lifted for the
  // time the control fetches its first value. It is put back at the end, so that later changes
  // wait for Confirm again.
  if (deferred) SetFlagBits(self, kControlDeferred, 0);
  UpdateControl(self);
  InheritedObjectMethod(kControlClass, self.Value(), operation_AboutToShow, Arguments());
  if (deferred) SetFlagBits(self, kControlDeferred, kControlDeferred);
}

void AdjustSize(RAMReference self) {
  const RAMReference image = StoredImage(self);
  if (!Exists(image)) return;
  Dot origin{};
  Send(self, operation_Origin, Arguments(HostWord(&origin)));
  const uint32_t orientation = Flags(self) & kControlOrientationMask;
  Box all{};
  bool first = true;
  uint32_t count = Image_Count(FirstImage(image));
  // All images of the chain are measured, not just the present one, so the content box has room
  // for whichever image a later level picks.
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference each = ImageAt(FirstImage(image), int32_t(i));
    if (!Exists(each)) break;
    Box bounds{};
    Image_ImageBoundsBoxRotated(each, &origin, orientation, &bounds);
    // The first box is copied rather than joined, because a union with the empty starting box
    // could pull the result towards the origin.
    if (first) all = bounds; else UnionBox(all, all, bounds);
    first = false;
  }
  // A negative inset enlarges the box, here by 256 units on each side.
  InsetBox(all, -256, -256);
  Send(self, operation_SetContentBox, Arguments(HostWord(&all)));
}

using namespace graphics_routines;

// Slots are added to a fixed base, so slot 59 is 17259. A slot ties an entry of the operation
// table to its routine name, so both tables have to use the same number; the order of the entries
// does not matter.
constexpr CodeWord Code(uint32_t slot) { return SystemCode(17200 + slot); }

ArgumentWord Level(ArgumentWord s, A, uint32_t) { return uint32_t(Control_Level(Ref(s))); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_TextFromValue.Value(), Code(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Control_TextFromValue(Ref(s), I(a.words[0])).Value(); }},
    {operation_PushLevel.Value(), Code(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_PushLevel(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_Max.Value(), Code(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(StoredMax(Ref(s))); }},
    {operation_SetMax.Value(), Code(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetLimit(Ref(s), _Control_max_fixedOffset_, I(a.words[0]));
       return 0;
     }},
    {operation_Level.Value(), Code(4), Level},
    {operation_SetLevel.Value(), Code(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetLevel(Ref(s), I(a.words[0]));
       return 0;
     }},
    {operation_Percent.Value(), Code(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Fraction(Ref(s)) * 100); }},
    {operation_SetPercent.Value(), Code(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Percent multiplies the fraction by 100, so a half reads as 50.0. This is the way back: 50
       // is added to round to the nearest, and 0x320000 (50.0) gives 0x8000. The 64-bit sum cannot
       // overflow.
       Send(Ref(s), operation_SetFraction, Arguments(uint32_t((int64_t(I(a.words[0])) + 50) / 100)));
       return 0;
     }},
    {operation_Fraction.Value(), Code(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(Fraction(Ref(s))); }},
    {operation_SetFraction.Value(), Code(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Setting a fraction or a percentage sends SetLevel and not PushLevel, so the control
       // changes but its target does not.
       Send(Ref(s), operation_SetLevel, Arguments(uint32_t(Between(Ref(s), I(a.words[0])))));
       return 0;
     }},
    {operation_ActWhen.Value(), Code(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(ActWhen(Ref(s))); }},
    {operation_ValueAction.Value(), Code(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ValueAction(Ref(s)); }},
    {operation_ValueMode.Value(), Code(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return (Flags(Ref(s)) >> kControlValueModeShift) & 0xF; }},
    {operation_ValueInContent.Value(), Code(13),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ValueInContent(Ref(s)) ? 1 : 0; }},
    {operation_ValueAsText.Value(), Code(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Control_ValueAsText(Ref(s), I(a.words[0])).Value(); }},
    {operation_SetValueMode.Value(), Code(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetValueMode(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_UpdateLevel.Value(), Code(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Control_UpdateLevel(Ref(s));
       return 0;
     }},
    {operation_TargetAttribute.Value(), Code(17),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Attribute(Ref(s)); }},
    {operation_SetTargetAttribute.Value(), Code(18),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteOperationSelectorField(Ref(s), _Control_targetAttribute_fixedOffset_, OperationNumber(W(a.words[0])));
       // Another attribute means another value, so the level is fetched again at once; for a
       // deferred control this does nothing.
       Send(Ref(s), operation_UpdateLevel);
       return 0;
     }},
    {operation_Min.Value(), Code(19),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(StoredMin(Ref(s))); }},
    {operation_SetMin.Value(), Code(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetLimit(Ref(s), _Control_min_fixedOffset_, I(a.words[0]));
       return 0;
     }},
    {operation_AboutToHide.Value(), Code(21),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToHide(Ref(s));
       return 0;
     }},
    {operation_ValueBox.Value(), Code(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Box>(a.words[0]) = BoxAnswer(Ref(s), operation_ContentBox);
       return 0;
     }},
    {operation_DrawControlMechanism.Value(), Code(23), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_LevelChanged.Value(), Code(24), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_BumpValue.Value(), Code(25),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The step is 1, or 10 with the option key held, and is negative when the argument asks for
       // down. The limits are not looked at here; PlusMinus applies them.
       const int32_t step = math::IntToFixed(OptionKey() ? 10 : 1);
       return uint32_t((a.words[0] & 0xFF) != 0 ? -step : step);
     }},
    {operation_LevelText.Value(), Code(26),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // This is the stored level in the wording that goes into a text attribute, not the wording
       // of ValueAsText that Draw shows.
       return uint32_t(Send(Ref(s), operation_TextFromValue, Arguments(uint32_t(StoredLevel(Ref(s))))));
     }},
    {operation_SetLevelText.Value(), Code(27),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetLevelText(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SetObjectAttributeOfTarget.Value(), Code(28),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetObjectAttributeOfTarget(Ref(s), W(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_Confirm.Value(), Code(29),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       // The flag is lifted because PushLevel would otherwise stop at the control and not write
       // the target. Its former value is put back, so a control that was not deferred does not
       // become so.
       const uint32_t deferred = Flags(self) & kControlDeferred;
       SetFlagBits(self, kControlDeferred, 0);
       Send(self, operation_PushLevel, Arguments(uint32_t(Send(self, operation_Level))));
       SetFlagBits(self, kControlDeferred, deferred);
       return 0;
     }},
    {operation_SetIntegerAttributeOfTarget.Value(), Code(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetIntegerAttributeOfTarget(Ref(s), W(a.words[0]), I(a.words[1]));
       return 0;
     }},
    {operation_TargetAttributeType.Value(), Code(31),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AttributeType(Ref(s)); }},
    {operation_Orientation.Value(), Code(32),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Flags(Ref(s)) & kControlOrientationMask; }},
    {operation_SetOrientation.Value(), Code(33),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SetFlagBits(Ref(s), kControlOrientationMask, W(a.words[0]));
       return 0;
     }},
    {operation_CanAcceptCoupon.Value(), Code(58),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Whatever the inherited view takes is accepted first; the classes below are added to that.
       if (InheritedObjectMethod(kControlClass, s, operation_CanAcceptCoupon, a) & 0xFF) return 1;
       const RAMReference coupon = Ref(a.words[0]);
       if (!Exists(coupon)) return 0;
       for (ClassNumber k : {kSoundCouponClass, kImageCouponClass, kOrientCouponClass})
         if (Object_Implements(coupon, k)) return 1;
       // A text style is taken only by a control that already has one, since the style is also
       // what makes Draw show the value's text.
       return Object_Implements(coupon, kTextStyleCouponClass) && Exists(StoredTextStyle(Ref(s))) ? 1 : 0;
     }},
    {operation_Border.Value(), Code(34),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoredBorder(Ref(s)).Value(); }},
    {operation_Draw.Value(), Code(35),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Draw(Ref(s));
       return 0;
     }},
    {operation_CalcOpaqueBox.Value(), Code(36),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Without a border no background is drawn, so the control cannot promise to cover any area
       // and answers an empty box. Views behind it are then still painted.
       if (!Exists(StoredBorder(Ref(s)))) {
         SetEmptyBox(*P<Box>(a.words[0]));
         return 0;
       }
       return InheritedObjectMethod(kControlClass, s, operation_CalcOpaqueBox, a);
     }},
    {operation_CalcInsidePart.Value(), Code(37),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord part = InheritedObjectMethod(kControlClass, s, operation_CalcInsidePart, a);
       const RAMReference self = Ref(s);
       // For a control with an image, a point inside the bounds is tested again against the image.
       // A slider is left out, because its image is the thumb and the rest of it has to stay
       // touchable.
       if (int32_t(part) == kInsidePart && Exists(StoredImage(self)) && !Object_Implements(self, kSliderClass))
         return Send(self, operation_InsideImage, a);
       return part;
     }},
    {operation_Image.Value(), Code(38),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StoredImage(Ref(s)).Value(); }},
    {operation_SetImage.Value(), Code(39),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The content is marked for redrawing only if the reference really changed. The control
       // keeps a shared copy made near itself, so the reference stored may differ from the one
       // passed in.
       if (ReplaceShared(Ref(s), _Control_image_fixedOffset_, Ref(a.words[0]))) Send(Ref(s), operation_DirtyContent);
       return 0;
     }},
    {operation_CanDrawIn.Value(), Code(40), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_PartColor.Value(), Code(41),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Part 6 has no colour of its own: with a border it answers a fixed value, without one it
       // answers part 1. Asking for part 1 through the operation does not come back to this
       // branch.
       if (I(a.words[0]) == 6) {
         if (Exists(StoredBorder(Ref(s)))) return 0xFFFFFFFF;
         return Send(Ref(s), operation_PartColor, Arguments(1));
       }
       uint32_t colour = 0;
       if (I(a.words[0]) == kValueTextPart && ValueTextColour(Ref(s), &colour)) return colour;
       return InheritedObjectMethod(kControlClass, s, operation_PartColor, a);
     }},
    {operation_SetPartColor.Value(), Code(42),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Setting part 6 stores the colour as part 1, which is where a control without a border
       // reads it from.
       if (I(a.words[1]) == 6) {
         Send(Ref(s), operation_SetPartColor, Arguments(a.words[0], 1));
         Send(Ref(s), operation_DirtyContent);
         return 0;
       }
       if (I(a.words[1]) == kValueTextPart) {
         SetValueTextColour(Ref(s), uint32_t(a.words[0]));
         return 0;
       }
       return InheritedObjectMethod(kControlClass, s, operation_SetPartColor, a);
     }},
    {operation_Editable.Value(), Code(43),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Editable(Ref(s)) ? 1 : 0; }},
    {operation_SetEditable.Value(), Code(44),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Any nonzero low byte counts as true and is turned into the flag's own bit. Without that
       // step a 1 would be masked away unless the flag were bit 0.
       SetFlagBits(Ref(s), kControlEditable, (a.words[0] & 0xFF) != 0 ? kControlEditable : 0);
       return 0;
     }},
    {kControlIsFormElementOperation.Value(), Code(45),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Attribute(Ref(s)) == 0 ? 1 : 0; }},
    {operation_Idle.Value(), Code(46),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Control_Idle(Ref(s)); }},
    {operation_Touch.Value(), Code(47),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Control_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Action.Value(), Code(48),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Control_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), Code(49),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Control_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), Code(50),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {kControlFormDataOperation.Value(), Code(51),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Control_FormData(Ref(s), P<uint8_t>(a.words[0])); }},
    {kControlSetFormDataOperation.Value(), Code(52),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Control_SetFormData(Ref(s), P<const uint8_t>(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {kControlFormDataInfoOperation.Value(), Code(53),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (uint32_t* first = P<uint32_t>(a.words[0])) *first = 0;
       // The length agrees with Control_FormData: nothing for level 0, else four bytes. Either
       // pointer may be null and is then skipped.
       if (uint32_t* length = P<uint32_t>(a.words[1])) *length = StoredLevel(Ref(s)) != 0 ? 4 : 0;
       return 0;
     }},
    {operation_AdjustSize.Value(), Code(54),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AdjustSize(Ref(s));
       return 0;
     }},
    {operation_AboutToShow.Value(), Code(55),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       AboutToShow(Ref(s));
       return 0;
     }},
    {operation_TextStyle.Value(), Code(56),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const int32_t part = I(a.words[0]);
       // Parts 1 and 7 name the same stored style, and the setter below treats them alike.
       if (part == 1 || part == 7) return StoredTextStyle(Ref(s)).Value();
       return InheritedObjectMethod(kControlClass, s, operation_TextStyle, a);
     }},
    {operation_SetTextStyle.Value(), Code(57),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const int32_t part = I(a.words[1]);
       if (part != 1 && part != 7) return InheritedObjectMethod(kControlClass, s, operation_SetTextStyle, a);
       if (ReplaceShared(Ref(s), _Control_textStyle_fixedOffset_, Ref(a.words[0]))) Send(Ref(s), operation_DirtyContent);
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_NewPlusMinusValue.Value(), Code(59),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       auto* level = reinterpret_cast<int32_t*>(uintptr_t(a.words[0]));
       const auto* point = reinterpret_cast<const Dot*>(uintptr_t(a.words[2]));
       auto* changed = reinterpret_cast<uint8_t*>(uintptr_t(a.words[3]));
       auto* menuShown = reinterpret_cast<uint8_t*>(uintptr_t(a.words[4]));
       // The level and the point are required. If one is missing, the call returns before it
       // writes either result byte, so the caller's values remain as they were.
       if (level == nullptr || point == nullptr) return 0;
       bool shown = false;
       const bool stepped = Control_NewPlusMinusValue(Ref(s), *level, uint32_t(a.words[1]), *point, shown);
       // Both results are optional and are written as single bytes holding 0 or 1.
       if (changed != nullptr) *changed = stepped ? 1 : 0;
       if (menuShown != nullptr) *menuShown = shown ? 1 : 0;
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Control_TextFromValue", Code(0)},
    {"Control_PushLevel", Code(1)},
    {"Control_Max", Code(2)},
    {"Control_SetMax", Code(3)},
    {"Control_Level", Code(4)},
    {"Control_SetLevel", Code(5)},
    {"Control_Percent", Code(6)},
    {"Control_SetPercent", Code(7)},
    {"Control_Fraction", Code(8)},
    {"Control_SetFraction", Code(9)},
    {"Control_ActWhen", Code(10)},
    {"Control_ValueAction", Code(11)},
    {"Control_ValueMode", Code(12)},
    {"Control_ValueInContent", Code(13)},
    {"Control_ValueAsText", Code(14)},
    {"Control_SetValueMode", Code(15)},
    {"Control_UpdateLevel", Code(16)},
    {"Control_TargetAttribute", Code(17)},
    {"Control_SetTargetAttribute", Code(18)},
    {"Control_Min", Code(19)},
    {"Control_SetMin", Code(20)},
    {"Control_AboutToHide", Code(21)},
    {"Control_ValueBox", Code(22)},
    {"Control_DrawControlMechanism", Code(23)},
    {"Control_LevelChanged", Code(24)},
    {"Control_BumpValue", Code(25)},
    {"Control_LevelText", Code(26)},
    {"Control_SetLevelText", Code(27)},
    {"Control_SetObjectAttributeOfTarget", Code(28)},
    {"Control_Confirm", Code(29)},
    {"Control_SetIntegerAttributeOfTarget", Code(30)},
    {"Control_TargetAttributeType", Code(31)},
    {"Control_Orientation", Code(32)},
    {"Control_SetOrientation", Code(33)},
    {"Control_Border", Code(34)},
    {"Control_Draw", Code(35)},
    {"Control_CalcOpaqueBox", Code(36)},
    {"Control_CalcInsidePart", Code(37)},
    {"Control_Image", Code(38)},
    {"Control_SetImage", Code(39)},
    {"Control_CanDrawIn", Code(40)},
    {"Control_PartColor", Code(41)},
    {"Control_SetPartColor", Code(42)},
    {"Control_Editable", Code(43)},
    {"Control_SetEditable", Code(44)},
    {"Control_IsFormElement", Code(45)},
    {"Control_Idle", Code(46)},
    {"Control_Touch", Code(47)},
    {"Control_Action", Code(48)},
    {"Control_Target", Code(49)},
    {"Control_SetTarget", Code(50)},
    {"Control_FormData", Code(51)},
    {"Control_SetFormData", Code(52)},
    {"Control_FormDataInfo", Code(53)},
    {"Control_AdjustSize", Code(54)},
    {"Control_AboutToShow", Code(55)},
    {"Control_TextStyle", Code(56)},
    {"Control_SetTextStyle", Code(57)},
    {"Control_CanAcceptCoupon", Code(58)},
    {"Control_NewPlusMinusValue", Code(59)},
};

// Registering the address lets the sound be found under its name. Until it is given an object,
// PlayHitTheEnd makes no sound.
const ImageIndexical kIndexicals[] = {
    {"iHitTheEndSound", &iHitTheEndSound},
};

}  // namespace

// Offers the local helper to other files with the same ownership rule: the old object is destroyed
// unless it is an indexical, and a true answer means the caller should redraw.
bool Control_ReplaceShared(RAMReference self, uint32_t offset, RAMReference object) {
  return ReplaceShared(self, offset, object);
}

bool Control_NewPlusMinusValue(RAMReference control, int32_t& level, uint32_t valueAction, const Dot& point,
                               bool& menuShown) {
  // The result is cleared first, so a value left over in the caller's variable is not mistaken for
  // an opened list. For any action but the arrows, the answer is false and the level stays
  // untouched.
  menuShown = false;
  return valueAction == kValueActionPlusMinus && PlusMinus(control, level, point, menuShown);
}

// The answer points into a constant table that lives as long as the program, so the caller may
// keep the span.
std::span<const SystemMethod> ControlOperations() { return kOperationMethods; }

// The operations and the intrinsic are entered from separate tables because they are numbered
// separately, while one table of names covers both.
void EnterControlRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
