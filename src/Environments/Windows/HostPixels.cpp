/*
 * Converts between pixel map units and host window points, and paints part of a pixel map into its
 * window. A refresh turns a raster box into units and hands it to the copy routine, which turns it
 * back into raster pixels, clips it and draws; the refresh then marks the area as valid. The
 * conversions read the map's portRes on each call, so a new resolution applies at once. One
 * operation table feeds both the class's method list and the routine registration.
 */
#include "Environments/Windows/HostPixels.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/PixelMap.h"
#include "BuildingBlocks/Graphics/PixelNumbers.h"
#include "BuildingBlocks/Graphics/Pixels.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/WindowsDisplay.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

int32_t DivideRounded(int32_t n, int32_t d) {
  const int32_t half = d >> 1;
  // Integer division truncates toward zero, so values at or below zero need their own offset to
  // send halves upward. With d = 4, 6 gives 8 / 4 = 2, -6 gives -7 / 4 = -1 and -7 gives -8 / 4 =
  // -2.
  return n > 0 ? (n + half) / d : (n + half + 1 - d) / d;
}

void HostPixels_Init(RAMReference self, const HostPixelsParameters* parameters) {
  InheritedObjectMethod(kHostPixelsClass, self.Value(), kInitOperation, Arguments(ArgumentWord(0)));
  // The superclass has run its Init by now, so the cookie is written last. Begin and end of the
  // field change must stay paired.
  HostPixelsFields(BeginModifyFlavor(self)).SetCookie(parameters != nullptr ? parameters->window : 0);
  Object_EndModifyFields(self);
}

uint32_t HostPixels_Cookie(RAMReference self) { return HostPixelsFields(PeekFlavor(self)).Cookie(); }

Dot HostPointToUnits(HostPoint point, PixelDot resolution) {
  return {int32_t(point.h) * resolution.h, (int32_t(point.v) - 1) * resolution.v};
}

HostPoint UnitsToHostPoint(Dot dot, PixelDot resolution) {
  // The vertical value comes first, as HostPoint declares it. At 256 units a pixel, dot.v = 640 is
  // row 2.5, which rounds to 3 and gives window row 4; HostPointToUnits turns row 4 into 768, so a
  // round trip snaps to whole pixels.
  return {int16_t(DivideRounded(dot.v, resolution.v) + 1), int16_t(DivideRounded(dot.h, resolution.h))};
}

void HostPixels_WindowsPointFromDot(RAMReference self, HostPoint* out, const Dot* dot) {
  *out = UnitsToHostPoint(*dot, ReadPixelMapFields(self).portRes);
}

void HostPixels_WindowsPointToDot(RAMReference self, const HostPoint* in, Dot* out) {
  *out = HostPointToUnits(*in, ReadPixelMapFields(self).portRes);
}

void HostPixels_CopyPixelsToWindow(RAMReference self, const Box* box, const Dot* point) {
  const PixelMapRecord f = ReadPixelMapFields(self);
  PixelBox raster;
  MapBoxToRaster(self, box, &raster);
  // The unit box may reach past the map: columns -5 to 20 become 0 to 20, and a right edge beyond
  // portBounds is cut back to it.
  raster = {std::max<int16_t>(raster.left, 0), std::max<int16_t>(raster.top, 0),
            std::min(raster.right, f.portBounds.right), std::min(raster.bottom, f.portBounds.bottom)};
  PixelDot at{0, 0};
  if (point != nullptr) MapDotToRaster(self, point, &at);
  // A box wholly outside leaves the clipping with crossed edges, such as left 500 and right 480.
  // Returning here comes before BeginReadPixels, so no EndReadPixels is owed.
  if (raster.left >= raster.right || raster.top >= raster.bottom || f.portPixels.IsNil()) return;
  const uint32_t start = Now();
  const PixelHandle handle = ReadPixelsOf(f.portPixels, &raster);
  const Address pixels = BeginReadPixels(handle.buffer, handle.offset);
  DrawPixelsInDIB(pixels, raster, at.h, at.v + 1, f.portBounds.right, f.portBounds.bottom);
  EndReadPixels(handle.buffer);
  if (LogSwitch(kLogScreenUpdateTimingsSwitch) != 0)
    DebugWarning("%ld (%ldmS) DrawPixelsInDIB", long(start), long(Now() - start));
}

void HostPixels_RefreshPixelBox(RAMReference self, const PixelBox* box) {
  Box units;
  MapRasterToBox(self, box, &units);
  HostPixels_CopyPixelsToWindow(self, &units, nullptr);
  HostPoint first, second;
  // Both corners go through the same rounding as other window points, so a unit box from 0 to ten
  // pixels down validates window rows 1 to 11, the shift included.
  const Dot topLeft{units.left, units.top}, bottomRight{units.right, units.bottom};
  HostPixels_WindowsPointFromDot(self, &first, &topLeft);
  HostPixels_WindowsPointFromDot(self, &second, &bottomRight);
  ValidateHostRect(HostPixels_Cookie(self), {first.h, first.v, second.h, second.v});
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kHostPixelsFirst = SystemCode(6750);

// Each lambda unpacks the argument words into typed pointers and answers 0, results going out
// through the pointers. The offsets from kHostPixelsFirst must agree with those in kRoutineNames,
// since both tables are registered for the same code words.
constexpr GraphicsRoutine kOperations[] = {
    {kWindowsPointToDotOperation.Value(), kHostPixelsFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HostPixels_WindowsPointToDot(Ref(s), P<const HostPoint>(a.words[0]), P<Dot>(a.words[1]));
       return 0;
     }},
    {kWindowsPointFromDotOperation.Value(), kHostPixelsFirst + 1,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HostPixels_WindowsPointFromDot(Ref(s), P<HostPoint>(a.words[0]), P<const Dot>(a.words[1]));
       return 0;
     }},
    {kInitOperation.Value(), kHostPixelsFirst + 2,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HostPixels_Init(Ref(s), P<const HostPixelsParameters>(a.words[0]));
       return 0;
     }},
    {kRefreshPixelBoxOperation.Value(), kHostPixelsFirst + 3,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HostPixels_RefreshPixelBox(Ref(s), P<const PixelBox>(a.words[0]));
       return 0;
     }},
    {kCopyPixelsToWindowOperation.Value(), kHostPixelsFirst + 4,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HostPixels_CopyPixelsToWindow(Ref(s), P<const Box>(a.words[0]), P<const Dot>(a.words[1]));
       return 0;
     }},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

// The routines by the names the linked system image calls them.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HostPixels_WindowsPointToDot", kHostPixelsFirst + 0},
    {"HostPixels_WindowsPointFromDot", kHostPixelsFirst + 1},
    {"HostPixels_Init", kHostPixelsFirst + 2},
    {"HostPixels_RefreshPixelBox", kHostPixelsFirst + 3},
    {"HostPixels_CopyPixelsToWindow", kHostPixelsFirst + 4},
};

}  // namespace

std::span<const SystemMethod> HostPixelsOperations() { return kOperationMethods; }

void InstallHostPixelsRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
