// Meter (class 68): a control whose value is drawn in its content box,
// with a step arrow in a 24-pixel area at each end while it is editable;
// the arrows are drawn only where a step can go (above the minimum for the
// down arrow, below the maximum for the up one), or both when the meter
// wraps round and its limits differ. Without a border it is framed one
// pixel outside its content. CoarseMeter (class 341) steps by its delta,
// or its option delta while the option key is down.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kMeterClass{68};
inline constexpr ClassNumber kCoarseMeterClass{341};

struct MeterArrows {
  bool down = false;
  bool up = false;
};
// Which arrows the meter shows now.
MeterArrows Meter_ShownArrows(RAMReference self);
void Meter_ValueBox(RAMReference self, Box* box);
bool Meter_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part);
// A number dropped inside the meter becomes its level, kept within its
// limits; any other drop is the view's.
void Meter_ApplyText(RAMReference self, RAMReference text, const Dot& point);

std::span<const SystemMethod> MeterOperations();
std::span<const SystemMethod> CoarseMeterOperations();
void EnterMeterRoutines();
