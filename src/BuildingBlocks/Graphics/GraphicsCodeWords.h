// The code words of the graphics module's routines: measurements, paths,
// the pixel storage classes, the pixel map and the blitter.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The graphics module's routines (BuildingBlocks/Graphics): Measurement's
// intrinsics, then Path's operations and intrinsics.
inline constexpr CodeWord kMeasurementFirst = SystemCode(3100);
constexpr CodeWord MeasurementCode(uint32_t slot) { return kMeasurementFirst + slot; }
inline constexpr CodeWord kPathFirst = SystemCode(3140);
constexpr CodeWord PathCode(uint32_t slot) { return kPathFirst + slot; }
// The pixel storage classes' routines, then the pixel map's.
inline constexpr CodeWord kPixelStorageFirst = SystemCode(3180);
constexpr CodeWord PixelStorageCode(uint32_t slot) { return kPixelStorageFirst + slot; }
inline constexpr CodeWord kPixelMapFirst = SystemCode(3220);
constexpr CodeWord PixelMapCode(uint32_t slot) { return kPixelMapFirst + slot; }
// The blitter's operations of the pixel map.
inline constexpr CodeWord kBlitterFirst = SystemCode(5100);
constexpr CodeWord BlitterCode(uint32_t slot) { return kBlitterFirst + slot; }
}  // namespace SystemRoutineCode
