// Coupons on the linked image: a coupon with a text is as wide as the text
// in the standard 12-point style plus 10 pixels, as high as the style's
// line plus 2 pixels, centred on its origin, and may not be stretched; one
// with neither text nor image keeps the ordinary content box and draws
// nothing of its own, leaving its object to its kind. The token's text is
// painted 6 pixels in from its left edge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Text/Text.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "MapPixels.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Coupon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }
constexpr int32_t kWidth = 120, kHeight = 40;

class LinkedImageCouponTest : public ::testing::Test {
 protected:
  LinkedImageCouponTest() {
    PowerOnSimulatedDevice();
    savedCanvas_ = CurrentCanvas();
    savedClip_ = SetCurrentClip(nilObject);
  }
  ~LinkedImageCouponTest() override {
    SetCurrentCanvas(savedCanvas_);
    SetCurrentClip(savedClip_);
    PowerOffSimulatedDevice();
  }

  static RAMReference TextOf(const std::u16string& s) { return NewTextFromCharacters(s.data(), uint32_t(s.size())); }
  static RAMReference NewCoupon(const std::u16string& name, Dot origin) {
    const NewViewableParameters parameters{0, {0, 0}};
    const RAMReference coupon = Object_NewTransient(kCouponClass, HostWord(&parameters));
    Viewable_SetContentSize(coupon, {Px(40), Px(20)});
    ObjectMethod(coupon.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
    ObjectMethod(coupon.Value(), operation_SetName, Arguments(TextOf(name).Value()));
    InvalViewCache();
    return coupon;
  }
  static Box ContentBox(RAMReference view) {
    Box box{};
    Viewable_ContentBox(view, &box);
    return box;
  }

  SimulatorWorld world_;
  RAMReference savedCanvas_, savedClip_;
};

TEST_F(LinkedImageCouponTest, AOneWordCouponIsItsTextsWidthAndTenPixelsWideCentredOnItsOrigin) {
  const Dot origin{Px(60), Px(20)};
  const RAMReference coupon = NewCoupon(u"Red", origin);
  const Box box = ContentBox(coupon);
  // "Red" in the 12-point Book font: three characters of six pixels.
  ASSERT_EQ(TextWidthInStyle(TextOf(u"Red"), iBook12), Px(18));
  EXPECT_EQ(box.right - box.left, Px(28));
  EXPECT_EQ(box.left, origin.h - Px(14));
  const int32_t height = TextStyle_Height(iBook12) + TextStyle_Descent(iBook12) + Px(2);
  EXPECT_EQ(box.bottom - box.top, height);
  EXPECT_EQ(box.top, origin.v - (height >> 1));
  EXPECT_FALSE(ObjectMethod(coupon.Value(), operation_CanStretch) & 0xFF) << "a coupon with a text";

  // With an odd width the extra unit lies to the right.
  const RAMReference odd = NewCoupon(u"Red", {Px(60) + 1, Px(20) + 1});
  const Box oddBox = ContentBox(odd);
  EXPECT_EQ(oddBox.left, Px(60) + 1 - Px(14));
  EXPECT_EQ(oddBox.top, Px(20) + 1 - (height >> 1));
}

TEST_F(LinkedImageCouponTest, ACouponWithNeitherTextNorImageKeepsTheOrdinaryContentBoxAndDrawsNothingOfItsOwn) {
  const Dot origin{Px(60), Px(20)};
  const RAMReference coupon = NewCoupon(u"", origin);
  EXPECT_EQ(ContentBox(coupon), (Box{Px(40), Px(10), Px(80), Px(30)}));
  const RAMReference object = TextOf(u"the object");
  WriteReferenceField(coupon, _Coupon_couponObject_fixedOffset_, object);
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(map);
  const RAMReference answer(uint32_t(ObjectMethod(coupon.Value(), operation_DrawCoupon)));
  SetCurrentCanvas(nilObject);
  EXPECT_EQ(answer, object) << "the kind draws the object";
  EXPECT_EQ(map_pixels::Ink(map_pixels::Pixels(map, kWidth, kHeight)), 0u);
}

TEST_F(LinkedImageCouponTest, TheTokensTextIsPaintedSixPixelsInFromItsLeftEdge) {
  const RAMReference coupon = NewCoupon(u"Red", {Px(60), Px(20)});
  const Box cb = ContentBox(coupon);
  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(map);
  EXPECT_TRUE(RAMReference(uint32_t(ObjectMethod(coupon.Value(), operation_DrawCoupon))).IsNil());
  SetCurrentCanvas(nilObject);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("coupon-red", drawn, kWidth, kHeight);

  // The oracle: the text painted alone in the box the token gives it.
  const RAMReference expected = map_pixels::NewMap(kWidth, kHeight);
  SetCurrentCanvas(expected);
  const Box textBox{cb.left + Px(6), cb.top, cb.right - Px(2), cb.bottom - Px(1)};
  PaintTextInBox(TextOf(u"Red"), &textBox, iBook12, 0);
  SetCurrentCanvas(nilObject);
  EXPECT_EQ(drawn, map_pixels::Pixels(expected, kWidth, kHeight));
  ASSERT_GT(map_pixels::Ink(drawn), 0u);
  // No ink left of the inset or outside the token.
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h)
      if (drawn[size_t(v * kWidth + h)] != 0) {
        EXPECT_GE(h, (cb.left + Px(6)) / 256) << h << ", " << v;
        EXPECT_LT(h, cb.right / 256) << h << ", " << v;
        EXPECT_GE(v, cb.top / 256) << h << ", " << v;
        EXPECT_LT(v, cb.bottom / 256) << h << ", " << v;
      }
}

}  // namespace
