// The scene area of the screen kept in a buffer, so that a scene that is
// opened again shows at once: rows 24 to 280 of the buffer canvas (257
// rows of 480 pixels at 2 bits, 30 words a row), packed behind a 16-byte
// box of the part that was dirty, and so not valid, when they were taken.
// After waking, the buffer canvas is filled again from the pixels kept at
// power-down.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCapturedScreenBufferClass{519};

inline constexpr uint32_t kCaptureTopRow = 24;
inline constexpr uint32_t kCaptureRows = 257;
inline constexpr uint32_t kCaptureWidth = 480;
inline constexpr uint32_t kCaptureWordsPerRow = 30;
inline constexpr uint32_t kCapturedBoxBytes = 16;

// The bytes kept for height rows of widthLongs words packed: at most a
// control word for every 32 bytes, and a little over.
constexpr uint32_t MaxPackedScreenSize(uint32_t height, uint32_t widthLongs) {
  return 4 * height * widthLongs + ((4 * height * widthLongs) >> 5) + 17;
}
static_assert(MaxPackedScreenSize(kCaptureRows, kCaptureWordsPerRow) == 31820);

// A buffer near `near`, or nil: while dirtying is off, with captures off
// in the system, without a buffer canvas or at a depth other than 2 bits,
// when all of the area is dirty, when memory is short.
RAMReference CaptureScreen(RAMReference near);
// Puts a capture back into the buffer canvas and marks the area to be
// copied, and its dirty part to be drawn; false for anything that is no
// capture or a screen of another depth, changing nothing.
bool RestoreScreen(RAMReference buffer);
// Fills the buffer canvas from the pixels kept at power-down, when they
// fit it exactly; otherwise from the screen (booting for the out-of-memory
// window) or by redrawing everything. The kept pixels go in every case.
void RestoreScreenAfterBooting();

std::span<const GraphicsRoutine> ScreenCaptureIntrinsics();
// The capture buffer's PurgeableOwner and SetPurgeableOwner (its one field).
std::span<const GraphicsRoutine> CapturedScreenBufferOperations();
void EnterScreenCaptureRoutines();
