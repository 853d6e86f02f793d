// CorrectionCoupon (class 1436): a coupon of the correct window showing one
// suggested correction as its name, sized to it; a tap hops it into the
// replacement field (iReplaceWord) and puts its word there. Also here: how
// the window collects the suggestions for a word and lays out their
// coupons (iCorrectionList, in iCouponBox) and how a word goes into the
// replacement field.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

inline constexpr ClassNumber kCorrectionCouponClass{1436};
// What a coupon keeps clear of the box's sides, and adds to its name's size.
inline constexpr int32_t kCouponMargin = 1024;

// Coupons per row (three rows) and the rows' height for n coupons in a box
// H high; nothing for none.
struct CouponRows {
  uint32_t size[3] = {0, 0, 0};
  int32_t height = 0;
};
CouponRows CouponRowsFor(uint32_t n, int32_t boxHeight);
// The centre of coupon i (from 1) of n, cw wide, measured from the centre of
// a box W by H: its cell's centre, moved in to keep the margin.
Dot CouponCentre(uint32_t n, uint32_t i, int32_t boxWidth, int32_t boxHeight, int32_t couponWidth);

// The window's side: GetFirstCorrection is CorrectWindow's operation.
void CorrectWindow_GetFirstCorrection(RAMReference window, RAMReference word, RAMReference replacement);
// Adds a copy of the text (leading white space gone) unless nothing is
// left; CouponCount becomes the number of words the list holds.
void MakeCorrectionCoupon(RAMReference text, RAMReference words, uint32_t index);
void MakeAllCoupons(RAMReference words);
// The word into the replacement field, no typing target, no keyboard.
void TryThisWord(RAMReference word);

void CorrectionCoupon_SetName(RAMReference self, RAMReference name);
void CorrectionCoupon_Tap(RAMReference self, RAMReference touchInput);

std::span<const SystemMethod> CorrectionCouponOperations();
void InstallCorrectionCouponRoutines();
