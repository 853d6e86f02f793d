/*
 * Judges and carries out touches for the current step of a lesson, and guards access to the step's
 * stored fields. A touch enters at LessonStep_TouchTarget, which lets a covering window deal with
 * it first, then asks the step whether it accepts the touch, and either performs it and moves the
 * lesson on or gives miss feedback. Questions such as the target, the window and the acceptance
 * are sent as operations, so another class can answer them differently. The lesson, the step
 * number and the window on show are read from the lesson tool.
 */
#include "ViewSystem/Lessons/LessonStep.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonStep.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonStep.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonStepClass == LessonStep_);

using namespace lessons_asking;
using namespace step_flags;

namespace {

constexpr ClassNumber kPublicAddressClass{313};
constexpr ClassNumber kStatusAnnouncementClass{315};
// The end of the step's own fields; HasFields hands it to the check that precedes the field reads
// and writes below.
constexpr uint32_t kStepFieldsEnd = _LessonStep_fixedOffset_ + _LessonStep_leafSize_;

bool HasFields(RAMReference step) { return HasFieldsOf(step, kLessonStepClass, kStepFieldsEnd); }

// Words are stored unsigned; the conversion brings negative coordinates back.
int32_t SignedWord(RAMReference step, uint32_t offset) { return int32_t(ReadWordField(step, offset)); }
// A dot takes two words, h at the offset and v four bytes after it. SetDotField writes the same
// layout, so the two must change together.
Dot DotField(RAMReference step, uint32_t offset) {
  if (!HasFields(step)) return {};
  return {SignedWord(step, offset), SignedWord(step, offset + 4)};
}
void SetDotField(RAMReference step, uint32_t offset, const Dot& dot) {
  if (!HasFields(step)) return;
  WriteWordField(step, offset, uint32_t(dot.h));
  WriteWordField(step, offset + 4, uint32_t(dot.v));
}

RAMReference Tool() { return iLessonTool; }

// The object lies in the target: a subview of it, or inside its content box.
bool IsContainedBy(RAMReference object, RAMReference target) {
  // Being a subview is enough, even where the object's box sticks out of the target's; the box
  // test then also admits objects that are not subviews.
  if (IsSubviewOf(object, target)) return true;
  return BoxBoundsBox(ContentBoxOf(target), ContentBoxOf(object));
}

// Judges the touch by the object touched. It only ever sets advance and leaves it alone otherwise,
// so the caller must start it at a known value. A step without a target gets false here, which
// leaves the decision to the location test.
bool AcceptTouchedObject(RAMReference step, uint32_t flags, RAMReference touched, bool* advance) {
  const RAMReference target = Direct(Ask(step, operation_Target));
  if (!Exists(target)) return false;
  if (Same(touched, target) || ((flags & kContainedCounts) != 0 && IsContainedBy(touched, target))) {
    if ((flags & kTargetTouchAdvances) != 0) *advance = true;
    return true;
  }
  // A touch off the target is still accepted, without advancing, when the step asks for neither
  // the target alone nor a place.
  return (flags & (kOnlyTarget | kByPlace)) == 0;
}

// Runs only after the object test has refused. With kOnlyTarget and kByPlace both set (0xC0), a
// touch off the target but inside the target box is accepted here; with kOnlyTarget alone it is
// refused; with neither, a step lacking a target accepts a touch anywhere.
bool AcceptTouchedLocation(RAMReference step, uint32_t flags, const Dot& point, bool* advance) {
  if ((flags & kByPlace) == 0) return (flags & kOnlyTarget) == 0;
  if (!BoxBoundsDot(LessonStep_TargetBox(step), point)) return false;
  if ((flags & kBoxTouchAdvances) != 0) *advance = true;
  return true;
}

// A button of the lesson window: its Next, Stop and Done always work.
bool TouchedLessonWindowButton(RAMReference touched, RAMReference window) {
  return Is(touched, kButtonClass) && IsSubviewOf(touched, window);
}

uint32_t LessonCount(RAMReference lesson) { return Exists(lesson) ? Send(lesson, operation_Count) : 0; }

}  // namespace

