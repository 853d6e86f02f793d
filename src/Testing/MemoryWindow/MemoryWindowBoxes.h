// The memory window's views that keep their place: FrontmostGadgetWindow
// stays in front; CannotLeaveContainerBox leaves its container only under
// the move or the copy tool; ScrollerBox, the column of figures, moves
// itself when dragged, only up and down and no further than its overhang
// over its container.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

// Whether the current tool moves or copies views themselves.
bool CurrentToolMovesViews();
// The vertical place a drag of the box may reach: base - half to base +
// half, half being half its overhang over its container (ordered also for a
// box smaller than its container).
int32_t ConstrainScrollerTop(int32_t proposed, int32_t base, int32_t boxHeight, int32_t containerHeight);

std::span<const SystemMethod> MemoryWindowBoxesOperations();
void InstallMemoryWindowBoxesRoutines();
