// LessonStep (class 397): one step of a lesson. Its window shows the
// step's text, the window's spout points at the step's target or at a dot
// of its own, and while the step is current it judges every touch: a touch
// it accepts acts (or not) and may move the lesson on; one it refuses
// honks and shows where the user should have touched.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kLessonStepClass{397};

// The bits of stepFlags, as stored.
namespace step_flags {
inline constexpr uint32_t kShowsSpout = 0x00000001;
inline constexpr uint32_t kMovesOutOfTargetsWay = 0x00000002;
inline constexpr uint32_t kSpoutAtTarget = 0x00000004;
inline constexpr uint32_t kTargetTouchAdvances = 0x00000010;
inline constexpr uint32_t kBoxTouchAdvances = 0x00000020;
inline constexpr uint32_t kOnlyTarget = 0x00000040;
inline constexpr uint32_t kByPlace = 0x00000080;
inline constexpr uint32_t kGoToTargetWhenLeft = 0x00000100;
inline constexpr uint32_t kDontPerform = 0x00000200;
inline constexpr uint32_t kPerformAsTap = 0x00000400;
inline constexpr uint32_t kBackToLessonScene = 0x00000800;
inline constexpr uint32_t kWindowTypeMask = 0x0000F000;
inline constexpr uint32_t kWindowTypeShift = 12;
inline constexpr uint32_t kMissDrawsAttentionToTarget = 0x00010000;
inline constexpr uint32_t kMissBlinksTargetBox = 0x00020000;
inline constexpr uint32_t kMissDrawsAttentionToButton = 0x00040000;
inline constexpr uint32_t kKeepsWindow = 0x00080000;
inline constexpr uint32_t kSuspends = 0x00100000;
inline constexpr uint32_t kContainedCounts = 0x00400000;
inline constexpr uint32_t kNoNextOrDone = 0x00800000;
inline constexpr uint32_t kNoStop = 0x01000000;
inline constexpr uint32_t kAuthoringOff = 0x02000000;
inline constexpr uint32_t kSimpleKeyboard = 0x04000000;
inline constexpr uint32_t kHidesKeyboard = 0x08000000;
inline constexpr uint32_t kTargetIsDone = 0x10000000;
inline constexpr uint32_t kTargetIsNext = 0x20000000;
inline constexpr uint32_t kNoOp = 0x40000000;
// Any of these makes the step need its target on screen.
inline constexpr uint32_t kNeedsTargetOnScreen = kSpoutAtTarget | kOnlyTarget | kMissDrawsAttentionToTarget;
}  // namespace step_flags

// The miss feedback's blink of the target box (and of a covering window).
inline constexpr uint32_t kMissBlinkCount = 3;
inline constexpr uint32_t kMissBlinkMilliseconds = 125;

// The fields (nothing, and 0 or nil answers, for what is not a step).
uint32_t LessonStep_Flags(RAMReference step);
void LessonStep_SetFlags(RAMReference step, uint32_t flags);
Box LessonStep_TargetBox(RAMReference step);
void LessonStep_SetTargetBox(RAMReference step, const Box& box);
RAMReference LessonStep_StepTarget(RAMReference step);
void LessonStep_SetStepTarget(RAMReference step, RAMReference target);
Dot LessonStep_StepBalloonDot(RAMReference step);
void LessonStep_SetStepBalloonDot(RAMReference step, const Dot& dot);
Dot LessonStep_WindowDot(RAMReference step);
void LessonStep_SetWindowDot(RAMReference step, const Dot& dot);
RAMReference LessonStep_StepText(RAMReference step);
void LessonStep_SetStepText(RAMReference step, RAMReference text);

// The window type of bits 12 to 15.
inline uint32_t LessonStep_WindowType(uint32_t flags) {
  return (flags & step_flags::kWindowTypeMask) >> step_flags::kWindowTypeShift;
}
// True when the step exists and is a no-op step.
bool StepIsNoOp(RAMReference step);

RAMReference LessonStep_LessonWindow(RAMReference step);
RAMReference LessonStep_Target(RAMReference step);
bool LessonStep_BalloonDot(RAMReference step, Dot* dot);
// Whether the touch is accepted; advance is set when it moves the lesson on.
bool LessonStep_AcceptTouch(RAMReference step, RAMReference touched, const Dot& point, bool* advance);
void LessonStep_PerformTouch(RAMReference step, RAMReference touched, RAMReference touchInput);
void LessonStep_TargetMissedFeedback(RAMReference step);
bool LessonStep_HandleCantContinue(RAMReference step);
void LessonStep_TouchTarget(RAMReference step, RAMReference touched, RAMReference touchInput);

// A window other than the lesson window that covers the lesson: true when
// it took the touch (let it through, or honked and blinked).
bool FrontmostWindowHandled(RAMReference step, RAMReference touched, RAMReference touchInput, RAMReference lessonWindow);
// The frontmost window when it covers the lesson (nil: none).
RAMReference LessonObscuringWindow(RAMReference lessonWindow);

// The dispatched form: the step answers AcceptTouch by operation.
bool AcceptTouchBySending(RAMReference step, RAMReference touched, const Dot& point, bool* advance);
// A routine's answer to AcceptTouch (touched, point, in/out advance byte)
// by the given test.
using AcceptTouchTest = bool (*)(RAMReference step, RAMReference touched, const Dot& point, bool* advance);
uint32_t AcceptTouchRoutine(AcceptTouchTest test, RAMReference step, RAMReference touched, const Dot* point,
                            uint8_t* advanceByte);

std::span<const SystemMethod> LessonStepOperations();
void EnterLessonStepRoutines();
