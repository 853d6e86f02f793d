/*
 * Runs lessons: it prepares one, advances it step by step, passes touches to the current step, and
 * suspends or aborts it. PrepareLesson resets the step number to 0 and sends NextStep; each
 * NextStep leaves the previous step, then sets up the next one and its window, or marks the lesson
 * completed when no step is left. The shared state is in the tool's fields: lesson, current step
 * and its number, current window and the suspended bit. While a lesson runs this tool is normally
 * the current one, and it gives way to the touch tool when touches must act normally.
 */
#include "ViewSystem/Lessons/LessonTool.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonWindow.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonTool.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonTool.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TextMapping.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonToolClass == LessonTool_);
// Other code refers to NextStep through the system services constant; this stops the build if the
// two numbers drift apart.
static_assert(system_services::kNextStepOperation == operation_NextStep);

// Each of these references is paired with its name in kIndexicals at the end, so a new one needs
// an entry there too.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonTextMapping;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonTitleTemplate;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSetUpLessonError;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonStoppedBadTarget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonStoppedImplicitly;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCancelLessonPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCancelLessonNoSceneChangePrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStopSignButtonImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStopLessonChoices;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonBoot;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEditedDialingLocation;

using namespace lessons_asking;
using namespace step_flags;

namespace {

constexpr ClassNumber kChoosingToolClass{2342};
constexpr uint32_t kToolFieldsEnd = _LessonTool_fixedOffset_ + _LessonTool_leafSize_;

// Lets the accessors below take any reference: a read on something that is not a lesson tool gives
// nil, 0 or false, and a write is dropped.
bool HasFields(RAMReference tool) { return HasFieldsOf(tool, kLessonToolClass, kToolFieldsEnd); }

RAMReference ReadRef(RAMReference tool, uint32_t offset) {
  return HasFields(tool) ? ReadReferenceField(tool, offset) : nilObject;
}
void WriteRef(RAMReference tool, uint32_t offset, RAMReference value) {
  if (HasFields(tool)) WriteReferenceField(tool, offset, value);
}

// Indexed by window type, so the order horizontal, vertical, big, boot must match the numbers of
// the window type constants.
constexpr uint32_t kWindowOffsets[] = {_LessonTool_horzWindow_fixedOffset_, _LessonTool_vertWindow_fixedOffset_,
                                       _LessonTool_bigWindow_fixedOffset_, _LessonTool_bootWindow_fixedOffset_};

void SetCurrentWindow(RAMReference tool, RAMReference window) {
  WriteRef(tool, _LessonTool_currentWindow_fixedOffset_, window);
}
void SetCurrentStep(RAMReference tool, RAMReference step) { WriteRef(tool, _LessonTool_currentStep_fixedOffset_, step); }

uint32_t Count(RAMReference lesson) { return Exists(lesson) ? Send(lesson, operation_Count) : 0; }
// Steps count from 1. Number 0 and numbers past the end give nil, which is how AdvanceGuarded
// notices that the lesson is over.
RAMReference StepAt(RAMReference lesson, uint32_t n) {
  if (n == 0 || n > Count(lesson)) return nilObject;
  return Ask(lesson, operation_At, Arguments(n));
}
RAMReference LessonSceneOf(RAMReference lesson) { return Exists(lesson) ? Ask(lesson, operation_LessonScene) : nilObject; }

// The title text of a lesson window (not of the boot window) becomes the
// lesson's name.
void SetWindowTitleText(RAMReference window, RAMReference name) {
  const RAMReference title = LessonWindow_LessonTitle(window);
  if (Exists(title) && Exists(name)) ReplaceText(title, name);
}

// Lets go of the lesson, after completion as well as after an abort. The lesson is told first,
// while the tool still holds it. The step number and current window keep their values; callers
// that need the lesson afterwards must have kept their own reference.
void CleanUpAfterLesson(RAMReference tool, RAMReference lesson) {
  if (Exists(lesson)) Send(lesson, operation_HandleAbortedLesson);
  LessonTool_SetLesson(tool, nilObject);
  SetCurrentStep(tool, nilObject);
  Send(tool, operation_SetSuspended, Arguments(0u));
  SetTouchTool();
}

// With force, ends the lesson, returns to its scene and closes the windows. Without force, a
// lesson that is not suspended is ended where the user is, while a suspended one is only put
// aside: its window is hidden and the touch tool set, but lesson and step stay for resuming.
void AbortLessonCommon(RAMReference tool, bool force) {
  // Read before the cleanup, which clears the field; the scene to return to is asked of this
  // reference later.
  const RAMReference lesson = LessonTool_Lesson(tool);
  if (force || !LessonTool_Suspended(tool)) CleanUpAfterLesson(tool, lesson);
  Hide(LessonTool_CurrentWindow(tool));
  if (force) {
    GoTo(LessonSceneOf(lesson));
    if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  }
  SetTouchTool();
}

// Does the work of leaving a step. A tool that is already suspended skips all of it and only asks
// the step whether to resume. For a step that suspended the lesson itself, the work was done on
// the earlier pass.
void CleanUpPreviousStep(RAMReference tool, RAMReference step) {
  if (LessonTool_Suspended(tool)) {
    if (Answers(step, operation_ShouldResume)) Send(tool, operation_SetSuspended, Arguments(0u));
    return;
  }
  const uint32_t flags = LessonStep_Flags(step);
  if ((flags & kBackToLessonScene) != 0) {
    const RAMReference scene = LessonSceneOf(LessonTool_Lesson(tool));
    // The scene's step-back scene is noted before going there and put back afterwards, so that
    // this return does not change where stepping back from the scene leads.
    const RAMReference stepBack = Exists(scene) ? Ask(scene, operation_StepBackScene) : nilObject;
    GoTo(scene);
    if (Exists(stepBack)) Send(scene, operation_SetStepBackScene, Arguments(stepBack.Value()));
  } else if ((flags & kGoToTargetWhenLeft) != 0) {
    GoTo(Ask(step, operation_Target));
  }
  if ((flags & kHidesKeyboard) != 0) Hide(iCurrentKeyboard);
  Send(step, operation_AfterAction);
  // Asked after AfterAction, so the step has finished its work when the lesson is put aside.
  // AdvanceGuarded then sees the suspended bit and stops.
  if (Answers(step, operation_ShouldSuspend)) Send(tool, operation_SetSuspended, Arguments(1u));
}

// Applies the settings that a step's flags ask for, before its BeforeAction runs.
void PrepareStep(RAMReference step) {
  const uint32_t flags = LessonStep_Flags(step);
  if ((flags & kAuthoringOff) != 0 && Exists(iSystem)) Send(iSystem, operation_SetAuthoringMode, Arguments(0u));
  if ((flags & kSimpleKeyboard) != 0 && Exists(iDefaultKeyboard)) Send(iDefaultKeyboard, operation_SwitchToSimpleKeyboard);
}

// Steps 3 to 12 of advancing, inside the guarded section.
void AdvanceGuarded(RAMReference tool) {
  // With no previous step the lesson is just starting, so a suspension left over from before is
  // cleared instead.
  const RAMReference previous = LessonTool_CurrentStep(tool);
  if (Exists(previous))
    CleanUpPreviousStep(tool, previous);
  else
    Send(tool, operation_SetSuspended, Arguments(0u));
  Hide(LessonTool_CurrentWindow(tool));
  // Stopping here leaves the step number as it was, so the next NextStep, once resumed, goes on to
  // the step that would have come now.
  if (LessonTool_Suspended(tool)) return;
  const RAMReference lesson = LessonTool_Lesson(tool);
  if (!Exists(lesson)) return;
  const uint32_t n = LessonTool_CurrentStepNum(tool);
  const uint32_t count = Count(lesson);
  // The number may reach count + 1 but goes no further. With 3 steps, advancing from 3 sets 4,
  // finds no step and completes the lesson; at 4 this line returns.
  if (n > count) return;
  LessonTool_SetCurrentStepNum(tool, n + 1);
  const RAMReference step = StepAt(lesson, n + 1);
  if (!Exists(step)) {
    Send(lesson, operation_SetCompleted, Arguments(1u));
    CleanUpAfterLesson(tool, lesson);
    return;
  }
  SetCurrentStep(tool, step);
  const RAMReference window = Ask(step, operation_LessonWindow);
  // Stored before the window is given its step, so that the tool already answers LessonWindow with
  // the new window during the calls that follow.
  SetCurrentWindow(tool, window);
  if (Exists(window)) Send(window, operation_SetStep, Arguments(step.Value(), n + 1, count));
  PrepareStep(step);
  Send(step, operation_BeforeAction);
  // Drops touches made while the step was being set up, so they are not judged against a step the
  // user has not yet seen.
  FlushTouches();
  // The step has aborted the lesson itself; going on would show a window and take over touches for
  // a lesson that is gone.
  if (Answers(step, operation_HandleCantContinue)) return;
  // A no-op step shows no window. It suspends the lesson, which then waits for a NextStep or a new
  // PrepareLesson to carry on.
  if (StepIsNoOp(step))
    Send(tool, operation_SetSuspended, Arguments(1u));
  else
    Show(window);
  // Must follow the suspending above, which sets the touch tool on its way through
  // AbortLessonCommon; this makes the lesson tool current again for no-op steps too.
  SetTool(tool);
  Send(step, operation_Action);
}

}  // namespace

