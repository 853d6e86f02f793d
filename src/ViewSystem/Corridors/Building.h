// A building (class 2921): a doorway on the road, drawn as its picture
// with its shadow, its logo near the top right and its lock in the
// middle; while lit the picture's next one shows in it. Its content box
// is its picture's bounds.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kBuildingClass{2921};

// Where buildings are installed.
extern RAMReference iDowntown;

void Building_Draw(RAMReference self);
void Building_SetImage(RAMReference self, RAMReference image);
// The part under the dot: inside the building's box, whether the picture
// itself is hit.
uint32_t Building_CalcInsidePart(RAMReference self, const Dot& dot);
bool Building_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part);

std::span<const SystemMethod> BuildingOperations();
void EnterBuildingRoutines();
