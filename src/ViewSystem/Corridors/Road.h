// The road (class 2375): a corridor with dashes along the middle of its
// floor, stripeLength long and stripeGap apart, following the scroll.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kRoadClass{2375};

// The road where new buildings are made, and the building they are copied
// from.
extern RAMReference iRoad;
extern RAMReference iBuilding;

void Road_DrawFloor(RAMReference self);
// On the road itself a copy of the prototype building, named after the
// destination on itself and on its sign, leading there and showing the
// image when one is given; any other road makes what a corridor makes.
RAMReference Road_CreateEntrance(RAMReference self, RAMReference destination, RAMReference image);

std::span<const SystemMethod> RoadOperations();
void EnterRoadRoutines();
