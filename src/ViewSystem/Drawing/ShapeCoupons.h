// The coupons that change a shape: ShapeCoupon (class 59) carries a shape
// type (its coupon object) and a shape flags word, gives both to the shape
// it is dropped on and draws a sample of the figure (iCouponShape) when it
// has neither text nor picture of its own; OrientCoupon (class 39) carries
// a change code of ChangeOrientation and mirrors or turns its target.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kShapeCouponClass{59}, kOrientCouponClass{39};
// The sample sits four pixels inside the coupon.
inline constexpr int32_t kCouponShapeInset = 1024;

// The shape a shape coupon draws its sample with.
extern RAMReference iCouponShape;
// The coupon a shape's tinker window offers its figure and flags on.
extern RAMReference iTinkerShapeCoupon;

uint32_t ShapeCoupon_ShapeFlags(RAMReference coupon);
void ShapeCoupon_SetShapeFlags(RAMReference coupon, uint32_t flags);
// Gives the shape the coupon's flags, then its type.
void ShapeCoupon_SetupShape(RAMReference coupon, RAMReference shape);
void ShapeCoupon_Draw(RAMReference coupon);
void OrientCoupon_SetChange(RAMReference coupon, uint32_t change);
void OrientCoupon_ApplyCoupon(RAMReference coupon, RAMReference target);

std::span<const SystemMethod> ShapeCouponOperations();
std::span<const SystemMethod> OrientCouponOperations();
void EnterShapeCouponRoutines();