RAMReference LessonTool_Lesson(RAMReference tool) { return ReadRef(tool, _LessonTool_lesson_fixedOffset_); }
void LessonTool_SetLesson(RAMReference tool, RAMReference lesson) { WriteRef(tool, _LessonTool_lesson_fixedOffset_, lesson); }
// An unknown type is read as the horizontal window, so a step with odd type bits still gets one.
// The setter instead ignores such a type rather than overwrite the horizontal window.
RAMReference LessonTool_WindowOfType(RAMReference tool, uint32_t type) {
  return ReadRef(tool, kWindowOffsets[type <= kBootLessonWindow ? type : kHorizontalLessonWindow]);
}
void LessonTool_SetWindowOfType(RAMReference tool, uint32_t type, RAMReference window) {
  if (type <= kBootLessonWindow) WriteRef(tool, kWindowOffsets[type], window);
}
RAMReference LessonTool_CurrentWindow(RAMReference tool) { return ReadRef(tool, _LessonTool_currentWindow_fixedOffset_); }
RAMReference LessonTool_CurrentStep(RAMReference tool) { return ReadRef(tool, _LessonTool_currentStep_fixedOffset_); }
uint32_t LessonTool_CurrentStepNum(RAMReference tool) {
  return HasFields(tool) ? ReadWordField(tool, _LessonTool_currentStepNum_fixedOffset_) : 0;
}
void LessonTool_SetCurrentStepNum(RAMReference tool, uint32_t n) {
  if (HasFields(tool)) WriteWordField(tool, _LessonTool_currentStepNum_fixedOffset_, n);
}
bool LessonTool_Suspended(RAMReference tool) {
  return HasFields(tool) && ReadBitField(tool, TAVEL_BIT_FIELD(_LessonTool_suspended_fixedOffset_)) != 0;
}

