// The carpeted corridor (class 2920): a corridor whose floor band is tiled
// with its tile picture, in rows and columns that move with the scroll
// and start at its offset.
#pragma once

#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCarpetedCorridorClass{2920};

void CarpetedCorridor_DrawFloor(RAMReference self);

std::span<const SystemMethod> CarpetedCorridorOperations();
void EnterCarpetedCorridorRoutines();
