/*
 * Checks how two path segments are classified when they meet, where their crossing points are
 * rounded, and on which side of a segment a dot lies. Segments are built through SetupSegment,
 * which puts the ends in the order the geometry expects. A table of axis-aligned cases runs twice,
 * once as written and once with the axes exchanged, so horizontal and vertical handling are held
 * to the same answers. The remaining tests cover diagonal pairs, halves in both rounding rules,
 * and signs that need exact wide arithmetic.
 */
#include "BuildingBlocks/Graphics/PathGeometry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

PathSegment S(int32_t h0, int32_t v0, int32_t h1, int32_t v1) { return SetupSegment({h0, v0}, {h1, v1}); }
Dot Flip(Dot d) { return {d.v, d.h}; }
// The ends are set up again because exchanging the axes can change which one comes first: (10, 0)
// to (0, 10) turns into (0, 10) to (10, 0).
PathSegment Flip(const PathSegment& s) { return SetupSegment(Flip(s.l), Flip(s.g)); }

struct IntersectCase {
  const char* what;
  PathSegment a, b;
  // The low byte describes a and the high byte b. In each, the low two bits give the orientation
  // (1 diagonal, 2 horizontal, 3 vertical), 8 marks a split at one point, 12 a split at two, and 4
  // a segment wholly covered by the other. So 0x060E means that a is split twice and b is covered.
  uint16_t result;
  Dot p0, p1;  // checked where the result splits (kind 8 or 12) or touches along
  // False leaves a point unchecked, as for segments that only meet end to end.
  bool checkP0, checkP1;
};

// Horizontal pairs and a horizontal against the other orientations; each
// is checked as given and with the axes exchanged, where a horizontal code
// (2) becomes a vertical one (3) and the other way round.
const IntersectCase kAxisCases[] = {
    {"same right end", S(0, 0, 10, 0), S(5, 0, 10, 0), 0x060A, {5, 0}, {}, true, false},
    {"b inside a", S(0, 0, 10, 0), S(3, 0, 6, 0), 0x060E, {3, 0}, {6, 0}, true, true},
    {"overlapping", S(0, 0, 6, 0), S(3, 0, 10, 0), 0x0A0A, {3, 0}, {6, 0}, true, true},
    {"end to end", S(0, 0, 3, 0), S(3, 0, 10, 0), 0x0202, {}, {}, false, false},
    {"same left end", S(0, 0, 5, 0), S(0, 0, 10, 0), 0x0A06, {}, {5, 0}, false, true},
    {"identical", S(0, 0, 10, 0), S(0, 0, 10, 0), 0x0606, {}, {}, false, false},
    {"a inside b", S(3, 0, 6, 0), S(0, 0, 10, 0), 0x0E06, {3, 0}, {6, 0}, true, true},
    {"perpendicular crossing", S(0, 0, 10, 0), S(5, -5, 5, 5), 0x0B0A, {5, 0}, {5, 0}, true, true},
    {"perpendicular at a's end", S(0, 0, 10, 0), S(10, -5, 10, 5), 0x0B00, {}, {10, 0}, false, true},
    {"perpendicular end on a", S(0, 0, 10, 0), S(5, 0, 5, 9), 0x000A, {5, 0}, {}, true, false},
    {"diagonal end on a's row", S(0, 0, 10, 0), S(5, 0, 8, 9), 0x000A, {5, 0}, {}, true, false},
    {"diagonal end past a", S(0, 0, 10, 0), S(11, 0, 18, 9), 0, {}, {}, false, false},
    {"diagonal crossing", S(0, 0, 10, 0), S(2, -5, 8, 5), 0x090A, {5, 0}, {5, 0}, true, true},
    {"diagonal through a's end", S(0, 0, 10, 0), S(-5, -5, 5, 5), 0x0902, {0, 0}, {0, 0}, true, true},
    {"diagonal missing", S(0, 0, 10, 0), S(12, -5, 18, 5), 0, {}, {}, false, false},
    {"disjoint rows", S(0, 0, 10, 0), S(0, 1, 10, 1), 0, {}, {}, false, false},
};

// Exchanges the orientations 2 and 3 and keeps the kind bits, so 0x0B becomes 0x0A. Diagonal codes
// such as 0x09 and the empty code 0 come back unchanged.
uint8_t FlipCode(uint8_t code) {
  uint8_t orientation = code & 3;
  if (orientation == 2) return uint8_t((code & 0x0C) | 3);
  if (orientation == 3) return uint8_t((code & 0x0C) | 2);
  return code;
}

void ExpectIntersect(const char* what, const PathSegment& a, const PathSegment& b, uint16_t result, Dot p0, Dot p1,
                     bool checkP0, bool checkP1) {
  // Zeroed so that a point Intersect does not fill still has a defined value.
  Dot points[2] = {};
  EXPECT_EQ(Intersect(a, b, points), result) << what << std::hex << " 0x" << result;
  if (checkP0) {
    EXPECT_EQ(points[0], p0) << what << " p0";
  }
  if (checkP1) {
    EXPECT_EQ(points[1], p1) << what << " p1";
  }
}

