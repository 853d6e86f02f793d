// LabelMaker (class 272): a stamp that is the typing target while it is
// shown. Typed characters go one per call into its text, shown in the
// label style (part -2) inside the coupon box standing at its left edge.
// Touching the coupon box tears the text off as a text coupon the pen then
// drags; tapping the maker puts it away.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kLabelMakerClass{272};
// The view part of the coupon box and of the style the text is shown in.
inline constexpr int32_t kCouponBoxPart = -12;
inline constexpr int32_t kLabelStylePart = -2;
// The coupon box overlaps the maker's left edge by 4 pixels, is 8 pixels
// wider than the text and 20 pixels high, its top 5 pixels above the
// maker's vertical centre (units).
inline constexpr int32_t kCouponBoxOverlap = 0x400;
inline constexpr int32_t kCouponBoxMargin = 0x800;
inline constexpr int32_t kCouponBoxRaise = 0xA00;
inline constexpr int32_t kCouponBoxHeight = 0x1400;
// Where the text's baseline starts inside the box.
inline constexpr int32_t kCouponTextInset = 0x400;
inline constexpr int32_t kCouponTextBaselineRaise = 0x600;

// The coupon box of the maker for the text in the style.
void CalcCouponBox(RAMReference maker, RAMReference text, RAMReference style, Box* box);

RAMReference LabelMaker_CouponText(RAMReference maker);
// The coupon box widened on the left by the coupon border's thickness.
Box LabelMaker_CouponHitBox(RAMReference maker);
uint32_t LabelMaker_TypeKeys(RAMReference maker, const char16_t* keys, uint32_t count);
void LabelMaker_Clear(RAMReference maker);
RAMReference LabelMaker_Touch(RAMReference maker, RAMReference touchInput);
void LabelMaker_Draw(RAMReference maker);

void EnterLabelMakerRoutines();
