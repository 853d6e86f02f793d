/*
 * Makes, measures and draws the small token for a piece of text, and hands that text to the view
 * it is applied to. The text is not stored here but asked of the coupon by dispatch each time.
 * TextCoupon_CalcContentBox sizes the box from the text's width, and TextCoupon_Draw paints inside
 * the box that the ContentBox operation reports, so the margins of the one and the inset of the
 * other must agree in width.
 */
#include "ViewSystem/TextEditing/TextCoupon.h"

#include <algorithm>

#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextCoupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTextCouponClass == TextCoupon_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPastedTextCoupon;

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

RAMReference TextOf(RAMReference coupon) {
  return RAMReference(uint32_t(ObjectMethod(coupon.Value(), operation_CouponObject)));
}

// Existence is tested first, so a coupon that carries no text yet counts as empty and nothing is
// sent to a missing object.
bool HasCharacters(RAMReference text) {
  return Exists(text) && (ObjectMethod(text.Value(), operation_HasCharacters) & 0xFF) != 0;
}

// A view's parameters with no container and the origin at 0, 0.
struct NewViewParameters {
  uint32_t superview;
  Dot relativeOrigin;
};

}  // namespace

RAMReference NewTextCouponNear(RAMReference near) {
  // The prototype wins whenever it exists; the parameters below are used only for a coupon made
  // from the class.
  if (Exists(iPastedTextCoupon)) return Object_CopyNear(iPastedTextCoupon, near);
  const NewViewParameters parameters{0, {0, 0}};
  return Object_NewNear(kTextCouponClass, near, HostWord(&parameters));
}

void TextCoupon_ApplyCoupon(RAMReference coupon, RAMReference target, const Dot& dot) {
  // The target receives the address of this local copy, so it cannot alter the caller's dot.
  Dot at = dot;
  ObjectMethod(target.Value(), operation_ApplyText, Arguments(TextOf(coupon).Value(), HostWord(&at)));
}

void TextCoupon_CalcContentBox(RAMReference coupon, Box* box) {
  const RAMReference text = TextOf(coupon);
  // Lengths are in 256ths of a pixel, so the limit of 32768 is 128 pixels. Without characters the
  // width is 0 and the box shrinks to its margin of 2048, or 8 pixels.
  const int32_t textWidth = HasCharacters(text) ? std::min(TextWidthInStyle(text, iBook12), kTextCouponWidestText) : 0;
  const int32_t width = textWidth + kTextCouponWidthMargin;
  // Depends on the style alone, so every coupon is equally high, even an empty one.
  const int32_t height = TextStyle_Height(iBook12) + TextStyle_Descent(iBook12) + kTextCouponHeightMargin;
  Dot origin{};
  ObjectMethod(coupon.Value(), operation_Origin, Arguments(HostWord(&origin)));
  // The origin is the box's centre. For a text 10000 wide, width is 12048 and left lies 6024
  // before the origin.
  box->left = origin.h - (width >> 1);
  box->top = origin.v - (height >> 1);
  // Adding the full width to left, rather than half of it to the origin, keeps the exact size when
  // the width is odd.
  box->right = box->left + width;
  box->bottom = box->top + height;
}

void TextCoupon_Draw(RAMReference coupon) {
  // The object to show comes from its own operation, not from TextOf, so what is drawn may differ
  // from what is applied.
  const RAMReference shown(uint32_t(ObjectMethod(coupon.Value(), operation_DrawCoupon)));
  if (!Exists(shown)) return;
  Box box{};
  ObjectMethod(coupon.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  // The left and right insets together take off 2048, the same as the width margin, so the text
  // gets exactly its measured width.
  box.left += kTextCouponTextInset;
  box.top += kTextCouponTextInset;
  box.right -= kTextCouponTextInset;
  box.bottom -= kTextCouponTextInset;
  PaintTextInBox(shown, &box, iBook12, 0);
}

namespace {

using native_routine_table::A;
using native_routine_table::Out;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextCouponCode;

const Routine kRoutines[] = {
    {"TextCoupon_ApplyCoupon",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextCoupon_ApplyCoupon(Ref(s), Ref(a.words[0]), Out<const Dot>(a.words[1]));
       return 0;
     }},
    {"TextCoupon_Draw",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextCoupon_Draw(Ref(s));
       return 0;
     }},
    {"TextCoupon_CanStretch", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"TextCoupon_CalcContentBox",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextCoupon_CalcContentBox(Ref(s), &Out<Box>(a.words[0]));
       return 0;
     }},
};

// Pairs the indexical's name with the variable's address, so binding the name sets the prototype
// that NewTextCouponNear reads.
const ImageIndexical kIndexicals[] = {
    {"iPastedTextCoupon", &iPastedTextCoupon},
};

}  // namespace

void InstallTextCouponRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextCouponCode);
  RegisterImageIndexicals(kIndexicals);
}
