// LessonButton (class 416): the button of a lesson card. Tapped, it stops
// the classroom's page-turn corner blinking, closes the window it lies in
// and starts its lesson, going first to leapTo when that is set; stopping
// that lesson then returns to the scene where the button was tapped.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLessonButtonClass{416};

extern RAMReference iClassroomScene;

RAMReference LessonButton_Lesson(RAMReference button);
void LessonButton_SetLesson(RAMReference button, RAMReference lesson);
RAMReference LessonButton_LeapTo(RAMReference button);
void LessonButton_SetLeapTo(RAMReference button, RAMReference leapTo);
void LessonButton_Action(RAMReference button);

std::span<const SystemMethod> LessonButtonOperations();
void EnterLessonButtonRoutines();
