/*
 * Shows a button only while the current item has a date and, when it is pressed, has that item
 * redefine its series. Both handlers work on iCurrentTask rather than on a field of the button,
 * and both end by passing the operation on to the superclass. The operation table and the
 * registration start from the same code word, so the two stay in step.
 */
#include "Applications/Datebook/MasterFromExceptionButton.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Applications/Datebook/Task.h"
#include "Applications/Datebook/TaskDates.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "MasterFromExceptionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kMasterFromExceptionButtonClass == MasterFromExceptionButton_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iExceptionWindow;

namespace {

using namespace datebook_view_asking;

// The lookup starts above this class, so a handler reaches the superclass's version without
// calling itself again.
uint32_t Inherited(RAMReference self, OperationNumber operation) {
  return uint32_t(InheritedObjectMethod(kMasterFromExceptionButtonClass, self.Value(), operation));
}

}  // namespace

void MasterFromExceptionButton_AboutToShow(RAMReference self) {
  // Existence is asked first, so the date is read from a real item only. No item and an item with
  // kNoDate both hide the button.
  const bool dated = Task_Exists(iCurrentTask) && Task_IndexedDate(iCurrentTask, kDate) != kNoDate;
  Send(self, operation_SetVisible, Arguments(dated ? 1u : 0u));
  Inherited(self, operation_AboutToShow);
}

// Each step has its own guard: without an item the window is still hidden, and the inherited
// action runs in either case.
void MasterFromExceptionButton_Action(RAMReference self) {
  if (Task_Exists(iCurrentTask)) Send(iCurrentTask, operation_RedefineMaster);
  if (!iExceptionWindow.IsNil() && Object_HasObject(iExceptionWindow.Value())) Send(iExceptionWindow, operation_Hide);
  Inherited(self, operation_Action);
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord ButtonCode(uint32_t slot) { return datebook_view_code_words::kMasterFromExceptionButton.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_AboutToShow,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MasterFromExceptionButton_AboutToShow(Ref(s)), 0; },
     "MasterFromExceptionButton_AboutToShow"},
    {operation_Action,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return MasterFromExceptionButton_Action(Ref(s)), 0; },
     "MasterFromExceptionButton_Action"},
};
// The two methods fill both words, 44833 and 44834. A third would stop the build here instead of
// running into 44835, the datebook icon's first.
static_assert(std::size(kOperations) <= datebook_view_code_words::kMasterFromExceptionButton.Size());

}  // namespace

std::span<const SystemMethod> MasterFromExceptionButtonOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, ButtonCode(0));
  return entries;
}

void InstallMasterFromExceptionButtonRoutines() {
  datebook_methods::Register(kOperations, ButtonCode(0));
  static const ImageIndexical kIndexicals[] = {{"iExceptionWindow", &iExceptionWindow}};
  RegisterImageIndexicals(kIndexicals);
}