uint32_t LessonStep_Flags(RAMReference step) {
  return HasFields(step) ? ReadWordField(step, _LessonStep_stepFlags_fixedOffset_) : 0;
}
void LessonStep_SetFlags(RAMReference step, uint32_t flags) {
  if (HasFields(step)) WriteWordField(step, _LessonStep_stepFlags_fixedOffset_, flags);
}
Box LessonStep_TargetBox(RAMReference step) {
  if (!HasFields(step)) return {};
  // The box is four words in a row: left, top, right, bottom. Both the getter and the setter count
  // from the offset of left.
  const uint32_t at = _LessonStep_stepTargetBox_left_fixedOffset_;
  return {SignedWord(step, at), SignedWord(step, at + 4), SignedWord(step, at + 8), SignedWord(step, at + 12)};
}
void LessonStep_SetTargetBox(RAMReference step, const Box& box) {
  if (!HasFields(step)) return;
  const uint32_t at = _LessonStep_stepTargetBox_left_fixedOffset_;
  WriteWordField(step, at, uint32_t(box.left));
  WriteWordField(step, at + 4, uint32_t(box.top));
  WriteWordField(step, at + 8, uint32_t(box.right));
  WriteWordField(step, at + 12, uint32_t(box.bottom));
}
RAMReference LessonStep_StepTarget(RAMReference step) {
  return HasFields(step) ? ReadReferenceField(step, _LessonStep_stepTarget_fixedOffset_) : nilObject;
}
void LessonStep_SetStepTarget(RAMReference step, RAMReference target) {
  if (HasFields(step)) WriteReferenceField(step, _LessonStep_stepTarget_fixedOffset_, target);
}
Dot LessonStep_StepBalloonDot(RAMReference step) { return DotField(step, _LessonStep_stepBalloonDot_h_fixedOffset_); }
void LessonStep_SetStepBalloonDot(RAMReference step, const Dot& dot) {
  SetDotField(step, _LessonStep_stepBalloonDot_h_fixedOffset_, dot);
}
Dot LessonStep_WindowDot(RAMReference step) { return DotField(step, _LessonStep_stepWindowDot_h_fixedOffset_); }
void LessonStep_SetWindowDot(RAMReference step, const Dot& dot) {
  SetDotField(step, _LessonStep_stepWindowDot_h_fixedOffset_, dot);
}
RAMReference LessonStep_StepText(RAMReference step) {
  return HasFields(step) ? ReadReferenceField(step, _LessonStep_stepText_fixedOffset_) : nilObject;
}
void LessonStep_SetStepText(RAMReference step, RAMReference text) {
  if (HasFields(step)) WriteReferenceField(step, _LessonStep_stepText_fixedOffset_, text);
}

bool StepIsNoOp(RAMReference step) { return Exists(step) && (LessonStep_Flags(step) & kNoOp) != 0; }

// The type comes from the flags, so 0x00002000 asks the tool for its window of type 2. The tool
// answers a type beyond its last with the horizontal window.
RAMReference LessonStep_LessonWindow(RAMReference step) {
  return LessonTool_WindowOfType(Tool(), LessonStep_WindowType(LessonStep_Flags(step)));
}

// The Done flag wins over the Next flag, and either one wins over the stored target. The button is
// asked of the window each time, so it follows whichever window the step uses.
RAMReference LessonStep_Target(RAMReference step) {
  const uint32_t flags = LessonStep_Flags(step);
  if ((flags & kTargetIsDone) != 0) return Ask(Ask(step, operation_LessonWindow), operation_DoneButton);
  if ((flags & kTargetIsNext) != 0) return Ask(Ask(step, operation_LessonWindow), operation_NextButton);
  return LessonStep_StepTarget(step);
}

