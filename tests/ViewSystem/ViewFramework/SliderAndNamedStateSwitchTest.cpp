// The slider and the named-state switch: where the slider's thumb lies
// along its track and what sizes it takes, and how the switch places,
// sizes and renames its two state names.
#include <gtest/gtest.h>

#include "ControlWorld.h"

namespace {

using namespace control_world;

class SliderAndNamedStateSwitchTest : public ControlWorld, public ::testing::Test {
 protected:
  RAMReference NewSlider(Box pixels, uint32_t orientation, RAMReference thumb) {
    const RAMReference s = PlaceView(superview, pixels, kSliderClass);
    WriteWordField(s, _Control_controlFlags_fixedOffset_, orientation);
    WriteWordField(s, _Control_max_fixedOffset_, uint32_t(10 * F));
    WriteReferenceField(s, _Control_image_fixedOffset_, thumb);
    return s;
  }
  // A switch whose picture is 20 x 10 pixels round its centre, its states
  // named "Off" (left or bottom) and "On", centred on its origin.
  RAMReference NewNamedSwitch(uint32_t labelLocation) {
    const RAMReference s = PlaceView(superview, {100, 100, 140, 120}, kNamedStateSwitchClass);
    WriteWordField(s, _Control_max_fixedOffset_, uint32_t(F));
    WriteReferenceField(s, _Control_image_fixedOffset_, ImageOfRows(Rows(10, std::string(20, '#')), 1, {10, 5}));
    WriteReferenceField(s, _NamedStateSwitch_stateNames_fixedOffset_, NewTextOfCharacters(u"Off\nOn"));
    WriteReferenceField(s, _NamedStateSwitch_stateStyle_fixedOffset_, NewMeasuredStyle());
    ObjectMethod(s.Value(), operation_SetCentered, Arguments(1u));
    ObjectMethod(s.Value(), operation_SetLabelLoc, Arguments(labelLocation));
    return s;
  }
  static Dot SizeOf(RAMReference view) {
    Dot size{};
    ObjectMethod(view.Value(), operation_ContentSize, Arguments(HostWord(&size)));
    return {size.h / P, size.v / P};
  }
};

TEST_F(SliderAndNamedStateSwitchTest, ASliderKeepsItsSizeAcrossTheTrackAndIsAtLeastTwentyPixelsLong) {
  struct Case {
    uint32_t orientation;
    Box pixels;
    Dot asked, got;  // pixels
  } cases[] = {
      {kControlVertical, {100, 100, 110, 160}, {30, 5}, {10, 20}},
      {kControlVertical, {100, 100, 110, 160}, {4, 100}, {10, 100}},
      {kControlVertical | kControlFromBottom, {100, 100, 110, 160}, {10, 19}, {10, 20}},
      {0, {100, 100, 200, 112}, {5, 40}, {20, 12}},
      {0, {100, 100, 200, 112}, {150, 3}, {150, 12}},
  };
  for (const Case& k : cases) {
    const RAMReference s = NewSlider(k.pixels, k.orientation, nilObject);
    Dot size{k.asked.h * P, k.asked.v * P};
    ObjectMethod(s.Value(), operation_ConstrainSize, Arguments(HostWord(&size)));
    EXPECT_EQ(size.h, k.got.h * P) << k.orientation << " " << k.asked.h << "x" << k.asked.v;
    EXPECT_EQ(size.v, k.got.v * P) << k.orientation << " " << k.asked.h << "x" << k.asked.v;
    // Adjusting its size leaves the slider as it was given.
    const Box before = ContentBox(s);
    ObjectMethod(s.Value(), operation_AdjustSize);
    const Box after = ContentBox(s);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
  }
}

TEST_F(SliderAndNamedStateSwitchTest, TheThumbLiesOnTheStartEdgeAtTheMinimumAndOnTheEndEdgeAtTheMaximum) {
  // A square thumb centred on its middle turns into itself, so its box is
  // the same in every orientation.
  const RAMReference thumb = ImageOfRows(Rows(6, std::string(6, '#')), 1, {3, 3});
  enum Edge { kLeft, kTop, kRight, kBottom };
  struct Case {
    uint32_t orientation;
    Box pixels;
    Edge atMin, atMax;
  } cases[] = {
      {0, {100, 100, 200, 110}, kLeft, kRight},
      {kControlFromRight, {100, 100, 200, 110}, kRight, kLeft},
      {kControlVertical, {100, 100, 110, 200}, kTop, kBottom},
      {kControlVertical | kControlFromBottom, {100, 100, 110, 200}, kBottom, kTop},
  };
  const auto edge = [](const Box& b, Edge e) { return e == kLeft ? b.left : e == kTop ? b.top : e == kRight ? b.right : b.bottom; };
  for (const Case& k : cases) {
    const RAMReference s = NewSlider(k.pixels, k.orientation, thumb);
    for (const auto& [level, at] : {std::pair{0, k.atMin}, std::pair{10 * F, k.atMax}}) {
      SetLevel(s, level);
      const Box box = BoxOf(s, operation_ImageBox), content = ContentBox(s);
      EXPECT_EQ(edge(box, at), edge(content, at)) << k.orientation << " level " << level / F;
      // Across the track the thumb sits in the middle.
      if (k.orientation & kControlVertical)
        EXPECT_EQ(box.left + box.right, content.left + content.right) << k.orientation;
      else
        EXPECT_EQ(box.top + box.bottom, content.top + content.bottom) << k.orientation;
    }
  }
}

TEST_F(SliderAndNamedStateSwitchTest, TheThumbTravelsByTheFractionOfTheTrackItsExtentsLeave) {
  // A thumb 8 pixels wide, 2 of them left of its centre: at a quarter of
  // 100 pixels less its 8 the centre is 2 + 23 pixels from the left.
  const RAMReference thumb = ImageOfRows(Rows(4, std::string(8, '#')), 1, {2, 1});
  const RAMReference s = NewSlider({100, 100, 200, 110}, 0, thumb);
  SetLevel(s, 10 * F / 4);
  const Box content = ContentBox(s);
  const Dot origin = Slider_ImageOrigin(s);
  EXPECT_EQ(origin.h, content.left + 2 * P + 23 * P);
  EXPECT_EQ(origin.v, (content.top + content.bottom) >> 1);
  // A thumb taller than the track widens the bounds.
  const RAMReference tall = ImageOfRows(Rows(16, std::string(4, '#')), 1, {2, 8});
  const RAMReference t = NewSlider({100, 100, 200, 110}, 0, tall);
  const Box bounds = BoxOf(t, operation_CalcBoundsBox), thumbBox = BoxOf(t, operation_ImageBox);
  EXPECT_LE(bounds.top, thumbBox.top);
  EXPECT_GE(bounds.bottom, thumbBox.bottom);
  EXPECT_LT(bounds.top, ContentBox(t).top);
}

TEST_F(SliderAndNamedStateSwitchTest, TheStateNamesGoAboveAndBelowWhenTheLabelIsAtTheSide) {
  for (uint32_t location = 0; location <= 13; ++location) {
    const RAMReference s = NewNamedSwitch(location);
    const bool vertical = (location >= 4 && location <= 6) || (location >= 10 && location <= 12);
    EXPECT_EQ(Intrinsic(intrinsic_VerticalStateLabels, s.Value()) & 0xFF, vertical ? 1u : 0u) << location;
  }
}

TEST_F(SliderAndNamedStateSwitchTest, ANamedSwitchSizesItselfRoundItsPictureAndNamesCentredOnItsOrigin) {
  // "Off" is 18 pixels wide, "On" 12, a line 10 high. Beside the picture
  // the names stand 8 pixels off it: 36 pixels on the left, 30 on the
  // right; above and below, 2 pixels off: 17 pixels up and down.
  struct Case {
    uint32_t location;
    Dot size;
  } cases[] = {{0, {72, 10}}, {8, {72, 10}}, {5, {20, 34}}, {11, {20, 34}}};
  for (const Case& k : cases) {
    const RAMReference s = NewNamedSwitch(k.location);
    const Dot size = SizeOf(s);
    EXPECT_EQ(size.h, k.size.h) << k.location;
    EXPECT_EQ(size.v, k.size.v) << k.location;
  }
  // Without a picture the switch keeps its size.
  const RAMReference bare = NewNamedSwitch(0);
  WriteReferenceField(bare, _Control_image_fixedOffset_, nilObject);
  ObjectMethod(bare.Value(), operation_SetContentSize, Arguments(HostWord(std::array<int32_t, 2>{40 * P, 20 * P}.data())));
  ObjectMethod(bare.Value(), operation_AdjustSize);
  EXPECT_EQ(SizeOf(bare).h, 40);
}

TEST_F(SliderAndNamedStateSwitchTest, AWordDroppedOnOneHalfRenamesThatStateAndResizesTheSwitch) {
  struct Case {
    uint32_t location;
    Dot offset;  // pixels from the origin
    const char* names;
    Dot size;
  } cases[] = {
      // "Auto" is 24 pixels: on the left it reaches 42 pixels out.
      {0, {-5, 0}, "Auto\nOn", {84, 10}},
      {0, {5, 0}, "Off\nAuto", {84, 10}},
      // With the names above and below, below the origin is line 1.
      {5, {0, 3}, "Auto\nOn", {24, 34}},
      {5, {0, -3}, "Off\nAuto", {24, 34}},
  };
  for (const Case& k : cases) {
    const RAMReference s = NewNamedSwitch(k.location);
    const Dot o = Origin(s);
    Dot at{o.h + k.offset.h * P, o.v + k.offset.v * P};
    ObjectMethod(s.Value(), operation_ApplyText, Arguments(NewTextOfCharacters(u"Auto").Value(), HostWord(&at)));
    EXPECT_EQ(Text(ReadWordField(s, _NamedStateSwitch_stateNames_fixedOffset_)), k.names) << k.location;
    EXPECT_EQ(SizeOf(s).h, k.size.h) << k.location << " " << k.offset.h;
    EXPECT_EQ(SizeOf(s).v, k.size.v) << k.location << " " << k.offset.v;
  }
  // Dropped outside the content the word is the switch's label instead.
  const RAMReference s = NewNamedSwitch(0);
  Dot far{Origin(s).h + 300 * P, Origin(s).v};
  ObjectMethod(s.Value(), operation_ApplyText, Arguments(NewTextOfCharacters(u"Mode").Value(), HostWord(&far)));
  EXPECT_EQ(Text(ReadWordField(s, _NamedStateSwitch_stateNames_fixedOffset_)), "Off\nOn");
}

TEST_F(SliderAndNamedStateSwitchTest, TheNamesStyleIsEveryPartButTheLabelsAndChangingItResizes) {
  const RAMReference s = NewNamedSwitch(0);
  const RAMReference style = RAMReference(ReadWordField(s, _NamedStateSwitch_stateStyle_fixedOffset_));
  EXPECT_EQ(ObjectMethod(s.Value(), operation_TextStyle, Arguments(1u)), style.Value());
  EXPECT_EQ(ObjectMethod(s.Value(), operation_TextStyle, Arguments(7u)), style.Value());
  // Without a style the names measure nothing: only the picture and the
  // gaps are left.
  ObjectMethod(s.Value(), operation_SetTextStyle, Arguments(0u, 1u));
  EXPECT_TRUE(RAMReference(ReadWordField(s, _NamedStateSwitch_stateStyle_fixedOffset_)).IsNil());
  EXPECT_EQ(SizeOf(s).h, 36);
  ObjectMethod(s.Value(), operation_SetTextStyle, Arguments(NewMeasuredStyle().Value(), 1u));
  EXPECT_EQ(SizeOf(s).h, 72);
}

}  // namespace
