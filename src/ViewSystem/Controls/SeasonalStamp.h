// SeasonalStamp (class 588): a stamp showing one of four pictures, that of
// the quarter of the year (January to March the first) the local date is
// in. Its Idle puts the right one up and asks again within ten seconds.
//
// Fields: the stamp's, then the four quarters' pictures, and leafImage,
// leafStamp and lastFall, which no operation of its uses.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSeasonalStampClass{588};
inline constexpr uint32_t kSeasonalStampIdleMilliseconds = 10000;

// The picture of the quarter of the month (1 to 12).
RAMReference SeasonalStamp_QuarterImage(RAMReference self, uint32_t month);
uint32_t SeasonalStamp_Idle(RAMReference self);

std::span<const SystemMethod> SeasonalStampOperations();
void EnterSeasonalStampRoutines();
