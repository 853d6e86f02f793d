// LessonStepList (class 401): a lesson. Its items are its steps in order,
// its name is its title; it remembers the scene to return to when it is
// stopped and whether it has been run to its end. Going to it starts it
// with the lesson tool.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLessonStepListClass{401};

bool LessonStepList_Completed(RAMReference lesson);
void LessonStepList_SetCompleted(RAMReference lesson, bool completed);
RAMReference LessonStepList_LessonScene(RAMReference lesson);
void LessonStepList_SetLessonScene(RAMReference lesson, RAMReference scene);
void LessonStepList_GoTo(RAMReference lesson);

std::span<const SystemMethod> LessonStepListOperations();
void EnterLessonStepListRoutines();
