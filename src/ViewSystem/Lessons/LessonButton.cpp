/*
 * Starts a lesson from a button that stores two references, the lesson and an optional place to go
 * first. The action clears the classroom's indicator, hides the enclosing window and hands the
 * lesson to iLessonTool, with or without a change of scene in between. When the scene does change,
 * the earlier one is recorded in the lesson. The field accessors check the object first, reading
 * nil and ignoring writes when it does not hold the fields.
 */
#include "ViewSystem/Lessons/LessonButton.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonButtonClass == LessonButton_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iClassroomScene;

using namespace lessons_asking;

namespace {

// The end of this class's fields, which HasFields requires an object to reach.
constexpr uint32_t kButtonFieldsEnd = _LessonButton_fixedOffset_ + _LessonButton_leafSize_;

bool HasFields(RAMReference button) { return HasFieldsOf(button, kLessonButtonClass, kButtonFieldsEnd); }

}  // namespace

// Gives the reference as it is stored, which may be an indexical; LessonButton_Action resolves it
// with Direct before use.
RAMReference LessonButton_Lesson(RAMReference button) {
  return HasFields(button) ? ReadReferenceField(button, _LessonButton_lesson_fixedOffset_) : nilObject;
}
void LessonButton_SetLesson(RAMReference button, RAMReference lesson) {
  if (HasFields(button)) WriteReferenceField(button, _LessonButton_lesson_fixedOffset_, lesson);
}
RAMReference LessonButton_LeapTo(RAMReference button) {
  return HasFields(button) ? ReadReferenceField(button, _LessonButton_leapTo_fixedOffset_) : nilObject;
}
void LessonButton_SetLeapTo(RAMReference button, RAMReference leapTo) {
  if (HasFields(button)) WriteReferenceField(button, _LessonButton_leapTo_fixedOffset_, leapTo);
}

// The lesson is resolved before the window is hidden. Without a leapTo the lesson is prepared in
// the present scene and no scene is recorded for a return.
void LessonButton_Action(RAMReference button) {
  const RAMReference lesson = Direct(LessonButton_Lesson(button));
  if (Exists(iClassroomScene)) Send(iClassroomScene, operation_SetPageTurnIndicator, Arguments(0u));
  // A lesson button always closes the window it lies in.
  Hide(EnclosingWindow(button));
  const RAMReference leapTo = LessonButton_LeapTo(button);
  if (!Exists(leapTo)) {
    Send(iLessonTool, operation_PrepareLesson, Arguments(lesson.Value()));
    return;
  }
  // The scene must be taken before GoTo changes the current one, and resolved to a direct
  // reference: iCurrentScene itself would afterwards lead to the new scene.
  const RAMReference scene = Direct(iCurrentScene);
  GoTo(leapTo);
  Send(iLessonTool, operation_PrepareLesson, Arguments(lesson.Value()));
  // The scene is recorded after the lesson is prepared. This step needs a lesson to send to,
  // whereas PrepareLesson is sent even when the lesson is nil.
  if (Exists(lesson)) Send(lesson, operation_SetLessonScene, Arguments(scene.Value()));
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonButtonCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Lesson.Value(), LessonButtonCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonButton_Lesson(Ref(s)).Value(); }},
    {operation_SetLesson.Value(), LessonButtonCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonButton_SetLesson(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Action.Value(), LessonButtonCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonButton_Action(Ref(s));
       return 0;
     }},
};

// Built from the table above, so the methods and the registered routines cannot drift apart.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonButton_Lesson", LessonButtonCode(0)},
    {"LessonButton_SetLesson", LessonButtonCode(1)},
    {"LessonButton_Action", LessonButtonCode(2)},
};

// Holds the address of the global and not its value, so registration can reach the variable
// itself.
const ImageIndexical kIndexicals[] = {
    {"iClassroomScene", &iClassroomScene},
};

}  // namespace

std::span<const SystemMethod> LessonButtonOperations() { return kMethods; }

// Besides the routines and their names, this enters the indexical that LessonButton_Action uses to
// reach the classroom.
void EnterLessonButtonRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
