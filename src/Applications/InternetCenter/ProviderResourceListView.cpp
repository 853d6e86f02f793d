/*
 * Opens the edit steps of a list's selected item after a touch or an accepted drop, choosing the
 * ordinary or the option steps by the option key. Both ways lead to EditSelection, which places
 * the steps beside the row or closes their window if it is already up. It works from the view's
 * own selection, so the item must be selected before it is called. Separately, the code makes the
 * receivers for installed items.
 */
#include "Applications/InternetCenter/ProviderResourceListView.h"

#include "Applications/InternetCenter/ContentStampListView.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Applications/InternetCenter/InternetCenterIndexicals.h"
#include "Communications/MailFramework/InternetProvider.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;

namespace {

ArgumentWord Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments) {
  return InheritedObjectMethod(kProviderResourceListViewClass, view.Value(), operation, arguments);
}
// The option key is read at the moment of the call, so it counts for drops as well as touches.
RAMReference StepsFor(RAMReference item) {
  return Ask(item, OptionKeyDown() ? operation_OptionEditSteps : operation_EditSteps);
}

}  // namespace

void ProviderResourceListView_TouchedObject(RAMReference view, RAMReference item, uint32_t row) {
  Send(view, operation_SetSelectedCell, Arguments(1u, row));
  Play(iTouchSound);
  ProviderResourceListView_EditSelection(view, StepsFor(item));
}

void ProviderResourceListView_EditSelection(RAMReference view, RAMReference steps) {
  if (!Exists(steps)) return;
  const RAMReference window = Ask(steps, operation_AttributeWindow);
  // This test comes before the selection is looked at. A touch on another row whose steps share
  // the open window therefore moves the selection and closes the window, and a further touch opens
  // it there.
  if (Exists(window) && Viewable_OnScreen(window)) {
    Send(window, operation_Hide);
    return;
  }
  const RAMReference item = Ask(view, operation_Selected);
  if (!Exists(item)) return;
  const uint32_t row = Send(view, operation_SelectedRow);
  Box cell{};
  Send(view, operation_CellBounds, Arguments(2u, row, HostWord(&cell), 0u));
  // The steps point at the centre of the row's second cell: left 0x2000 and right 0x6000 give
  // 0x4000, 64 pixels across.
  Dot point{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  Send(steps, operation_EditAttribute, Arguments(item.Value(), view.Value(), HostWord(&point)));
}

bool ProviderResourceListView_Swallow(RAMReference view, RAMReference stamp, uint32_t dotWord, bool really) {
  // The inherited Swallow may refuse the stamp, and then nothing is edited. When really is false
  // the answer is passed on without opening any steps.
  if (!Yes(uint32_t(Inherited(view, operation_Swallow, Arguments(stamp.Value(), dotWord, really ? 1u : 0u))))) return false;
  if (really) ProviderResourceListView_EditSelection(view, StepsFor(Ask(view, operation_Selected)));
  return true;
}

RAMReference ProviderResourceListView_FindOrMakeInstallReceiver(RAMReference target) {
  const RAMReference receiver = Object_NewNear(kInternetInstallReceiverClass, target, kNoInitParameters);
  // Without an edited provider the receiver is still returned, but no name is copied to it.
  if (Exists(receiver) && Exists(iEditedProvider)) Send(receiver, operation_CopyName, Arguments(iEditedProvider.Value()));
  return receiver;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

// DrawSelection answers 0 without drawing or calling the inherited method, so it puts no mark on
// the selected row. RowHeight is the same for every row.
constexpr NamedMethod kMethods[] = {
    {operation_RowHeight.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(kInternetCenterRowHeight); },
     "ProviderResourceListView_RowHeight"},
    {operation_DrawSelection.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "ProviderResourceListView_DrawSelection"},
    {operation_TouchedObject.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderResourceListView_TouchedObject(Ref(s), Ref(a.words[1]), uint32_t(a.words[3]));
       return 0;
     },
     "ProviderResourceListView_TouchedObject"},
    {operation_EditSelection.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ProviderResourceListView_EditSelection(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "ProviderResourceListView_EditSelection"},
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ProviderResourceListView_Swallow(Ref(s), Ref(a.words[0]), uint32_t(a.words[1]), Yes(uint32_t(a.words[2]))) ? 1 : 0;
     },
     "ProviderResourceListView_Swallow"},
    {operation_FindOrMakeInstallReceiver.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return ProviderResourceListView_FindOrMakeInstallReceiver(Ref(a.words[1])).Value();
     },
     "ProviderResourceListView_FindOrMakeInstallReceiver"},
};
constexpr auto kEntries = MethodEntries(kMethods, kProviderResourceListViewFirst);

}  // namespace

std::span<const SystemMethod> ProviderResourceListViewOperations() { return kEntries; }
void InstallProviderResourceListViewRoutines() { InstallMethods(kMethods, kProviderResourceListViewFirst); }
