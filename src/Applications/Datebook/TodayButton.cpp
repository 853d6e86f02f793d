/*
 * Lights a mode button while its target shows today, and sends the target to today when tapped.
 * Both methods fetch the target afresh through ModeButton_Target and talk to it by operations
 * alone, so no class of view is assumed here. The table further down makes the two methods
 * reachable as the class's operations.
 */
#include "Applications/Datebook/TodayButton.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "BuildingBlocks/Time/DateTime.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ModeButton.h"
#include "ViewSystem/ViewFramework/ViewSearching.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TodayButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Holds the number written in the header to the generated one; a mismatch stops the build.
static_assert(kTodayButtonClass == TodayButton_);

namespace {

using namespace datebook_view_asking;

// The page's first date; the view's own answer, so that any kind of
// datebook page can be controlled.
constexpr uint32_t kViewDateIndex = 1;

}  // namespace

bool TodayButton_ShouldBeHighlighted(RAMReference self) {
  // The inherited answer can only veto: a 0 ends the method before the target is asked for its
  // date.
  if (InheritedObjectMethod(kTodayButtonClass, self.Value(), operation_ShouldBeHighlighted) == 0) return false;
  const RAMReference view = ModeButton_Target(self);
  if (!Exists(view)) return false;
  return int32_t(Send(view, operation_IndexedDate, Arguments(kViewDateIndex))) == LocalDate();
}

void TodayButton_Action(RAMReference self) {
  const RAMReference view = ModeButton_Target(self);
  if (!Exists(view)) return;
  // The date changes before the scene does, and also when the view's scene is already showing.
  Send(view, operation_SetToToday);
  Viewable_GoToIfNotThere(RAMReference(Send(view, operation_EnclosingScene)));
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord TodayButtonCode(uint32_t slot) { return datebook_view_code_words::kTodayButton.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_ShouldBeHighlighted,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TodayButton_ShouldBeHighlighted(Ref(s)) ? 1 : 0; },
     "TodayButton_ShouldBeHighlighted"},
    {operation_Action, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TodayButton_Action(Ref(s)), 0; },
     "TodayButton_Action"},
};
// Keeps the table within the block of code words set aside for this class.
static_assert(std::size(kOperations) <= datebook_view_code_words::kTodayButton.Size());

}  // namespace

std::span<const SystemMethod> TodayButtonOperations() {
  // Static, so the returned span stays valid after the call.
  static constexpr auto entries = datebook_methods::Entries(kOperations, TodayButtonCode(0));
  return entries;
}

void InstallTodayButtonRoutines() { datebook_methods::Register(kOperations, TodayButtonCode(0)); }
