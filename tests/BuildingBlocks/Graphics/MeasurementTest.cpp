/*
 * Checks the arithmetic on boxes and dots by calling intrinsics by number and comparing both the
 * returned word and the record changed in place. The fixture installs the measurement routines and
 * enters them in the intrinsic list, which has to happen before a test makes its first call.
 * Records live on the test's stack and travel as address words, so results are read straight from
 * the local variables. One table covers the box and dot operations, another the mapping between
 * two boxes, and the last test takes the length comparisons to the ends of the 32-bit range.
 */
#include "BuildingBlocks/Graphics/Measurement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "ClassWorldFixture/ClusterWorld.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

class MeasurementTest : public ::testing::Test {
 protected:
  // The world is a member, so it is fully built before this body runs, although it is declared
  // further down.
  MeasurementTest() {
    InstallMeasurementRoutines();
    EnterMeasurementIntrinsics(IntrinsicList());
  }
  ClusterWorld world{ClusterWorld::kLinkedClasses};
};

// Each case calls one intrinsic by number on its own copies of the records
// and checks the answer and the box or dot changed in place.
TEST_F(MeasurementTest, TheIntrinsicsCalledByNumberAnswerAsTheGeometryRequires) {
  const Box b{0, 0, 10, 20};
  struct Case {
    const char* what;
    IntrinsicNumber intrinsic;
    Box box;      // the first argument when it is a box
    Dot dot;      // the first argument when it is a dot
    // Chooses which of the two records above is passed first and which one is compared afterwards;
    // the other stays unused.
    bool dotFirst;
    Box box2, box3;
    Dot dot2;
    int32_t number;
    uint32_t answer;
    Box boxAfter;
    Dot dotAfter;
  };
  // The rows pin down the edge rules. The dots (0, 0) and (3, 4) are 5 apart, and radius 5 answers
  // 0 while 6 answers 1, so the distance must be strictly less. Right and bottom edges lie outside
  // a box, so h = 10 misses a box ending at 10. Centring a box 11 wide in 100 gives 44.5, which
  // becomes 45. Taking a hole out of a box leaves no rectangle, so DiffBox keeps the whole box and
  // answers 1.
  const Case cases[] = {
      {"CompareDot r5", kCompareDotIntrinsic, {}, {0, 0}, true, {}, {}, {3, 4}, 5, 0, {}, {0, 0}},
      {"CompareDot r6", kCompareDotIntrinsic, {}, {0, 0}, true, {}, {}, {3, 4}, 6, 1, {}, {0, 0}},
      {"CompareDot equal r0", kCompareDotIntrinsic, {}, {7, 7}, true, {}, {}, {7, 7}, 0, 0, {}, {7, 7}},
      {"BoxBoundsDot inside", kBoxBoundsDotIntrinsic, b, {}, false, {}, {}, {9, 19}, 0, 1, b, {}},
      {"BoxBoundsDot right edge", kBoxBoundsDotIntrinsic, b, {}, false, {}, {}, {10, 5}, 0, 0, b, {}},
      {"BoxHitsBox touching", kBoxHitsBoxIntrinsic, b, {}, false, {10, 0, 20, 20}, {}, {}, 0, 0, b, {}},
      {"BoxHitsBox overlapping", kBoxHitsBoxIntrinsic, b, {}, false, {9, 0, 20, 20}, {}, {}, 0, 1, b, {}},
      {"EqualBox both empty", kEqualBoxIntrinsic, {3, 3, 1, 1}, {}, false, {7, 7, 2, 2}, {}, {}, 0, 1, {3, 3, 1, 1}, {}},
      {"EqualBox one empty", kEqualBoxIntrinsic, b, {}, false, {7, 7, 2, 2}, {}, {}, 0, 0, b, {}},
      {"PinDot", kPinDotIntrinsic, {}, {50, 5}, true, b, {}, {}, 0, 0, {}, {10, 5}},
      {"PinDot empty box", kPinDotIntrinsic, {}, {50, 5}, true, {5, 5, 5, 9}, {}, {}, 0, 0, {}, {50, 5}},
      {"ExtendBox", kExtendBoxIntrinsic, b, {}, false, {}, {}, {-5, 30}, 0, 0, {-5, 0, 10, 30}, {}},
      {"UnionBox with empty", kUnionBoxIntrinsic, {}, {}, false, {0, 0, 0, 0}, {5, 5, 30, 30}, {}, 0, 1, {5, 5, 30, 30}, {}},
      {"UnionBox both empty", kUnionBoxIntrinsic, {1, 1, 1, 1}, {}, false, {3, 3, 1, 1}, {4, 4, 4, 9}, {}, 0, 0, {}, {}},
      {"SectBox", kSectBoxIntrinsic, {}, {}, false, b, {5, -5, 30, 5}, {}, 0, 1, {5, 0, 10, 5}, {}},
      {"SectBox disjoint", kSectBoxIntrinsic, {9, 9, 9, 9}, {}, false, b, {10, 0, 30, 5}, {}, 0, 0, {}, {}},
      {"DiffBox left strip", kDiffBoxIntrinsic, {}, {}, false, b, {-5, -5, 5, 30}, {}, 0, 1, {5, 0, 10, 20}, {}},
      {"DiffBox hole", kDiffBoxIntrinsic, {}, {}, false, b, {2, 2, 5, 5}, {}, 0, 1, b, {}},
      {"DiffBox itself", kDiffBoxIntrinsic, {1, 1, 2, 2}, {}, false, b, b, {}, 0, 0, {}, {}},
      {"DiffBox bottom strip", kDiffBoxIntrinsic, {}, {}, false, b, {-1, 15, 11, 25}, {}, 0, 1, {0, 0, 10, 15}, {}},
      {"CenterBox", kCenterBoxIntrinsic, {0, 0, 11, 21}, {}, false, {0, 0, 100, 100}, {}, {}, 0, 0, {45, 40, 56, 61}, {}},
      {"PinBox wider", kPinBoxIntrinsic, {-10, 0, 200, 10}, {}, false, {0, 0, 100, 100}, {}, {}, 0, 0, {-55, 0, 155, 10}, {}},
      {"PinBox corner", kPinBoxIntrinsic, {95, 95, 105, 105}, {}, false, {0, 0, 100, 100}, {}, {}, 0, 0, {90, 90, 100, 100}, {}},
      {"RotateBox", kRotateBoxIntrinsic, b, {}, false, {}, {}, {}, 0, 0, {-5, 5, 15, 15}, {}},
      {"InsetBoxByThickness", kInsetBoxByThicknessIntrinsic, b, {}, false, {1, 2, 3, 4}, {}, {}, 0, 0, {1, 2, 7, 16}, {}},
      {"OutsetBoxByThickness", kOutsetBoxByThicknessIntrinsic, b, {}, false, {1, 2, 3, 4}, {}, {}, 0, 0, {-1, -2, 13, 24}, {}},
      {"BoxBoundsBox empty inner", kBoxBoundsBoxIntrinsic, b, {}, false, {2, 2, 2, 2}, {}, {}, 0, 0, b, {}},
      {"BoxBoundsBox coinciding", kBoxBoundsBoxIntrinsic, b, {}, false, b, {}, {}, 0, 1, b, {}},
  };
  for (const Case& c : cases) {
    // The intrinsics write through the addresses they get, so they work on copies and the constant
    // table stays intact.
    Box box = c.box, box2 = c.box2, box3 = c.box3;
    Dot dot = c.dot, dot2 = c.dot2;
    ArgumentWord first = c.dotFirst ? HostWord(&dot) : HostWord(&box);
    ArgumentWords arguments;
    uint32_t n = c.intrinsic.Value();
    // The intrinsics differ in what follows the first argument: a dot and a radius by value, a dot
    // alone, two source boxes, or one box. A new case with another shape of arguments needs its
    // own branch here.
    if (n == kCompareDotIntrinsic.Value()) {
      arguments = Arguments(&dot2, uint32_t(c.number));
    } else if (n == kBoxBoundsDotIntrinsic.Value() || n == kExtendBoxIntrinsic.Value()) {
      arguments = Arguments(&dot2);
    } else if (n == kUnionBoxIntrinsic.Value() || n == kSectBoxIntrinsic.Value() || n == kDiffBoxIntrinsic.Value()) {
      arguments = Arguments(&box2, &box3);
    } else {
      // RotateBox also comes this way with an empty second box; its expected result depends on the
      // first box alone.
      arguments = Arguments(&box2);
    }
    EXPECT_EQ(uint32_t(Intrinsic(c.intrinsic, first, arguments)), c.answer) << c.what;
    if (c.dotFirst) {
      EXPECT_EQ(dot, c.dotAfter) << c.what;
    } else {
      EXPECT_EQ(box, c.boxAfter) << c.what;
    }
  }
}

