/*
 * Shows the folders of a tray's current drawer, working the drawer out again whenever the view is
 * asked for its list. While the view is shown it observes the tray; a notice from the tray drops
 * the selection and dirties the content, and the next request for the list picks up the new
 * drawer. Showing starts the observing and hiding ends it, so the two have to stay paired. The
 * framework reaches these routines through the method table at the end.
 */
#include "Applications/FileCabinet/FolderTrayListView.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "ViewSystem/ListViews/GridView.h"
#include "ViewSystem/ListViews/ListView.h"

using namespace file_cabinet_code_words;

namespace {

RAMReference TrayOf(RAMReference view) {
  return ReadReferenceField(view, folder_tray_list_view_fields::kFolderTray);
}
uint32_t Inherited(RAMReference view, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(InheritedObjectMethod(kFolderTrayListViewClass, view.Value(), operation, arguments));
}
// Two nil references do not count as the same object, so a view without a tray ignores a nil
// sender.
bool SameObject(RAMReference a, RAMReference b) {
  return !a.IsNil() && !b.IsNil() && Object_DirectID(a) == Object_DirectID(b);
}

}  // namespace

RAMReference FolderTrayListView_List(RAMReference view) {
  const RAMReference tray = TrayOf(view);
  if (Exists(tray)) {
    // A tray without a current drawer (index 0) lists nothing.
    const RAMReference drawers = FolderTray_List(tray);
    // Drawer positions start at 1: with three drawers, index 3 gives the last one, while 0 and 4
    // both give nil and never reach At.
    const uint32_t index = FolderTray_Index(tray);
    const RAMReference drawer = index >= 1 && index <= CountOf(drawers) ? At(drawers, index) : nilObject;
    // Asking for the list may change it, so the setter runs only on a difference. A view whose
    // tray is gone keeps the list it had.
    if (ListView_List(view) != drawer) ListView_SetList(view, drawer);
  }
  return RAMReference(Inherited(view, operation_List));
}

void FolderTrayListView_Notice(RAMReference view, RAMReference changed, bool destroyed) {
  if (SameObject(changed, TrayOf(view))) {
    // The selected cell belonged to the drawer shown before the change and would point at an
    // unrelated folder in the new one.
    GridView_SetSelectedCell(view, 0, 0);
    Send(view, operation_DirtyContent);
  }
  Inherited(view, operation_Notice, Arguments(changed.Value(), destroyed ? 1u : 0u));
}

void FolderTrayListView_AboutToShow(RAMReference view) {
  Inherited(view, operation_AboutToShow);
  const RAMReference tray = TrayOf(view);
  if (Exists(tray)) Object_Observe(view, kFolderTrayListViewClass, tray, true);
}

void FolderTrayListView_AboutToHide(RAMReference view) {
  const RAMReference tray = TrayOf(view);
  // The observing ends before the inherited hiding, the reverse of the order in AboutToShow.
  if (Exists(tray)) Object_Observe(view, kFolderTrayListViewClass, tray, false);
  Inherited(view, operation_AboutToHide);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_Notice.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the word carries the flag: 0x01 reads as true, 0x100 as false.
       FolderTrayListView_Notice(Ref(s), Ref(a.words[0]), (uint32_t(a.words[1]) & 0xFF) != 0);
       return 0;
     },
     "FolderTrayListView_Notice"},
    {operation_List.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTrayListView_List(Ref(s)).Value(); },
     "FolderTrayListView_List"},
    {operation_AboutToHide.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTrayListView_AboutToHide(Ref(s)), 0; },
     "FolderTrayListView_AboutToHide"},
    {operation_AboutToShow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FolderTrayListView_AboutToShow(Ref(s)), 0; },
     "FolderTrayListView_AboutToShow"},
};
constexpr auto kEntries = MethodEntries(kMethods, kFolderTrayListViewFirst);

}  // namespace

std::span<const SystemMethod> FolderTrayListViewOperations() { return kEntries; }
void InstallFolderTrayListViewRoutines() { InstallMethods(kMethods, kFolderTrayListViewFirst); }
