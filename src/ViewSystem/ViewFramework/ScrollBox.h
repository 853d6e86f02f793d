// ScrollBox (class 457): a box that scrolls vertically over its subviews.
// It keeps the lowest bottom edge among its subviews (scroll arrows left
// out) and scrolls no further than that less one grid step; it pages by its
// whole height. With a grid (both components of the grid size non-zero) a
// subview moved inside it snaps to the next free grid spot, unless the
// option key is held outside a control scene. Dragging the content leaves
// its top and bottom arrows where they are on the screen.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kScrollBoxClass{457};
// The overlap a snapped view may have with its neighbours: four pixels.
inline constexpr int32_t kScrollBoxGridOverlap = 1024;

// The lowest bottom is computed again and stored when it changed.
void ScrollBox_RecomputeBottom(RAMReference self);
void ScrollBox_MovedContents(RAMReference self, RAMReference moved);
uint32_t ScrollBox_ArrowState(RAMReference self);
void ScrollBox_ScrollTrack(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> ScrollBoxOperations();
void EnterScrollBoxRoutines();