TEST_F(MeasurementTest, MappingRoundsToNearestAndTouchesToPixelMiddles) {
  struct Case {
    IntrinsicNumber intrinsic;
    Box from, to;
    Dot dot, mapped;
  };
  // Scaling 499 from 1000 to 480 gives 239.52, which MapDot rounds to 240. MapTouch starts from
  // the middle of the pixel, 499.5, gets 239.76 and drops the fraction, giving 239. Doubling shows
  // the difference too: pixel 1 has its middle at 1.5 and lands on 3, while the dot 1 lands on 2.
  const Case cases[] = {
      {kMapDotIntrinsic, {0, 0, 1000, 1000}, {0, 0, 480, 480}, {499, 499}, {240, 240}},
      {kMapTouchIntrinsic, {0, 0, 1000, 1000}, {0, 0, 480, 480}, {499, 499}, {239, 239}},
      {kMapTouchIntrinsic, {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 1}, {1, 3}},
      {kMapDotIntrinsic, {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 1}, {0, 2}},
      {kMapDotIntrinsic, {10, 10, 20, 20}, {50, 60, 60, 70}, {-3, 17}, {37, 67}},  // equal sizes: offsets kept
      {kMapDotIntrinsic, {5, 5, 5, 5}, {0, 0, 100, 100}, {7, 9}, {2, 4}},       // from-size 0: offsets kept
      {kMapDotIntrinsic, {0, 0, 10, 10}, {0, 0, 3, 3}, {-5, 5}, {-1, 2}},        // halves rounded up, -1.5 too
  };
  for (const Case& c : cases) {
    Box from = c.from, to = c.to;
    Dot dot = c.dot;
    Intrinsic(c.intrinsic, HostWord(&dot), Arguments(&from, &to));
    // The message prints the dot from the table, because the local one already holds the mapped
    // value.
    EXPECT_EQ(dot, c.mapped) << c.intrinsic.Value() << " (" << c.dot.h << ", " << c.dot.v << ")";
  }
  // The plain functions take the target size first, then the source size, then the coordinate.
  EXPECT_EQ(MapCoord(480, 1000, 499), 240);
  EXPECT_EQ(MapPixel(480, 1000, 499), 239);
  // The box is half as high as the source, so its bottom maps to 500 * 480 / 1000 = 240.
  Box box{0, 0, 1000, 500}, from{0, 0, 1000, 1000}, to{0, 0, 480, 480};
  Intrinsic(kMapBoxIntrinsic, HostWord(&box), Arguments(&from, &to));
  EXPECT_EQ(box, (Box{0, 0, 480, 240}));
}