// The bit is written before AbortLessonCommon reads it: that is what makes suspending keep the
// lesson instead of ending it. Clearing the bit has no further effect, so resuming takes a
// separate NextStep.
void LessonTool_SetSuspended(RAMReference tool, bool suspended) {
  if (HasFields(tool)) WriteBitField(tool, TAVEL_BIT_FIELD(_LessonTool_suspended_fixedOffset_), suspended ? 1 : 0);
  if (suspended) AbortLessonCommon(tool, false);
}

// Starts the given lesson, or with a nil lesson starts the one already held from its first step.
void LessonTool_PrepareLesson(RAMReference tool, RAMReference lesson) {
  const RAMReference running = LessonTool_Lesson(tool);
  // A running lesson whose next step is a no-op takes the request as its cue to advance; the
  // lesson passed in is then not started.
  if (Exists(running) && StepIsNoOp(StepAt(running, LessonTool_CurrentStepNum(tool) + 1))) {
    Send(tool, operation_NextStep);
    return;
  }
  SetTool(tool);
  if (Exists(lesson)) {
    // The scene where the user is now becomes the place a forced abort returns to.
    const RAMReference scene = Direct(iCurrentScene);
    LessonTool_SetLesson(tool, lesson);
    const RAMReference name = Ask(lesson, operation_Name);
    for (uint32_t type : {kHorizontalLessonWindow, kVerticalLessonWindow, kBigLessonWindow})
      SetWindowTitleText(LessonTool_WindowOfType(tool, type), name);
    Send(lesson, operation_SetLessonScene, Arguments(scene.Value()));
  }
  // Number 0 makes the coming NextStep begin at step 1, and the nil step keeps it from running the
  // leaving work of a step from an earlier lesson.
  LessonTool_SetCurrentStepNum(tool, 0);
  SetCurrentStep(tool, nilObject);
  // An announcement still showing is hidden first, so that its window does not cover the first
  // step.
  const RAMReference announcement = AnnouncementIndexicalValue(iCurrentAnnouncement);
  if (Exists(announcement)) Hide(Ask(announcement, operation_PublicAddress));
  Send(tool, operation_NextStep);
}

