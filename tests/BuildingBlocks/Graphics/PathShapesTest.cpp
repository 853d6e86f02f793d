/*
 * Checks three ways of shaping a path: a line swept by a pen, an oval, and an inset of an existing
 * path. The fixture's helpers send those operations to a new or given path, and the tests read
 * back its bounds, extra size or edges. Rectangles are expected to have no extra bytes at all,
 * while other shapes hold 20 bytes an edge plus a 4-byte end word. Where the region matters more
 * than its edges, the tests compare by exclusive or, or sample points against a fill oracle.
 */
#include "BuildingBlocks/Graphics/PathShapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "BuildingBlocks/Graphics/PathInset.h"
#include "FillOracle.h"
#include "PathWorld.h"

namespace {

class PathShapesTest : public PathWorld, public ::testing::Test {
 protected:
  // Calls ObjectMethod itself because four arguments are more than Send takes; the dots go by
  // address and live until the call returns.
  static RAMReference Line(Dot a, Dot b, int32_t w, int32_t h) {
    RAMReference path = Empty();
    ObjectMethod(path.Value(), kSetLinePathOperation, Arguments(HostWord(&a), HostWord(&b), uint32_t(w), uint32_t(h)));
    return path;
  }
  static RAMReference Oval(Dot c, int32_t rh, int32_t rv) {
    RAMReference path = Empty();
    ObjectMethod(path.Value(), kSetOvalPathOperation, Arguments(HostWord(&c), uint32_t(rh), uint32_t(rv)));
    return path;
  }
  // Negative amounts, which grow the region, travel as their two's complement: -256 goes as
  // 0xFFFFFF00.
  static void Inset(RAMReference path, int32_t h, int32_t v) { Send(path, kInsetPathOperation, uint32_t(h), uint32_t(v)); }
  // Compares regions, not edge lists: two paths that cut the same outline at different points
  // still have an empty exclusive or.
  static bool SameRegion(RAMReference a, RAMReference b) {
    RAMReference x = Empty();
    XorPath(x, a, b);
    return !Path_NotEmptyPath(x);
  }
  // The stored form's invariants: no empty edge, edges in path order, and
  // no two crossing or overlapping but by being identical.
  static void ExpectWellFormed(RAMReference path, const std::string& name) {
    std::vector<PathSegment> edges = Edges(path);
    for (size_t i = 0; i < edges.size(); ++i) {
      EXPECT_NE(edges[i].l, edges[i].g) << name << " edge " << i;
      if (i > 0) {
        // Equal neighbours pass, since only a later edge that sorts before its predecessor breaks
        // the order.
        EXPECT_NE(PathOrder(edges[i], edges[i - 1]), kAbeforeB) << name << " edge " << i;
      }
      for (size_t j = i + 1; j < edges.size(); ++j) {
        Dot points[2];
        // Intersect gives two codes in one word, one in each byte, and both must be below 5.
        // Identical pairs are skipped, because a closed path may keep the same edge twice, as two
        // boxes that share a side do.
        uint16_t code = Intersect(edges[i], edges[j], points);
        if (edges[i] == edges[j]) continue;
        EXPECT_LT(code & 0xFF, 5) << name << " edges " << i << ", " << j;
        EXPECT_LT(code >> 8, 5) << name << " edges " << i << ", " << j;
      }
    }
  }
};

// The box takes half the pen off the lesser ends and adds the rest to the greater ones, so an odd
// pen has its extra unit at the right or bottom: 201 around v 2000 goes from 1900 to 2101, and 51
// around h 700 from 675 to 726. Swapping the ends changes nothing.
TEST_F(PathShapesTest, StraightLinesAreBoxesOfThePenAndZeroPensAreEmpty) {
  struct Case {
    Dot a, b;
    int32_t w, h;
    Box box;
  };
  const Case cases[] = {
      {{1000, 2000}, {5000, 2000}, 300, 201, {850, 1900, 5150, 2101}},
      {{5000, 2000}, {1000, 2000}, 300, 201, {850, 1900, 5150, 2101}},
      {{700, 4000}, {700, 900}, 51, 40, {675, 880, 726, 4020}},
      {{1000, 2000}, {5000, 2000}, 0, 201, {}},
      {{1000, 2000}, {5000, 3000}, 300, 0, {}},
  };
  for (const Case& c : cases) {
    RAMReference path = Line(c.a, c.b, c.w, c.h);
    EXPECT_EQ(Object_ExtraSize(path), 0u);
    EXPECT_EQ(Bounds(path), c.box) << c.a.h << ", " << c.a.v;
  }
}

// For the first line P1 is (1000 - 200, 1000 - 150) = (800, 850) and P4 is (5000 + 200, 3000 +
// 150) = (5200, 3150). A line falling to the left is the mirror image, so its P1 is the right
// corner, at h 5200.
TEST_F(PathShapesTest, DiagonalLinesAreTheHexagonThePenSweeps) {
  struct Case {
    Dot a, b;
    std::vector<Dot> hexagon;  // P1 ... P6
  };
  // w 400, h 300: hw 200, hh 150.
  const Case cases[] = {
      {{1000, 1000}, {5000, 3000}, {{800, 850}, {1200, 850}, {800, 1150}, {5200, 3150}, {4800, 3150}, {5200, 2850}}},
      {{5000, 3000}, {1000, 1000}, {{800, 850}, {1200, 850}, {800, 1150}, {5200, 3150}, {4800, 3150}, {5200, 2850}}},
      {{5000, 1000}, {1000, 3000}, {{5200, 850}, {4800, 850}, {5200, 1150}, {800, 3150}, {1200, 3150}, {800, 2850}}},
  };
  for (const Case& c : cases) {
    RAMReference path = Line(c.a, c.b, 400, 300);
    const std::vector<Dot>& p = c.hexagon;
    std::vector<PathSegment> expected = {SetupSegment(p[0], p[1]), SetupSegment(p[0], p[2]), SetupSegment(p[1], p[5]),
                                         SetupSegment(p[2], p[4]), SetupSegment(p[5], p[3]), SetupSegment(p[4], p[3])};
    std::vector<PathSegment> edges = Edges(path);
    EXPECT_EQ(Object_ExtraSize(path), 124u);
    // The order is left to ExpectWellFormed; passing both end iterators makes a wrong edge count
    // fail too.
    EXPECT_TRUE(std::is_permutation(edges.begin(), edges.end(), expected.begin(), expected.end()));
    ExpectWellFormed(path, "line");
    EXPECT_EQ(Bounds(path), (Box{800, 850, 5200, 3150}));
  }
}

// 36 edges need 36 * 20 + 4 = 724 bytes. The outermost points lie slightly inside the radius:
// 10000 + 5000 ends at 14999, and at radius 100000 the bounds stop 2 short.
TEST_F(PathShapesTest, OvalsHave36EdgesAndTheirRightmostPointOneShort) {
  struct Case {
    Dot c;
    int32_t rh, rv;
    Box bounds;
  };
  const Case cases[] = {
      {{10000, 8000}, 5000, 3000, {5001, 5001, 14999, 10999}},
      {{0, 0}, 256, 256, {-255, -255, 255, 255}},
      // Radii past 65,535 keep their shape: the products are 64-bit.
      {{1000, -2000}, 100000, 70000, {1000 - 99998, -2000 - 69998, 1000 + 99998, -2000 + 69998}},
  };
  for (const Case& c : cases) {
    RAMReference path = Oval(c.c, c.rh, c.rv);
    EXPECT_EQ(Object_ExtraSize(path), 724u) << c.rh;
    EXPECT_EQ(SegmentCount(path), 36u);
    EXPECT_EQ(Bounds(path), c.bounds) << c.rh;
    ExpectWellFormed(path, "oval " + std::to_string(c.rh));
  }
  EXPECT_FALSE(Path_NotEmptyPath(Oval({100, 100}, 0, 50)));
  EXPECT_FALSE(Path_NotEmptyPath(Oval({100, 100}, 50, 0)));
}

TEST_F(PathShapesTest, SmallOvalsWithCoincidingPointsAreFinishedAsClosedPaths) {
  const std::pair<int32_t, int32_t> radii[] = {{3, 10}, {5, 5}, {2, 2}, {1, 40}, {10, 3}};
  for (auto [rh, rv] : radii) {
    RAMReference path = Oval({500, 500}, rh, rv);
    std::string name = "oval " + std::to_string(rh) + " x " + std::to_string(rv);
    // With tiny radii some of the points fall together, so the size must differ from that of an
    // oval with its full 36 edges.
    EXPECT_NE(Object_ExtraSize(path), 724u) << name;
    ExpectWellFormed(path, name);
    Box b = Bounds(path);
    // An empty region has empty bounds, which say nothing about limits set around 500.
    if (Path_NotEmptyPath(path)) {
      EXPECT_LE(b.right, 500 + rh) << name;
      EXPECT_GE(b.left, 500 - rh) << name;
    }
  }
  // All points on one spot or one line: nothing inside.
  EXPECT_FALSE(Path_NotEmptyPath(Oval({500, 500}, 1, 1)));
  EXPECT_FALSE(Path_NotEmptyPath(Oval({500, 500}, 1, 400)));
}

// Each inset works on the result of the one before. The last takes 250 from both top and bottom of
// a box 500 high, 50 to 550, which leaves no height and so an empty path.
TEST_F(PathShapesTest, InsettingBoxesIsInsetBox) {
  RAMReference box = BoxPath({0, 0, 1000, 600});
  Inset(box, 100, 50);
  EXPECT_EQ(Bounds(box), (Box{100, 50, 900, 550}));
  Inset(box, -100, 0);
  EXPECT_EQ(Bounds(box), (Box{0, 50, 1000, 550}));
  Inset(box, 0, 250);
  EXPECT_FALSE(Path_NotEmptyPath(box));
  EXPECT_EQ(Object_ExtraSize(box), 0u);
}

// At 256 the L's upright, 0 to 1024 wide, becomes 256 to 768, and the arm's top goes from 512 to
// 768. The dumbbell's bar, 256 high, cannot survive 256 from both sides; with 512 along h only,
// the bells, 1024 wide, shrink to nothing outside the bar's rows.
TEST_F(PathShapesTest, InsettingComplexRegionsMovesEveryEdgeExactly) {
  std::vector<Dot> l = {{0, 0}, {1024, 0}, {1024, 512}, {2048, 512}, {2048, 1280}, {0, 1280}};
  struct Case {
    const char* name;
    std::vector<Dot> shape;
    int32_t h, v;
    RAMReference expected;
  };
  const Case cases[] = {
      {"L inset by 256", l, 256, 256,
       Build({}, {{{256, 256}, {768, 256}, {768, 768}, {1792, 768}, {1792, 1024}, {256, 1024}}})},
      {"L inset along h only", l, 300, 0,
       Build({}, {{{300, 0}, {724, 0}, {724, 512}, {1748, 512}, {1748, 1280}, {300, 1280}}})},
      // The arm, 768 high, vanishes; the upright keeps its middle.
      {"L inset to a box", l, 0, 400, BoxPath({0, 400, 1024, 880})},
      {"L grown by smearing", l, -256, -256,
       Build({}, {{{-256, -256}, {1280, -256}, {1280, 256}, {2304, 256}, {2304, 1536}, {-256, 1536}}})},
      {"dumbbell loses its bar", {{0, 0}, {1024, 0}, {1024, 384}, {2048, 384}, {2048, 0}, {3072, 0}, {3072, 1024},
                                  {2048, 1024}, {2048, 640}, {1024, 640}, {1024, 1024}, {0, 1024}},
       256, 256, Build({{256, 256, 768, 768}, {2304, 256, 2816, 768}})},
      {"dumbbell along h keeps the bar's rows", {{0, 0}, {1024, 0}, {1024, 384}, {2048, 384}, {2048, 0}, {3072, 0},
                                       {3072, 1024}, {2048, 1024}, {2048, 640}, {1024, 640}, {1024, 1024}, {0, 1024}},
       512, 0, BoxPath({512, 384, 2560, 640})},
  };
  for (const Case& c : cases) {
    RAMReference path = Build({}, {c.shape});
    Inset(path, c.h, c.v);
    EXPECT_TRUE(SameRegion(path, c.expected)) << c.name;
    EXPECT_EQ(Bounds(path), Bounds(c.expected)) << c.name;
    ExpectWellFormed(path, c.name);
    // A grown path is held to region and bounds only; an inset one must also have as many extra
    // bytes as the expected path, which for a box result means none.
    if (c.h >= 0 && c.v >= 0) {
      EXPECT_EQ(Object_ExtraSize(path), Object_ExtraSize(c.expected)) << c.name;
    }
  }
  // (0, 0) changes nothing.
  RAMReference path = Build({}, {l});
  std::vector<uint8_t> before = ExtraBytes(path);
  Inset(path, 0, 0);
  EXPECT_EQ(ExtraBytes(path), before);
}

TEST_F(PathShapesTest, InsettingSlopedRegionsKeepsThePointsThePenRectangleFits) {
  // Convex shapes: a point stays exactly when the rectangle of the two
  // amounts around it lies inside.
  struct Case {
    const char* name;
    RAMReference shape;
    int32_t h, v;
  };
  const Case cases[] = {
      {"triangle", Build({}, {{{0, 0}, {6000, 1000}, {1500, 5000}}}), 300, 200},
      {"oval", Oval({4000, 3000}, 3500, 2500), 400, 700},
      {"thin sliver", Build({}, {{{0, 0}, {6000, 600}, {0, 900}}}), 200, 100},
  };
  for (const Case& c : cases) {
    FillOracle original(c.shape, 1);
    // The inset works on a copy, so c.shape keeps its bounds for drawing the sample points.
    RAMReference path = Path_CopyPath(c.shape);
    Inset(path, c.h, c.v);
    ExpectWellFormed(path, c.name);
    FillOracle inset(path, 1);
    // The fixed seed repeats the same points on each run, so a failure can be reproduced.
    std::mt19937 random(7);
    uint32_t checked = 0;
    Box b = Bounds(c.shape);
    for (int i = 0; i < 4000; ++i) {
      double x = std::uniform_real_distribution<double>(b.left, b.right)(random);
      double y = std::uniform_real_distribution<double>(b.top, b.bottom)(random);
      Coverage got = inset.AtPoint(x, y, 3);
      bool fits = true, sure = got != Coverage::uncertain;
      // Four corners inside a convex shape mean the whole rectangle is inside, so only they are
      // tried. For (2000, 2000) in the triangle they are (1700, 1800), (1700, 2200), (2300, 1800)
      // and (2300, 2200), all inside, so that point must stay.
      for (double dx : {-c.h, c.h})
        for (double dy : {-c.v, c.v}) {
          Coverage corner = original.AtPoint(x + dx, y + dy, 3);
          sure = sure && corner != Coverage::uncertain;
          fits = fits && corner == Coverage::inside;
        }
      // Points the oracle cannot decide are left out; the count after the loop keeps the test from
      // passing with too few decided.
      if (!sure) continue;
      ++checked;
      EXPECT_EQ(got == Coverage::inside, fits) << c.name << " at " << x << ", " << y;
    }
    EXPECT_GT(checked, 3000u) << c.name;
  }
}

}  // namespace
