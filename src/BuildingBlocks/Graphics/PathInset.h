// Insetting a region: every boundary moved inward by an amount along each
// axis (outward for a negative amount). A rectangle is inset as a box. A
// complex region is swept once per axis: each band between the rows where
// edges begin or end holds pairs of left and right boundaries, which move
// toward each other; where a pair meets, the region ends there. Each sweep
// stores its result transposed, so the second works on the other axis and
// restores the orientation. A sweep that cannot apply (a negative amount)
// gives way to smearing: the region intersected (or, to grow it, united)
// with copies of itself moved by the amount both ways along each axis.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"

void Path_InsetPath(RAMReference self, int32_t h, int32_t v);
// One sweep along h by a non-negative amount, the result transposed; false
// (the path unchanged) where it cannot apply.
bool InsetOp(RAMReference path, int32_t amount);
void SmearInsetHack(RAMReference path, int32_t h, int32_t v);
// Exchanges h and v in every edge and sorts the edges again.
void SwapPath(Address edges);
