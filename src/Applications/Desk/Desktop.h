// A desktop (provisional class 2392): the surface the desk's items lie on,
// in piles. Where item n lies follows from the piles' counts and spacings;
// a desktop takes no coupons.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kDesktopClass{2392};

// The piles' arrangement as a desktop stores it.
struct DeskPiles {
  int32_t hOffset = 0, vOffset = 0;
  uint32_t numPiles = 1, itemsPerPile = 1;
  int32_t hInterval = 0, vInterval = 0, hStagger = 0;
};

// Where item `index` (from 0) lies, from the content box's top left. A
// count of 0, which a package's desktop may hold, counts as 1.
Dot DeskPositionIn(const DeskPiles& piles, const Box& content, uint32_t index);

DeskPiles Desktop_Piles(RAMReference self);
Dot Desktop_DeskPosition(RAMReference self, uint32_t index);

std::span<const SystemMethod> DesktopOperations();
void EnterDesktopRoutines();
