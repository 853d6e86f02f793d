/*
 * Fills a lesson window for one step and keeps it clear of the step's target. Control arrives
 * through the operation table at the end, whose entries unpack the argument words and call the
 * functions above them. Setting a step stores it in the window, picks the buttons, replaces the
 * texts, sizes the window, places it and finally sends it the operation that moves it off the
 * target. The title goes through iLessonTextMapping, a mapping shared outside this window, so its
 * lines are rewritten just before use. The stored step later answers where the balloon points.
 */
#include "ViewSystem/Lessons/LessonWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonWindowClass == LessonWindow_);

using namespace lessons_asking;
using namespace step_flags;

namespace {

constexpr uint32_t kWindowFieldsEnd = _LessonWindow_fixedOffset_ + _LessonWindow_leafSize_;
// Indexed by the value of LessonWindowField, so the order here must stay that of the enum.
constexpr uint32_t kFieldOffsets[] = {
    _LessonWindow_lessonTitle_fixedOffset_, _LessonWindow_titleViewText_fixedOffset_,
    _LessonWindow_stepViewText_fixedOffset_, _LessonWindow_nextButton_fixedOffset_,
    _LessonWindow_stopButton_fixedOffset_,  _LessonWindow_doneButton_fixedOffset_,
    _LessonWindow_currentStep_fixedOffset_,
};

// Guards field access by class and size: for any other object a read gives nil and a write does
// nothing.
bool HasFields(RAMReference window) { return HasFieldsOf(window, kLessonWindowClass, kWindowFieldsEnd); }

// What counts is whether the button exists, not whether it shows: a step with kNoStop hides Stop
// without making the window stay in front.
bool KeepFrontmost(RAMReference window) { return !Exists(LessonWindow_Field(window, LessonWindowField::kStopButton)); }

}  // namespace

RAMReference LessonWindow_Field(RAMReference window, LessonWindowField field) {
  return HasFields(window) ? ReadReferenceField(window, kFieldOffsets[uint32_t(field)]) : nilObject;
}
void LessonWindow_SetField(RAMReference window, LessonWindowField field, RAMReference value) {
  if (HasFields(window)) WriteReferenceField(window, kFieldOffsets[uint32_t(field)], value);
}

// Steps count from 1: with n 2 of count 3 Next shows, with n 3 Done takes its place.
void LessonWindow_SetStep(RAMReference window, RAMReference step, uint32_t n, uint32_t count) {
  LessonWindow_SetField(window, LessonWindowField::kCurrentStep, step);
  const bool last = n == count;
  const uint32_t flags = LessonStep_Flags(step);
  const RAMReference next = LessonWindow_Field(window, LessonWindowField::kNextButton);
  const RAMReference done = LessonWindow_Field(window, LessonWindowField::kDoneButton);
  const RAMReference stop = LessonWindow_Field(window, LessonWindowField::kStopButton);
  // A step that advances by a touch on the box or target gets neither Next nor Done, even when it
  // is the last.
  const bool noButtons = (flags & (kNoNextOrDone | kBoxTouchAdvances | kTargetTouchAdvances)) != 0;
  SetVisible(done, !noButtons && last);
  SetVisible(next, !noButtons && !last);
  SetVisible(stop, (flags & kNoStop) == 0);
  const RAMReference titleView = LessonWindow_Field(window, LessonWindowField::kTitleViewText);
  if (Exists(titleView)) {
    SetLessonTextLine(1, LessonWindow_LessonTitle(window));
    SetLessonTextLine(2, Numeral(n));
    SetLessonTextLine(3, Numeral(count));
    // The mapping is applied to a copy, so the template itself is not the text being mapped and
    // can serve the next step.
    const RAMReference title = Exists(iLessonTitleTemplate) ? Ask(iLessonTitleTemplate, operation_CopyText) : nilObject;
    MapText(title, iLessonTextMapping);
    if (Exists(title)) ReplaceText(titleView, title);
  }
  const RAMReference text = LessonStep_StepText(step);
  if (Exists(text)) {
    const RAMReference stepView = LessonWindow_Field(window, LessonWindowField::kStepViewText);
    ReplaceText(stepView, text);
    // Asked by operation, so an object that overrides KeepFrontmost decides for itself. A window
    // that stays in front keeps its size; for others the text view is sized first, because the
    // buttons are placed from its bottom edge.
    if (!Answers(window, operation_KeepFrontmost)) {
      if (Exists(stepView)) Send(stepView, operation_AdjustSize);
      Send(window, operation_ExtendBottomToFitContent);
    }
  }
  // Placing comes after sizing, and the move off the target last, since it compares the window's
  // final content box with the target's.
  SetOrigin(window, LessonStep_WindowDot(step));
  Send(window, operation_MoveOutOfTargetsWay, Arguments(step.Value()));
}

