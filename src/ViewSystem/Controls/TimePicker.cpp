#include "ViewSystem/Controls/TimePicker.h"

#include <cstdlib>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/Text.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/Control.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewSounds.h"

#define TAVEL_GENERATED_HEADER "TimePicker.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TimePicker.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTimePickerClass == TimePicker_);

namespace {

// What is made here for the moment is given back: an ephemeral object goes
// back to its pool with the actor's others, any other is destroyed.
void GiveBack(RAMReference object) {
  if (!object.IsNil() && !Object_IsEphemeral(object)) Object_Destroy(object);
}

constexpr uint32_t kOneDay = 86400000, kHour = 3600000;
constexpr uint32_t kMinutesIdle = 55000;
constexpr uint32_t kFirstWait = 500, kWaitStep = 20, kShortestWait = 20;
constexpr uint32_t kHourFormat = 6, kMinutesFormat = 7, kAMPMFormat = 5;
constexpr uint32_t kArrowRight = 1, kArrowLeft = 2;
constexpr ClassNumber kSoundCouponClass{24}, kTextStyleCouponClass{28};
constexpr uint32_t kLongestTouchSamples = 1u << 20;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kTimePickerClass, self.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

uint8_t Flags(RAMReference self) { return uint8_t(ReadByteField(self, _TimePicker_pickerFlags_fixedOffset_)); }
void SetFlag(RAMReference self, uint8_t flag, bool on) {
  const uint8_t flags = Flags(self);
  WriteByteField(self, _TimePicker_pickerFlags_fixedOffset_, on ? flags | flag : flags & ~flag);
}
RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _TimePicker_target_fixedOffset_); }
uint32_t Displayed(RAMReference self) { return ReadWordField(self, _TimePicker_displayedTime_fixedOffset_); }
void SetDisplayed(RAMReference self, uint32_t time) {
  WriteWordField(self, _TimePicker_displayedTime_fixedOffset_, time);
}
RAMReference StyleOf(RAMReference self) { return ReadReferenceField(self, _TimePicker_timeStyle_fixedOffset_); }

// What the system's date-time formatter says; false without one.
bool FormatterSays(OperationNumber question) {
  if (!Exists(iDefaultDateTimeFormatter)) return false;
  return (ObjectMethod(iDefaultDateTimeFormatter.Value(), question) & 0xFF) != 0;
}

int32_t StyleMeasure(RAMReference style, OperationNumber measure) {
  return Exists(style) ? int32_t(uint32_t(ObjectMethod(style.Value(), measure))) : 0;
}

int32_t TextWidth(RAMReference text, RAMReference style) {
  if (text.IsNil()) return 0;
  return int32_t(uint32_t(Intrinsic(intrinsic_TextWidthInStyle, text.Value(), Arguments(style.Value()))));
}

// Paints the text (and gives it back) with its right edge, or its middle,
// at h on the baseline.
void PaintAt(RAMReference text, RAMReference style, int32_t h, int32_t baseline, bool centred) {
  if (text.IsNil()) return;
  const int32_t width = TextWidth(text, style);
  Dot at{centred ? h - width / 2 : h - width, baseline};
  Intrinsic(intrinsic_PaintText, text.Value(), Arguments(HostWord(&at), style.Value()));
  GiveBack(text);
}

uint32_t BoxWidth(const TimePickerLayoutParameters& l, uint32_t unit) {
  return unit == kAMPMUnit ? l.AMPMBoxWidth : l.numberBoxWidth;
}

// Whether h lies within half the width of the centre.
bool Within(int32_t h, int32_t centre, uint32_t width) {
  return uint32_t(std::abs(h - centre)) <= width / 2;
}

void Observe(RAMReference self, bool start) {
  const RAMReference target = TargetOf(self);
  if (Exists(target)) Object_Observe(self, kTimePickerClass, Object_DirectID(target), start);
}

void DirtyContent(RAMReference self) { ObjectMethod(self.Value(), operation_DirtyContent); }
void RedrawNow() { IntrinsicIfEntered(intrinsic_RedrawNow); }

}  // namespace