// False means that no spout is to be shown, and dot is then not set from the step's own dot.
bool LessonStep_BalloonDot(RAMReference step, Dot* dot) {
  const uint32_t flags = LessonStep_Flags(step);
  if ((flags & kShowsSpout) == 0) return false;
  if ((flags & kSpoutAtTarget) != 0) {
    const RAMReference target = Direct(Ask(step, operation_Target));
    // An existing target settles the matter: if VisibleBalloonDot answers false, the step's own
    // dot is not tried. That dot serves only when the target is missing or the spout is not tied
    // to it.
    if (Exists(target)) return VisibleBalloonDot(target, dot);
  }
  *dot = LessonStep_StepBalloonDot(step);
  return true;
}

bool LessonStep_AcceptTouch(RAMReference step, RAMReference touched, const Dot& point, bool* advance) {
  const uint32_t flags = LessonStep_Flags(step);
  if (AcceptTouchedObject(step, flags, touched, advance)) return true;
  return AcceptTouchedLocation(step, flags, point, advance);
}

// Passes advance as the address of a single byte, the form AcceptTouchRoutine reads on the
// receiving side. Both addresses point at storage that lasts only for the call, so a receiver must
// not keep them.
bool AcceptTouchBySending(RAMReference step, RAMReference touched, const Dot& point, bool* advance) {
  uint8_t advanceByte = *advance ? 1 : 0;
  const bool accepted =
      Answers(step, operation_AcceptTouch, Arguments(touched.Value(), HostWord(&point), HostWord(&advanceByte)));
  *advance = advanceByte != 0;
  return accepted;
}

// The receiving half of AcceptTouchBySending: unpacks the byte into a bool for the test and writes
// it back whether or not the touch was accepted. Both pointers must be valid, since they are read
// without a check.
uint32_t AcceptTouchRoutine(AcceptTouchTest test, RAMReference step, RAMReference touched, const Dot* point,
                            uint8_t* advanceByte) {
  bool advance = *advanceByte != 0;
  const bool accepted = test(step, touched, *point, &advance);
  *advanceByte = advance ? 1 : 0;
  return accepted ? 1 : 0;
}

// A tap goes straight to the touched object with the touch's starting point, bypassing the input
// dispatch. Otherwise the tool steps aside for the touch tool and the whole input is dispatched
// again.
void LessonStep_PerformTouch(RAMReference step, RAMReference touched, RAMReference touchInput) {
  if ((LessonStep_Flags(step) & kPerformAsTap) != 0) {
    const Dot start = StartPoint(touchInput);
    Send(touched, operation_TapHere, Arguments(HostWord(&start), 0u));
    return;
  }
  Send(Tool(), operation_TouchAsTouchTool, Arguments(touchInput.Value()));
}

// Honks for every miss, then gives at most one visual hint: the target box comes first, then the
// target, then the button. A step with several of these flags shows only the first.
void LessonStep_TargetMissedFeedback(RAMReference step) {
  Honk();
  const uint32_t flags = LessonStep_Flags(step);
  if ((flags & kMissBlinksTargetBox) != 0) {
    BlinkBox(LessonStep_TargetBox(step), kMissBlinkCount, kMissBlinkMilliseconds);
  } else if ((flags & kMissDrawsAttentionToTarget) != 0) {
    const RAMReference target = Direct(Ask(step, operation_Target));
    if (Exists(target)) Send(target, operation_DrawAttentionTo);
  } else if ((flags & kMissDrawsAttentionToButton) != 0) {
    const RAMReference window = Ask(Tool(), operation_LessonWindow);
    // On step 4 of 4 the hint goes to Done, on step 3 of 4 to Next.
    const bool last = Send(Tool(), operation_CurrentStepNum) == LessonCount(Ask(Tool(), operation_Lesson));
    const RAMReference button = Ask(window, last ? operation_DoneButton : operation_NextButton);
    if (Exists(button)) Send(button, operation_DrawAttentionTo);
  }
}

