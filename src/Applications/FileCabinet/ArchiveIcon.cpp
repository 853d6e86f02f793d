/*
 * Makes a desk icon act as the file cabinet: mini cards dropped on it have their cards filed in
 * the folder tray the icon names, and a lock on it is drawn over it and stands between a tap and
 * its action. The functions at the top do the work, and the table at the bottom turns message
 * arguments into calls to them. Several entries run the inherited method first and then add their
 * own step. The lock is not kept here but asked of the icon through operation_Lock each time it
 * matters.
 */
#include "Applications/FileCabinet/ArchiveIcon.h"

#include "Applications/FileCabinet/FileCabinetCodeWords.h"
#include "Applications/FileCabinet/Folder.h"
#include "Applications/FileCabinet/FolderTray.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Cards/CardOutBox.h"
#include "ViewSystem/Cards/MiniCard.h"
#include "ViewSystem/Scenes/Scene.h"

using namespace file_cabinet_code_words;
namespace F = archive_icon_fields;

namespace {

// Passes kArchiveIconClass, the class whose method is running, rather than the class of the icon
// itself. The answer is cut to 32 bits.
uint32_t Inherited(RAMReference icon, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(InheritedObjectMethod(kArchiveIconClass, icon.Value(), operation, arguments));
}
RAMReference LockOf(RAMReference icon) { return Ask(icon, operation_Lock); }

}  // namespace

RAMReference ArchiveIcon_FolderTray(RAMReference icon) { return ReadReferenceField(icon, F::kFolderTray); }

// The card goes into the tray first, and only a telecard is then told to enter the message index.
// Without a tray or a card neither step happens.
void ArchiveIcon_FileCard(RAMReference icon, RAMReference card) {
  const RAMReference tray = ArchiveIcon_FolderTray(icon);
  if (!Exists(tray) || !Exists(card)) return;
  FolderTray_FileCard(tray, card);
  if (Is(card, kTelecardClass)) Send(card, operation_AddToMessageIndex);
}

// With doSwallow false this only asks whether the object would be taken, and for a mini card
// nothing changes before that answer. The inherited method gets the same flag, so it can tell the
// question from the drop.
bool ArchiveIcon_Swallow(RAMReference icon, RAMReference dragged, const Dot& dot, bool doSwallow) {
  if (!Is(dragged, kMiniCardClass)) {
    if (!Yes(IntrinsicIfEntered(kOptionKeyIntrinsic))) return false;
    return Yes(Inherited(icon, operation_Swallow, Arguments(dragged.Value(), HostWord(&dot), doSwallow ? 1u : 0u)));
  }
  const RAMReference tray = ArchiveIcon_FolderTray(icon);
  if (!Exists(tray)) return false;
  // A tray with 0 drawers still takes the card if it can sort by date, and one with 3 drawers
  // takes it either way.
  if (CountOf(FolderTray_List(tray)) == 0 && !FolderTray_CanSortByDate(tray)) return false;
  if (!doSwallow) return true;
  // The card must be read before the target is cleared, and the target cleared before the mini
  // card is destroyed, so that the destroyed object no longer refers to the card about to be
  // filed.
  const RAMReference card = MiniCard_Target(dragged);
  MiniCard_SetTarget(dragged, nilObject);
  Object_Destroy(dragged);
  ArchiveIcon_FileCard(icon, card);
  return true;
}

void ArchiveIcon_HighlightOrigin(RAMReference icon, Dot* dot) {
  Inherited(icon, operation_HighlightOrigin, Arguments(HostWord(dot)));
  // The offset is two words, h and then v four bytes on, read as signed so that it can move the
  // origin left or up. An inherited origin of (100, 40) with an offset of (-4, 6) gives (96, 46).
  dot->h += int32_t(ReadWordField(icon, F::kHighlightOffset));
  dot->v += int32_t(ReadWordField(icon, F::kHighlightOffset + 4));
}

void ArchiveIcon_SetLock(RAMReference icon, RAMReference lock) {
  Inherited(icon, operation_SetLock, Arguments(lock.Value()));
  // Read back after the inherited method has run, so what follows goes by the lock the icon now
  // has and not by the argument.
  const bool locked = Exists(LockOf(icon));
  if (!Is(iFolderScene, Scene_)) return;
  // The search keeps Remove from being sent for a scene the history does not hold. Removal deals
  // with the present entry and the flag below with later ones; unlocking sets the flag again but
  // puts no entry back.
  if (locked && Exists(iHistoryList) && Send(iHistoryList, operation_Search, iFolderScene.Value()) != 0)
    Send(iHistoryList, operation_Remove, iFolderScene.Value());
  Scene_SetFlag(iFolderScene, SceneFlag::kAddToHistory, !locked);
}

namespace {

using namespace native_routine_table;

void SendToBack(ArgumentWord s) { Send(Ref(s), operation_SendToBack); }

const NamedMethod kMethods[] = {
    {operation_SetLock.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ArchiveIcon_SetLock(Ref(s), Ref(a.words[0])), 0; },
     "ArchiveIcon_SetLock"},
    {operation_Pressed.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const uint32_t answer = Inherited(Ref(s), operation_Pressed, a);
       if (Yes(uint32_t(a.words[2]))) SendToBack(s);
       return answer;
     },
     "ArchiveIcon_Pressed"},
    {operation_FinishInstallingSelf.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_FinishInstallingSelf, a);
       SendToBack(s);
       return 0;
     },
     "ArchiveIcon_FinishInstallingSelf"},
    {operation_Draw.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited drawing comes first so that the lock's image lands on top of it. The
       // image's place is asked for by a message, which reaches ArchiveIcon_HighlightOrigin and so
       // includes the offset.
       Inherited(Ref(s), operation_Draw, a);
       const RAMReference lock = LockOf(Ref(s));
       const RAMReference image = Exists(lock) ? Ask(lock, operation_Image) : nilObject;
       if (Exists(image)) {
         Dot at{};
         Send(Ref(s), operation_HighlightOrigin, HostWord(&at));
         Image_DrawImage(image, &at);
       }
       return 0;
     },
     "ArchiveIcon_Draw"},
    {operation_Swallow.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return ArchiveIcon_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), Yes(uint32_t(a.words[2]))) ? 1
                                                                                                                   : 0;
     },
     "ArchiveIcon_Swallow"},
    {operation_HighlightOrigin.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ArchiveIcon_HighlightOrigin(Ref(s), &Out<Dot>(a.words[0]));
       return 0;
     },
     "ArchiveIcon_HighlightOrigin"},
    {operation_PutAway.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Inherited(Ref(s), operation_PutAway, a);
       SendToBack(s);
       return 0;
     },
     "ArchiveIcon_PutAway"},
    {operation_Action.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // While a lock exists the inherited action is not run from here; the lock is handed the
       // icon and decides what happens next.
       const RAMReference lock = LockOf(Ref(s));
       if (!Exists(lock)) return Inherited(Ref(s), operation_Action, a);
       const RAMReference sound = Ask(Ref(s), operation_Sound);
       if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
       Send(lock, operation_TryToOpen, uint32_t(s));
       return 0;
     },
     "ArchiveIcon_Action"},
};
constexpr auto kEntries = MethodEntries(kMethods, kArchiveIconFirst);

}  // namespace

std::span<const SystemMethod> ArchiveIconOperations() { return kEntries; }
void InstallArchiveIconRoutines() { InstallMethods(kMethods, kArchiveIconFirst); }