// Without a lesson this does nothing. A failure during the advance aborts the lesson with an
// announcement and is then raised again, so the caller still learns of it; the abort comes first
// because nothing after Fail would run.
void LessonTool_NextStep(RAMReference tool) {
  if (!Exists(LessonTool_Lesson(tool))) return;
  const RAMReference failure = Try([&] { AdvanceGuarded(tool); });
  if (failure.IsNil()) return;
  Send(tool, operation_AbortLessonWithAnnouncement, Arguments(iSetUpLessonError.Value()));
  Fail(failure);
}

void LessonTool_TouchTarget(RAMReference tool, RAMReference touched, RAMReference touchInput) {
  const RAMReference step = LessonTool_CurrentStep(tool);
  // The current window should be on screen while a step takes touches, except for a no-op step,
  // which shows none. If it has gone, the lesson can no longer guide the user and is aborted.
  if (!Answers(LessonTool_CurrentWindow(tool), operation_OnScreen) && !StepIsNoOp(step)) {
    Send(tool, operation_AbortLessonWithAnnouncement, Arguments(iSetUpLessonError.Value()));
    return;
  }
  if (Exists(step)) Send(step, operation_TouchTarget, Arguments(touched.Value(), touchInput.Value()));
}

// Lets one touch act as if no lesson were running. The touch tool must be set before the dispatch,
// or the input would come back to this tool.
void LessonTool_TouchAsTouchTool(RAMReference tool, RAMReference touchInput) {
  SetTouchTool();
  if (Exists(touchInput)) Send(touchInput, operation_DispatchInput);
  // Checked after the dispatch, because the touch may have ended or suspended the lesson, or
  // brought in a choosing tool that must stay current.
  if (Exists(LessonTool_Lesson(tool)) && !LessonTool_Suspended(tool) && !Is(CurrentTool(), kChoosingToolClass))
    SetTool(tool);
}

void LessonTool_AbortLesson(RAMReference tool) { AbortLessonCommon(tool, true); }

void LessonTool_AbortLessonWithAnnouncement(RAMReference tool, RAMReference announcement) {
  // Announced before the abort, which clears the lesson whose name goes into the announcement.
  LessonAnnounce(LessonTool_Lesson(tool), announcement);
  AbortLessonCommon(tool, true);
}

