/*
 * Lays a repeated tile over a corridor's floor, on top of what the inherited method draws there.
 * The tile's reach, the floor height, the scroll and the stored offset together decide the tile
 * origins, and the clip is narrowed to the floor while the tiles are drawn.
 */
#include "ViewSystem/Corridors/CarpetedCorridor.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorLayout.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"

#define TAVEL_GENERATED_HEADER "CarpetedCorridor.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
// Needed besides the class's own header because the floor height is read through an offset named
// for Corridor.
#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CarpetedCorridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCarpetedCorridorClass == CarpetedCorridor_);

using namespace entrances_asking;

void CarpetedCorridor_DrawFloor(RAMReference self) {
  // Runs first so that the carpet lies on top; with no tile, this plain floor is the whole result.
  InheritedObjectMethod(kCarpetedCorridorClass, self.Value(), operation_DrawFloor);
  const RAMReference tile = ReadReferenceField(self, _CarpetedCorridor_tile_fixedOffset_);
  if (!Exists(tile)) return;
  // The tile's reach from its origin, as a box around it.
  Box thickness{};
  Ask(tile, kThicknessOperation, Arguments(HostWord(&thickness)));
  // Left and top are distances back from the origin, hence the signs: a thickness of 3, 2, 5, 4
  // becomes a box from (-3, -2) to (5, 4), 8 wide and 6 high.
  const Box extent{-thickness.left, -thickness.top, thickness.right, thickness.bottom};
  const Box content = BoxOf(self, operation_ContentBox);
  const int32_t floorHeight = int32_t(ReadWordField(self, _Corridor_floorHeight_fixedOffset_));
  const Dot offset{int32_t(ReadWordField(self, _CarpetedCorridor_offset_h_fixedOffset_)),
                   int32_t(ReadWordField(self, _CarpetedCorridor_offset_v_fixedOffset_))};
  const Box floor = CorridorFloorBox(content, floorHeight);
  // Tiles that reach past the floor are cut at its edge. The saved clip is put back on both the
  // normal and the failing path.
  const RAMReference saved = IntersectCurrentClipBox(&floor);
  try {
    // Only the horizontal part of the scroll offset goes into the tile origins.
    for (Dot at : CarpetTileOrigins(content, floorHeight, DotOf(self, operation_ScrollOffset).h, extent, offset))
      Ask(tile, kDrawImageOperation, Arguments(HostWord(&at)));
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_DrawFloor.Value(), CarpetedCorridorCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CarpetedCorridor_DrawFloor(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CarpetedCorridor_DrawFloor", CarpetedCorridorCode(0)},
};

}  // namespace

std::span<const SystemMethod> CarpetedCorridorOperations() { return kMethods; }

void EnterCarpetedCorridorRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
