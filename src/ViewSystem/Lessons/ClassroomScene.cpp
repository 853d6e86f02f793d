/*
 * Switches the blinking of the page-turn corner and frees the control bar when the scene is left.
 * The indicator routine does not use the scene it is sent to: it goes from the current card to its
 * installed form and looks for the corner there, giving up quietly at the first step that finds
 * nothing. LessonButton sends this operation to stop the blinking.
 */
#include "ViewSystem/Lessons/ClassroomScene.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Boot/DeviceIndependent/BootServices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Lessons/LessonCard.h"
#include "ViewSystem/Lessons/LessonsAsking.h"
#include "ViewSystem/Lessons/LessonsCodeWords.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "ClassroomScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kClassroomSceneClass == ClassroomScene_);

using namespace lessons_asking;

namespace {

// Identifies the corner among the subviews of the card's form.
constexpr ClassNumber kPageTurnBoxClass{275};

}  // namespace

void ClassroomScene_SetPageTurnIndicator(RAMReference, bool blink) {
  const RAMReference card = Direct(iCurrentCard);
  // The prototype form is compared to recognise the card, while the corner is looked for in the
  // installed form, which is the card's own.
  if (!Exists(card) || !Same(Ask(card, operation_PrototypeForm), iGettingStartedForm)) return;
  const RAMReference form = Ask(card, operation_InstalledForm);
  if (!Exists(form)) return;
  const RAMReference corner = Ask(form, operation_FirstSubviewOfClass, Arguments(kPageTurnBoxClass.Value()));
  // A corner that is hidden or off the screen is left as it is, whether blinking is being turned
  // on or off.
  if (Exists(corner) && Answers(corner, operation_Visible) && Answers(corner, operation_OnScreen))
    Send(corner, operation_SetBlink, Arguments(blink ? 1u : 0u));
}

void ClassroomScene_AboutToHide(RAMReference scene) {
  // The level returned here must go back to the resume call. Enabling the bar between the two
  // keeps that change from dirtying it, and the inherited routine runs after dirtying is restored.
  const ArgumentWord level = Intrinsic(intrinsic_SuspendDontDirtyLevel);
  if (Exists(iControlBar)) Send(iControlBar, operation_SetDisabled, Arguments(0u));
  Intrinsic(intrinsic_ResumeDontDirtyLevel, level);
  InheritedFrom(kClassroomSceneClass, scene, operation_AboutToHide);
}

namespace {

using namespace graphics_routines;
using lessons_code_words::ClassroomSceneCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), ClassroomSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ClassroomScene_AboutToHide(Ref(s));
       return 0;
     }},
    {operation_SetPageTurnIndicator.Value(), ClassroomSceneCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is the low byte of the word, so 0x0100 counts as false and 0x0101 as true.
       ClassroomScene_SetPageTurnIndicator(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
};

// Derived from the routine table, so an operation added there appears here as well.
constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"ClassroomScene_AboutToHide", ClassroomSceneCode(0)},
    {"ClassroomScene_SetPageTurnIndicator", ClassroomSceneCode(1)},
};

}  // namespace

std::span<const SystemMethod> ClassroomSceneOperations() { return kMethods; }

void EnterClassroomSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
