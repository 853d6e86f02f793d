#include "ViewSystem/Lessons/LessonsRoutines.h"

#include "ViewSystem/Lessons/ClassroomScene.h"
#include "ViewSystem/Lessons/LessonButton.h"
#include "ViewSystem/Lessons/LessonCard.h"
#include "ViewSystem/Lessons/LessonStack.h"
#include "ViewSystem/Lessons/LessonStep.h"
#include "ViewSystem/Lessons/LessonStepList.h"
#include "ViewSystem/Lessons/LessonTool.h"
#include "ViewSystem/Lessons/LessonWindow.h"
#include "ViewSystem/Lessons/SpecialLessonStep.h"

void EnterLessonsRoutines() {
  EnterLessonStepRoutines();
  EnterLessonStepListRoutines();
  EnterLessonToolRoutines();
  EnterLessonWindowRoutines();
  EnterSpecialLessonStepRoutines();
  EnterLessonButtonRoutines();
  EnterLessonCardRoutines();
  EnterLessonStackRoutines();
  EnterClassroomSceneRoutines();
}
