// HasLineStyle (class 262): a view drawn with a line style. A new line
// style is drawn around the change (the old area dirtied, the bounds
// changed, the new area dirtied), part colour 5 is the colour word of the
// line style's colour, setting it recolours a copy of the line style, and
// line-style coupons are taken.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasLineStyleClass{262};
inline constexpr int32_t kLineStylePart = 5;

void HasLineStyle_SetLineStyle(RAMReference self, RAMReference style);
uint32_t HasLineStyle_PartColor(RAMReference self, int32_t part);
void HasLineStyle_SetPartColor(RAMReference self, uint32_t colour, int32_t part);
bool HasLineStyle_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);

std::span<const SystemMethod> HasLineStyleOperations();
void EnterHasLineStyleRoutines();
