#include "ViewSystem/TextEditing/TextStyleCoupon.h"

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextStyle.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "TextStyleCoupon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTextStyleCouponClass == TextStyleCoupon_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
RAMReference Ask(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}

}  // namespace

RAMReference TextStyleCoupon_TextStyle(RAMReference coupon) { return Ask(coupon, operation_CouponObject); }

void TextStyleCoupon_ApplyCoupon(RAMReference coupon, RAMReference target, const Dot& dot) {
  const RAMReference style = TextStyleCoupon_TextStyle(coupon);
  if (!Exists(style) || !Exists(target)) return;
  Dot at = dot;
  const uint32_t part = uint32_t(ObjectMethod(target.Value(), operation_InsidePart, Arguments(HostWord(&at))));
  const RAMReference partStyle = Ask(target, operation_TextStyle, Arguments(part));
  if (!Exists(partStyle)) {
    ObjectMethod(target.Value(), operation_SetTextStyle, Arguments(style.Value(), part));
    return;
  }
  const RAMReference combined = TextStyle_CombineStyles(partStyle, style, kCombineAlignment);
  ObjectMethod(target.Value(), operation_SetTextStyle, Arguments(combined.Value(), part));
  // The target keeps its own copy.
  if (Exists(combined)) Object_Destroy(combined);
}

namespace {

using native_routine_table::A;
using native_routine_table::Out;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextStyleCouponCode;

const Routine kRoutines[] = {
    {"TextStyleCoupon_ApplyCoupon",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextStyleCoupon_ApplyCoupon(Ref(s), Ref(a.words[0]), Out<const Dot>(a.words[1]));
       return 0;
     }},
    {"TextStyleCoupon_TextStyle",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextStyleCoupon_TextStyle(Ref(s)).Value(); }},
};

}  // namespace

void InstallTextStyleCouponRoutines() { text_field_code_words::RegisterRoutines(kRoutines, &TextStyleCouponCode); }
