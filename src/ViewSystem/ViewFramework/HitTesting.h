// Hit testing: which view lies under a point of the screen. The descent
// starts at the screen and visits subviews frontmost first; a view whose
// InsidePart is positive lets the descent go on into its subviews, a
// negative part is a hit on the view itself (its label, its shadow), and
// the frontmost, deepest view with a part other than 0 wins. The screen
// itself is never the answer, and a skipped view's subtree is passed over
// (a dragged view must not find itself).
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// The view under the probe (nil: none), its part stored through part when
// that is not null (0 when nothing is hit).
RAMReference HitTest(const Dot& probe, RAMReference skip, int32_t* part);

std::span<const GraphicsRoutine> HitTestingIntrinsics();
void EnterHitTestingRoutines();
