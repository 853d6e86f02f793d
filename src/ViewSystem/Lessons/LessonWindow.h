// LessonWindow (class 402): the gadget window a lesson step is shown in.
// It holds the lesson's title line, the step's text and the Next, Stop and
// Done buttons; setting a step fills it, shows the buttons the step wants,
// puts it at the step's dot and, when the step asks, out of the target's
// way. Its spout points where the step says; it never zooms, and a window
// without a Stop button stays in front.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kLessonWindowClass{402};

// The gap between the target and a window moved out of its way (20 pixels).
inline constexpr int32_t kOutOfTheWayMargin = 5120;
// The gap between the step's text and the buttons below it (2 pixels).
inline constexpr int32_t kButtonsBelowText = 512;

enum class LessonWindowField : uint32_t {
  kLessonTitle,
  kTitleViewText,
  kStepViewText,
  kNextButton,
  kStopButton,
  kDoneButton,
  kCurrentStep,
};

RAMReference LessonWindow_Field(RAMReference window, LessonWindowField field);
void LessonWindow_SetField(RAMReference window, LessonWindowField field, RAMReference value);
inline RAMReference LessonWindow_LessonTitle(RAMReference window) {
  return LessonWindow_Field(window, LessonWindowField::kLessonTitle);
}

void LessonWindow_SetStep(RAMReference window, RAMReference step, uint32_t n, uint32_t count);
// The move (dh, dv) that takes a window with content box w off a target
// with content box t on a screen with content box s; false when the boxes
// do not meet.
bool OutOfTargetsWayMove(const Box& w, const Box& t, const Box& s, Dot* move);
bool LessonWindow_MoveOutOfTargetsWay(RAMReference window, RAMReference step);
void LessonWindow_ExtendBottomToFitContent(RAMReference window);
void LessonWindow_AboutToHide(RAMReference window);

std::span<const SystemMethod> LessonWindowOperations();
void EnterLessonWindowRoutines();
