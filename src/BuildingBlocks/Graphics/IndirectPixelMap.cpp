/*
 * Makes drawing on an indirect pixel map show up: each drawing operation first runs the inherited
 * pixel map version and then refreshes the area that changed. The pixel storage keeps that area as
 * its pending refresh, and IndirectPixelMap_RefreshWindow cuts it to the port's bounds before
 * passing it on as a pixel box. The refresh must follow the drawing, as only then does the pending
 * area include it.
 */
#include "BuildingBlocks/Graphics/IndirectPixelMap.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/Blitter.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

void IndirectPixelMap_RefreshWindow(RAMReference self, bool whole) {
  const PixelMapRecord f = ReadPixelMapFields(self);
  PixelBox box = f.portBounds;
  if (!whole) {
    PixelBox pending;
    // Asks the pixel storage, which fills the box. With bounds 0, 0, 480, 320 and a pending 100,
    // 300, 500, 340, the box becomes 100, 300, 480, 320.
    ObjectMethod(f.portPixels.Value(), kPendingRefreshOperation, Arguments(&pending));
    box = {std::max(pending.left, box.left), std::max(pending.top, box.top), std::min(pending.right, box.right),
           std::min(pending.bottom, box.bottom)};
  }
  // Boxes that do not overlap give crossed edges, so this also catches a pending area wholly
  // outside the port.
  if (box.left >= box.right || box.top >= box.bottom) return;
  ObjectMethod(self.Value(), kRefreshPixelBoxOperation, Arguments(&box));
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kIndirectPixelMapFirst = SystemCode(5730);
constexpr CodeWord IndirectPixelMapCode(uint32_t slot) { return kIndirectPixelMapFirst + slot; }

// The pixel map's own operation with the same arguments, then the refresh
// of what it changed.
template <uint32_t operation>
ArgumentWord DrawThenRefresh(ArgumentWord self, A a, uint32_t) {
  // Must be the inherited call: an ordinary one on self would come back to this routine without
  // end.
  const ArgumentWord answer = InheritedObjectMethod(kIndirectPixelMapClass, self, OperationNumber(operation), a);
  IndirectPixelMap_RefreshWindow(Ref(self), false);
  return answer;
}

// The operation is a template argument because the routine's signature does not tell it which
// operation was called; each gets its own instance.
template <uint32_t operation, uint32_t slot>
constexpr GraphicsRoutine Drawing() {
  return {operation, IndirectPixelMapCode(slot), &DrawThenRefresh<operation>};
}

constexpr GraphicsRoutine kOperations[] = {
    Drawing<kCopyPixelsOperation.Value(), 0>(),
    {kRefreshWindowOperation.Value(), IndirectPixelMapCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte decides, so 0x100 refreshes just the pending area.
       IndirectPixelMap_RefreshWindow(Ref(s), (W(a.words[0]) & 0xFF) != 0);
       return 0;
     }},
    Drawing<kMatchPixelsOperation.Value(), 2>(),
    Drawing<kFloodFillOperation.Value(), 3>(),
    Drawing<kFillTextOperation.Value(), 4>(),
    Drawing<kFillMaskOperation.Value(), 5>(),
    Drawing<kFillPathOperation.Value(), 6>(),
    Drawing<kFillBoxOperation.Value(), 7>(),
    Drawing<kModifyPixelOperation.Value(), 8>(),
    Drawing<kMaskPixelsOperation.Value(), 9>(),
    Drawing<kFlipPixelsOperation.Value(), 10>(),
    Drawing<kRotatePixelsOperation.Value(), 11>(),
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndirectPixelMap_CopyPixels", IndirectPixelMapCode(0)},
    {"IndirectPixelMap_RefreshWindow", IndirectPixelMapCode(1)},
    {"IndirectPixelMap_MatchPixels", IndirectPixelMapCode(2)},
    {"IndirectPixelMap_FloodFill", IndirectPixelMapCode(3)},
    {"IndirectPixelMap_FillText", IndirectPixelMapCode(4)},
    {"IndirectPixelMap_FillMask", IndirectPixelMapCode(5)},
    {"IndirectPixelMap_FillPath", IndirectPixelMapCode(6)},
    {"IndirectPixelMap_FillBox", IndirectPixelMapCode(7)},
    {"IndirectPixelMap_ModifyPixel", IndirectPixelMapCode(8)},
    {"IndirectPixelMap_MaskPixels", IndirectPixelMapCode(9)},
    {"IndirectPixelMap_FlipPixels", IndirectPixelMapCode(10)},
    {"IndirectPixelMap_RotatePixels", IndirectPixelMapCode(11)},
};

}  // namespace

std::span<const SystemMethod> IndirectPixelMapOperations() { return kOperationMethods; }

// The code words here must match those in kRoutineNames, slot by slot.
void InstallIndirectPixelMapRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
