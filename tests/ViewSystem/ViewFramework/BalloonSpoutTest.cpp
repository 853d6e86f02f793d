// Balloon spouts: which side the spout leaves from and where its base lies,
// the bounds it adds, and what a target that goes out of sight does.
#include <gtest/gtest.h>

#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "TestSupport/PicturePng.h"
#include "ViewSystem/Fakes/FakeSpoutedEditWindow.h"
#include "ViewSystem/ViewFramework/BalloonSpout.h"
#include "ViewWorld.h"

#include "SystemNumbers.h"

namespace {

constexpr int32_t kPixel = 256;

Dot Px(int32_t h, int32_t v) { return Dot{h * kPixel, v * kPixel}; }

class BalloonSpoutTest : public ViewWorld, public ::testing::Test {
 protected:
  BalloonSpoutTest() {
    fakes::EnterFakeSpoutedEditWindows(world, kViewWords);
    EnterViewableIntrinsics(IntrinsicList());
    CentreScreen();
    UseScreenCanvases();
  }
  ~BalloonSpoutTest() {
    screenCanvas = bufferCanvas = dragBufferCanvas = nilObject;
    ResetRedrawEngine();
  }
  // A target whose origin (its balloon dot) is at the pixel.
  RAMReference TargetAt(RAMReference superview, int32_t h, int32_t v) {
    return PlaceView(superview, Box{h - 2, v - 2, h + 2, v + 2});
  }
  static Box BalloonBoxOf(RAMReference window) { return BoxOf(window, operation_BalloonBox); }