TEST(PathGeometryTest, IntersectClassifiesAxisSegmentsAndTheirMirrors) {
  for (const IntersectCase& c : kAxisCases) {
    ExpectIntersect(c.what, c.a, c.b, c.result, c.p0, c.p1, c.checkP0, c.checkP1);
    // Each byte is flipped in its own place because a and b keep their roles: 0x0B0A becomes
    // 0x0A0B.
    uint16_t flipped = uint16_t(FlipCode(uint8_t(c.result >> 8)) << 8 | FlipCode(uint8_t(c.result)));
    std::string mirror = std::string(c.what) + " (mirrored)";
    ExpectIntersect(mirror.c_str(), Flip(c.a), Flip(c.b), flipped, Flip(c.p0), Flip(c.p1), c.checkP0, c.checkP1);
  }
}

TEST(PathGeometryTest, IntersectClassifiesDiagonalPairs) {
  // With diagonals, a shared end gives 0x0101 and splits nothing; an end that lies inside the
  // other segment splits only that other one.
  const IntersectCase cases[] = {
      {"sharing an end", S(0, 0, 5, 5), S(10, 0, 5, 5), 0x0101, {5, 5}, {5, 5}, true, true},
      {"a's end inside b", S(0, 0, 5, 5), S(10, 0, 0, 10), 0x0901, {5, 5}, {5, 5}, true, true},
      {"b's end inside a", S(0, 0, 10, 10), S(5, 5, 9, 0), 0x0109, {5, 5}, {5, 5}, true, true},
      {"crossing", S(0, 0, 10, 10), S(10, 0, 0, 10), 0x0909, {5, 5}, {5, 5}, true, true},
      {"parallel", S(0, 0, 10, 10), S(1, 0, 11, 10), 0, {}, {}, false, false},
      {"collinear identical", S(0, 0, 10, 10), S(0, 0, 10, 10), 0x0505, {}, {}, false, false},
      {"collinear overlapping", S(0, 0, 6, 6), S(3, 3, 10, 10), 0x0909, {3, 3}, {6, 6}, true, true},
      {"collinear b inside a", S(0, 0, 10, 10), S(3, 3, 6, 6), 0x050D, {3, 3}, {6, 6}, true, true},
      {"collinear end to end", S(0, 0, 3, 3), S(3, 3, 10, 10), 0x0101, {}, {}, false, false},
  };
  for (const IntersectCase& c : cases) ExpectIntersect(c.what, c.a, c.b, c.result, c.p0, c.p1, c.checkP0, c.checkP1);
}

TEST(PathGeometryTest, CrossingPointsRoundHalvesUpOnRowsAndAwayFromZeroBetweenDiagonals) {
  struct RowCase {
    PathSegment s;
    int32_t row, h;
  };
  const RowCase rows[] = {
      {S(0, 0, 1, 2), 1, 1},    // 0.5 rounds up
      {S(0, 0, -1, 2), 1, 0},   // -0.5 rounds up too
      {S(0, 0, 3, 2), 1, 2},    // 1.5
      {S(0, 0, -3, 2), 1, -1},  // -1.5
      {S(0, 0, 4, 3), 1, 1},    // 1.33
  };
  // The differences are widened before subtracting, since two 32-bit coordinates can be further
  // apart than 32 bits can hold.
  for (const RowCase& c : rows)
    EXPECT_EQ(IntersectHV(c.s, int64_t(c.s.g.h) - c.s.l.h, int64_t(c.s.g.v) - c.s.l.v, c.row), c.h) << c.s.g.h;
  // These lines cross at (0.5, 0.5), and the mirrored pair below at (-0.5, 0.5). The halves go to
  // 1 and -1, whereas the row rule above takes -0.5 up to 0.
  EXPECT_EQ(IntersectD(S(0, 0, 2, 2), S(1, 0, 0, 1)), (Dot{1, 1}));
  EXPECT_EQ(IntersectD(S(0, 0, -2, 2), S(-1, 0, 0, 1)), (Dot{-1, 1}));
  EXPECT_EQ(IntersectD(S(0, 0, 10, 10), S(10, 0, 0, 10)), (Dot{5, 5}));
}

TEST(PathGeometryTest, SignsStayExactWhereDoublePrecisionWouldRoundThemToZero) {
  // (2^30 + 1)(2^30 - 1) - 2^30 * 2^30 = -1: a double holds neither product.
  constexpr int32_t k = 1 << 30;
  PathSegment s = S(0, 0, k + 1, k);
  Dot p{k, k - 1};
  EXPECT_EQ(SgnCrossProduct(s, p), -1);
  // The negated form must give the exact opposite sign, here for a product difference of a single
  // unit.
  EXPECT_EQ(SgnNegCrossProduct(s, p), 1);
  // Two segments from one point that are not collinear only touch there.
  Dot points[2] = {};
  EXPECT_EQ(Intersect(s, S(0, 0, k, k - 1), points), 0x0101);
  // At the extremes of the coordinates.
  constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
  // One unit to the right of the start gives a negative sign, a dot on the line zero, and one unit
  // below it a positive sign. The products pass 2^63 here, so 64-bit signed arithmetic would not
  // be enough.
  EXPECT_EQ(SgnCrossProduct(S(lo, lo, hi, hi), {lo + 1, lo}), -1);
  EXPECT_EQ(SgnCrossProduct(S(lo, lo, hi, hi), {0, 0}), 0);
  EXPECT_EQ(SgnCrossProduct(S(lo, lo, hi, hi), {0, 1}), 1);
}

}  // namespace
