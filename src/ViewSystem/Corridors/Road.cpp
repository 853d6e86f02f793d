/*
 * Paints the dashes on a road's floor and makes the buildings that serve as its entrances. Drawing
 * adds to the inherited method, while entrance making replaces it just for the road bound to
 * iRoad. The table kOperations ties both routines to their operations and code words, and the
 * method list and the registration are built from it. EnterRoadRoutines also binds iRoad and
 * iBuilding; while either has no object, a road makes the inherited entrance.
 */
#include "ViewSystem/Corridors/Road.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorLayout.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Road.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Road.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iRoad;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBuilding;

static_assert(kRoadClass == Road_);

using namespace entrances_asking;

// The inherited floor is painted first, since the dashes are filled over it and would otherwise be
// covered.
void Road_DrawFloor(RAMReference self) {
  InheritedObjectMethod(kRoadClass, self.Value(), operation_DrawFloor);
  const uint32_t colour = ReadWordField(
      self, Viewable_Highlighted(self) ? _Road_stripeColorHighlighted_fixedOffset_ : _Road_stripeColor_fixedOffset_);
  // Just the horizontal part of the scroll offset goes in, so the dashes slide with sideways
  // scrolling.
  const std::vector<Box> dashes =
      RoadDashes(BoxOf(self, operation_ContentBox), int32_t(ReadWordField(self, _Corridor_floorHeight_fixedOffset_)),
                 DotOf(self, operation_ScrollOffset).h, int32_t(ReadWordField(self, _Road_stripeLength_fixedOffset_)),
                 int32_t(ReadWordField(self, _Road_stripeGap_fixedOffset_)));
  for (const Box& dash : dashes) FillBox(CurrentCanvas(), CurrentClip(), &dash, colour, kDitheredMode);
}

RAMReference Road_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image) {
  // The road is recognised by object identity, not by class, so a second road object takes the
  // inherited path.
  if (!Exists(iRoad) || Object_DirectID(self) != Object_DirectID(iRoad) || !Exists(iBuilding))
    return RAMReference(uint32_t(
        InheritedObjectMethod(kRoadClass, self.Value(), operation_CreateEntrance, Arguments(destination.Value(), image.Value()))));
  // The copy is made near the destination, or near the road itself when there is none.
  const RAMReference building = Object_CopyNear(iBuilding, Exists(destination) ? destination : self);
  if (Exists(destination)) {
    const RAMReference name = Ask(destination, operation_Name);
    Ask(building, operation_SetName, Arguments(name.Value()));
    // The sign over the door carries the name too.
    if (Viewable_Count(building) >= 1) {
      // Subviews count from 1, and the sign is taken to be the prototype's first subview:
      // reordering the prototype's subviews would put the name on another view.
      const RAMReference sign = Viewable_At(building, 1);
      if (Exists(sign) && Exists(name)) Ask(sign, operation_ReplaceText, Arguments(name.Value()));
    }
  }
  // The destination is set even when it is nil, replacing whatever the prototype had; the image is
  // left as copied unless one is given.
  Ask(building, operation_SetDestination, Arguments(destination.Value()));
  if (Exists(image)) Ask(building, operation_SetImage, Arguments(image.Value()));
  return building;
}

namespace {

using namespace graphics_routines;

// The code words here must agree with those in kRoutineNames, which names the same two routines.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawFloor.Value(), CorridorCode(40),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Road_DrawFloor(Ref(s));
       return 0;
     }},
    {operation_CreateEntrance.Value(), CorridorAddedCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Road_CreateEntrance(Ref(s), Ref(a.words[0]), Ref(a.words[1])).Value();
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Road_DrawFloor", CorridorCode(40)},
    {"Road_CreateEntrance", CorridorAddedCode(20)},
};

const ImageIndexical kIndexicals[] = {
    {"iRoad", &iRoad},
    {"iBuilding", &iBuilding},
};

}  // namespace

std::span<const SystemMethod> RoadOperations() { return kMethods; }

void EnterRoadRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
