/*
 * Keeps folders in the fixed slots of a file cabinet drawer: it makes the prototype drawer,
 * creates folders from its prototype, files cards into them and takes in folders that arrive from
 * elsewhere. New folders pass from DrawerStack_AddFolder to DrawerStack_AddFolderAt, which has
 * DrawerStack_CreateNewFolder copy the prototype and then stores the copy. Slots count from 1, and
 * 0 stands for no slot. Requests that cannot be met mostly answer nilObject and leave the drawer
 * as it was.
 */
#include "Applications/FileCabinet/DrawerStack.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "ViewSystem/Cards/Card.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/StackOfCards.h"

using namespace file_cabinet_code_words;

TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolderChoiceList;

namespace {
// Both directions are set together: the slot names the folder, and the folder names the drawer as
// its stack.
void Store(RAMReference drawer, uint32_t slot, RAMReference folder) {
  Send(drawer, operation_ReplaceAt, slot, folder.Value());
  Send(folder, operation_SetStack, drawer.Value());
}
}  // namespace

RAMReference FileDrawerStack() {
  if (Exists(iFileDrawerStack)) return iFileDrawerStack;
  const RAMReference drawer = Object_NewTransient(kDrawerStackClass, 0);
  const RAMReference folder = Object_NewTransient(kFolderClass, 0);
  Folder_SetFlag(folder, FolderFlag::kCanMoveFolder, true);
  Folder_SetFlag(folder, FolderFlag::kCanSortFolder, true);
  WriteReferenceField(folder, _Folder_folderTray_fixedOffset_, iMainFolderTray);
  Send(drawer, operation_SetProtoCard, folder.Value());
  WriteReferenceField(drawer, drawer_stack_fields::kFolderTray, iMainFolderTray);
  // Adds empty elements so that the count is 19 from the start. DrawerStack_AddFolderAt replaces
  // elements and refuses slots beyond the count, so without these no folder could be added.
  for (uint32_t k = 0; k < kDrawerSlots; ++k) Send(drawer, operation_AddTo, 0u);
  // Set once the drawer is complete; later calls return this same drawer from the test at the top.
  iFileDrawerStack = drawer;
  return drawer;
}

RAMReference DrawerStack_CreateNewFolder(RAMReference drawer) {
  const RAMReference proto = Ask(drawer, operation_ProtoCard);
  if (!Exists(proto)) return nilObject;
  const RAMReference folder = Object_CopyNear(proto, drawer);
  if (Exists(folder)) Send(folder, operation_SetCanDelete, 1u);
  return folder;
}

RAMReference DrawerStack_AddFolderAt(RAMReference drawer, uint32_t slot) {
  // The tests run in this order so that At is asked only for a slot within the count. With 19
  // slots, 0 and 20 are refused, and so is 5 if a folder is already there.
  if (slot == 0 || slot > CountOf(drawer) || Exists(At(drawer, slot))) return nilObject;
  const RAMReference folder = DrawerStack_CreateNewFolder(drawer);
  if (!Exists(folder)) return nilObject;
  Store(drawer, slot, folder);
  if (Exists(iFolderChoiceList)) Send(iFolderChoiceList, operation_AddTo, folder.Value());
  return folder;
}

RAMReference DrawerStack_AddFolder(RAMReference drawer) {
  const uint32_t slot = FirstEmptySlot(drawer);
  return slot == 0 ? nilObject : DrawerStack_AddFolderAt(drawer, slot);
}

RAMReference DrawerStack_FileInContainer(RAMReference drawer, RAMReference card, bool moveOriginal,
                                         RAMReference folder) {
  if (!Exists(card) || !Exists(folder)) return nilObject;
  RAMReference filed = card;
  // When the original must stay where it is, a copy made near the folder is filed in its place,
  // and from here on everything is done to the copy.
  if (!moveOriginal) {
    filed = Object_CopyNear(card, folder);
    if (!Exists(filed)) return nilObject;
    Send(filed, operation_SetCanDelete, 1u);
    // The copy belongs to no stack until it is moved into the folder.
    Send(filed, operation_SetStack, 0u);
  }
  // The card goes to the folder's content list, not to the folder object. The date is remembered
  // afterwards, for the object really filed, and only if the drawer names a tray.
  Send(filed, operation_MoveToStack, Folder_ContentList(folder).Value());
  const RAMReference tray = ReadReferenceField(drawer, drawer_stack_fields::kFolderTray);
  if (Exists(tray)) FolderTray_RememberDateFiled(tray, filed);
  return filed;
}

void DrawerStack_InstallInto(RAMReference drawer, RAMReference object) {
  if (!Is(object, kFolderClass)) return;
  const RAMReference name = Ask(object, operation_Name);
  const RAMReference same = Exists(name) ? Ask(drawer, operation_FindByName, name.Value()) : nilObject;
  // The folder may find itself by name if it is already in this drawer. Merging it would then move
  // cards from a list to that same list, whose count would never reach 0.
  if (Is(same, kFolderClass) && same != object) {
    const RAMReference from = Folder_ContentList(object);
    const RAMReference to = Folder_ContentList(same);
    // Takes element 1 each time and relies on the move taking the card out of the list, so three
    // cards need three passes. An empty element cannot be moved and is removed instead, or the
    // loop would not end.
    while (CountOf(from) > 0) {
      const RAMReference card = At(from, 1);
      if (!Exists(card)) {
        Send(from, operation_RemoveAt, 1u);
        continue;
      }
      Send(card, operation_MoveToStack, to.Value());
    }
    return;
  }
  const uint32_t slot = FirstEmptySlot(drawer);
  if (slot == 0) return;
  Store(drawer, slot, object);
  // Sent after the folder is in its slot and names the drawer as its stack, so the folder can rely
  // on both when it is told.
  Send(object, operation_InstallingInto, drawer.Value());
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_FileInContainer.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The flag is taken from the low byte alone: 0x01 means move the original, while 0x100
       // counts as false.
       return DrawerStack_FileInContainer(Ref(s), Ref(a.words[0]), (a.words[1] & 0xFF) != 0, Ref(a.words[2])).Value();
     },
     "DrawerStack_FileInContainer"},
    {operation_CreateNewFolder.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DrawerStack_CreateNewFolder(Ref(s)).Value(); },
     "DrawerStack_CreateNewFolder"},
    {operation_StorageInstallIndexical.Value(),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iMainFolderTray.Value(); },
     "DrawerStack_StorageInstallIndexical"},
    {operation_AddFolderAt.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return DrawerStack_AddFolderAt(Ref(s), uint32_t(a.words[0])).Value();
     },
     "DrawerStack_AddFolderAt"},
    {operation_AddFolder.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DrawerStack_AddFolder(Ref(s)).Value(); },
     "DrawerStack_AddFolder"},
    {operation_InstallInto.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return DrawerStack_InstallInto(Ref(s), Ref(a.words[0])), 0; },
     "DrawerStack_InstallInto"},
    {operation_Dense.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "DrawerStack_Dense"},
    {operation_StackScene.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iFolderScene.Value(); },
     "DrawerStack_StackScene"},
};
constexpr auto kEntries = MethodEntries(kMethods, kDrawerStackFirst);

}  // namespace

std::span<const SystemMethod> DrawerStackOperations() { return kEntries; }
void InstallDrawerStackRoutines() { InstallMethods(kMethods, kDrawerStackFirst); }
