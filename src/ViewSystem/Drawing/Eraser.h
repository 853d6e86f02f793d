// Eraser (class 281, a stamp): the system's eraser, the object of iEraser.
// StartErasing puts it on the screen at the touch and notes the scribbles
// there; each SetOrigin then moves it and erases the ink of those scribbles
// inside its box (and inside squares of its size along a longer jump),
// repainting only where ink went; DoneErasing takes it off the screen,
// tidies the erased scribbles and redraws the erased area.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kEraserClass{281};
// The previous origin before the gesture's first step.
inline constexpr Dot kNoOrigin{0x7FFFFFFF, 0x7FFFFFFF};

extern RAMReference iEraser;

RAMReference Eraser_CurrentScribbles(RAMReference self);
Dot Eraser_PreviousOrigin(RAMReference self);
void Eraser_SetPreviousOrigin(RAMReference self, const Dot& origin);
Box Eraser_DirtyBox(RAMReference self);

void Eraser_StartErasing(RAMReference self, RAMReference touchInput);
void Eraser_SetOrigin(RAMReference self, const Dot& origin);
void Eraser_DoneErasing(RAMReference self);
// The lowest view holding both the scribble and the container found so far
// (nil: none yet).
RAMReference Eraser_FindSuperview(RAMReference scribble, RAMReference container);

std::span<const SystemMethod> EraserOperations();
void EnterEraserRoutines();