TimePickerLayoutParameters TimePicker_GetLayoutParams(RAMReference self) {
  TimePickerLayoutParameters l;
  l.timeStyle = StyleOf(self);
  ObjectMethod(self.Value(), operation_ContentBox, Arguments(HostWord(&l.content)));
  const int32_t a = StyleMeasure(l.timeStyle, operation_Ascent), d = StyleMeasure(l.timeStyle, operation_Descent);
  const RAMReference zero = NewTextOfCharacters(u"0");
  l.digitWidth = uint32_t(TextWidth(zero, l.timeStyle));
  GiveBack(zero);
  l.baseline = (l.content.top + l.content.bottom) / 2 - d;
  l.time = Displayed(self);
  l.activeUnit = ReadWordField(self, _TimePicker_activeUnit_fixedOffset_);
  l.use24HourTime = (Flags(self) & kPickerUse24HourBit) != 0;
  l.dontShowMinutes = (Flags(self) & kPickerDontShowMinutesBit) != 0;
  l.showAMPMBeforeTime = FormatterSays(operation_ShowAMPMBeforeTime);
  const int32_t n = a + 2 * d + 1024;
  l.numberBoxWidth = uint32_t(n);
  l.boxHeight = uint32_t(a + 2 * d + 1536);
  const int32_t m = l.use24HourTime ? 0 : 2 * n - 2048;
  l.AMPMBoxWidth = uint32_t(m);
  int32_t numerator = (l.content.right - l.content.left) - 2 * n - m;
  int32_t k = l.use24HourTime ? 4 : 6;
  if (l.dontShowMinutes) {
    numerator += n;
    k -= 2;
  }
  l.spaceBetween = uint32_t(numerator / k);
  return l;
}

int32_t TimePicker_SectionCenter(const TimePickerLayoutParameters& l, uint32_t unit) {
  const int32_t left = l.content.left, right = l.content.right;
  const int32_t s = int32_t(l.spaceBetween), halfN = int32_t(l.numberBoxWidth) >> 1,
                halfM = int32_t(l.AMPMBoxWidth) >> 1;
  if (!l.showAMPMBeforeTime || l.use24HourTime) {
    switch (unit) {
      case kHourUnit: return left + s + halfN;
      case kMinutesUnit: return left + 3 * (s + halfN);
      case kAMPMUnit: return right - s - halfM;
      default: break;
    }
  } else {
    switch (unit) {
      case kAMPMUnit: return left + s + halfM;
      case kMinutesUnit: return right - s - halfN;
      case kHourUnit: return l.dontShowMinutes ? right - (s + halfN) : right - 3 * (s + halfN);
      default: break;
    }
  }
  return (left + right) >> 1;
}

uint32_t TimePicker_Step(uint32_t time, uint32_t unit, bool up, uint32_t stepMinutes, bool withinHalfDay) {
  TimeIntegers t = UnpackTime(time);
  t.second = t.millisecond = 0;
  if (unit == kMinutesUnit) {
    const uint32_t d = stepMinutes == 0 ? 1 : stepMinutes;
    uint32_t m = t.minute;
    if (m % d != 0) {
      m = up ? (m / d + 1) * d : m / d * d;
    } else {
      m = up ? m + d : m + 60 * d - d;
    }
    t.minute = m % 60;
  } else if (unit == kHourUnit) {
    if (withinHalfDay) {
      const uint32_t half = t.hour / 12 * 12;
      t.hour = half + (t.hour % 12 + (up ? 1 : 11)) % 12;
    } else {
      t.hour = (t.hour + (up ? 1 : 23)) % 24;
    }
  } else if (unit == kAMPMUnit) {
    t.hour = (t.hour + 12) % 24;
  }
  return PackTime(t);
}

uint32_t TimePicker_TargetTime(RAMReference self) {
  const RAMReference target = TargetOf(self);
  TAVEL_CHECK_TEXT(Exists(target), "HasObject(target)");
  if (!Exists(target)) return Displayed(self);
  return uint32_t(ObjectMethod(target.Value(), operation_IndexedTime,
                               Arguments(ReadWordField(self, _TimePicker_index_fixedOffset_))));
}

void TimePicker_SetTargetTime(RAMReference self, uint32_t time) {
  const RAMReference target = TargetOf(self);
  TAVEL_CHECK_TEXT(Exists(target), "HasObject(target)");
  if (!Exists(target)) return;
  ObjectMethod(target.Value(), operation_SetIndexedTime,
               Arguments(time, ReadWordField(self, _TimePicker_index_fixedOffset_)));
}

void TimePicker_SynchWithTarget(RAMReference self) {
  if (!Exists(TargetOf(self))) return;
  bool changed = false;
  const uint32_t time = TimePicker_TargetTime(self);
  if (DifferentTimes(time, Displayed(self), 1)) {
    SetDisplayed(self, time);
    changed = true;
  }
  const bool use24 = FormatterSays(operation_Display24HourTime);
  if (use24 != ((Flags(self) & kPickerUse24HourBit) != 0)) {
    SetFlag(self, kPickerUse24HourBit, use24);
    changed = true;
  }
  if (changed) DirtyContent(self);
}

