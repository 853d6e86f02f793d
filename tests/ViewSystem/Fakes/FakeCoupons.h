// The kinds of coupon the view system's tests drop, over the real coupon
// class: a view coupon (23), a shadow coupon (25), a colour coupon (27), a
// line-style coupon (55) and an image coupon (58), each applying its
// attribute; and the palette window (175, a window) that coupons lie in
// before they are dragged out.
//
// The colour coupon's colour is its amount word; applied, it sets the
// target's body colour (SetPartColor). The shadow coupon gives the target
// a shared copy of its object as the shadow. The line-style coupon carries
// a style and the image coupon an image (its CouponImage); both, and the
// view coupon, record "applied <kind> at (h, v)" with the dot in units.
#pragma once

#include <cstdint>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/References.h"

namespace fakes {

inline constexpr ClassNumber kFakeViewCouponClass{23};
inline constexpr ClassNumber kFakeShadowCouponClass{25};
inline constexpr ClassNumber kFakeColorCouponClass{27};
inline constexpr ClassNumber kFakeLineStyleCouponClass{55};
inline constexpr ClassNumber kFakeImageCouponClass{58};
inline constexpr ClassNumber kFakeOrvikWindowClass{175};

// Defines the coupon class and the kinds over the view class, and the
// palette window over the fake window (EnterFakeWindows first); the
// recorder must be entered too.
void EnterFakeCoupons(ClusterWorld& world, uint32_t viewWords);
// The fixed words of a coupon.
uint32_t CouponWords();
void SetCouponColour(RAMReference colourCoupon, uint32_t colour);

}  // namespace fakes