  // A window at pixels (100, 100) to (200, 150) in the colour, with a
  // border of the thickness (0: none), aimed at (260, 125) and drawn.
  RAMReference DrawnWindow(uint32_t colour, int32_t border) {
    const RAMReference window = fakes::NewSpoutedEditWindow(screen, {100, 100, 200, 150});
    WriteWordField(window, _Viewable_color_fixedOffset_, colour);
    if (border != 0) fakes::SetWindowBorder(window, fakes::NewBorderLine(border));
    fakes::SetSpoutTarget(window, TargetAt(screen, 260, 125));
    ObjectMethod(window.Value(), operation_DirtyBounds);
    RedrawNow();
    return window;
  }
  // The 2-bit value a colour fills with.
  uint32_t RawOf(uint32_t colour) {
    const RAMReference map = NewMapOf(8, 1, 2);
    const Box box{0, 0, 8 * kPixel, kPixel};
    FillBox(map, nilObject, &box, colour, 0);
    return Raw(map, 0, 0);
  }
  // How many screen pixels differ from what the oracle says of (h, v); the
  // screen is written as a picture when pictures are asked for.
  template <class Oracle>
  int32_t WrongPixels(const char* picture, Oracle oracle) {
    std::vector<uint8_t> ink;
    int32_t wrong = 0;
    for (int32_t v = 0; v < 320; ++v)
      for (int32_t h = 0; h < 480; ++h) {
        const uint32_t got = Raw(screenCanvas, h, v);
        wrong += got != oracle(h, v);
        ink.push_back(uint8_t(got * 85));
      }
    testsupport::WritePicturePng(picture, 480, 320, ink);
    return wrong;
  }
};

// A body at pixels (100, 100) to (200, 150) without a border, aimed at
// points around its bottom-right corner.
TEST_F(BalloonSpoutTest, APointCloserThanSeventeenPixelsOnEverySideGivesNoSpout) {
  struct Case {
    const char* name;
    int32_t h, v;
    bool spout;
  };
  for (Case c : {Case{"16 px right, below the top", 216, 160, false}, Case{"17 px right", 217, 160, true},
                 Case{"just off the corner", 205, 155, false}, Case{"16 px below", 150, 166, false},
                 Case{"17 px below", 150, 167, true}, Case{"16 px above", 150, 84, false},
                 Case{"16 px left", 84, 120, false}, Case{"on the body", 150, 125, false}}) {
    SCOPED_TRACE(c.name);
    const RAMReference window = fakes::NewSpoutedEditWindow(screen, {100, 100, 200, 150});
    fakes::SetSpoutTarget(window, TargetAt(screen, c.h, c.v));
    const Box balloon = BalloonBoxOf(window);
    EXPECT_EQ(NotEmptyBox(balloon), c.spout);
    const Box bounds = BoundsBox(window);
    if (c.spout) {
      Box united;
      UnionBox(united, BorderBox(window), balloon);
      EXPECT_EQ(bounds, united) << "the bounds reach the tip";
    } else {
      EXPECT_EQ(bounds, BorderBox(window));
      EXPECT_EQ(StoredBalloonDot(window), Px(c.h, c.v)) << "the point is kept, though too close";
    }
  }
}

// The side, and the base where the line from the point to the body's
// centre crosses it, kept on the side.
TEST_F(BalloonSpoutTest, TheBaseLiesOnTheChosenSideWhereTheLineToTheCentreCrossesIt) {
  struct Case {
    const char* name;
    int32_t h, v;
    Dot d1, d2;
  };
  // Right of the body, below its middle: the line crosses the right side at
  // 145.45 px, so the 34-pixel base would run past the bottom and is moved
  // up to end there.
  // Far below the middle: the base is centred on the bottom side.
  // Far left, level with the centre: centred on the left side.
  // Above, right of centre: the line crosses the top at 165 px.
  for (Case c : {Case{"right", 260, 170, Px(200, 116), Px(200, 150)},
                 Case{"below", 150, 250, Px(133, 150), Px(167, 150)},
                 Case{"left", 20, 125, Px(100, 108), Px(100, 142)},
                 Case{"above", 195, 50, Px(148, 100), Px(182, 100)}}) {
    SCOPED_TRACE(c.name);
    const RAMReference window = fakes::NewSpoutedEditWindow(screen, {100, 100, 200, 150});
    const Dot aim = Px(c.h, c.v);
    Dot d1, d2;
    int32_t hInset = -1, vInset = -1;
    ASSERT_TRUE(CalcBalloonDotsInner(window, &d1, &d2, &aim, &hInset, &vInset));
    EXPECT_NEAR(d1.h, c.d1.h, 2);
    EXPECT_NEAR(d1.v, c.d1.v, 2);
    EXPECT_NEAR(d2.h, c.d2.h, 2);
    EXPECT_NEAR(d2.v, c.d2.v, 2);
    EXPECT_EQ(hInset, 0);
    EXPECT_EQ(vInset, 0);
  }
}

// A body shorter (or narrower) than the base gets a base along the whole
// side; across a left or right side it runs on over the border at both
// ends, and the outline is as thick as the border.
TEST_F(BalloonSpoutTest, ABodySmallerThanTheBaseGetsABaseAlongTheWholeSide) {
  struct Case {
    const char* name;
    Box body;
    int32_t h, v;
    Dot d1, d2;
    int32_t hInset, vInset;
  };
  for (Case c : {Case{"right of a short body", {100, 100, 200, 120}, 260, 110, Dot{200 * kPixel, 100 * kPixel - 512},
                      Dot{200 * kPixel, 120 * kPixel + 512}, 0, 512},
                 Case{"left of a short body", {100, 100, 200, 120}, 20, 110, Dot{100 * kPixel, 100 * kPixel - 512},
                      Dot{100 * kPixel, 120 * kPixel + 512}, 0, 512},
                 Case{"below a narrow body", {100, 100, 120, 150}, 110, 250, Px(100, 150), Px(120, 150), 512, 0}}) {
    SCOPED_TRACE(c.name);
    const RAMReference window = fakes::NewSpoutedEditWindow(screen, c.body);
    fakes::SetWindowBorder(window, fakes::NewBorderLine(512));
    ASSERT_EQ(BorderBox(window).right, c.body.right * kPixel + 512);
    const Dot aim = Px(c.h, c.v);
    Dot d1, d2;
    int32_t hInset = -1, vInset = -1;
    ASSERT_TRUE(CalcBalloonDotsInner(window, &d1, &d2, &aim, &hInset, &vInset));
    EXPECT_EQ(d1, c.d1);
    EXPECT_EQ(d2, c.d2);
    EXPECT_EQ(hInset, c.hInset);
    EXPECT_EQ(vInset, c.vInset);
  }
}

// A target scrolled out of its container's visible area takes the spout
// away: the old spout's area is dirtied and the stored point is none.
TEST_F(BalloonSpoutTest, ATargetOutOfItsAncestorsVisibleAreaRemovesTheSpout) {
  const RAMReference container = PlaceView(screen, {300, 200, 400, 300});
  const RAMReference target = TargetAt(container, 350, 250);
  const RAMReference window = fakes::NewSpoutedEditWindow(screen, {100, 100, 200, 150});
  fakes::SetSpoutTarget(window, target);
  const Box spout = BalloonBoxOf(window);
  ASSERT_TRUE(NotEmptyBox(spout));
  EXPECT_EQ(StoredBalloonDot(window), Px(350, 250));
  const Box withSpout = BoundsBox(window);

  // Moved inside the container to beyond its right edge (still on the screen).
  MoveBy(target, Px(80, 0));
  ClearDirtyBoxes();
  EXPECT_FALSE(NotEmptyBox(BalloonBoxOf(window)));
  EXPECT_EQ(StoredBalloonDot(window), kNoBalloonDot);
  bool oldSpoutDirtied = false;
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) oldSpoutDirtied |= BoxBoundsBox(DirtyBoxAt(i).box, spout);
  EXPECT_TRUE(oldSpoutDirtied);
  EXPECT_EQ(BoundsBox(window), BorderBox(window));
  EXPECT_NE(BoundsBox(window), withSpout);

