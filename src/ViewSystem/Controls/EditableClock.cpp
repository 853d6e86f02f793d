/*
 * Keeps a displayed copy of a time of day that belongs to a target object, and lets a pen drag
 * change it. Outside a drag, Idle and AboutToShow pull the target's time into displayedTime
 * through EditableClock_SetMyTime, which dirties the face when the change matters; drawing works
 * from that copy. A touch on an editable clock picks a hand, and DragClockHand loops over pen
 * samples, changing the copy until the pen is done, then writes it to the target. The draggingHand
 * field ties these paths together: while it is not 0, refreshes from the target are held back. The
 * tables at the end bind the functions to operation and intrinsic numbers.
 */
#include "ViewSystem/Controls/EditableClock.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Input/Input.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "ViewSystem/Controls/ClockFace.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"
#include "ViewSystem/ViewFramework/ViewIdle.h"
#include "ViewSystem/ViewFramework/ViewTinkering.h"

#define TAVEL_GENERATED_HEADER "EditableClock.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "EditableClock.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The header writes the class number by hand. A mismatch with EditableClock_ stops the build here,
// before inherited calls could start from a wrong class.
static_assert(kEditableClockClass == EditableClock_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTinkerHasSecondHandSwitch;

namespace {

// Coordinates carry eight fraction bits, so 256 units make one pixel. Forty pixels are 10240
// units, and 10240 squared is 104857600, one more than kFarthestReach.
constexpr int32_t kPixel = 256;
constexpr uint32_t kBlack = 0xffffffff;
// The target's time of day is its indexed time 1.
constexpr uint32_t kTargetTimeIndex = 1;
// A tip is within reach when its squared distance is below forty pixels'.
constexpr uint32_t kFarthestReach = 104857599;
// The shorter wait applies while the second hand shows, the longer one otherwise;
// EditableClock_Idle chooses between them.
constexpr uint32_t kSecondsIdle = 900, kMinutesIdle = 55000;
// A drag that never ends stops being followed after this many samples.
constexpr uint32_t kLongestDragSamples = 1u << 20;

// Passes this class's number rather than the object's own class, so that an instance of a subclass
// also continues above EditableClock instead of coming back here.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kEditableClockClass, self.Value(), operation, arguments));
}

RAMReference TargetOf(RAMReference self) { return ReadReferenceField(self, _EditableClock_target_fixedOffset_); }
uint32_t Displayed(RAMReference self) { return ReadWordField(self, _EditableClock_displayedTime_fixedOffset_); }
uint32_t Dragging(RAMReference self) { return ReadByteField(self, _EditableClock_draggingHand_fixedOffset_); }
void SetDragging(RAMReference self, uint32_t hand) {
  WriteByteField(self, _EditableClock_draggingHand_fixedOffset_, hand);
}
uint8_t Flags(RAMReference self) { return uint8_t(ReadByteField(self, _EditableClock_clockFlags_fixedOffset_)); }
// Reads, changes and writes back the whole byte, so the other flag in clockFlags keeps its value.
void SetFlag(RAMReference self, uint8_t flag, bool on) {
  const uint8_t flags = Flags(self);
  WriteByteField(self, _EditableClock_clockFlags_fixedOffset_, on ? flags | flag : flags & ~flag);
}
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The second hand shows only while the hands cannot be dragged.
bool SecondHandShown(RAMReference self) {
  const uint8_t flags = Flags(self);
  return (flags & kClockHasSecondHandBit) != 0 && (flags & kClockEditableBit) == 0;
}

// Asks by operation rather than calling a function, so a subclass that places its face elsewhere
// is followed by drawing, hit testing and dragging alike.
Box FaceBoxOf(RAMReference self) {
  Box face{};
  ObjectMethod(self.Value(), operation_FaceBox, Arguments(HostWord(&face)));
  return face;
}

// Starts from the displayed time, so its seconds and milliseconds survive. The result goes through
// EditableClock_SetMyTime and therefore does not reach the target during a drag.
void SetHourAndMinutes(RAMReference self, uint32_t hour, uint32_t minutes) {
  TimeIntegers parts = UnpackTime(Displayed(self));
  parts.hour = hour;
  parts.minute = minutes;
  EditableClock_SetMyTime(self, PackTime(parts));
}

// During a drag the target still holds the old time; copying it here would pull the hand back from
// under the pen.
void UpdateDisplayedTime(RAMReference self) {
  if (Dragging(self) == 0) EditableClock_SetMyTime(self, EditableClock_TargetTime(self));
}

// The differences are squared as unsigned numbers: a negative one wraps, but its square comes out
// the same modulo 2^32. The sum is exact while the dots are less than 256 pixels (65536 units)
// apart.
uint32_t SquaredDistance(const Dot& a, const Dot& b) {
  const uint32_t dh = uint32_t(a.h - b.h), dv = uint32_t(a.v - b.v);
  return dh * dh + dv * dv;
}

}  // namespace

