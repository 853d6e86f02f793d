// Coupon (class 54): a small framed token that carries one object and
// applies it to the view it is dropped or tapped on. What every kind
// shares lives here: the carried object, the token's size and drawing (an
// optional image and one line of text, centred on the origin), the checks
// of a drop (the view under the pen must take the coupon, a locked card
// takes nothing but offers to be unlocked) and the application sequence
// around the kind's own ApplyCoupon. A coupon that may be deleted is
// destroyed once applied; any other goes back where its drag began.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCouponClass{54};

// The coupon's token around its text: 10 pixels wider than the text, 2
// pixels higher than the style's line; with an image, 18 pixels more than
// text and image together, the image's bounds grown by 2 pixels above and
// below.
inline constexpr int32_t kCouponTextMargin = 2560;
inline constexpr int32_t kCouponImageMargin = 4608;
inline constexpr int32_t kCouponHeightMargin = 512;
// Where the token's contents begin and how far the text stays from the
// right and bottom edges.
inline constexpr int32_t kCouponInset = 1536;
inline constexpr int32_t kCouponTextRightInset = 512;
inline constexpr int32_t kCouponTextBottomInset = 256;

// The system's coupon border.
extern RAMReference iCouponBorder;
// The prompt and the choices of the question whether a system form a
// coupon changed becomes the prototype of every card of its kind.
extern RAMReference iApplyCouponPrompt;
extern RAMReference iApplyCouponButtonNames;

RAMReference Coupon_CouponObject(RAMReference self);
RAMReference Coupon_CouponText(RAMReference self);
void Coupon_GiveObjectToCoupon(RAMReference self, RAMReference object, bool shared);
void Coupon_Accepted(RAMReference self);
bool Coupon_CanApply(RAMReference self, RAMReference target);
bool Coupon_CanAcceptCoupon(RAMReference self, RAMReference other, int32_t part);
void Coupon_SetPartColor(RAMReference self, uint32_t colour, int32_t part);
bool Coupon_CanStretch(RAMReference self);
void Coupon_CalcContentBox(RAMReference self, Box* box);
// Draws the background and, when there is one, the image and the text;
// answers the coupon object when the kind must draw it (no text, no image).
RAMReference Coupon_DrawCoupon(RAMReference self);
void Coupon_Tap(RAMReference self, RAMReference touchInput);
bool Coupon_Pressed(RAMReference self, RAMReference touchInput, bool inside, bool swallow);
void Coupon_ApplyAndDiscardCoupon(RAMReference self, RAMReference target);
// Applies the coupon to the view under the pen's latest point; false when
// there is none, it does not take the coupon, the coupon may not be
// applied, or the view lies on a locked card.
bool DropCoupon(RAMReference coupon, RAMReference touchInput);
// Whether the view and every view inside it may be deleted.
bool Viewable_CanDeleteDeep(RAMReference view);

std::span<const SystemMethod> CouponOperations();
void EnterCouponRoutines();
