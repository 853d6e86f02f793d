// The outlines of the shape types, the shape flags word, a line's end
// points and its hit test, in dot units against values worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ViewSystem/Drawing/ShapeGeometry.h"

namespace {

using namespace shape_geometry;

// Checks the shape geometry functions by themselves, with no view world or drawing map. Each test
// passes boxes, codes or points to a function and compares the result exactly with values worked
// out by hand, mostly from a table of cases. Figures are written in pixels and multiplied by P,
// since the functions work in dots, 256 to a pixel.
constexpr int32_t P = 256;

Box Pixels(int32_t l, int32_t t, int32_t r, int32_t b) { return {l * P, t * P, r * P, b * P}; }

// Code 3 shows the limit: 41 pixels exceed half of 60, so the cut is 30. Code 2 has a height of
// 80, whose half, 40, leaves its 31 pixels whole.
TEST(ShapeGeometryTest, OctagonCornersAreCutByTheRoundingCode) {
  struct Case {
    const char* what;
    int32_t w, h;
    uint8_t rounding;
    Dot cut;
  } cases[] = {
      {"0: a diamond through the middles of the sides", 100, 60, 0, {50 * P, 30 * P}},
      {"1: fifteen pixels", 100, 60, 1, {15 * P, 15 * P}},
      {"2: thirty-one pixels", 100, 80, 2, {31 * P, 31 * P}},
      {"3: forty-one, limited to half the smaller side", 100, 60, 3, {30 * P, 30 * P}},
      {"4: a third of the smaller side", 90, 60, 4, {20 * P, 20 * P}},
      {"5: half of it", 90, 60, 5, {30 * P, 30 * P}},
      {"7: no cut", 90, 60, 7, {0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(OctagonCut(c.w * P, c.h * P, c.rounding), c.cut) << c.what;
  // The diamond's edges, in the order they are added.
  const std::vector<Edge> diamond = OctagonEdges(Pixels(0, 0, 100, 60), 0);
  // All eight edges are present even though the cuts meet. The top, left, right and bottom sides
  // shrink to edges of no length at the middles, and each sloping edge starts at its upper end.
  const std::vector<Edge> expected = {
      {{50 * P, 0}, {0, 30 * P}},
      {{50 * P, 0}, {50 * P, 0}},
      {{50 * P, 0}, {100 * P, 30 * P}},
      {{0, 30 * P}, {0, 30 * P}},
      {{100 * P, 30 * P}, {100 * P, 30 * P}},
      {{0, 30 * P}, {50 * P, 60 * P}},
      {{100 * P, 30 * P}, {50 * P, 60 * P}},
      {{50 * P, 60 * P}, {50 * P, 60 * P}},
  };
  EXPECT_EQ(diamond, expected);
}

TEST(ShapeGeometryTest, NotchesAreAThirdOfTheSmallerSideUpToSixPixels) {
  // A third of 30 is 10, held to six; in the next case a third of 12 is 4 and stands.
  EXPECT_EQ(NotchSize(30 * P, 30 * P), 6 * P);
  EXPECT_EQ(NotchSize(12 * P, 30 * P), 4 * P);
  const std::vector<Dot> outline = NotchedOutline(Pixels(10, 20, 40, 50));
  // Twelve points, clockwise from the left side below the top left notch. With a notch of 6 the
  // inner lines lie at 16 and 34 across, 26 and 44 down.
  const std::vector<Dot> expected = {{10 * P, 26 * P}, {16 * P, 26 * P}, {16 * P, 20 * P}, {34 * P, 20 * P},
                                     {34 * P, 26 * P}, {40 * P, 26 * P}, {40 * P, 44 * P}, {34 * P, 44 * P},
                                     {34 * P, 50 * P}, {16 * P, 50 * P}, {16 * P, 44 * P}, {10 * P, 44 * P}};
  EXPECT_EQ(outline, expected);
}

// Points lie on a 240 by 240 grid. A quarter turn takes (x, y) to (240 - y, x), so (60, 30)
// becomes (210, 60), and both mirrors then give (30, 180).
TEST(ShapeGeometryTest, PolygonPointsAreOrientedThenScaledToTheBox) {
  struct Case {
    uint8_t x, y, orientation;
    Dot oriented;
  } cases[] = {
      {240, 0, kQuarterTurn, {240, 240}},
      {240, 0, kMirrorLeftRight, {0, 0}},
      {240, 0, kMirrorTopBottom, {240, 240}},
      {240, 0, 0, {240, 0}},
      {60, 30, kQuarterTurn, {210, 60}},
      {60, 30, kQuarterTurn | kMirrorLeftRight | kMirrorTopBottom, {30, 180}},
      {255, 250, 0, {240, 240}},  // beyond 240 counts as 240
  };
  for (const Case& c : cases)
    EXPECT_EQ(OrientPolygonPoint(c.x, c.y, c.orientation), c.oriented)
        << int(c.x) << "," << int(c.y) << " o" << int(c.orientation);
  // The triangle in a 120 x 60 box at (10, 20), and turned a quarter.
  const uint8_t triangle[] = {120, 0, 240, 240, 0, 240};
  const Box box = Pixels(10, 20, 130, 80);
  // Half of 240 is half the box: the apex at x 120 lands at 10 + 60 = 70, and y 240 at 20 + 60 =
  // 80.
  EXPECT_EQ(PolygonOutline(triangle, box, 0),
            (std::vector<Dot>{{70 * P, 20 * P}, {130 * P, 80 * P}, {10 * P, 80 * P}}));
  // The apex (120, 0) turns to (240, 120), which scales to (130, 50) on the right side.
  EXPECT_EQ(PolygonOutline(triangle, box, kQuarterTurn),
            (std::vector<Dot>{{130 * P, 50 * P}, {10 * P, 80 * P}, {10 * P, 20 * P}}));
  // A side too long for 32-bit products still scales exactly.
  const Box huge{0, 0, 0x7FFF0000, 0x7FFF0000};
  // The apex is at half the width, 0x3FFF8000, but 120 times the width needs more than 32 bits on
  // the way.
  EXPECT_EQ(PolygonOutline(triangle, huge, 0)[0], (Dot{0x3FFF8000, 0}));
  EXPECT_TRUE(PolygonOutline({}, box, 0).empty()) << "no points, no outline";
}

TEST(ShapeGeometryTest, TheFlagsWordPacksOrientationAndRounding) {
  EXPECT_EQ(OrientationOfFlags(0x3005), 3);
  EXPECT_EQ(RoundingOfFlags(0x3005), 5);
  EXPECT_EQ(ShapeFlags(3, 5), 0x3005u);
  // The top four bits hold 15 and so do the lowest four; three bits of each are kept, giving 7.
  EXPECT_EQ(OrientationOfFlags(0xF00F), 7) << "only bits 12 to 14";
  EXPECT_EQ(RoundingOfFlags(0xF00F), 7) << "only bits 0 to 2";
}

// A pen of two pixels moves the ends in by one on each side. The alternate slope runs from top
// right to bottom left, and a constrained line lies at half the height, 5.
TEST(ShapeGeometryTest, ALineRunsInsideItsBoxByHalfThePen) {
  const Box box = Pixels(0, 0, 40, 10);
  struct Case {
    bool constrained, altSlope;
    Edge ends;
  } cases[] = {
      {false, false, {{1 * P, 1 * P}, {39 * P, 9 * P}}},
      {false, true, {{39 * P, 1 * P}, {1 * P, 9 * P}}},
      {true, false, {{1 * P, 5 * P}, {39 * P, 5 * P}}},
  };
  for (const Case& c : cases) EXPECT_EQ(LineEnds(box, 2 * P, 2 * P, c.constrained, c.altSlope), c.ends);
  // Taller than wide, a constrained line stands upright.
  EXPECT_EQ(LineEnds(Pixels(0, 0, 10, 40), 2 * P, 2 * P, true, false), (Edge{{5 * P, 1 * P}, {5 * P, 39 * P}}));
}

TEST(ShapeGeometryTest, ATouchWithinEightPixelsOfTheLineHitsIt) {
  // A 240 x 320 diagonal: the distance of (h, v) is |4h - 3v| / 5 pixels.
  const Box box = Pixels(0, 0, 240, 320);
  struct Case {
    const char* what;
    Box box;
    bool altSlope;
    Dot point;
    bool hit;
  } cases[] = {
      {"on the line", box, false, {120 * P, 160 * P}, true},
      {"eight pixels off", box, false, {100 * P, 120 * P}, true},
      {"nine pixels off", box, false, {120 * P, 145 * P}, false},
      {"the other diagonal", box, true, {120 * P, 160 * P}, true},
      {"off the other diagonal", box, true, {30 * P, 30 * P}, false},
      {"a flat line is hit anywhere", Pixels(0, 10, 100, 10), false, {50 * P, 90 * P}, true},
      // Across the whole screen the products outgrow 32 bits; wrapped,
      // this point 80 pixels away would pass.
      {"far from a line across the screen", Pixels(0, 0, 480, 320), false, {0, 97 * P}, false},
      {"near a line across the screen", Pixels(0, 0, 480, 320), false, {240 * P, 167 * P}, true},
      {"the far corner of the screen", Pixels(0, 0, 480, 320), false, {480 * P, 0}, false},
  };
  // The limit itself counts as a hit: (100, 120) gives |400 - 360| / 5 = 8 and passes, while (120,
  // 145) gives 9 and fails. On the 480 by 320 diagonal the distance is |2h - 3v| / √13, so (240,
  // 167) is about 5.8 pixels away and hits.
  for (const Case& c : cases) EXPECT_EQ(LineHit(c.box, c.altSlope, c.point), c.hit) << c.what;
}

}  // namespace
