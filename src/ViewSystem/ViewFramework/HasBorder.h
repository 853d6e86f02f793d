// HasBorder (class 264): a view that keeps a border (BackgroundWithBorder
// draws it). Border answers the stored one, or, while the current tool
// forces borders and there is none, the system's grey border iBorderGray1.
// SetBorder keeps a shared copy of the new border near the view; when the
// thickness changes the view's bounds change too, so the old area is
// dirtied before and the new one after. A coupon that takes the border away
// is refused while the subviews fill the view, since they would be left
// without a frame; any other border coupon is taken.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kHasBorderClass{264};

// The border shown on a view without one while the tool forces borders.
extern RAMReference iBorderGray1;

RAMReference HasBorder_Border(RAMReference self);
void HasBorder_SetBorder(RAMReference self, RAMReference border);
bool HasBorder_CanAcceptCoupon(RAMReference self, RAMReference coupon, int32_t part);

std::span<const SystemMethod> HasBorderOperations();
void EnterHasBorderRoutines();
