#include "ViewSystem/Corridors/Road.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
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

static_assert(kRoadClass == Road_);

using namespace entrances_asking;

void Road_DrawFloor(RAMReference self) {
  InheritedObjectMethod(kRoadClass, self.Value(), operation_DrawFloor);
  const uint32_t colour = ReadWordField(
      self, Viewable_Highlighted(self) ? _Road_stripeColorHighlighted_fixedOffset_ : _Road_stripeColor_fixedOffset_);
  const std::vector<Box> dashes =
      RoadDashes(BoxOf(self, operation_ContentBox), int32_t(ReadWordField(self, _Corridor_floorHeight_fixedOffset_)),
                 DotOf(self, operation_ScrollOffset).h, int32_t(ReadWordField(self, _Road_stripeLength_fixedOffset_)),
                 int32_t(ReadWordField(self, _Road_stripeGap_fixedOffset_)));
  for (const Box& dash : dashes) FillBox(CurrentCanvas(), CurrentClip(), &dash, colour, kDitheredMode);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawFloor.Value(), CorridorCode(40),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Road_DrawFloor(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Road_DrawFloor", CorridorCode(40)},
};

}  // namespace

std::span<const SystemMethod> RoadOperations() { return kMethods; }

void EnterRoadRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
