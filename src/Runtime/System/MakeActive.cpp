#include "Runtime/System/MakeActive.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"  // IntrinsicIfEntered
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Runtime/System/SystemCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iToolboxImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLastDrawingTool;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iThinBlackPenTool;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDesk;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNameBar;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCurrentMailLabel;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStampDrawers;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultKeyboard;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iKeyboardGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iKbdGadgetImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultStationery;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPostCardStationery;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iMakeActiveList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iLessonTool;

using namespace system_services;

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// Nil, or a reference into a package that is gone.
bool Missing(RAMReference object) { return !Object_HasObject(object.Value()); }

RAMReference CurrentTool() { return RAMReference(uint32_t(Intrinsic(boot_services::kGetToolIntrinsic))); }

// A system without a screen object shows nothing a scene could be behind,
// so its scene is left as it is.
bool SceneIsFirstOnScreen() {
  return Missing(iScreen) || RAMReference(Send(iScreen, kFirstSubviewOperation)) == CurrentScene();
}

bool NameBarOffItsOrigin() { return !Missing(iNameBar) && Send(iNameBar, kHorizontalOriginOperation) != 0; }

}  // namespace

bool System_NeedsMakeActive() {
  return Missing(CurrentTool()) || Missing(iLastDrawingTool) || !Missing(iCurrentMailLabel) || Missing(CurrentScene()) ||
         !SceneIsFirstOnScreen() || NameBarOffItsOrigin();
}

void System_MakeActive(RAMReference self) {
  if (Missing(CurrentTool())) Intrinsic(boot_services::kSetToolIntrinsic, iTouchTool.Value());
  if (!Missing(iTouchTool) && Missing(RAMReference(Send(iTouchTool, kImageOperation))))
    Send(iTouchTool, kSetImageOperation, Arguments(iToolboxImage.Value()));
  if (Missing(iLastDrawingTool)) iLastDrawingTool = iThinBlackPenTool;
  if (!SceneIsFirstOnScreen()) {
    if (!Missing(CurrentScene())) Send(CurrentScene(), kUnlinkOperation);
    SetCurrentScene(nilObject);
  }
  if (Missing(CurrentScene()) && !Missing(iDesk)) {
    // The whole screen is redrawn after the holes are fixed; showing the
    // desk must not draw it half-repaired now. The hold is the view
    // system's: without it (as for the package repair's pass) none is kept.
    IntrinsicIfEntered(kDontDirtyIntrinsic);
    Send(iDesk, kGoToOperation);
    IntrinsicIfEntered(kDoDirtyIntrinsic);
  }
  if (!Missing(iNameBar)) Send(iNameBar, kSetHorizontalOriginOperation, Arguments(0u));
  iCurrentMailLabel = !Missing(iCurrentCard) && Object_Implements(iCurrentCard, kTelecardClass)
                          ? RAMReference(Send(iCurrentCard, kMailLabelOperation))
                          : nilObject;
  InheritedObjectMethod(kSystemClass, self.Value(), kMakeActiveOperation);
}

void System_MakeValid(RAMReference self) {
  if (!Missing(iStampDrawers)) Send(iStampDrawers, kMakeValidOperation);
  if (Missing(iDefaultKeyboard)) {
    iDefaultKeyboard = iKeyboard;
    if (!Missing(iKeyboardGadget)) Send(iKeyboardGadget, kSetImageOperation, Arguments(iKbdGadgetImage.Value()));
  }
  if (Missing(iDefaultStationery)) iDefaultStationery = iPostCardStationery;
  if (System_IntrinsicEntered(kFixHolesInPackagesWithStartupItemsListIntrinsic))
    Intrinsic(kFixHolesInPackagesWithStartupItemsListIntrinsic);
  if (System_NeedsMakeActive() && !Missing(iMakeActiveList))
    Send(iMakeActiveList, kAddUniqueOperation, Arguments(self.Value()));
  InheritedObjectMethod(kSystemClass, self.Value(), kMakeValidOperation);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {SystemRestCode(kSystemMakeActiveSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_MakeActive(Ref(s));
       return 0;
     }},
    {SystemRestCode(kSystemMakeValidSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       System_MakeValid(Ref(s));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"System_MakeActive", SystemRestCode(kSystemMakeActiveSlot)},
    {"System_MakeValid", SystemRestCode(kSystemMakeValidSlot)},
};

// The list is an object of the system image (MakeActiveObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iMakeActiveList", &iMakeActiveList},
};

}  // namespace

void InstallMakeActiveRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  // The loader's table has room for it: a refusal is a fault of this file,
  // which the finishing boot's tests show.
  RegisterImageIndexicals(kIndexicals);
}