uint32_t EditableClock_TargetTime(RAMReference self) {
  const RAMReference target = TargetOf(self);
  TAVEL_CHECK_TEXT(Exists(target), "HasObject(target)");
  // Without a target the clock keeps showing what it shows.
  if (!Exists(target)) return Displayed(self);
  return uint32_t(ObjectMethod(target.Value(), operation_IndexedTime, Arguments(kTargetTimeIndex)));
}

// Writes the target first and then the clock's own copy. Without a live target the new time is
// still displayed.
void EditableClock_SetTargetTime(RAMReference self, uint32_t time) {
  const RAMReference target = TargetOf(self);
  TAVEL_CHECK_TEXT(Exists(target), "HasObject(target)");
  if (Exists(target)) ObjectMethod(target.Value(), operation_SetIndexedTime, Arguments(time, kTargetTimeIndex));
  EditableClock_SetMyTime(self, time);
}

void EditableClock_SetMyTime(RAMReference self, uint32_t time) {
  // The comparison is finer (2 rather than 1) when the second hand shows. An early return leaves
  // displayedTime untouched, so small differences add up against the last stored time until they
  // count, and no redraw is spent on them.
  if (!DifferentTimes(time, Displayed(self), SecondHandShown(self) ? 2 : 1)) return;
  WriteWordField(self, _EditableClock_displayedTime_fixedOffset_, time);
  EditableClock_RedrawFace(self);
}

// Marks the face's box as dirty and draws nothing itself; the drawing comes later through
// operation_Draw.
void EditableClock_RedrawFace(RAMReference self) {
  Box face = FaceBoxOf(self);
  ObjectMethod(self.Value(), operation_DirtyBox, Arguments(HostWord(&face)));
}

// The target must be stored before EditableClock_TargetTime reads it. The time is written
// directly, past the comparison in EditableClock_SetMyTime, and the face is redrawn even if the
// time is equal. With a nil target the displayed time is stored back unchanged.
void EditableClock_SetTarget(RAMReference self, RAMReference target) {
  WriteReferenceField(self, _EditableClock_target_fixedOffset_, target);
  WriteWordField(self, _EditableClock_displayedTime_fixedOffset_, EditableClock_TargetTime(self));
  EditableClock_RedrawFace(self);
}

bool EditableClock_Editable(RAMReference self) { return (Flags(self) & kClockEditableBit) != 0; }

void EditableClock_SetEditable(RAMReference self, bool on) {
  // Setting the same state again must stop here: otherwise each repeated call with false would cut
  // the target's seconds to zero.
  if (EditableClock_Editable(self) == on) return;
  // The flag changes before the time is written, because SecondHandShown depends on it and decides
  // how finely EditableClock_SetMyTime compares.
  SetFlag(self, kClockEditableBit, on);
  if (!on) {
    // Leaving the editable state sets the clock to a whole minute: 10:25:42 becomes 10:25:00, in
    // the target as well as on the face.
    TimeIntegers parts = UnpackTime(EditableClock_TargetTime(self));
    parts.second = parts.millisecond = 0;
    EditableClock_SetTargetTime(self, PackTime(parts));
  }
  EditableClock_RedrawFace(self);
}

bool EditableClock_HasSecondHand(RAMReference self) { return (Flags(self) & kClockHasSecondHandBit) != 0; }

void EditableClock_SetHasSecondHand(RAMReference self, bool on) {
  SetFlag(self, kClockHasSecondHandBit, on);
  EditableClock_RedrawFace(self);
  // The flag also changes the wait that EditableClock_Idle answers, from 55000 to 900 or back, so
  // idling is addressed after the flag is set.
  IntrinsicIfEntered(intrinsic_PermitIdle);
}

