/*
 * Takes entrances into a place, finds them again by destination and makes new ones. Installing
 * runs through operations sent to the place and the entrance, so a class's own answer to any of
 * those steps is the one used. Moving a view suspends dirtying for the whole move and redraws once
 * at the end. Making an entrance and installing it are separate steps, the second left to the
 * caller.
 */
#include "ViewSystem/Scenes/CanContainEntrances.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "ViewSystem/Scenes/Entrance.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/Icon.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "CanContainEntrances.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Bound by name through kIndexicals. CreateEntrance copies from it, so it must stand for an icon
// before the first entrance is made.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeIcon;

static_assert(kCanContainEntrancesClass == CanContainEntrances_);

using namespace entrances_asking;

namespace {

// The walk's test of one subview: the subview when it is an entrance
// leading to the destination (which ends the walk), else 0.
uint32_t CheckEntranceDestination(RAMReference subview, void* parameters) {
  // The walk hands its parameters on untyped; this is the address of FindEntranceFromDestination's
  // own argument, valid for as long as the walk runs.
  const RAMReference destination = *static_cast<const RAMReference*>(parameters);
  if (!Is(subview, kEntranceClass)) return 0;
  return Ask(subview, operation_Destination) == destination ? subview.Value() : 0;
}

}  // namespace

// Only entrances take the special path; any other item goes to the inherited InstallInto. An
// entrance hears InstallingInto after InstallEntrance has returned, when it has already been moved
// in.
void CanContainEntrances_InstallInto(RAMReference self, RAMReference item) {
  if (!Is(item, kEntranceClass)) {
    InheritedObjectMethod(kCanContainEntrancesClass, self.Value(), operation_InstallInto, Arguments(item.Value()));
    return;
  }
  ObjectMethod(self.Value(), operation_InstallEntrance, Arguments(item.Value()));
  ObjectMethod(item.Value(), operation_InstallingInto, Arguments(self.Value()));
}

// DontDirty and DoDirty must stay paired on every way out. A failure in the move therefore resumes
// dirtying before it is thrown on, and DirtyShow is then not sent.
void MoveIntoWithoutDirtying(RAMReference view, RAMReference container, const Dot* origin) {
  DontDirty();
  try {
    ObjectMethod(view.Value(), operation_SwitchContainer, Arguments(container.Value()));
    // Set after the switch, so that the origin applies to the view in its new container. Without
    // an origin this step is skipped.
    if (origin != nullptr) ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(origin)));
  } catch (...) {
    DoDirty();
    throw;
  }
  DoDirty();
  // Sent only once dirtying is on again, since the suspension would otherwise still cover it.
  ObjectMethod(view.Value(), operation_DirtyShow);
}

void CanContainEntrances_InstallEntrance(RAMReference self, RAMReference entrance) {
  // No origin is passed: the position is left to the place, which learns of the newcomer through
  // MovedContents. That message must follow the move.
  MoveIntoWithoutDirtying(entrance, self);
  ObjectMethod(self.Value(), operation_MovedContents, Arguments(entrance.Value()));
}

RAMReference CanContainEntrances_FindEntranceFromDestination(RAMReference self, RAMReference destination) {
  // The walk's result is the value the test returned: the matching subview's reference, or 0,
  // which makes nil.
  return RAMReference(Viewable_ShallowEachSubview(self, &CheckEntranceDestination, &destination));
}

RAMReference CanContainEntrances_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image) {
  // The copy is stored near the destination rather than near this place.
  const RAMReference icon = Object_CopyNear(iPrototypeIcon, destination);
  Object_CopyName(icon, destination);
  ObjectMethod(icon.Value(), operation_SetDestination, Arguments(destination.Value()));
  // With a nil image the icon keeps the one copied from the prototype.
  if (!image.IsNil()) ObjectMethod(icon.Value(), operation_SetImage, Arguments(image.Value()));
  // Records this place as the icon's home without moving the icon into it; InstallInto does the
  // moving.
  ObjectMethod(icon.Value(), operation_SetNativeContainer, Arguments(self.Value()));
  return icon;
}

namespace {

using namespace graphics_routines;

// The CanContainEntrancesCode numbers pair each routine here with its name in kRoutineNames, so a
// new row needs the same number in both tables.
constexpr GraphicsRoutine kOperations[] = {
    {operation_InstallInto.Value(), CanContainEntrancesCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CanContainEntrances_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_InstallEntrance.Value(), CanContainEntrancesCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CanContainEntrances_InstallEntrance(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_FindEntranceFromDestination.Value(), CanContainEntrancesCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanContainEntrances_FindEntranceFromDestination(Ref(s), Ref(a.words[0])).Value();
     }},
    {operation_CreateEntrance.Value(), CanContainEntrancesCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CanContainEntrances_CreateEntrance(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CanContainEntrances_InstallInto", CanContainEntrancesCode(0)},
    {"CanContainEntrances_InstallEntrance", CanContainEntrancesCode(1)},
    {"CanContainEntrances_FindEntranceFromDestination", CanContainEntrancesCode(2)},
    {"CanContainEntrances_CreateEntrance", CanContainEntrancesCode(3)},
};

const ImageIndexical kIndexicals[] = {
    {"iPrototypeIcon", &iPrototypeIcon},
};

}  // namespace

std::span<const SystemMethod> CanContainEntrancesOperations() { return kMethods; }

// Also registers iPrototypeIcon under its name, beside the routines and their names.
void EnterCanContainEntrancesRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
