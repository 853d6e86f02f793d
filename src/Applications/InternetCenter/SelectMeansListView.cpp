/*
 * Carries the user's choice of a means from the selection list back to the location table. The
 * accept routine asks this view for its selection, finds the reference at the table's selected
 * row, sets the means on it, redraws, and hides the window around the view. The method table at
 * the end ties that routine and the row height to their operations, and the last two functions
 * hand the table to the object system.
 */
#include "Applications/InternetCenter/SelectMeansListView.h"

#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Applications/InternetCenter/LocationMeansListView.h"
#include "Applications/InternetCenter/ProviderResourceListView.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;

namespace {

constexpr ClassNumber kEnclosingWindowClass = Window_;

RAMReference EnclosingWindow(RAMReference view) {
  // The walk starts at the superview, so the view itself is never the answer; a chain without a
  // window ends in nil.
  for (RAMReference v = Viewable_Superview(view); Exists(v); v = Viewable_Superview(v))
    if (Object_Implements(v, kEnclosingWindowClass)) return v;
  return nilObject;
}

}  // namespace

void SelectMeansListView_AcceptSelectedMeans(RAMReference view) {
  const RAMReference means = Ask(view, operation_Selected);
  if (!Exists(means)) {
    Honk();
    return;
  }
  const RAMReference table = iLocationMeansListView;
  const uint32_t row = Exists(table) ? Send(table, operation_SelectedRow) : 0;
  const RAMReference reference = LocationMeansListView_ReferenceAt(table, row);
  if (Exists(reference)) Send(reference, operation_SetMeans, Arguments(means.Value()));
  if (Exists(table)) {
    // The reference has changed but the table still shows the old means, so its content is marked
    // dirty before the redraw is asked for.
    Send(table, operation_DirtyContent);
    RedrawNow();
  }
  const RAMReference window = EnclosingWindow(view);
  // This runs even when no reference was found at the row: once something is selected, accepting
  // closes the window.
  if (Exists(window)) Send(window, operation_Hide);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_RowHeight.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kInternetCenterRowHeight); },
     "SelectMeansListView_RowHeight"},
    {operation_AcceptSelectedMeans.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SelectMeansListView_AcceptSelectedMeans(Ref(s));
       return 0;
     },
     "SelectMeansListView_AcceptSelectedMeans"},
};
constexpr auto kEntries = MethodEntries(kMethods, kSelectMeansListViewFirst);

}  // namespace

std::span<const SystemMethod> SelectMeansListViewOperations() { return kEntries; }
void InstallSelectMeansListViewRoutines() { InstallMethods(kMethods, kSelectMeansListViewFirst); }
