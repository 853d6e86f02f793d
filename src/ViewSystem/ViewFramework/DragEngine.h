// The drag engine, and the drawing done straight into the buffer canvas.
//
// While a view is dragged it stays invisible in the tree: every RedrawNow
// redraws the background as usual, then composes the view over it in the
// drag buffer at the view's current bounds (as a checkerboard ghost when
// asked), cut to where it could be seen when the drag started, and copies
// that to the screen in place of the buffer. The engine's references live
// in the system globals, which the collector scans.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

void StartDragEngine(RAMReference view, bool withoutDirtying, bool ghost);
void StopDragEngine();
void SetDragEngineGhost(bool ghost);
void SetDragEngineNoClip();

// RedrawNow's part in a drag: the dragged view while it still exists (nil
// otherwise); and the composing, which widens area by where the view was
// and now is and answers the canvas to copy to the screen.
RAMReference DraggedViewToCompose();
RAMReference ComposeDraggedView(RAMReference dragged, Box& area);

// Blends the source's pixels into the destination's inside box, every
// other pixel in a checkerboard tied to the absolute row.
void GhostifyImage(RAMReference source, RAMReference destination, const Box& box);

// Brings the buffer up to date and answers it for drawing into; with a
// view, path is first narrowed to where the view is visible.
RAMReference SetUpBufferDrawing(RAMReference view, RAMReference path);
// Redraws into the buffer and slides the new image of the box's rows onto
// the screen: direction 1 from the right, any other from the left.
void RedrawNowWithEffect(uint32_t direction, const Box& box, uint32_t frames, uint32_t delay, int32_t distance);

// The engine's state (for checks and tests).
struct DragEngineState {
  RAMReference dragged;
  bool ghost;
  RAMReference clip;
  Box lastFrameBounds;
};
DragEngineState DragEngine();
void ResetDragEngine();

std::span<const GraphicsRoutine> DragEngineIntrinsics();
void EnterDragEngineRoutines();
