// Text leaving a text field as a text coupon (to the tote bag, to the
// trash, or torn off under the pen) and entering it (a dropped text coupon
// or text style coupon, swallowed where it lands on the text).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

// fieldFlags: text style coupons are not taken.
inline constexpr uint32_t kFieldRefusesStyleCoupons = 0x08000000;
// A selection of fewer characters than this goes to the trash without a
// coupon.
inline constexpr uint32_t kTrashCouponLength = 10;
// What Swallow answers: not taken, taken.
inline constexpr uint32_t kNotSwallowed = 0, kSwallowed = 1;

// A coupon on the screen carrying the selected text, centred on the
// selection (on the content box when the selection has no box); cutting
// deletes the text and one of two spaces that meet at the cut. Nil without
// a selected range.
RAMReference TextField_CutOrCopyCoupon(RAMReference field, bool cut);
// The coupon of the selection hops to the tote bag; the field stops taking
// typing. A cut lets the card the field lay on take its new size.
void TextField_CopyToToteBag(RAMReference field);
void TextField_CutToToteBag(RAMReference field);
// The selection goes: fewer than 10 characters are deleted, more hop to
// the trash as a coupon.
void TextField_DeleteToTrash(RAMReference field);
// A coupon of the selection (of the whole text without selectionOnly)
// under the pen, which drags it away; nothing for no text.
void TextField_TearOffTextCoupon(RAMReference field, RAMReference touchInput, bool selectionOnly, bool cut);

bool TextField_CanAcceptCoupon(RAMReference field, RAMReference coupon, int32_t part);
// A text style coupon restyles the selection when dropped on it, else the
// whole text; a text coupon dropped on the text of an editable field
// becomes the text at the dot. Everything else is the view's.
uint32_t TextField_Swallow(RAMReference field, RAMReference coupon, const Dot& dot, bool really);
void TextField_SwallowFeedback(RAMReference field, RAMReference coupon, const Dot& dot, bool on, bool wasOn);

// Copying the field with the pen ends its typing first.
RAMReference TextField_CopyPress(RAMReference field, RAMReference touchInput);
// A balloon points at the centre of the selection, else where the view's
// would.
bool TextField_BalloonDot(RAMReference field, Dot* dot);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldCouponsRoutines();