bool OutOfTargetsWayMove(const Box& w, const Box& t, const Box& s, Dot* move) {
  if (!BoxHitsBox(w, t)) return false;
  const int32_t m = kOutOfTheWayMargin;
  const int32_t width = w.right - w.left, height = w.bottom - w.top;
  Dot d{0, 0};
  // Only the right and bottom of s are read, so the screen is taken to start at 0. In pixels, a
  // window 60 wide with a target whose left is 100 passes, as 60 + 20 < 100, and its right edge
  // lands at 80. Left is tried before right.
  if (width + m < t.left)
    d.h = t.left - w.right - m;
  else if (width + m < s.right - t.right)
    d.h = t.right - w.left + m;
  // Decided apart from the horizontal move, so with room both ways the window shifts diagonally.
  if (height + m < t.top)
    d.v = t.top - w.bottom - m;
  else if (height + m < s.bottom - t.bottom)
    d.v = t.bottom - w.top + m;
  // The boxes meet, so a shift with the margin is never 0; two zeros mean that no side had room.
  if (d.h == 0 && d.v == 0) {
    // No side has room with the margin: flush against the target on the
    // roomier side in both directions.
    d.h = s.right - t.right < t.left ? t.left - w.right : t.right - w.left;
    d.v = s.bottom - t.bottom < t.top ? t.top - w.bottom : t.bottom - w.top;
  }
  *move = d;
  return true;
}

bool LessonWindow_MoveOutOfTargetsWay(RAMReference window, RAMReference step) {
  // Resolved to the direct object before the existence test; without a target, the flag or an
  // overlap the window stays put.
  const RAMReference target = Direct(Ask(step, operation_Target));
  if (!Exists(target) || (LessonStep_Flags(step) & kMovesOutOfTargetsWay) == 0) return false;
  Dot move{};
  if (!OutOfTargetsWayMove(ContentBoxOf(window), ContentBoxOf(target), ContentBoxOf(iScreen), &move)) return false;
  MoveBy(window, move);
  return true;
}

void LessonWindow_ExtendBottomToFitContent(RAMReference window) {
  const RAMReference stepView = LessonWindow_Field(window, LessonWindowField::kStepViewText);
  if (Exists(stepView)) {
    // The buttons share one top edge, hidden ones included. With the text's bottom at 10240 that
    // edge is 10752, so a button whose top is 12288 moves by -1536, six pixels up.
    const int32_t below = BoundsBoxOf(stepView).bottom + kButtonsBelowText;
    for (LessonWindowField f : {LessonWindowField::kStopButton, LessonWindowField::kNextButton,
                                LessonWindowField::kDoneButton}) {
      const RAMReference button = LessonWindow_Field(window, f);
      if (!Exists(button)) continue;
      MoveBy(button, {0, below - BoundsBoxOf(button).top});
    }
  }
  // Runs last, so the inherited operation meets the buttons in their new places.
  InheritedFrom(kLessonWindowClass, window, operation_ExtendBottomToFitContent);
}

void LessonWindow_AboutToHide(RAMReference window) {
  DeleteText(LessonWindow_Field(window, LessonWindowField::kStepViewText));
  DeleteText(LessonWindow_Field(window, LessonWindowField::kTitleViewText));
  InheritedFrom(kLessonWindowClass, window, operation_AboutToHide);
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonWindowCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_BalloonDot.Value(), LessonWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference step = LessonWindow_Field(Ref(s), LessonWindowField::kCurrentStep);
       // The step gets the caller's dot argument unchanged, and the low byte of its answer is the
       // result; a window with no step answers 0.
       return Exists(step) ? Send(step, operation_BalloonDot, Arguments(a.words[0])) & 0xFF : 0;
     }},
    {operation_AboutToHide.Value(), LessonWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonWindow_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_MoveOutOfTargetsWay.Value(), LessonWindowCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LessonWindow_MoveOutOfTargetsWay(Ref(s), Ref(a.words[0])) ? 1 : 0;
     }},
    {operation_SetStep.Value(), LessonWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonWindow_SetStep(Ref(s), Ref(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {operation_DoneButton.Value(), LessonWindowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return LessonWindow_Field(Ref(s), LessonWindowField::kDoneButton).Value();
     }},
    {operation_NextButton.Value(), LessonWindowCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return LessonWindow_Field(Ref(s), LessonWindowField::kNextButton).Value();
     }},
    // Lesson windows never zoom.
    {operation_ZoomFromWhere.Value(), LessonWindowCode(6), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_ExtendBottomToFitContent.Value(), LessonWindowCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonWindow_ExtendBottomToFitContent(Ref(s));
       return 0;
     }},
    {operation_KeepFrontmost.Value(), LessonWindowCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return KeepFrontmost(Ref(s)) ? 1 : 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Paired with kOperations by code: a new operation needs an entry in both tables under the same
// number.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonWindow_BalloonDot", LessonWindowCode(0)},
    {"LessonWindow_AboutToHide", LessonWindowCode(1)},
    {"LessonWindow_MoveOutOfTargetsWay", LessonWindowCode(2)},
    {"LessonWindow_SetStep", LessonWindowCode(3)},
    {"LessonWindow_DoneButton", LessonWindowCode(4)},
    {"LessonWindow_NextButton", LessonWindowCode(5)},
    {"LessonWindow_ZoomFromWhere", LessonWindowCode(6)},
    {"LessonWindow_ExtendBottomToFitContent", LessonWindowCode(7)},
    {"LessonWindow_KeepFrontmost", LessonWindowCode(8)},
};

}  // namespace

std::span<const SystemMethod> LessonWindowOperations() { return kMethods; }

void EnterLessonWindowRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
