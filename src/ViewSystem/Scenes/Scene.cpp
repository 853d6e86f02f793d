#include "ViewSystem/Scenes/Scene.h"

#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Boot/DeviceIndependent/BootCodeWords.h"

#define TAVEL_GENERATED_HEADER "Scene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

TAVEL_SYSTEM_GLOBAL constinit RAMReference gScenesGoneTo[kSceneRecordSize] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t gGoToCount = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gShutdownCount = 0;
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLastShutDown;

}  // namespace

void Scene_GoTo(RAMReference scene) {
  const RAMReference previous = CurrentScene();
  SetCurrentScene(scene);
  // The scene shown is the screen's backmost view; the one shown before
  // leaves it.
  if (!iScreen.IsNil() && Object_HasObject(iScreen.Value()) && Object_Implements(iScreen, Viewable_)) {
    const RAMReference screen = Object_DirectID(iScreen);
    if (!previous.IsNil() && Object_HasObject(previous.Value()) && Object_DirectID(previous) != Object_DirectID(scene) &&
        RAMReference(uint32_t(ObjectMethod(previous.Value(), operation_Superview))) == screen)
      ObjectMethod(previous.Value(), operation_Unlink);
    ObjectMethod(scene.Value(), operation_SwitchContainerAt, Arguments(screen.Value(), 1u, 0u));
  }
  gScenesGoneTo[gGoToCount % kSceneRecordSize] = scene;
  ++gGoToCount;
}

void Scene_ShutdownScene(RAMReference scene) {
  gLastShutDown = scene;
  ++gShutdownCount;
}

uint32_t ScenesGoneTo() { return gGoToCount < kSceneRecordSize ? gGoToCount : kSceneRecordSize; }

RAMReference SceneGoneTo(uint32_t index) {
  if (index >= ScenesGoneTo()) return nilObject;
  return gScenesGoneTo[(gGoToCount - ScenesGoneTo() + index) % kSceneRecordSize];
}

uint32_t SceneGoToCount() { return gGoToCount; }
uint32_t SceneShutdownCount() { return gShutdownCount; }
RAMReference LastSceneShutDown() { return gLastShutDown; }

void ResetSceneRecord() {
  gGoToCount = 0;
  gShutdownCount = 0;
  gLastShutDown = nilObject;
}

namespace {

using namespace native_routine_table;
using SystemRoutineCode::BootCode;

const Routine kRoutines[] = {
    // The current scene is on the screen; another one where the view says.
    {BootCode(SystemRoutineCode::kSceneOnScreenSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       if (!iCurrentScene.IsNil() && Object_DirectID(Ref(self)) == Object_DirectID(iCurrentScene)) return 1;
       return InheritedObjectMethod(Scene_, self, system_services::kOnScreenOperation);
     }},
    {BootCode(SystemRoutineCode::kSceneGoToSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Scene_GoTo(Ref(self));
       return 0;
     }},
    {BootCode(SystemRoutineCode::kSceneShutdownSceneSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       Scene_ShutdownScene(Ref(self));
       return 0;
     }},
};

// The system image binds each native method by its "Class_Operation" name.
const RoutineName kRoutineNames[] = {
    {"Scene_GoTo", BootCode(SystemRoutineCode::kSceneGoToSlot)},
    {"Scene_ShutdownScene", BootCode(SystemRoutineCode::kSceneShutdownSceneSlot)},
    {"Scene_OnScreen", BootCode(SystemRoutineCode::kSceneOnScreenSlot)},
};

}  // namespace

void EnterSceneRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