// With the option key down the lesson is dropped at once, without a prompt and without going back
// to its scene. Otherwise nothing ends here: the confirmation window is given the tool and
// AbortLesson to carry out once the user agrees.
void LessonTool_AbortLessonWithConfirm(RAMReference tool) {
  if (OptionKeyDown()) {
    AbortLessonCommon(tool, false);
    return;
  }
  const RAMReference lesson = LessonTool_Lesson(tool);
  // Chooses the wording: when the user is already in the lesson's scene, aborting will not change
  // scenes and the prompt need not say so.
  const bool here = Same(Direct(iCurrentScene), Direct(LessonSceneOf(lesson)));
  // A copy is taken because MapText fills the lesson's name into the text; the prompt itself stays
  // usable for the next lesson.
  const RAMReference prompt = Ask(here ? iCancelLessonNoSceneChangePrompt : iCancelLessonPrompt, operation_CopyText);
  SetLessonTextLine(1, Exists(lesson) ? Ask(lesson, operation_Name) : nilObject);
  MapText(prompt, iLessonTextMapping);
  Send(iConfirmationWindow, operation_PerformWithConfirmationFancy,
       Arguments(prompt.Value(), tool.Value(), operation_AbortLesson.Value(), 0u, iStopSignButtonImage.Value(),
                 iStopLessonChoices.Value(), 1u));
}

// Ends a suspended lesson if its current step allows it. Unlike AbortLesson it neither changes
// scene nor closes windows, since the user has already moved on to something else.
void LessonTool_AbortSuspendedLesson(RAMReference tool) {
  if (!LessonTool_Suspended(tool) || !Answers(LessonTool_CurrentStep(tool), operation_ShouldAbortSuspended)) return;
  const RAMReference lesson = LessonTool_Lesson(tool);
  LessonAnnounce(lesson, iLessonStoppedImplicitly);
  Send(tool, operation_SetSuspended, Arguments(0u));
  CleanUpAfterLesson(tool, lesson);
}

void SetLessonTextLine(uint32_t line, RAMReference text) {
  constexpr ClassNumber kTextMappingClass{191};
  const RAMReference mapping = iLessonTextMapping;
  if (Is(mapping, kTextMappingClass)) {
    const RAMReference values = ReadReferenceField(Direct(mapping), _TextMapping_patternValues_fixedOffset_);
    if (Exists(values) && Exists(text)) Send(values, operation_ReplaceLine, Arguments(line, text.Value()));
    return;
  }
  ReplaceLine(mapping, line, text);
}