void TimePicker_SetTarget(RAMReference self, RAMReference target) {
  WriteReferenceField(self, _TimePicker_target_fixedOffset_, target);
  TimePicker_SynchWithTarget(self);
}

void TimePicker_SetIndex(RAMReference self, uint32_t index) {
  WriteWordField(self, _TimePicker_index_fixedOffset_, index);
  TimePicker_SynchWithTarget(self);
}

void TimePicker_DrawNumberBox(const Box& box, bool highlighted) {
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  const RAMReference clip = CurrentClip();
  Canvas_EraseBox(canvas, clip, &box);
  Canvas_FrameBox(canvas, clip, &box, highlighted ? 512 : 256, highlighted ? 0xffffffffu : 0xffaaaaaau, 32);
}

void TimePicker_DrawValue(RAMReference, const TimePickerLayoutParameters& l) {
  const bool valid = l.time <= kOneDay;
  const RAMReference style = l.timeStyle;
  const int32_t d = StyleMeasure(style, operation_Descent);
  const int32_t bottom = l.baseline + d + 1024, top = bottom - int32_t(l.boxHeight);
  const int32_t n = int32_t(l.numberBoxWidth), s = int32_t(l.spaceBetween);
  const int32_t hourCentre = TimePicker_SectionCenter(l, kHourUnit);
  Box hour{hourCentre - (n >> 1), top, hourCentre - (n >> 1) + n, bottom};
  TimePicker_DrawNumberBox(hour, valid && l.activeUnit == kHourUnit);
  if (valid)
    PaintAt(TimeAsTextWithFormat(l.time, kHourFormat), style, hourCentre + int32_t(l.digitWidth), l.baseline, false);
  if (!l.dontShowMinutes) {
    RAMReference separator = nilObject;
    if (Exists(iDefaultDateTimeFormatter)) {
      const RAMReference given{uint32_t(ObjectMethod(iDefaultDateTimeFormatter.Value(), operation_MinutesSeparator))};
      if (Exists(given)) separator = NewTextOfCharacters(TextCharacters(given));
    }
    if (separator.IsNil()) separator = NewTextOfCharacters(u":");
    PaintAt(separator, style, hour.right + s, l.baseline, true);
    const Box minutes{hour.left + 2 * s + n, top, hour.right + 2 * s + n, bottom};
    TimePicker_DrawNumberBox(minutes, valid && l.activeUnit == kMinutesUnit);
    if (valid)
      PaintAt(TimeAsTextWithFormat(l.time, kMinutesFormat), style, ((minutes.left + minutes.right) >> 1) +
              int32_t(l.digitWidth), l.baseline, false);
  }
  if (!l.use24HourTime && valid) {
    const int32_t m = int32_t(l.AMPMBoxWidth), centre = TimePicker_SectionCenter(l, kAMPMUnit);
    const Box ampm{centre - (m >> 1), top, centre - (m >> 1) + m, bottom};
    TimePicker_DrawNumberBox(ampm, false);
    PaintAt(TimeAsTextWithFormat(l.time, kAMPMFormat), style, centre, l.baseline, true);
  }
}

void TimePicker_Draw(RAMReference self) {
  ObjectMethod(self.Value(), operation_DrawBackground);
  const TimePickerLayoutParameters l = TimePicker_GetLayoutParams(self);
  const RAMReference saved = IntersectCurrentClipBox(&l.content);
  TimePicker_DrawValue(self, l);
  const RAMReference arrow = ReadReferenceField(self, _TimePicker_arrow_fixedOffset_);
  if (l.time <= kOneDay && Exists(arrow)) {
    Box t{};
    ObjectMethod(arrow.Value(), operation_Thickness, Arguments(HostWord(&t)));
    const int32_t centre = TimePicker_SectionCenter(l, l.activeUnit);
    const int32_t v = l.content.bottom - (l.content.bottom - l.content.top) / 4;
    const int32_t offset = (t.left + t.right + 2048) / 2;
    const uint32_t lit = ReadWordField(self, _TimePicker_highlightArrow_fixedOffset_);
    auto imageFor = [&](uint32_t which) {
      if (lit != which) return arrow;
      const RAMReference next{uint32_t(ObjectMethod(arrow.Value(), operation_NextImage))};
      return Exists(next) ? next : arrow;
    };
    Dot left{centre - offset, v}, right{centre + offset, v};
    ObjectMethod(imageFor(kArrowLeft).Value(), operation_DrawImageRotatedColored,
                 Arguments(HostWord(&left), 2u, 0u, 0xffffffffu, 0xff000000u));
    ObjectMethod(imageFor(kArrowRight).Value(), operation_DrawImage, Arguments(HostWord(&right)));
  }
  SetCurrentClip(saved);
}

