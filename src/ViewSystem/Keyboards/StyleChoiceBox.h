// StyleChoiceBox (class 390): a choice box of styles whose first subview is
// a coupon showing the chosen style. Its value is a style, so it has no
// text; it is its own tool target. A new choice is given to the coupon. A
// touch within 24 pixels of either side works the box's arrows, as does a
// tap in the middle; a drag from the middle tears off a copy of the coupon
// (with the copy sound) and drags it from the touch's start.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kStyleChoiceBoxClass{390};
// How far in from either side a touch still works the arrows (units).
inline constexpr int32_t kStyleChoiceArrowReach = 0x1800;

void StyleChoiceBox_SetLevel(RAMReference box, int32_t level);
RAMReference StyleChoiceBox_Touch(RAMReference box, RAMReference touchInput);

void EnterStyleChoiceBoxRoutines();
