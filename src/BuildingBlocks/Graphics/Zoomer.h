// Zoomer (class 374, no fields, no operations): the zoom animation of a view
// opening out of a smaller box or closing back into it, its one intrinsic.
// Six frames 4 pixels thick are inverted on the special-effects canvas,
// each 25 ms of the clock after the one before (a busy wait: no other actor
// runs), growing from the box towards the target or shrinking back; at
// most three are visible at a time, and every frame is inverted twice, so
// the screen ends as it was.
//
// In 16.16 fixed point, frame i lies at t_i between the boxes (each edge
// FixedMul(target, t) + FixedMul(from, 1 - t)): zooming in t starts at
// 0x2F98 and grows by 0x16666 a frame, zooming out it starts at 1.0 and
// shrinks by 0xB6DB.
#pragma once

#include <cstdint>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kZoomerClass{374};
inline constexpr IntrinsicNumber kZoomBoxToBoxIntrinsic{0x4ee};  // chosen

// What the animation asks of the canvas layer and the screen view.
namespace zoom_services {
using ::kSpecialEffectsCanvasIntrinsic;
inline constexpr OperationNumber kContentBoxOperation{0x25};  // (out box), of a view
inline constexpr uint32_t kFrames = 6;
inline constexpr uint32_t kFrameMilliseconds = 25;
inline constexpr int32_t kFrameThickness = 0x400;
inline constexpr uint32_t kFrameColour = 0xFFFFFFFF;
inline constexpr uint32_t kFrameMode = 5;  // exclusive or, not a fill
}  // namespace zoom_services

// Nothing unless forced or the system object's effect setting is on.
void ZoomBoxToBox(const Box* from, const Box* to, bool zoomIn, bool force);
// The animation; to nil is the screen view's content box. Nothing is drawn
// in the screen-fill test mode, without a special-effects canvas, or with
// no target box to be had.
void ZoomIt(const Box* from, const Box* to, bool zoomIn);

void InstallZoomerRoutines();
void EnterZoomerIntrinsics(IntrinsicTable table);
