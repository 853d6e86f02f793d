/*
 * Wraps three inherited scene operations with the desk's own steps and enters the routines of all
 * the desk's classes. A call reaches kOperations as argument words, a lambda there unpacks them,
 * and a plain function does its part before or after running the inherited method. The code words
 * in kOperations return in kRoutineNames, so each routine must carry the same one in both tables.
 * EnterDeskRoutines registers this class first, then the other desk classes and the corridors, and
 * lastly the image names bound to iDesk and iStationeryWindow.
 */
#include "Applications/Desk/DeskScene.h"

#include "SystemNumbers.h"

#include "Applications/Desk/DeskCodeWords.h"
#include "Applications/Desk/Desktop.h"
#include "Applications/Desk/DrawerGadget.h"
#include "Applications/Desk/MainDesktop.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Searching/CanBeSearched.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Scenes/CanContainEntrances.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Windows/Gadget.h"

#define TAVEL_GENERATED_HEADER "DeskScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DeskScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iStationeryWindow;

// Stops the build if the class number written in the header and the one in the numbers' headers
// come apart.
static_assert(kDeskSceneClass == DeskScene_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kDoorwayClass{213};  // what has a doorway (a door)

}  // namespace

// An object of the doorway class is replaced by the entrance made for it; any other object goes on
// to the inherited method as it is.
void DeskScene_InstallEntrance(RAMReference self, RAMReference object) {
  RAMReference entrance = object;
  if (Is(object, kDoorwayClass)) {
    entrance = CanContainEntrances_CreateEntrance(self, Ask(object, operation_Destination),
                                                  Ask(object, operation_FallbackImage));
    if (!Exists(entrance)) return;  // no prototype icon to make it from
  }
  // The class is named so that the method above this one runs; sending the operation to self would
  // lead back here.
  InheritedObjectMethod(kDeskSceneClass, self.Value(), operation_InstallEntrance, Arguments(entrance.Value()));
}

void DeskScene_SearchForObject(RAMReference self, RAMReference criteria, RAMReference window) {
  InheritedObjectMethod(kDeskSceneClass, self.Value(), operation_SearchForObject,
                        Arguments(criteria.Value(), window.Value()));
  // The inherited search has run by now even with a nil window; only the extra candidates are left
  // out, as there is no window to take them.
  if (!Exists(window)) return;
  for (const RAMReference candidate : {iDeskAccessoryWindow, iStationeryWindow})
    if (Exists(candidate)) ObjectMethod(window.Value(), kAddSearchCandidateOperation, Arguments(candidate.Value()));
}

void DeskScene_PutAway(RAMReference self) {
  if (Exists(iDeskAccessoryWindow)) ObjectMethod(iDeskAccessoryWindow.Value(), operation_PutAway);
  InheritedObjectMethod(kDeskSceneClass, self.Value(), operation_PutAway);
}

namespace {

using namespace graphics_routines;

// Routines without a result still answer a word, so their lambdas return 0.
constexpr GraphicsRoutine kOperations[] = {
    {operation_InstallEntrance.Value(), DeskSceneCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeskScene_InstallEntrance(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_SearchForObject.Value(), DeskSceneSearchCode,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       DeskScene_SearchForObject(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {operation_PutAway.Value(), DeskSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DeskScene_PutAway(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"DeskScene_InstallEntrance", DeskSceneCode(0)},
    {"DeskScene_PutAway", DeskSceneCode(1)},
    {"DeskScene_SearchForObject", DeskSceneSearchCode},
};

// The desk is an object of the system image (DeskObjects.odef).
const ImageIndexical kIndexicals[] = {
    {"iDesk", &iDesk},
    {"iStationeryWindow", &iStationeryWindow},
};

}  // namespace

std::span<const SystemMethod> DeskSceneOperations() { return kMethods; }

void EnterDeskRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  EnterDesktopRoutines();
  EnterMainDesktopRoutines();
  EnterDrawerGadgetRoutines();
  // The owner's lock, which the power-on check asks, is the corridors'.
  EnterCorridorRoutines();
  // Hands over the addresses of the globals, so the references they hold can be set later.
  RegisterImageIndexicals(kIndexicals);
}
