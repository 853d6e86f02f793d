/*
 * Passes a scene's work on to the corridor it contains. CorridorScene_Corridor looks the corridor
 * up anew at each call, and the install, entrance and key routines go through it, so a corridor
 * added or removed later is noticed without any bookkeeping. When the lookup finds none, the
 * operation is inherited with the same arguments.
 */
#include "ViewSystem/Corridors/CorridorScene.h"

#include "SystemNumbers.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/Corridor.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "CorridorScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CorridorScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCorridorSceneClass == CorridorScene_);
// The system layer asks the hallway for its corridor by this number.
static_assert(operation_Corridor == system_services::kCorridorOperation);

using namespace entrances_asking;

namespace {

constexpr uint16_t kLeftArrowKey = 0x1C;
constexpr uint16_t kRightArrowKey = 0x1D;
constexpr uint32_t kMostSubviews = 4096;

// Forwards the operation to the corridor; a scene without one inherits it.
ArgumentWord Forward(ArgumentWord s, OperationNumber operation, const ArgumentWords& a) {
  const RAMReference corridor = CorridorScene_Corridor(RAMReference(uint32_t(s)));
  // The argument words pass through untouched, so one helper serves operations with different
  // parameters.
  if (Exists(corridor)) return ObjectMethod(corridor.Value(), operation, a);
  // Inheriting goes past this class; asking the scene itself for the operation would come back to
  // this routine without end.
  return InheritedObjectMethod(kCorridorSceneClass, s, operation, a);
}

}  // namespace

// A walk in subview order, so with several corridors the first one wins. Places count from 1, and
// the cap of 4096 bounds the walk however large the count is.
RAMReference CorridorScene_Corridor(RAMReference self) {
  const uint32_t count = std::min(Viewable_Count(self), kMostSubviews);
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference view = Viewable_At(self, i);
    if (Is(view, kCorridorClass)) return view;
  }
  return nilObject;
}

uint32_t CorridorScene_TypeKeys(RAMReference self, const uint16_t* keys, uint32_t count) {
  const RAMReference corridor = CorridorScene_Corridor(self);
  // The count is tested before keys[0] is read, so an empty key list goes to the inherited
  // routine. Only the first key is looked at.
  if (count >= 1 && Exists(corridor) && (keys[0] == kLeftArrowKey || keys[0] == kRightArrowKey)) {
    // The operations are named for the side opposite the key: the left arrow asks for PageRight,
    // the right arrow for PageLeft. Swapping them to match the names would reverse the keys.
    Ask(corridor, keys[0] == kLeftArrowKey ? operation_PageRight : operation_PageLeft);
    return 1;
  }
  return uint32_t(
      InheritedObjectMethod(kCorridorSceneClass, self.Value(), operation_TypeKeys, Arguments(HostWord(keys), count)));
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Corridor.Value(), CorridorSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorridorScene_Corridor(Ref(s)).Value(); }},
    {operation_InstallInto.Value(), CorridorSceneCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Forward(s, operation_InstallInto, a); }},
    {operation_InstallEntrance.Value(), CorridorSceneCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Forward(s, operation_InstallEntrance, a); }},
    {operation_FindEntranceFromDestination.Value(), CorridorSceneCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Forward(s, operation_FindEntranceFromDestination, a); }},
    {operation_CreateEntrance.Value(), CorridorSceneCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Forward(s, operation_CreateEntrance, a); }},
    {operation_TypeKeys.Value(), CorridorSceneCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorridorScene_TypeKeys(Ref(s), P<const uint16_t>(a.words[0]), W(a.words[1]));
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// A routine's slot here must be the one it has in kOperations; a new routine needs an entry in
// both tables.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"CorridorScene_Corridor", CorridorSceneCode(0)},
    {"CorridorScene_InstallInto", CorridorSceneCode(1)},
    {"CorridorScene_InstallEntrance", CorridorSceneCode(2)},
    {"CorridorScene_FindEntranceFromDestination", CorridorSceneCode(3)},
    {"CorridorScene_CreateEntrance", CorridorSceneCode(4)},
    {"CorridorScene_TypeKeys", CorridorSceneCode(5)},
};

}  // namespace

std::span<const SystemMethod> CorridorSceneOperations() { return kMethods; }

void EnterCorridorSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
