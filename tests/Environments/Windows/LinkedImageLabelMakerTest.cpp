// The label maker on the booted linked image: typed characters go into its
// text one per call, its coupon box stands at its left edge as wide as the
// text, and touching the box tears the text off as a text coupon that the
// pen drags, leaving the maker empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/Canvas.h"
#include "MapPixels.h"
#include "SwappedRoutine.h"

#include "Environments/Windows/SimulatedDevice.h"
#include "Hardware/Sound/Sound.h"
#include "Input/AcceptsTyping.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Keyboards/LabelMaker.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextCoupon.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/TextStyleCoupon.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/HasBorder.h"
#include "ViewSystem/ViewFramework/Screen.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

constexpr int32_t Px(int32_t pixels) { return pixels * 256; }

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}

std::u16string Characters(RAMReference text) {
  std::u16string s;
  if (text.IsNil()) return s;
  const uint32_t length = Send(text, operation_TextLength);
  for (uint32_t i = 0; i < length; ++i) s += char16_t(Send(text, operation_CharacterAfter, Arguments(i)));
  return s;
}

// What the drag was asked to carry, and how.
struct DragRecord {
  RAMReference view;
  uint32_t moveOnly = 9, copy = 9;
};
std::vector<DragRecord> gDrags;
std::vector<RAMReference> gHidden;

class LinkedImageLabelMakerTest : public ::testing::Test {
 protected:
  LinkedImageLabelMakerTest() {
    PowerOnSimulatedDevice();
    // The image has no coupon border of its own: a grey line stands in.
    iCouponBorder = iBorderGray1;
    const NewStampParameters parameters{0, iScreen.Value(), {Px(60), Px(40)}};
    maker = Object_NewTransient(kLabelMakerClass, HostWord(&parameters));
    Viewable_SetContentBox(maker, {Px(60), Px(40), Px(100), Px(70)});
    // Shown, so that its bounds and hits count.
    WriteWordField(maker, _Viewable_viewFlags_fixedOffset_, Viewable_ViewFlags(maker) | view_flags::kVisible);
    gDrags.clear();
    gHidden.clear();
  }
  ~LinkedImageLabelMakerTest() override {
    SetCurrentTypingTarget(nilObject);
    iCurrentKeyboard = iCouponBorder = nilObject;
    PowerOffSimulatedDevice();
  }

  // Hands the keys over in one call; answers how many were taken.
  uint32_t Type(const std::u16string& keys) const {
    return Send(maker, operation_TypeKeys, Arguments(HostWord(keys.data()), uint32_t(keys.size())));
  }
  std::u16string Typed() const { return Characters(LabelMaker_CouponText(maker)); }
  RAMReference LabelStyle() const { return RAMReference(Send(maker, operation_TextStyle, Arguments(0u))); }
  Box Content() const {
    Box content{};
    Viewable_ContentBox(maker, &content);
    return content;
  }
  Box CouponBox() const {
    Box box{};
    CalcCouponBox(maker, LabelMaker_CouponText(maker), LabelStyle(), &box);
    return box;
  }
  static RAMReference Touch(Dot at, bool option) {
    const TouchInputParameters parameters{0, at, uint8_t(option ? 1 : 0), 1};
    return Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  }

  SimulatorWorld world_;
  RAMReference maker;
};

