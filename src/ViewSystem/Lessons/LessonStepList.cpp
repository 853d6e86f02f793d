/*
 * Keeps a lesson's completed mark and the scene to return to, and starts the lesson by handing it
 * to the lesson tool. The tool does the running: it stores the current scene here when it prepares
 * the lesson, reads it back when the lesson is aborted, and sets the mark after the last step. The
 * operations table makes these routines available to senders.
 */
#include "ViewSystem/Lessons/LessonStepList.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"

#define TAVEL_GENERATED_HEADER "LessonStepList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "LessonStepList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kLessonStepListClass == LessonStepList_);

using namespace lessons_asking;

namespace {

constexpr uint32_t kListFieldsEnd = _LessonStepList_fixedOffset_ + _LessonStepList_leafSize_;

// Guards each field routine below: on an object that fails it, reads answer false or nil and
// writes do nothing.
bool HasFields(RAMReference lesson) { return HasFieldsOf(lesson, kLessonStepListClass, kListFieldsEnd); }

}  // namespace

bool LessonStepList_Completed(RAMReference lesson) {
  return HasFields(lesson) && ReadBitField(lesson, TAVEL_BIT_FIELD(_LessonStepList_completed_fixedOffset_)) != 0;
}
void LessonStepList_SetCompleted(RAMReference lesson, bool completed) {
  if (HasFields(lesson)) WriteBitField(lesson, TAVEL_BIT_FIELD(_LessonStepList_completed_fixedOffset_), completed ? 1 : 0);
}
RAMReference LessonStepList_LessonScene(RAMReference lesson) {
  return HasFields(lesson) ? ReadReferenceField(lesson, _LessonStepList_lessonScene_fixedOffset_) : nilObject;
}
void LessonStepList_SetLessonScene(RAMReference lesson, RAMReference scene) {
  if (HasFields(lesson)) WriteReferenceField(lesson, _LessonStepList_lessonScene_fixedOffset_, scene);
}
// Asks the tool by operation to prepare this lesson; without a lesson tool, going to a lesson does
// nothing.
void LessonStepList_GoTo(RAMReference lesson) {
  if (Exists(iLessonTool)) Send(iLessonTool, operation_PrepareLesson, Arguments(lesson.Value()));
}

namespace {

using namespace graphics_routines;
using lessons_code_words::LessonStepListCode;

// HandleAbortedLesson does nothing by default. The tool sends it whenever it cleans up after a
// lesson, including one that ran to its end, so an override must not take it as proof of an early
// stop.
constexpr GraphicsRoutine kOperations[] = {
    {operation_GoTo.Value(), LessonStepListCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LessonStepList_GoTo(Ref(s));
       return 0;
     }},
    {operation_Completed.Value(), LessonStepListCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonStepList_Completed(Ref(s)) ? 1 : 0; }},
    {operation_SetCompleted.Value(), LessonStepListCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the flag: 1 is true, while 0x100 counts as
       // false.
       LessonStepList_SetCompleted(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {operation_LessonScene.Value(), LessonStepListCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LessonStepList_LessonScene(Ref(s)).Value(); }},
    {operation_SetLessonScene.Value(), LessonStepListCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LessonStepList_SetLessonScene(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HandleAbortedLesson.Value(), LessonStepListCode(5),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Names go by code index, which must agree with kOperations.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"LessonStepList_GoTo", LessonStepListCode(0)},
    {"LessonStepList_Completed", LessonStepListCode(1)},
    {"LessonStepList_SetCompleted", LessonStepListCode(2)},
    {"LessonStepList_LessonScene", LessonStepListCode(3)},
    {"LessonStepList_SetLessonScene", LessonStepListCode(4)},
    {"LessonStepList_HandleAbortedLesson", LessonStepListCode(5)},
};

}  // namespace

std::span<const SystemMethod> LessonStepListOperations() { return kMethods; }

// Registers the routines and their names; the method list itself is handed out separately by
// LessonStepListOperations.
void EnterLessonStepListRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