// True tells LessonTool's advance that the lesson has been aborted and the step must not be shown.
// A step with no target at all can continue, even when its flags need one on screen.
bool LessonStep_HandleCantContinue(RAMReference step) {
  const RAMReference target = Direct(Ask(step, operation_Target));
  if (!Exists(target) || (LessonStep_Flags(step) & kNeedsTargetOnScreen) == 0) return false;
  const bool shown = Answers(target, operation_OnScreen) && Answers(target, operation_Visible);
  // A target inside the step's own lesson window is let through, because this test runs before
  // that window is shown.
  if (shown || IsSubviewOf(target, Ask(step, operation_LessonWindow))) return false;
  Send(Tool(), operation_AbortLessonWithAnnouncement, Arguments(iLessonStoppedBadTarget.Value()));
  return true;
}

// The last subview of the screen is the frontmost, hence the lookup at count. A front view that is
// not a window, the lesson window itself, or a public address window showing a status announcement
// does not count as covering.
RAMReference LessonObscuringWindow(RAMReference lessonWindow) {
  const uint32_t count = Exists(iScreen) ? Viewable_Count(iScreen) : 0;
  if (count == 0) return nilObject;
  const RAMReference front = Viewable_At(iScreen, count);
  if (!Is(front, kWindowClass) || Same(front, lessonWindow)) return nilObject;
  if (Is(front, kPublicAddressClass) && Is(Ask(front, operation_CurrentAnnouncement), kStatusAnnouncementClass))
    return nilObject;
  return front;
}

// Leaves the touch to the step when nothing covers the lesson or when the covering window holds
// the step's target. A touch inside the covering window is passed on, so the user can work with or
// close it; one outside only honks and blinks that window.
bool FrontmostWindowHandled(RAMReference step, RAMReference touched, RAMReference touchInput, RAMReference lessonWindow) {
  const RAMReference obscuring = LessonObscuringWindow(lessonWindow);
  if (!Exists(obscuring)) return false;
  if (IsSubviewOf(Ask(step, operation_Target), obscuring)) return false;
  if (Same(EnclosingWindow(touched), obscuring)) {
    Send(Tool(), operation_TouchAsTouchTool, Arguments(touchInput.Value()));
    return true;
  }
  Honk();
  BlinkBox(ContentBoxOf(obscuring), kMissBlinkCount, kMissBlinkMilliseconds);
  return true;
}