// Each key sequence goes in one key a call: printable characters are added,
// Return adds a line feed, backspace takes the last character back and
// honks on an empty text, any other control character honks.
TEST_F(LinkedImageLabelMakerTest, TypedKeysGoInOneACallAndControlKeysHonk) {
  struct Case {
    const char* what;
    std::u16string keys;  // one call each
    std::u16string typed;
    uint32_t honks;
  };
  const Case cases[] = {
      {"letters", u"Hi!", u"Hi!", 0},
      {"Return", u"a\r", u"a\n", 0},
      {"backspace", u"ab\b", u"a", 0},
      {"backspace on an empty text", u"\b", u"", 1},
      {"backspace past the start", u"x\b\b", u"", 1},
      {"another control character", u"\x01" u"c\x1b", u"c", 2},
      {"a line feed is a control character too", u"\n", u"", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Send(maker, operation_Clear);
    const uint32_t honks = HonkCount();
    for (char16_t key : c.keys) EXPECT_EQ(Type(std::u16string(1, key)), 1u);
    EXPECT_EQ(Typed(), c.typed);
    EXPECT_EQ(HonkCount() - honks, c.honks);
  }
  Send(maker, operation_Clear);
  EXPECT_EQ(Type(u"xyz"), 1u) << "three characters in one call: one taken";
  EXPECT_EQ(Typed(), u"x");
  EXPECT_EQ(Type(u""), 0u);
}

// The coupon box: 4 pixels over the maker's left edge, 8 pixels wider than
// the text, 20 high with its top 5 pixels above the maker's middle. The
// bounds and the hits take it in, widened on the left by the border.
TEST_F(LinkedImageLabelMakerTest, TheCouponBoxStandsAtTheLeftAsWideAsTheText) {
  ASSERT_TRUE(Object_HasObject(iCouponBorder.Value()));
  Box thickness{};
  Send(iCouponBorder, operation_BorderThickness, Arguments(HostWord(&thickness)));
  const Box content = Content();
  for (const std::u16string& typed : {std::u16string(), std::u16string(u"Label")}) {
    SCOPED_TRACE(std::string(typed.begin(), typed.end()));
    Send(maker, operation_Clear);
    for (char16_t key : typed) Type(std::u16string(1, key));
    const int32_t width = typed.empty() ? 0 : TextWidthInStyle(LabelMaker_CouponText(maker), LabelStyle());
    EXPECT_EQ(typed.empty(), width == 0);
    const Box box = CouponBox();
    EXPECT_EQ(box.right, content.left + Px(4));
    EXPECT_EQ(box.left, box.right - width - Px(8));
    EXPECT_EQ(box.top, (content.top + content.bottom) / 2 - Px(5));
    EXPECT_EQ(box.bottom, box.top + Px(20));

    Box bounds{};
    Send(maker, operation_CalcBoundsBox, Arguments(HostWord(&bounds)));
    EXPECT_EQ(bounds.left, box.left - thickness.left);
    EXPECT_GE(bounds.right, content.right);
    EXPECT_LE(bounds.top, box.top);
    EXPECT_GE(bounds.bottom, box.bottom);

    struct Hit {
      Dot dot;
      int32_t part;
    };
    const Hit hits[] = {
        {{box.left + Px(1), box.top + Px(1)}, kCouponBoxPart},
        {{box.left - thickness.left, box.top + Px(10)}, kCouponBoxPart},
        {{box.left - thickness.left - 1, box.top + Px(10)}, 0},
        {{box.left + Px(1), box.bottom}, 0},
        {{box.left + Px(1), box.top - 1}, 0},
    };
    for (const Hit& hit : hits) {
      Dot at = hit.dot;
      EXPECT_EQ(int32_t(Send(maker, operation_CalcInsidePart, Arguments(HostWord(&at)))), hit.part)
          << at.h << "," << at.v;
    }
  }
}

// The maker draws an erased, bordered box with the text on a baseline 4
// pixels in and 6 up from the box's bottom, and nothing outside the box.
TEST_F(LinkedImageLabelMakerTest, TheMakerDrawsTheTextInItsBorderedBox) {
  constexpr int32_t kWidth = 120, kHeight = 90;
  for (char16_t key : std::u16string(u"Tag")) Type(std::u16string(1, key));
  const Box box = CouponBox();

  const RAMReference expected = map_pixels::NewMap(kWidth, kHeight);
  RAMReference canvas = SetCurrentCanvas(expected);
  Box erase = box;
  Canvas_EraseBox(expected, nilObject, &erase);
  Send(iCouponBorder, operation_DrawBorder, Arguments(HostWord(&box), 0u));
  const Dot baseline{box.left + Px(4), box.bottom - Px(6)};
  PaintText(LabelMaker_CouponText(maker), &baseline, LabelStyle());
  SetCurrentCanvas(canvas);

  const RAMReference map = map_pixels::NewMap(kWidth, kHeight);
  canvas = SetCurrentCanvas(map);
  const RAMReference clip = SetCurrentClip(nilObject);
  Send(maker, operation_Draw);
  SetCurrentCanvas(canvas);
  SetCurrentClip(clip);
  const std::vector<uint32_t> drawn = map_pixels::Pixels(map, kWidth, kHeight);
  map_pixels::Picture("label-maker", drawn, kWidth, kHeight);
  EXPECT_EQ(drawn, map_pixels::Pixels(expected, kWidth, kHeight));

  Box thickness{};
  Send(iCouponBorder, operation_BorderThickness, Arguments(HostWord(&thickness)));
  uint32_t outside = 0, inside = 0;
  for (int32_t v = 0; v < kHeight; ++v)
    for (int32_t h = 0; h < kWidth; ++h) {
      if (drawn[size_t(v * kWidth + h)] == 0) continue;
      const bool in = Px(h) >= box.left - thickness.left && Px(h) < box.right + thickness.right &&
                      Px(v) >= box.top - thickness.top && Px(v) < box.bottom + thickness.bottom;
      (in ? inside : outside) += 1;
    }
  EXPECT_EQ(outside, 0u);
  EXPECT_GT(inside, 40u) << "the border and three letters";
}

// Touching the coupon box tears the text off: a text coupon of mode 1 with
// a copy of the text stands on the screen at the touch, the pen drags it,
// the maker is empty, and the keyboard goes unless the option key was
// down. A move starting in the box tears off as a touch does.
TEST_F(LinkedImageLabelMakerTest, TouchingTheCouponBoxTearsTheTextOff) {
  const SwappedRoutine drag("Viewable_DragTrack", [](ArgumentWord s, const ArgumentWords& a, uint32_t) -> ArgumentWord {
    gDrags.push_back({RAMReference(uint32_t(s)), uint32_t(a.words[1]), uint32_t(a.words[2])});
    return s;
  });
  const SwappedRoutine hide("Window_Hide", [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
    gHidden.push_back(RAMReference(uint32_t(s)));
    return 0;
  });
  const NewViewableParameters loose{0, {0, 0}};
  iCurrentKeyboard = Object_NewTransient(kWindowClass, HostWord(&loose));
  struct Case {
    const char* what;
    std::u16string typed;
    bool option;
  };
  const Case cases[] = {{"a word", u"Box", false}, {"with the option key", u"Up", true}, {"an empty text", u"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gDrags.clear();
    gHidden.clear();
    for (char16_t key : c.typed) Type(std::u16string(1, key));
    const Box box = CouponBox();
    EXPECT_EQ(box.right - box.left == Px(8), c.typed.empty());
    const Dot at{box.left + Px(2), box.top + Px(3)};
    const RAMReference answer(Send(maker, operation_Touch, Arguments(Touch(at, c.option).Value())));
    EXPECT_EQ(Object_DirectID(answer), Object_DirectID(maker));
    ASSERT_EQ(gDrags.size(), 1u);
    const RAMReference coupon = gDrags[0].view;
    EXPECT_EQ(gDrags[0].moveOnly, 0u);
    EXPECT_EQ(gDrags[0].copy, 0u);
    EXPECT_TRUE(Object_Implements(coupon, kTextCouponClass));
    EXPECT_EQ(Send(coupon, operation_Mode), 1u);
    EXPECT_EQ(Object_DirectID(Viewable_Superview(coupon)), Object_DirectID(iScreen));
    Dot origin{};
    Send(coupon, operation_Origin, Arguments(HostWord(&origin)));
    EXPECT_EQ(origin.h, at.h);
    EXPECT_EQ(origin.v, at.v);
    EXPECT_EQ(Characters(Coupon_CouponObject(coupon)), c.typed) << "the coupon keeps its own copy";
    EXPECT_EQ(Typed(), u"");
    EXPECT_EQ(gHidden.size(), c.option ? 0u : 1u);
  }

  gDrags.clear();
  Send(maker, operation_Clear);
  Type(u"Q");
  const Box box = CouponBox();
  Send(maker, operation_MoveTouch, Arguments(Touch({box.left + Px(1), box.top + Px(1)}, true).Value()));
  ASSERT_EQ(gDrags.size(), 1u) << "a move in the coupon box tears off too";
  EXPECT_EQ(Characters(Coupon_CouponObject(gDrags[0].view)), u"Q");
  EXPECT_EQ(Typed(), u"");
}

// The label style is part -2's whatever part is named; a text style coupon
// is taken; showing makes the maker the typing target, tapping puts it away
// empty; it never moves by itself.
TEST_F(LinkedImageLabelMakerTest, TheMakerTakesStyleCouponsTypingAndTaps) {
  const RAMReference style = TextStyle_MakePointSize(iBook12, 18);
  Send(maker, operation_SetTextStyle, Arguments(style.Value(), 7u));
  for (uint32_t part : {0u, 7u, uint32_t(-2)})
    EXPECT_EQ(TextStyle_PointSize(RAMReference(Send(maker, operation_TextStyle, Arguments(part)))), 18u) << part;

  const NewViewableParameters loose{0, {0, 0}};
  const RAMReference styleCoupon = Object_NewTransient(kTextStyleCouponClass, HostWord(&loose));
  const RAMReference textCoupon = Object_NewTransient(kTextCouponClass, HostWord(&loose));
  EXPECT_EQ(Send(maker, operation_CanAcceptCoupon, Arguments(styleCoupon.Value(), 0u)) & 0xFF, 1u);
  EXPECT_EQ(Send(maker, operation_CanAcceptCoupon, Arguments(textCoupon.Value(), 0u)) & 0xFF,
            Stamp_CanAcceptCoupon(maker, textCoupon, 0) ? 1u : 0u)
      << "anything else as a stamp answers";
  EXPECT_EQ(Send(maker, operation_AutoMove) & 0xFF, 0u);

  Send(maker, operation_AboutToShow);
  EXPECT_EQ(Object_DirectID(CurrentTypingTarget()), Object_DirectID(maker));
  Type(u"z");
  Send(maker, operation_Tap, Arguments(Touch({Px(90), Px(60)}, false).Value()));
  EXPECT_EQ(Typed(), u"");
  EXPECT_TRUE(Viewable_Superview(maker).IsNil()) << "tapped, the maker leaves the screen";
}

}  // namespace