void EditableClock_Draw(RAMReference self) {
  Inherited(self, operation_Draw);
  ObjectMethod(self.Value(), operation_DrawClockFace, Arguments(Displayed(self)));
  const Dot c = FaceCenter(FaceBoxOf(self));
  const RAMReference canvas = CurrentCanvas();
  if (canvas.IsNil()) return;
  // A box one pixel square at the centre. It is erased after DrawClockFace has run, since anything
  // drawn later would cover the hole.
  const Box hub{c.h, c.v, c.h + kPixel, c.v + kPixel};
  Canvas_EraseBox(canvas, CurrentClip(), &hub);
}

// Skips the second hand while it is not to be shown, and makes the dragged hand two pixels wider.
// During a drag no hand gets a shadow, not just the dragged one.
void EditableClock_DrawClockHand(RAMReference self, uint32_t hand, const Dot* base, const Dot* tip, int32_t width,
                                 bool shadow) {
  if (hand == kSecondHand && !SecondHandShown(self)) return;
  const uint32_t dragging = Dragging(self);
  if (dragging != 0 && hand == dragging) width += 2 * kPixel;
  DrawHandLine(*base, *tip, width, kBlack, shadow && dragging == 0);
}

uint32_t EditableClock_Idle(RAMReference self) {
  UpdateDisplayedTime(self);
  // Answers the sooner of the inherited wait and the clock's own, so a superclass that wants to
  // idle earlier is not delayed.
  return SoonerIdle(Inherited(self, operation_Idle), SecondHandShown(self) ? kSecondsIdle : kMinutesIdle);
}

// The displayed copy can be old by the time the clock appears, so it is refreshed here instead of
// waiting for the next Idle.
void EditableClock_AboutToShow(RAMReference self) {
  Inherited(self, operation_AboutToShow);
  UpdateDisplayedTime(self);
}

// Works out both tips from the displayed time with the face's own centre and radius, so the hit
// test follows the hands as they stand. The answer is a hand number that goes straight into
// draggingHand, where 0 means no drag.
uint32_t DraggingHandFromDot(RAMReference self, const Dot& dot) {
  const Box face = FaceBoxOf(self);
  const Dot center = FaceCenter(face);
  const int32_t r = FaceRadius(face);
  const uint32_t time = Displayed(self);
  Dot base{}, hourTip{}, minuteTip{};
  ClockFace_ClockHandEndPoints(self, time, kHourHand, r, 0, &center, &base, &hourTip);
  ClockFace_ClockHandEndPoints(self, time, kMinuteHand, r, 0, &center, &base, &minuteTip);
  const uint32_t hour = SquaredDistance(dot, hourTip), minute = SquaredDistance(dot, minuteTip);
  // With equal distances there is no nearer hand, and guessing could move the wrong one.
  if (hour == minute) return 0;
  const uint32_t nearer = hour < minute ? hour : minute;
  if (nearer > kFarthestReach) return 0;
  return hour < minute ? kHourHand : kMinuteHand;
}

// The minutes tell how far the hour hand stands past its hour. With p = 18 and 45 minutes, (30 -
// 45) / 12 is -1 and 17 / 5 gives 3, the hour of 3:45.
uint32_t SetHourFromDot(RAMReference self, const Dot& dot, uint32_t minutes) {
  const uint32_t p = DotsToSixtieths(FaceCenter(FaceBoxOf(self)), dot);
  // The hand stands minutes / 12 sixtieths past its hour: taking that off
  // and adding half an hour's 2.5 gives the nearest hour. (Dividing by 6
  // instead would put a hand dropped on the one at two o'clock.)
  int32_t h = (int32_t(p) + (30 - int32_t(minutes)) / 12) / 5;
  // Close before twelve the rounding reaches 12: p = 59 with 0 minutes gives 61 / 5 = 12, which
  // counts as 0 on this scale of 0 to 11.
  if (h == 12) h = 0;
  const TimeIntegers parts = UnpackTime(Displayed(self));
  const int32_t H = int32_t(parts.hour);
  // The hand still points at the displayed hour, in the morning or the afternoon, so nothing is
  // written.
  if (H == h || H == h + 12) return uint32_t(H);
  bool pm = H >= 12;
  const int32_t h12 = H % 12;
  // A jump of more than six hours on the dial means that the hand went the short way over twelve.
  // From 11 to 0 turns a.m. into p.m. and gives 12; from 23 to 0 gives 0; from 12 back to 11 gives
  // 11. From 6 no jump is that long, so the half of the day stays.
  if ((h12 > 6 && h < h12 - 6) || (h12 < 6 && h > h12 + 6)) pm = !pm;
  const uint32_t hour = uint32_t(pm ? h + 12 : h);
  SetHourAndMinutes(self, hour, parts.minute);
  return hour;
}

