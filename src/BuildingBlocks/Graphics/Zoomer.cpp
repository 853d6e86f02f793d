/*
 * Animates a frame between two boxes by drawing it and rubbing it out again on the special-effects
 * canvas. The intrinsic's entry unpacks its argument words for ZoomBoxToBox, which decides whether
 * effects are wanted and hands over to ZoomIt; the boxes come from FrameAt and are drawn through
 * Invert. The routines at the end register the code and enter the intrinsic in its table.
 */
#include "BuildingBlocks/Graphics/Zoomer.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

using namespace zoom_services;

// Five steps of 1.4 take 0.186 to about 1.0, so the sixth frame lies on the target; zooming out,
// 1/1.4 runs the same positions backwards.
constexpr Fixed kZoomInStart = 0x2F98;
constexpr Fixed kZoomInFactor = 0x16666;
constexpr Fixed kZoomOutFactor = 0xB6DB;

Box FrameAt(const Box& from, const Box& target, Fixed t) {
  auto edge = [t](int32_t to, int32_t from) { return FixedMul(to, t) + FixedMul(from, kFixedOne - t); };
  return {edge(target.left, from.left), edge(target.top, from.top), edge(target.right, from.right),
          edge(target.bottom, from.bottom)};
}

// The mode is exclusive or, so a frame is rubbed out by passing exactly the same box again.
void Invert(RAMReference canvas, const Box& frame) {
  ObjectMethod(canvas.Value(), fill_box_services::kFrameBoxOperation,
               Arguments(nilObject.Value(), &frame, kFrameThickness, kFrameColour, kFrameMode));
}

// Busy-waits (no other actor runs) until the clock reaches the deadline;
// the signed difference keeps this right across the clock's wrap.
void WaitUntil(uint32_t deadline) {
  const int32_t left = int32_t(deadline - Now());
  if (left > 0) SyncDelayMilliseconds(uint32_t(left));
}

}  // namespace

void ZoomBoxToBox(const Box* from, const Box* to, bool zoomIn, bool force) {
  if (!force && (iSystem.IsNil() || ObjectMethod(iSystem.Value(), fill_box_services::kEffectsOnOperation) == 0))
    return;
  ZoomIt(from, to, zoomIn);
}

void ZoomIt(const Box* from, const Box* to, bool zoomIn) {
  if (gFilledScreenTestMode != 0) return;
  const RAMReference canvas(uint32_t(Intrinsic(kSpecialEffectsCanvasIntrinsic)));
  if (canvas.IsNil()) return;
  Box target;
  if (to != nullptr) {
    target = *to;
  } else {
    // Without a screen view there is no box to zoom to.
    if (iScreen.IsNil()) return;
    ObjectMethod(iScreen.Value(), kContentBoxOperation, Arguments(&target));
  }
  Fixed t = zoomIn ? kZoomInStart : kFixedOne;
  const Fixed factor = zoomIn ? kZoomInFactor : kZoomOutFactor;
  Box frames[kFrames + 1];
  for (uint32_t i = 1; i <= kFrames; ++i) {
    // Taken before the drawing, so that the time spent drawing counts towards the frame's 25 ms.
    const uint32_t deadline = Now() + kFrameMilliseconds;
    frames[i] = FrameAt(*from, target, t);
    Invert(canvas, frames[i]);
    if (i >= 4) Invert(canvas, frames[i - 3]);
    t = FixedMul(t, factor);
    WaitUntil(deadline);
  }
  // The loop has rubbed out frames 1 to 3 (at i = 4 to 6); the last three are still showing.
  for (uint32_t i = 4; i <= kFrames; ++i) Invert(canvas, frames[i]);
}

namespace {

using namespace graphics_routines;

constexpr CodeWord kZoomerFirst = SystemCode(5830);

constexpr GraphicsRoutine kIntrinsics[] = {
    {kZoomBoxToBoxIntrinsic.Value(), kZoomerFirst,
     [](ArgumentWord from, A a, uint32_t) -> ArgumentWord {
       ZoomBoxToBox(P<const Box>(from), P<const Box>(a.words[0]), (a.words[1] & 0xFF) != 0, (a.words[2] & 0xFF) != 0);
       return 0;
     }},
};

}  // namespace

void InstallZoomerRoutines() { RegisterGraphicsRoutines(kIntrinsics); }

void EnterZoomerIntrinsics(IntrinsicTable table) { EnterGraphicsIntrinsics(table, kIntrinsics); }
