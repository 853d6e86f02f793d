#include "Applications/Datebook/DateButton.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DateButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDateButtonClass == DateButton_);

namespace {

using namespace datebook_view_asking;

constexpr ClassNumber kDateChooserClass{255};


// The first view of the class among the view's subviews, depth first.
RAMReference FirstSubviewOfClass(RAMReference view, ClassNumber kind) {
  for (uint32_t i = 1, n = Viewable_Count(view); i <= n; ++i) {
    const RAMReference subview = Viewable_At(view, i);
    if (!Exists(subview)) continue;
    if (Object_Implements(subview, kind)) return subview;
    if (const RAMReference found = FirstSubviewOfClass(subview, kind); !found.IsNil()) return found;
  }
  return nilObject;
}

}  // namespace

void DateButton_Action(RAMReference self) {
  const RAMReference window = ReadReferenceField(self, _DateButton_window_fixedOffset_);
  if (!Exists(window)) return;
  const bool shown = Window_IsOnScreen(window);
  if (shown && RAMReference(Send(window, operation_Target)) == self) {
    Send(window, operation_Hide);
    return;
  }
  const RAMReference chooser = FirstSubviewOfClass(window, kDateChooserClass);
  if (Exists(chooser)) {
    // The date in hand goes to the button the window served before.
    if (shown) Send(chooser, operation_Confirm);
    Send(chooser, operation_SetTarget, Arguments(ReadReferenceField(self, _DateButton_target_fixedOffset_).Value()));
    Send(chooser, operation_SetIndex, Arguments(ReadWordField(self, _DateButton_index_fixedOffset_)));
  }
  Send(window, operation_SetTarget, Arguments(self.Value()));
  if (!shown) Send(window, operation_Show);
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord DateButtonCode(uint32_t slot) { return datebook_view_code_words::kDateButton.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_Action, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DateButton_Action(Ref(s)), 0; },
     "DateButton_Action"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kDateButton.Size());

}  // namespace

std::span<const SystemMethod> DateButtonOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, DateButtonCode(0));
  return entries;
}

void InstallDateButtonRoutines() { datebook_methods::Register(kOperations, DateButtonCode(0)); }