uint32_t SetMinutesFromDot(RAMReference self, const Dot& dot) {
  uint32_t p = DotsToSixtieths(FaceCenter(FaceBoxOf(self)), dot);
  const uint32_t d = ReadWordField(self, _EditableClock_dragInterval_fixedOffset_);
  if (d != 0) {
    // Rounds to the nearest multiple of the interval. With d = 15, p = 52 gives 59 / 15 * 15 = 45,
    // while p = 53 gives 60, which the next line turns into 0.
    p = (p + d / 2) / d * d;
    if (p >= 60) p -= 60;
  }
  SetHourAndMinutes(self, UnpackTime(Displayed(self)).hour, p);
  return p;
}

// Takes a change of more than thirty minutes between two samples as a pass over twelve. From 58 to
// 2 the hour goes up, from 2 to 58 it goes down, and a change of exactly thirty leaves it alone.
// The new minutes are already displayed; the hour still is the old one.
void IncrementHourIfNecessary(RAMReference self, uint32_t oldMinutes, uint32_t newMinutes) {
  const uint32_t hour = UnpackTime(Displayed(self)).hour;
  uint32_t next = hour;
  // The test for 31 comes first because the subtraction is unsigned and would wrap for smaller
  // values.
  if (oldMinutes >= 31 && newMinutes < oldMinutes - 30) {
    next = hour >= 23 ? 0 : hour + 1;
  } else if (oldMinutes < 30 && newMinutes > oldMinutes + 30) {
    next = hour == 0 ? 23 : hour - 1;
  } else {
    return;
  }
  SetHourAndMinutes(self, next, newMinutes);
}

void DragClockHand(RAMReference self, uint32_t hand, RAMReference touchInput) {
  // Set before the first redraw and before any idling, so the hand is drawn wide at once and
  // UpdateDisplayedTime leaves the displayed time alone.
  SetDragging(self, hand);
  EditableClock_RedrawFace(self);
  // An hour drag uses this value unchanged, since the minute hand stands still. A minute drag
  // moves it along, so that IncrementHourIfNecessary compares neighbouring samples rather than the
  // start and the present.
  uint32_t m = UnpackTime(Displayed(self)).minute;
  for (uint32_t samples = 0; samples < kLongestDragSamples; ++samples) {
    // Asked before the point is read, and acted on after the point is used: the last position of
    // the pen still moves the hand.
    const bool done = (ObjectMethod(touchInput.Value(), kDoneOperation) & 0xFF) != 0;
    Dot dot{};
    ObjectMethod(touchInput.Value(), kLatestPointOperation, Arguments(HostWord(&dot)));
    if (hand == kHourHand) {
      SetHourFromDot(self, dot, m);
    } else {
      const uint32_t next = SetMinutesFromDot(self, dot);
      if (next != m) {
        IncrementHourIfNecessary(self, m, next);
        m = next;
      }
    }
    ObjectMethod(self.Value(), operation_Touching);
    if (done) break;
    IntrinsicIfEntered(intrinsic_IdleNow);
  }
  // Cleared before the final redraw, which then shows normal width and shadows.
  // EditableClock_SetTargetTime finds the displayed time unchanged and requests no redraw, so the
  // call after it is needed.
  SetDragging(self, 0);
  EditableClock_SetTargetTime(self, Displayed(self));
  EditableClock_RedrawFace(self);
}

// Answers self on every path. operation_Action is sent after a completed drag, when the target
// already has the new time; a touch outside the face or away from both tips changes nothing.
RAMReference EditableClock_Touch(RAMReference self, RAMReference touchInput) {
  if (!EditableClock_Editable(self)) return self;
  IntrinsicIfEntered(intrinsic_HideFingerprint);
  Dot start{};
  ObjectMethod(touchInput.Value(), kStartPointOperation, Arguments(HostWord(&start)));
  const Box face = FaceBoxOf(self);
  // Left and top edges belong to the face, right and bottom edges do not.
  if (start.h < face.left || start.h >= face.right || start.v < face.top || start.v >= face.bottom) return self;
  const uint32_t hand = DraggingHandFromDot(self, start);
  if (hand == 0) return self;
  DragClockHand(self, hand, touchInput);
  ObjectMethod(self.Value(), operation_Action);
  return self;
}