// Works on a copy, since the lesson's name is written into its text, and has the copy destroyed on
// retract so that copies do not pile up. The name must be set in the mapping before MapText uses
// it.
void LessonAnnounce(RAMReference lesson, RAMReference announcement) {
  if (!Exists(announcement)) return;
  const RAMReference copy = Object_CopyNear(announcement, announcement);
  if (!Exists(copy)) return;
  Send(copy, operation_SetDestroyOnRetract, Arguments(1u));
  SetLessonTextLine(1, Exists(lesson) ? Ask(lesson, operation_Name) : nilObject);
  MapText(Ask(copy, operation_Info), iLessonTextMapping);
  Send(copy, operation_Announce);
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonToolCode;

// Binds operations to routines by code index. Calls made with Send within these files arrive
// through this table, so the argument order here must agree with those senders.
constexpr GraphicsRoutine kOperations[] = {
    {operation_NextStep.Value(), LessonToolCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonTool_NextStep(Ref(s));
       return 0;
     }},
    {operation_ShouldForceBorders.Value(), LessonToolCode(1), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_LessonWindow.Value(), LessonToolCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonTool_CurrentWindow(Ref(s)).Value(); }},
    {operation_PrepareLesson.Value(), LessonToolCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_PrepareLesson(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_CurrentStepNum.Value(), LessonToolCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonTool_CurrentStepNum(Ref(s)); }},
    {operation_SetCurrentStepNum.Value(), LessonToolCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_SetCurrentStepNum(Ref(s), W(a.words[0]));
       return 0;
     }},
    {operation_Suspended.Value(), LessonToolCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonTool_Suspended(Ref(s)) ? 1 : 0; }},
    {operation_SetSuspended.Value(), LessonToolCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the low byte of the word; the higher bits are ignored.
       LessonTool_SetSuspended(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_AbortLesson.Value(), LessonToolCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonTool_AbortLesson(Ref(s));
       return 0;
     }},
    {operation_AbortLessonWithConfirm.Value(), LessonToolCode(9),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonTool_AbortLessonWithConfirm(Ref(s));
       return 0;
     }},
    {operation_AbortSuspendedLesson.Value(), LessonToolCode(10),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonTool_AbortSuspendedLesson(Ref(s));
       return 0;
     }},
    {operation_Lesson.Value(), LessonToolCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonTool_Lesson(Ref(s)).Value(); }},
    {operation_SetLesson.Value(), LessonToolCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_SetLesson(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AbortLessonWithAnnouncement.Value(), LessonToolCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_AbortLessonWithAnnouncement(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_TouchAsTouchTool.Value(), LessonToolCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_TouchAsTouchTool(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_TouchTarget.Value(), LessonToolCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonTool_TouchTarget(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_BootWindow.Value(), LessonToolCode(16),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return LessonTool_WindowOfType(Ref(s), kBootLessonWindow).Value();
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each index must name the same routine as in kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonTool_NextStep", LessonToolCode(0)},
    {"LessonTool_ShouldForceBorders", LessonToolCode(1)},
    {"LessonTool_LessonWindow", LessonToolCode(2)},
    {"LessonTool_PrepareLesson", LessonToolCode(3)},
    {"LessonTool_CurrentStepNum", LessonToolCode(4)},
    {"LessonTool_SetCurrentStepNum", LessonToolCode(5)},
    {"LessonTool_Suspended", LessonToolCode(6)},
    {"LessonTool_SetSuspended", LessonToolCode(7)},
    {"LessonTool_AbortLesson", LessonToolCode(8)},
    {"LessonTool_AbortLessonWithConfirm", LessonToolCode(9)},
    {"LessonTool_AbortSuspendedLesson", LessonToolCode(10)},
    {"LessonTool_Lesson", LessonToolCode(11)},
    {"LessonTool_SetLesson", LessonToolCode(12)},
    {"LessonTool_AbortLessonWithAnnouncement", LessonToolCode(13)},
    {"LessonTool_TouchAsTouchTool", LessonToolCode(14)},
    {"LessonTool_TouchTarget", LessonToolCode(15)},
    {"LessonTool_BootWindow", LessonToolCode(16)},
};

// Pairs each global's address with its name for RegisterImageIndexicals. The name is the key, so
// renaming a variable does not call for changing its string.
const ImageIndexical kIndexicals[] = {
    {"iLessonTool", &iLessonTool},
    {"iLessonTextMapping", &iLessonTextMapping},
    {"iLessonTitleTemplate", &iLessonTitleTemplate},
    {"iSetUpLessonError", &iSetUpLessonError},
    {"iLessonStoppedBadTarget", &iLessonStoppedBadTarget},
    {"iLessonStoppedImplicitly", &iLessonStoppedImplicitly},
    {"iCancelLessonPrompt", &iCancelLessonPrompt},
    {"iCancelLessonNoSceneChangePrompt", &iCancelLessonNoSceneChangePrompt},
    {"iStopSignButtonImage", &iStopSignButtonImage},
    {"iStopLessonChoices", &iStopLessonChoices},
    {"iLessonBoot", &iLessonBoot},
    {"iEditedDialingLocation", &iEditedDialingLocation},
};

}  // namespace

std::span<const SystemMethod> LessonToolOperations() { return kMethods; }

// Unlike the step and lesson classes, the tool also registers its named global references here.
void EnterLessonToolRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