RAMReference TimePicker_Touch(RAMReference self, RAMReference input) {
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  const TimePickerLayoutParameters l = TimePicker_GetLayoutParams(self);
  if (l.time > kOneDay) return self;
  Dot p{};
  ObjectMethod(input.Value(), kStartPointOperation, Arguments(HostWord(&p)));
  const int32_t middle = int32_t((uint32_t(l.content.top) + uint32_t(l.content.bottom)) / 2);
  uint32_t unit = l.activeUnit;
  bool arrows = p.v >= middle;
  if (!arrows) {
    uint32_t hit = 0;
    if (!l.use24HourTime && Within(p.h, TimePicker_SectionCenter(l, kAMPMUnit), l.AMPMBoxWidth)) {
      hit = kAMPMUnit;
    } else if (!l.dontShowMinutes && Within(p.h, TimePicker_SectionCenter(l, kMinutesUnit), l.numberBoxWidth)) {
      hit = kMinutesUnit;
    } else if (Within(p.h, TimePicker_SectionCenter(l, kHourUnit), l.numberBoxWidth)) {
      hit = kHourUnit;
    }
    if (hit == kAMPMUnit) {
      unit = kAMPMUnit;
      arrows = true;
    } else if (hit != 0 && hit != l.activeUnit) {
      WriteWordField(self, _TimePicker_activeUnit_fixedOffset_, hit);
      Viewable_PlaySound(self);
      DirtyContent(self);
    }
  }
  if (arrows) {
    const int32_t centre = TimePicker_SectionCenter(l, unit);
    const uint32_t zone = 2 * l.spaceBetween + BoxWidth(l, unit) + 10240;
    if (Within(p.h, centre, zone)) {
      const bool up = p.h >= centre;
      const bool ampm = unit == kAMPMUnit;
      WriteWordField(self, _TimePicker_highlightArrow_fixedOffset_, ampm ? 0 : (up ? kArrowRight : kArrowLeft));
      DirtyContent(self);
      RedrawNow();
      uint32_t step = ReadWordField(self, _TimePicker_stepMinutes_fixedOffset_);
      if ((ObjectMethod(input.Value(), kStartOptionKeyOperation) & 0xFF) != 0) step = step == 1 ? 10 : 1;
      const bool withinHalfDay = !l.use24HourTime && l.showAMPMBeforeTime;
      TimeIntegers parts = UnpackTime(l.time);
      parts.second = parts.millisecond = 0;
      uint32_t time = PackTime(parts);
      auto stepOnce = [&] {
        time = TimePicker_Step(time, unit, up, step, withinHalfDay);
        Viewable_PlaySound(self);
        SetDisplayed(self, time);
        DirtyContent(self);
        RedrawNow();
      };
      stepOnce();
      uint32_t wait = kFirstWait;
      uint32_t next = uint32_t(ObjectMethod(input.Value(), kInputTimeOperation)) + wait;
      for (uint32_t samples = 0; samples < kLongestTouchSamples; ++samples) {
        const bool done = (ObjectMethod(input.Value(), kDoneOperation) & 0xFF) != 0;
        const uint32_t now = uint32_t(ObjectMethod(input.Value(), kInputTimeOperation));
        if (!ampm && int32_t(now - next) >= 0) {
          stepOnce();
          wait = wait > kShortestWait + kWaitStep ? wait - kWaitStep : kShortestWait;
          next += wait;
        }
        ObjectMethod(self.Value(), operation_Touching);
        if (done) break;
        IntrinsicIfEntered(intrinsic_IdleNow);
      }
      WriteWordField(self, _TimePicker_highlightArrow_fixedOffset_, 0);
      DirtyContent(self);
      SetDisplayed(self, time);
      TimePicker_SetTargetTime(self, time);
      TimePicker_SynchWithTarget(self);
    }
  }
  ObjectMethod(self.Value(), operation_Action);
  return self;
}

