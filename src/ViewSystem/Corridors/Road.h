// The road (class 2375): a corridor with dashes along the middle of its
// floor, stripeLength long and stripeGap apart, following the scroll.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRoadClass{2375};

void Road_DrawFloor(RAMReference self);

std::span<const SystemMethod> RoadOperations();
void EnterRoadRoutines();