  // Back in sight, the spout comes back; a window off the tree has none.
  MoveBy(target, Px(-80, 0));
  EXPECT_EQ(BalloonBoxOf(window), spout);
  Viewable_Unlink(window);
  EXPECT_FALSE(NotEmptyBox(BalloonBoxOf(window)));
}

TEST_F(BalloonSpoutTest, SettingTheSameOriginDirtiesNothingAndAMoveReaimsInOneRedraw) {
  const RAMReference window = fakes::NewSpoutedEditWindow(screen, {100, 100, 200, 150});
  fakes::SetSpoutTarget(window, TargetAt(screen, 300, 125));
  const Box before = BalloonBoxOf(window);
  ASSERT_TRUE(NotEmptyBox(before));
  Dot origin;
  ObjectMethod(window.Value(), operation_RelativeOrigin, Arguments(HostWord(&origin)));
  ClearDirtyBoxes();
  ObjectMethod(window.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&origin)));
  EXPECT_EQ(NumDirtyBoxes(), 0u);

  const Box oldBounds = BoundsBox(window);
  const Dot moved{origin.h, origin.v + 20 * kPixel};
  ObjectMethod(window.Value(), operation_SetRelativeOrigin, Arguments(HostWord(&moved)));
  const Box newBounds = BoundsBox(window);
  EXPECT_NE(BalloonBoxOf(window), before);
  bool oldCovered = false, newCovered = false;
  for (uint32_t i = 0; i < NumDirtyBoxes(); ++i) {
    oldCovered |= BoxBoundsBox(DirtyBoxAt(i).box, oldBounds);
    newCovered |= BoxBoundsBox(DirtyBoxAt(i).box, newBounds);
  }
  EXPECT_TRUE(oldCovered);
  EXPECT_TRUE(newCovered);
}

// Drawn on a 2-bit screen: the spout of a body without a border is the
// triangle from the base (200, 108)-(200, 142) to the tip (260, 125), filled
// in the balloon's colour; a pixel is inked when its centre lies inside.
TEST_F(BalloonSpoutTest, TheSpoutIsFilledInTheBalloonsColour) {
  DrawnWindow(0xFFAAAAAA, 0);
  const uint32_t dark = RawOf(0xFFAAAAAA);
  EXPECT_EQ(WrongPixels("balloon-spout",
                        [&](int32_t h, int32_t v) {
                          // Twice the centre's coordinates, to stay in whole numbers.
                          const int32_t x = 2 * h + 1 - 400, y = 2 * v + 1;
                          const bool inside = x > 0 && 60 * (y - 216) > 17 * x && 60 * (284 - y) > 17 * x;
                          return inside ? dark : 0u;
                        }),
            0);
}

// With a border two pixels thick the base is 38 pixels, (200, 104) to
// (200, 146), and the spout's outline is the band between the triangle and
// the triangle moved in by the border's thickness across the base's side;
// the inside, in the balloon's colour, covers the border where the spout
// joins the body, so that the frame runs on along the spout.
TEST_F(BalloonSpoutTest, TheOutlineContinuesTheBorder) {
  DrawnWindow(0xFFAAAAAA, 512);
  const uint32_t dark = RawOf(0xFFAAAAAA);
  EXPECT_EQ(WrongPixels("balloon-spout-bordered",
                        [&](int32_t h, int32_t v) {
                          // Twice the centre's coordinates, from the base's line.
                          const int32_t x = 2 * h + 1 - 400, y = 2 * v + 1;
                          const auto inTriangle = [&](int32_t in) {
                            return x > 0 && 60 * (y - 208 - 2 * in) > 21 * x && 60 * (292 - 2 * in - y) > 21 * x;
                          };
                          const bool frame = h >= 98 && h < 202 && v >= 98 && v < 152 &&
                                             !(h >= 100 && h < 200 && v >= 100 && v < 150);
                          if (inTriangle(0) && !inTriangle(2)) return 3u;
                          if (inTriangle(2)) return dark;
                          return frame ? 3u : 0u;
                        }),
            0);
}

}  // namespace
