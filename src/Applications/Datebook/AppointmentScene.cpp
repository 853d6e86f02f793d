#include "Applications/Datebook/AppointmentScene.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Packages/PackageActivation.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ControlBar/TrashWindow.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "AppointmentScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAppointmentSceneClassNumber == AppointmentScene_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeleteAppointmentPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRemoveKeepChoices;

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kDatebookSceneClass{298};
constexpr ClassNumber kTaskEditorCardClass{332};

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return uint32_t(InheritedObjectMethod(kAppointmentSceneClassNumber, self.Value(), operation, arguments));
}

void ObserveCurrentTask(RAMReference self, bool on) {
  if (Exists(iCurrentTask))
    Send(self, operation_Observe, Arguments(kAppointmentSceneClassNumber.Value(), iCurrentTask.Value(), on ? 1u : 0u));
}

bool IsCurrentScene(RAMReference self) { return Exists(iCurrentScene) && Object_DirectID(iCurrentScene) == self; }

}  // namespace

bool TaskAllowsExceptions(RAMReference task) {
  if (!Task_Exists(task)) return false;
  const uint32_t status = task_fields::RepeatStatus(task);
  if (status != kRepeatInstance && status != kRepeatException) return false;
  const RAMReference master = task_fields::Master(task);
  return Task_Exists(master) && !task_fields::Get(master, task_fields::Flag::kNoExceptions);
}

void AppointmentScene_DeleteSelection(RAMReference self) {
  const RAMReference card(Send(self, operation_CurrentCard));
  if (!Exists(card)) return;
  const RAMReference window =
      Object_Implements(card, kTaskEditorCardClass) ? RAMReference(Send(card, operation_DeleteWindow)) : nilObject;
  if (Exists(window) && TaskAllowsExceptions(iCurrentTask)) {
    Send(window, operation_ShowOrHide);
    return;
  }
  if (!Exists(iConfirmationWindow)) return;
  Send(iConfirmationWindow, operation_PerformWithConfirmationFancy,
       Arguments(iDeleteAppointmentPrompt.Value(), card.Value(), operation_DeleteSelection.Value(), nilObject.Value(),
                 iTrashImage.Value(), iRemoveKeepChoices.Value(), 1u));
}

void AppointmentScene_StepBack(RAMReference self) {
  Inherited(self, operation_StepBack);
  const RAMReference scene = Exists(iCurrentScene) ? Object_DirectID(iCurrentScene) : nilObject;
  if (!Exists(scene) || !Object_Implements(scene, kDatebookSceneClass) || !Task_Exists(iCurrentTask)) return;
  const int32_t date = Task_IndexedDate(iCurrentTask, kDate);
  if (date != kNoDate) Send(scene, operation_SetIndexedDate, Arguments(uint32_t(date), kDate));
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord SceneCode(uint32_t slot) { return datebook_view_code_words::kAppointmentScene.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_AboutToShow,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       ObserveCurrentTask(self, true);
       const uint32_t answer = Inherited(self, operation_AboutToShow, a);
       if (!Exists(RAMReference(Send(self, operation_CurrentCard))) && Task_Exists(iCurrentTask)) {
         const RAMReference editor = task_fields::TaskEditorField(iCurrentTask);
         if (Exists(editor)) Send(self, operation_SetCurrentCard, Arguments(editor.Value()));
       }
       return answer;
     },
     "AppointmentScene_AboutToShow"},
    {operation_AboutToHide,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ObserveCurrentTask(Ref(s), false);
       return Inherited(Ref(s), operation_AboutToHide, a);
     },
     "AppointmentScene_AboutToHide"},
    {operation_Notice,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (!Task_Exists(iCurrentTask)) Send(Ref(s), operation_StepBack);
       return Inherited(Ref(s), operation_Notice, a);
     },
     "AppointmentScene_Notice"},
    {operation_MakeValid,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (IsCurrentScene(Ref(s)) && !Task_Exists(iCurrentTask) && Exists(iMakeActiveList) &&
           list_calls::Search(iMakeActiveList, Ref(s)) == 0)
         list_calls::AddLast(iMakeActiveList, Ref(s));
       return Inherited(Ref(s), operation_MakeValid, a);
     },
     "AppointmentScene_MakeValid"},
    {operation_MakeActive,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (IsCurrentScene(Ref(s)) && !Task_Exists(iCurrentTask)) {
         DontDirty();
         Send(Ref(s), operation_StepBack);
         DoDirty();
       }
       return Inherited(Ref(s), operation_MakeActive, a);
     },
     "AppointmentScene_MakeActive"},
    {operation_StepBack, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AppointmentScene_StepBack(Ref(s)), 0; },
     "AppointmentScene_StepBack"},
    {operation_DeleteSelection,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return AppointmentScene_DeleteSelection(Ref(s)), 0; },
     "AppointmentScene_DeleteSelection"},
    {operation_SuppressDateInNameBar, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; },
     "AppointmentScene_SuppressDateInNameBar"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kAppointmentScene.Size());

}  // namespace

std::span<const SystemMethod> AppointmentSceneOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, SceneCode(0));
  return entries;
}

void InstallAppointmentSceneRoutines() {
  datebook_methods::Register(kOperations, SceneCode(0));
  static const ImageIndexical kIndexicals[] = {{"iDeleteAppointmentPrompt", &iDeleteAppointmentPrompt},
                                               {"iRemoveKeepChoices", &iRemoveKeepChoices}};
  RegisterImageIndexicals(kIndexicals);
}
