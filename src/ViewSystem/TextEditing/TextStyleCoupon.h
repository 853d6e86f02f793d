// TextStyleCoupon (class 28): a coupon whose object is a text style. Its
// TextStyle is that style, whatever the part asked for. Applied to a view
// it finds the part under the dot; a part with a style takes the coupon's
// style combined with the part's alignment, a part without one the
// coupon's style as it is.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTextStyleCouponClass{28};

RAMReference TextStyleCoupon_TextStyle(RAMReference coupon);
void TextStyleCoupon_ApplyCoupon(RAMReference coupon, RAMReference target, const Dot& dot);

void InstallTextStyleCouponRoutines();
