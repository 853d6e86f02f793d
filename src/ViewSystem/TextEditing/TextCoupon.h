// TextCoupon (200): the coupon that carries a piece of text. Dropped on a
// view that is not a text field it gives the view the text (ApplyText);
// a text field swallows it instead. The token shows the text on one line
// in the 12-point Book style, at most 128 pixels of it.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kTextCouponClass{200};

// The token: the text's width (at most 128 pixels) and 8 pixels more, the
// style's line and 2 pixels more; the text drawn 4 pixels inside it.
inline constexpr int32_t kTextCouponWidestText = 32768;
inline constexpr int32_t kTextCouponWidthMargin = 2048;
inline constexpr int32_t kTextCouponHeightMargin = 512;
inline constexpr int32_t kTextCouponTextInset = 1024;

// The prototype the text fields copy; nil: a new text coupon is made.
extern RAMReference iPastedTextCoupon;

// A new text coupon made near the view, copied from the prototype when
// there is one; it carries no text yet and lies in no container.
RAMReference NewTextCouponNear(RAMReference near);

void TextCoupon_ApplyCoupon(RAMReference coupon, RAMReference target, const Dot& dot);
void TextCoupon_CalcContentBox(RAMReference coupon, Box* box);
void TextCoupon_Draw(RAMReference coupon);

// Enters the routines and the names the system image binds them by.
void InstallTextCouponRoutines();
