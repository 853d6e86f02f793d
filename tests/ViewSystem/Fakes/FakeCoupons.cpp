#include "ViewSystem/Fakes/FakeCoupons.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/Fakes/FakeRecorder.h"
#include "ViewSystem/Fakes/FakeWindows.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace fakes {
namespace {

constexpr CodeWord kApplyColourCode = SystemCode(16350), kApplyShadowCode = SystemCode(16351),
                   kApplyRecordedCode = SystemCode(16352), kCouponImageCode = SystemCode(16353);

RAMReference Self(ArgumentWord s) { return RAMReference(uint32_t(s)); }

std::vector<MethodEntry> Sorted(std::vector<MethodEntry> entries) {
  std::sort(entries.begin(), entries.end(),
            [](const MethodEntry& x, const MethodEntry& y) { return x.Number() < y.Number(); });
  return entries;
}

std::string KindOf(RAMReference coupon) {
  if (Object_Implements(coupon, kFakeViewCouponClass)) return "view coupon";
  if (Object_Implements(coupon, kFakeLineStyleCouponClass)) return "line-style coupon";
  return "image coupon";
}

}  // namespace

uint32_t CouponWords() { return (_Coupon_amount_fixedOffset_ + 4) / 4; }

void SetCouponColour(RAMReference colourCoupon, uint32_t colour) {
  WriteWordField(colourCoupon, _Coupon_amount_fixedOffset_, colour);
}

void EnterFakeCoupons(ClusterWorld& world, uint32_t viewWords) {
  using R = NativeCodeTable;
  R::RegisterSystemRoutine(kApplyColourCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    ObjectMethod(a.words[0], operation_SetPartColor,
                 Arguments(ReadWordField(Self(s), _Coupon_amount_fixedOffset_), 1u));
    return 0;
  });
  R::RegisterSystemRoutine(kApplyShadowCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const RAMReference target = Self(a.words[0]);
    const RAMReference shadow = Coupon_CouponObject(Self(s));
    WriteReferenceField(target, _Viewable_shadow_fixedOffset_,
                        shadow.IsNil() ? nilObject : Object_CopySharedNear(shadow, target));
    return 0;
  });
  R::RegisterSystemRoutine(kApplyRecordedCode, [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    const Dot* dot = reinterpret_cast<const Dot*>(uintptr_t(a.words[1]));
    Record().push_back("applied " + KindOf(Self(s)) + " at (" + std::to_string(dot->h) + ", " +
                       std::to_string(dot->v) + ")");
    return 0;
  });
  R::RegisterSystemRoutine(kCouponImageCode, [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    return Coupon_CouponObject(Self(s)).Value();
  });
  std::vector<MethodEntry> couponMethods;
  for (const SystemMethod& m : CouponOperations()) couponMethods.push_back(m.Entry());
  const uint16_t view = uint16_t(kViewableClass.Value()), coupon = uint16_t(kCouponClass.Value()),
                 window = uint16_t(kFakeWindowClass.Value());
  world.classes.DefineClass(kCouponClass, {.precedence = {view, 1}, .operations = Sorted(couponMethods)});
  const auto apply = [](CodeWord code) { return NativeEntry(operation_ApplyCoupon.Value(), code); };
  world.classes.DefineClass(kFakeViewCouponClass, {.precedence = {coupon, view, 1}, .operations = {apply(kApplyRecordedCode)}});
  world.classes.DefineClass(kFakeShadowCouponClass, {.precedence = {coupon, view, 1}, .operations = {apply(kApplyShadowCode)}});
  world.classes.DefineClass(kFakeColorCouponClass, {.precedence = {coupon, view, 1}, .operations = {apply(kApplyColourCode)}});
  world.classes.DefineClass(kFakeLineStyleCouponClass,
                            {.precedence = {coupon, view, 1}, .operations = {apply(kApplyRecordedCode)}});
  world.classes.DefineClass(
      kFakeImageCouponClass,
      {.precedence = {coupon, view, 1},
       .operations = Sorted({NativeEntry(operation_CouponImage.Value(), kCouponImageCode), apply(kApplyRecordedCode)})});
  world.classes.DefineClass(kFakeOrvikWindowClass, {.precedence = {window, view, 1}});
  for (ClassNumber k : {kCouponClass, kFakeViewCouponClass, kFakeShadowCouponClass, kFakeColorCouponClass,
                        kFakeLineStyleCouponClass, kFakeImageCouponClass})
    world.SetFixedWords(k, CouponWords());
  world.SetFixedWords(kFakeOrvikWindowClass, viewWords);
}

}  // namespace fakes