TEST_F(MeasurementTest, SquaredLengthsAtThe32BitExtremesDoNotOverflow) {
  // The difference hi - lo is 2^32 - 1, too large for a signed 32-bit number, and the sum of two
  // such squares exceeds even 64 unsigned bits.
  constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  Dot a{lo, lo}, b{hi, hi};
  // The answer goes back through int32_t so that -1 can be compared as a signed number. The last
  // argument is the radius for CompareDot and stays 0 for the two-record comparisons.
  auto ask = [](IntrinsicNumber n, void* x, void* y, uint32_t z = 0) {
    return int32_t(uint32_t(Intrinsic(n, HostWord(x), Arguments(y, z))));
  };
  EXPECT_EQ(ask(kCompareDotIntrinsic, &a, &b, uint32_t(hi)), 0);  // the distance is far beyond hi
  // This dot is (3, 4) away from b, so its distance of 5 is within 6 even next to the upper limit.
  Dot near{hi - 3, hi - 4};
  EXPECT_EQ(ask(kCompareDotIntrinsic, &b, &near, 6), 1);
  // The lengths are 2^31 and 2^31 - 1, one unit apart, and the longer one has no positive 32-bit
  // counterpart.
  Dot longer{lo, 0}, shorter{hi, 0};
  EXPECT_EQ(ask(kCompareDeltaIntrinsic, &longer, &shorter), 1);
  EXPECT_EQ(ask(kCompareDeltaIntrinsic, &shorter, &longer), -1);
  // Each squared length here is 2^63, one more than a signed 64-bit number can hold.
  EXPECT_EQ(ask(kCompareDeltaIntrinsic, &a, &a), 0);
  // The first two boxes have their sides exchanged, so their diagonals are equal although one is
  // wide and the other tall.
  Box wide{lo, 0, hi, 1}, tall{0, lo, 1, hi}, small{0, 0, 1, 1};
  EXPECT_EQ(ask(kCompareDiagIntrinsic, &wide, &small), 1);
  EXPECT_EQ(ask(kCompareDiagIntrinsic, &small, &tall), -1);
  EXPECT_EQ(ask(kCompareDiagIntrinsic, &wide, &tall), 0);
}

}  // namespace
