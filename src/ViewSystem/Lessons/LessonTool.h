// LessonTool (class 404): the tool that is current while a lesson runs, so
// that every touch reaches the current step first. It shows the steps one
// after the other in the window each step asks for, lets a step wait
// (suspend) for a NextStep from elsewhere, marks a lesson run to its end
// completed and stops a lesson, with or without asking, going back to the
// scene the lesson was started from.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kLessonToolClass{404};

// The lessons' indexicals (nil until the image binds them).
extern RAMReference iLessonTextMapping;
extern RAMReference iLessonTitleTemplate;
extern RAMReference iSetUpLessonError;
extern RAMReference iLessonStoppedBadTarget;
extern RAMReference iLessonStoppedImplicitly;
extern RAMReference iCancelLessonPrompt;
extern RAMReference iCancelLessonNoSceneChangePrompt;
extern RAMReference iStopSignButtonImage;
extern RAMReference iStopLessonChoices;
extern RAMReference iLessonBoot;
extern RAMReference iEditedDialingLocation;

// The window types of a step's flags.
inline constexpr uint32_t kHorizontalLessonWindow = 0;
inline constexpr uint32_t kVerticalLessonWindow = 1;
inline constexpr uint32_t kBigLessonWindow = 2;
inline constexpr uint32_t kBootLessonWindow = 3;

// The fields (nothing, and 0 or nil answers, for what is not the tool).
RAMReference LessonTool_Lesson(RAMReference tool);
void LessonTool_SetLesson(RAMReference tool, RAMReference lesson);
// The window of the type: any type but 1 to 3 is the horizontal window.
RAMReference LessonTool_WindowOfType(RAMReference tool, uint32_t type);
void LessonTool_SetWindowOfType(RAMReference tool, uint32_t type, RAMReference window);
RAMReference LessonTool_CurrentWindow(RAMReference tool);
RAMReference LessonTool_CurrentStep(RAMReference tool);
uint32_t LessonTool_CurrentStepNum(RAMReference tool);
void LessonTool_SetCurrentStepNum(RAMReference tool, uint32_t n);
bool LessonTool_Suspended(RAMReference tool);

void LessonTool_PrepareLesson(RAMReference tool, RAMReference lesson);
void LessonTool_NextStep(RAMReference tool);
void LessonTool_TouchTarget(RAMReference tool, RAMReference touched, RAMReference touchInput);
void LessonTool_TouchAsTouchTool(RAMReference tool, RAMReference touchInput);
void LessonTool_SetSuspended(RAMReference tool, bool suspended);
void LessonTool_AbortLesson(RAMReference tool);
void LessonTool_AbortLessonWithAnnouncement(RAMReference tool, RAMReference announcement);
void LessonTool_AbortLessonWithConfirm(RAMReference tool);
void LessonTool_AbortSuspendedLesson(RAMReference tool);

// Line n of iLessonTextMapping becomes the text: a value line of a text
// mapping, or the line of whatever else stands there.
void SetLessonTextLine(uint32_t line, RAMReference text);

// A copy of the announcement, its text mapped with the lesson's name, is
// announced and destroyed when it is retracted.
void LessonAnnounce(RAMReference lesson, RAMReference announcement);

std::span<const SystemMethod> LessonToolOperations();
void EnterLessonToolRoutines();
