/*
 * Holds the system references for the out box and its neighbours, and registers them by name
 * through one table when EnterCardOutBoxRoutines runs. The remaining functions pass a single
 * request on to an object, and each first checks that the object exists, so a missing trigger,
 * icon or scene makes the call do nothing or answer false.
 */
#include "ViewSystem/Cards/CardOutBox.h"

#include "SystemNumbers.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Viewable.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOutBoxStack;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOutBoxIcon;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNewOutBoxCardTrigger;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeMiniCard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iFolderScene;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeskFileCabinet;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Pairs each name with the address of its variable, not its value. A global added above needs its
// own row here to be registered.
const ImageIndexical kIndexicals[] = {
    {"iOutBoxStack", &iOutBoxStack},
    {"iOutBoxIcon", &iOutBoxIcon},
    {"iNewOutBoxCardTrigger", &iNewOutBoxCardTrigger},
    {"iPrototypeMiniCard", &iPrototypeMiniCard},
    {"iFolderScene", &iFolderScene},
    {"iDeskFileCabinet", &iDeskFileCabinet},
};

}  // namespace

void OutBox_PostNewCard(RAMReference card) {
  if (Exists(iNewOutBoxCardTrigger)) ObjectMethod(iNewOutBoxCardTrigger.Value(), operation_PostTrigger, Arguments(card.Value()));
}

void OutBox_UpdateTrayImage(RAMReference icon) {
  if (Exists(icon)) ObjectMethod(icon.Value(), operation_UpdateTrayImage);
}

bool OutBox_InCurrentScene(RAMReference view) {
  return Exists(view) && Exists(iCurrentScene) && Viewable_IsSubviewOf(view, iCurrentScene);
}

void EnterCardOutBoxRoutines() { RegisterImageIndexicals(kIndexicals); }