// Handles one touch from start to end. The order matters: a covering window comes before
// acceptance, and the lesson's state is noted before the touch is performed, since performing it
// can end or replace the lesson.
void LessonStep_TouchTarget(RAMReference step, RAMReference touched, RAMReference touchInput) {
  const RAMReference window = Ask(Tool(), operation_LessonWindow);
  if (FrontmostWindowHandled(step, touched, touchInput, window)) return;
  bool advance = false;
  const Dot point = StartPoint(touchInput);
  if (!AcceptTouchBySending(step, touched, point, &advance)) {
    // A refused touch on a button of the lesson window is passed on all the same, so the user can
    // always get out of a step that accepts only its target.
    if (TouchedLessonWindowButton(touched, window))
      Send(Tool(), operation_TouchAsTouchTool, Arguments(touchInput.Value()));
    else
      Send(step, operation_TargetMissedFeedback);
    return;
  }
  const uint32_t flags = LessonStep_Flags(step);
  // Hidden before the touch is performed, so the action happens with the window already out of the
  // way. A touch that does not advance leaves the window up.
  if (advance && (flags & kKeepsWindow) == 0) Hide(window);
  const RAMReference lesson = Ask(Tool(), operation_Lesson);
  // Taken before PerformTouch, because afterwards the tool may hold another lesson or step number.
  const bool last = Send(Tool(), operation_CurrentStepNum) == LessonCount(lesson);
  if ((flags & kDontPerform) == 0)
    Send(step, operation_PerformTouch, Arguments(touched.Value(), touchInput.Value()));
  const RAMReference now = Ask(Tool(), operation_Lesson);
  // The tool is moved on only if it still has the same lesson; otherwise NextStep would advance a
  // lesson this touch did not belong to.
  if (Same(now, lesson) || (!Exists(now) && !Exists(lesson))) {
    if (advance) Send(Tool(), operation_NextStep);
  } else if (last && Exists(lesson)) {
    // The touch on the last step itself ended or replaced the lesson, so the NextStep that would
    // have marked it completed is not sent; the mark is set here on the lesson noted earlier.
    Send(lesson, operation_SetCompleted, Arguments(1u));
  }
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonStepCode;

// Default answers for the hooks that the lesson tool calls around a step. Nothing makes the action
// hooks do no work; Yes lets a suspended lesson resume at the next advance and lets it be aborted
// while suspended.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }
ArgumentWord Yes(ArgumentWord, A, uint32_t) { return 1; }

// Ties each operation to its routine and code index. The argument words arrive untyped, so their
// order and types here must match what the senders pass, as in AcceptTouchBySending.
constexpr GraphicsRoutine kOperations[] = {
    {operation_BalloonDot.Value(), LessonStepCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LessonStep_BalloonDot(Ref(s), P<Dot>(a.words[0])) ? 1 : 0;
     }},
    {operation_TargetMissedFeedback.Value(), LessonStepCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonStep_TargetMissedFeedback(Ref(s));
       return 0;
     }},
    {operation_PerformTouch.Value(), LessonStepCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonStep_PerformTouch(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_LessonWindow.Value(), LessonStepCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonStep_LessonWindow(Ref(s)).Value(); }},
    {operation_AcceptTouch.Value(), LessonStepCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return AcceptTouchRoutine(LessonStep_AcceptTouch, Ref(s), Ref(a.words[0]), P<const Dot>(a.words[1]),
                                 P<uint8_t>(a.words[2]));
     }},
    {operation_BeforeAction.Value(), LessonStepCode(5), Nothing},
    {operation_AfterAction.Value(), LessonStepCode(6), Nothing},
    {operation_ShouldResume.Value(), LessonStepCode(7), Yes},
    {operation_ShouldSuspend.Value(), LessonStepCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return (LessonStep_Flags(Ref(s)) & kSuspends) != 0 ? 1 : 0; }},
    {operation_ShouldAbortSuspended.Value(), LessonStepCode(9), Yes},
    {operation_HandleCantContinue.Value(), LessonStepCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonStep_HandleCantContinue(Ref(s)) ? 1 : 0; }},
    {operation_Action.Value(), LessonStepCode(11), Nothing},
    {operation_Target.Value(), LessonStepCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonStep_Target(Ref(s)).Value(); }},
    {operation_TouchTarget.Value(), LessonStepCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonStep_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Uses the same indexes as kOperations; a routine added or moved there needs the same change here.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonStep_BalloonDot", LessonStepCode(0)},
    {"LessonStep_TargetMissedFeedback", LessonStepCode(1)},
    {"LessonStep_PerformTouch", LessonStepCode(2)},
    {"LessonStep_LessonWindow", LessonStepCode(3)},
    {"LessonStep_AcceptTouch", LessonStepCode(4)},
    {"LessonStep_BeforeAction", LessonStepCode(5)},
    {"LessonStep_AfterAction", LessonStepCode(6)},
    {"LessonStep_ShouldResume", LessonStepCode(7)},
    {"LessonStep_ShouldSuspend", LessonStepCode(8)},
    {"LessonStep_ShouldAbortSuspended", LessonStepCode(9)},
    {"LessonStep_HandleCantContinue", LessonStepCode(10)},
    {"LessonStep_Action", LessonStepCode(11)},
    {"LessonStep_Target", LessonStepCode(12)},
    {"LessonStep_TouchTarget", LessonStepCode(13)},
};

}  // namespace

std::span<const SystemMethod> LessonStepOperations() { return kMethods; }

void EnterLessonStepRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