namespace {

using namespace graphics_routines;
using controls_code_words::EditableClockCode;
using controls_code_words::EditableClockTinkerCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawClockHand.Value(), EditableClockCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The shadow flag is taken from the low byte of its word; the other boolean arguments in
       // this table are read the same way.
       EditableClock_DrawClockHand(Ref(s), W(a.words[0]), P<const Dot>(a.words[1]), P<const Dot>(a.words[2]),
                                   I(a.words[3]), (W(a.words[4]) & 0xFF) != 0);
       return 0;
     }},
    {operation_IndexedTime.Value(), EditableClockCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Displayed(Ref(s)); }},
    {operation_SetIndexedTime.Value(), EditableClockCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EditableClock_SetTargetTime(Ref(s), W(a.words[0])), 0; }},
    {operation_TargetTime.Value(), EditableClockCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_TargetTime(Ref(s)); }},
    {operation_SetTargetTime.Value(), EditableClockCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EditableClock_SetTargetTime(Ref(s), W(a.words[0])), 0; }},
    {operation_HasSecondHand.Value(), EditableClockCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_HasSecondHand(Ref(s)) ? 1 : 0; }},
    {operation_SetHasSecondHand.Value(), EditableClockCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EditableClock_SetHasSecondHand(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     }},
    {operation_OpeningTinkerWindow.Value(), EditableClockTinkerCode(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The view's controls, then the switch of the second hand.
       Inherited(Ref(s), operation_OpeningTinkerWindow, Arguments(W(a.words[0])));
       // The switch is tied to the clock by the number of its getter, operation_HasSecondHand.
       MakeTinkerControl(Ref(a.words[0]), iTinkerHasSecondHandSwitch, operation_HasSecondHand.Value());
       return 0;
     }},
    {operation_Draw.Value(), EditableClockCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_Draw(Ref(s)), 0; }},
    {operation_Editable.Value(), EditableClockCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_Editable(Ref(s)) ? 1 : 0; }},
    {operation_SetEditable.Value(), EditableClockCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EditableClock_SetEditable(Ref(s), (W(a.words[0]) & 0xFF) != 0), 0;
     }},
    {operation_Idle.Value(), EditableClockCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_Idle(Ref(s)); }},
    {operation_Touch.Value(), EditableClockCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EditableClock_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Target.Value(), EditableClockCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TargetOf(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), EditableClockCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return EditableClock_SetTarget(Ref(s), Ref(a.words[0])), 0; }},
    {operation_AboutToShow.Value(), EditableClockCode(14),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return EditableClock_AboutToShow(Ref(s)), 0; }},
};

// Intrinsics ignore the receiver word and take the clock as their first argument, so the other
// arguments start at words[1].
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_RedrawFace.Value(), EditableClockCode(15),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EditableClock_RedrawFace(Ref(a.words[0])), 0; }},
    {intrinsic_SetMyTime.Value(), EditableClockCode(16),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return EditableClock_SetMyTime(Ref(a.words[0]), W(a.words[1])), 0; }},
};

// The codes must match those in kOperations and kIntrinsics, because a name is bound to its
// routine through the code alone.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"EditableClock_DrawClockHand", EditableClockCode(0)},   {"EditableClock_IndexedTime", EditableClockCode(1)},
    {"EditableClock_SetIndexedTime", EditableClockCode(2)},  {"EditableClock_TargetTime", EditableClockCode(3)},
    {"EditableClock_SetTargetTime", EditableClockCode(4)},   {"EditableClock_HasSecondHand", EditableClockCode(5)},
    {"EditableClock_SetHasSecondHand", EditableClockCode(6)}, {"EditableClock_Draw", EditableClockCode(7)},
    {"EditableClock_Editable", EditableClockCode(8)},        {"EditableClock_SetEditable", EditableClockCode(9)},
    {"EditableClock_Idle", EditableClockCode(10)},           {"EditableClock_Touch", EditableClockCode(11)},
    {"EditableClock_Target", EditableClockCode(12)},         {"EditableClock_SetTarget", EditableClockCode(13)},
    {"EditableClock_AboutToShow", EditableClockCode(14)},    {"EditableClock_RedrawFace", EditableClockCode(15)},
    {"EditableClock_SetMyTime", EditableClockCode(16)},     {"EditableClock_OpeningTinkerWindow", EditableClockTinkerCode()},
};

const ImageIndexical kIndexicals[] = {{"iTinkerHasSecondHandSwitch", &iTinkerHasSecondHandSwitch}};

// Derived from kOperations, so the method table cannot drift from the registered routines. The two
// intrinsics are not part of it.
constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> EditableClockOperations() { return kOperationMethods; }

void EnterEditableClockRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