namespace {

using namespace graphics_routines;
using controls_code_words::TimePickerCode;

void Notice(RAMReference self, RAMReference observed, bool flag) {
  if (flag) {
    const RAMReference window{uint32_t(ObjectMethod(self.Value(), operation_EnclosingWindow))};
    if (Exists(window)) ObjectMethod(window.Value(), operation_Hide);
    const RAMReference target = TargetOf(self);
    if (!target.IsNil() && !Object_IsIndexical(target)) TimePicker_SetTarget(self, nilObject);
  }
  TimePicker_SynchWithTarget(self);
  Inherited(self, operation_Notice, Arguments(observed.Value(), flag ? 1u : 0u));
}

void SetTextStyle(RAMReference self, RAMReference style, int32_t part) {
  if (part != 1) {
    Inherited(self, operation_SetTextStyle, Arguments(style.Value(), uint32_t(part)));
    return;
  }
  if (Control_ReplaceShared(self, _TimePicker_timeStyle_fixedOffset_, style)) DirtyContent(self);
}

bool CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part) {
  if ((Inherited(self, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0) return true;
  if (!Exists(coupon)) return false;
  return (part == 1 && Object_Implements(coupon, kTextStyleCouponClass)) || Object_Implements(coupon, kSoundCouponClass);
}

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_Notice.Value(), TimePickerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Notice(Ref(s), Ref(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     }},
    {operation_AboutToHide.Value(), TimePickerCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Observe(Ref(s), false);
       return Inherited(Ref(s), operation_AboutToHide), 0;
     }},
    {operation_Index.Value(), TimePickerCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), _TimePicker_index_fixedOffset_); }},
    {operation_SetIndex.Value(), TimePickerCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimePicker_SetIndex(Ref(s), W(a.words[0])), 0; }},
    {operation_TargetTime.Value(), TimePickerCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimePicker_TargetTime(Ref(s)); }},
    {operation_SetTargetTime.Value(), TimePickerCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimePicker_SetTargetTime(Ref(s), W(a.words[0])), 0; }},
    {operation_CanAcceptCoupon.Value(), TimePickerCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanAcceptCoupon(Ref(s), Ref(a.words[0]), I(a.words[1])) ? 1 : 0;
     }},
    {operation_Draw.Value(), TimePickerCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TimePicker_Draw(Ref(s)), 0; }},
    {operation_Idle.Value(), TimePickerCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TimePicker_SynchWithTarget(Ref(s));
       return SoonerIdle(Inherited(Ref(s), operation_Idle), kMinutesIdle);
     }},
    {operation_Touch.Value(), TimePickerCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimePicker_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Target.Value(), TimePickerCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), TimePickerCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TimePicker_SetTarget(Ref(s), Ref(a.words[0])), 0; }},
    {operation_AboutToShow.Value(), TimePickerCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TimePicker_SynchWithTarget(Ref(s));
       Observe(Ref(s), true);
       return Inherited(Ref(s), operation_AboutToShow), 0;
     }},
    {operation_TextStyle.Value(), TimePickerCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (I(a.words[0]) == 1) return StyleOf(Ref(s)).Value();
       return Inherited(Ref(s), operation_TextStyle, Arguments(W(a.words[0])));
     }},
    {operation_SetTextStyle.Value(), TimePickerCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return SetTextStyle(Ref(s), Ref(a.words[0]), I(a.words[1])), 0; }},
};

constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_DrawNumberBox.Value(), TimePickerCode(15),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return TimePicker_DrawNumberBox(*P<const Box>(a.words[0]), (W(a.words[1]) & 0xFF) != 0), 0;
     }},
    {intrinsic_DrawValue.Value(), TimePickerCode(16),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return TimePicker_DrawValue(Ref(a.words[0]), *P<const TimePickerLayoutParameters>(a.words[1])), 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"TimePicker_Notice", TimePickerCode(0)},         {"TimePicker_AboutToHide", TimePickerCode(1)},
    {"TimePicker_Index", TimePickerCode(2)},          {"TimePicker_SetIndex", TimePickerCode(3)},
    {"TimePicker_TargetTime", TimePickerCode(4)},     {"TimePicker_SetTargetTime", TimePickerCode(5)},
    {"TimePicker_CanAcceptCoupon", TimePickerCode(6)}, {"TimePicker_Draw", TimePickerCode(7)},
    {"TimePicker_Idle", TimePickerCode(8)},           {"TimePicker_Touch", TimePickerCode(9)},
    {"TimePicker_Target", TimePickerCode(10)},        {"TimePicker_SetTarget", TimePickerCode(11)},
    {"TimePicker_AboutToShow", TimePickerCode(12)},   {"TimePicker_TextStyle", TimePickerCode(13)},
    {"TimePicker_SetTextStyle", TimePickerCode(14)},  {"TimePicker_DrawNumberBox", TimePickerCode(15)},
    {"TimePicker_DrawValue", TimePickerCode(16)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> TimePickerOperations() { return kOperationMethods; }

void EnterTimePickerRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
