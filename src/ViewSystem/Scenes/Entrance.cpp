/*
 * Settles an entrance once it is in a place, and finds it a place when it needs a fallback.
 * Settling touches only a destination scene whose step-back reference points at an object that is
 * gone; what replaces it depends on what encloses the entrance. The fallback asks the guaranteed
 * place for an entrance with the same destination before installing, so repeating it adds no
 * second one.
 */
#include "ViewSystem/Scenes/Entrance.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/Scene.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"

#define TAVEL_GENERATED_HEADER "Entrance.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Scene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGuaranteedInstallLocation;

static_assert(kEntranceClass == Entrance_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kSceneClass{277};
constexpr ClassNumber kWindowClass{178};

}  // namespace

void Entrance_FinishInstallingSelf(RAMReference self) {
  const RAMReference destination = Ask(self, operation_Destination);
  // Also guards the field read below, whose offset holds only for a scene.
  if (!Is(destination, kSceneClass)) return;
  const RAMReference back(ReadReferenceField(destination, _Scene_stepBackScene_fixedOffset_));
  // A nil step-back scene is left as nil and a living one is kept; only a reference to a vanished
  // object goes on to be mended.
  if (back.IsNil() || Object_HasObject(back.Value())) return;
  // The window is tested before the scene, so an entrance in a window that itself lies in a scene
  // takes this branch.
  if (Exists(Enclosing(self, kWindowClass))) {
    Scene_SetFlag(destination, SceneFlag::kIsPlace, false);
    Ask(destination, operation_SetStepBackScene, Arguments(0u));
    return;
  }
  const RAMReference scene = Enclosing(self, kSceneClass);
  // With neither a window nor a scene above the entrance, the destination keeps its old reference.
  if (!Exists(scene)) return;
  Ask(destination, operation_SetStepBackScene, Arguments(scene.Value()));
  // Scene and spot are set together, so that the spot belongs to the scene just set: the entrance
  // lies inside it.
  Ask(destination, operation_SetStepBackSpot, Arguments(self.Value()));
}

void Entrance_InstallFallback(RAMReference self) {
  // With no guaranteed place there is nothing to fall back to, and the entrance stays where it is.
  if (!Exists(iGuaranteedInstallLocation)) return;
  const RAMReference destination = Ask(self, operation_Destination);
  // The place is asked by operation, so its own way of searching decides what counts as already
  // there.
  if (Exists(Ask(iGuaranteedInstallLocation, operation_FindEntranceFromDestination, Arguments(destination.Value()))))
    return;
  Ask(self, operation_InstallSelfIntoWithFallback, Arguments(iGuaranteedInstallLocation.Value(), 0u));
}

namespace {

using namespace graphics_routines;

// FallbackImage has no routine of its own: it sends Image to the entrance and answers the result.
// AuthoringModeOnly answers a plain 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_FinishInstallingSelf.Value(), EntranceCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Entrance_FinishInstallingSelf(Ref(s));
       return 0;
     }},
    {operation_FallbackImage.Value(), EntranceCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Ask(Ref(s), operation_Image).Value(); }},
    {operation_InstallFallback.Value(), EntranceCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Entrance_InstallFallback(Ref(s));
       return 0;
     }},
    {operation_AuthoringModeOnly.Value(), EntranceCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Entrance_FinishInstallingSelf", EntranceCode(0)},
    {"Entrance_FallbackImage", EntranceCode(1)},
    {"Entrance_InstallFallback", EntranceCode(2)},
    {"Entrance_AuthoringModeOnly", EntranceCode(3)},
};

const ImageIndexical kIndexicals[] = {
    {"iGuaranteedInstallLocation", &iGuaranteedInstallLocation},
};

}  // namespace

std::span<const SystemMethod> EntranceOperations() { return kMethods; }

// Ties iGuaranteedInstallLocation to its name as well; Entrance_InstallFallback does nothing while
// that indexical stands for no object.
void EnterEntranceRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
