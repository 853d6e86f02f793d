/*
 * Tests the xor, union, intersection and difference of paths, and the scratch buffers the sweep
 * works in. Results are compared with an independent parity count at sample points, and their
 * edges must also be in path order, free of crossings and tightly bounded. Two counters, sweeps
 * run and locked buffers taken, show which route an operation took and whether buffers were
 * reused. Random shapes, a dense grid of bars and hand-written outlines supply the sources, and
 * the random ones are also written back over either source.
 */
#include "BuildingBlocks/Graphics/PathOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "PathWorld.h"
#include "TestSupport/PicturePng.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

// The oracle: whether a point (in half units) is inside by the parity rule,
// every non-horizontal edge to its right toggling; an edge spans the rows
// from its upper end up to, not including, its lower end.
bool Inside(const std::vector<PathSegment>& edges, int64_t x2, int64_t y2) {
  bool inside = false;
  for (const PathSegment& e : edges) {
    // The point comes in half units, so the edge's coordinates are doubled to match. Leaving out
    // the lower end means a row through a shared corner counts one of the two edges, not both.
    if (e.l.v == e.g.v || !(2 * int64_t(e.l.v) <= y2 && y2 < 2 * int64_t(e.g.v))) continue;
    // The product is positive when the edge lies to the right of the point. For an upright edge at
    // 10 from row 0 to 10 and the point (5, 5) it is 0 * 10 - (10 - 20) * 20 = 200. Doubled
    // differences of 32-bit coordinates can multiply past 64 bits, hence the wider type.
    __int128 cross = __int128(2 * (int64_t(e.g.h) - e.l.h)) * (y2 - 2 * int64_t(e.l.v)) -
                     __int128(x2 - 2 * int64_t(e.l.h)) * (2 * (int64_t(e.g.v) - e.l.v));
    if (cross > 0) inside = !inside;
  }
  return inside;
}

double Distance(const PathSegment& e, double x, double y) {
  double dx = double(e.g.h) - e.l.h, dy = double(e.g.v) - e.l.v;
  // The share of the way along the edge where the nearest point lies, then held to 0..1 so that
  // points beyond an end measure to that end. For a zero-length edge it is NaN, which fmin
  // replaces by 1, so the distance is to its single point.
  double t = ((x - e.l.h) * dx + (y - e.l.v) * dy) / (dx * dx + dy * dy);
  t = std::fmax(0, std::fmin(1, t));
  return std::hypot(x - (e.l.h + t * dx), y - (e.l.v + t * dy));
}
// Crossings are rounded to whole coordinates, so a result's edge may run slightly beside its
// source's. Points within 2 units of an edge are therefore not judged.
bool NearAny(const std::vector<PathSegment>& edges, double x, double y) {
  for (const PathSegment& e : edges)
    if (Distance(e, x, y) < 2) return true;
  return false;
}

bool Keeps(PathOpType op, bool a, bool b) {
  switch (op) {
    case PathOpType::xorOp: return a != b;
    case PathOpType::unionOp: return a || b;
    case PathOpType::sectOp: return a && b;
    case PathOpType::diffOp: return a && !b;
  }
  return false;
}
const char* Name(PathOpType op) {
  // Looked up by the enumerator's value, so the names must stay in the enumeration's order.
  static const char* names[] = {"xor", "union", "sect", "diff"};
  return names[uint32_t(op)];
}

class PathOperationsTest : public ::testing::Test, public PathWorld {
 protected:
  // The edges that decide membership (a rectangle's four sides).
  static std::vector<PathSegment> Region(RAMReference path) {
    // A path with no extra data is a plain rectangle or empty, and only its bounds describe it.
    if (Object_ExtraSize(path) != 0) return Edges(path);
    Box b = Bounds(path);
    if (!NotEmptyBox(b)) return {};
    // The horizontal sides do not affect the parity count but are needed to measure the distance
    // to the outline.
    return {{{b.left, b.top}, {b.left, b.bottom}},
            {{b.left, b.top}, {b.right, b.top}},
            {{b.right, b.top}, {b.right, b.bottom}},
            {{b.left, b.bottom}, {b.right, b.bottom}}};
  }

  // No crossings or overlaps but identical edges, path order, exact bounds.
  static void ExpectClosed(RAMReference path, const std::string& what) {
    std::vector<PathSegment> edges = Edges(path);
    if (edges.empty()) {
      EXPECT_EQ(Object_ExtraSize(path), 0u) << what;
      return;
    }
    Address extra = Object_PeekExtra(path);
    EXPECT_EQ(Bounds(path), BoundPath(extra)) << what;
    EXPECT_FALSE(SegmentsAreBox(extra)) << what << ": a lone box is kept as a rectangle";
    // Equal neighbours pass, since identical edges are allowed; only a pair that is strictly the
    // wrong way round fails.
    for (size_t i = 0; i + 1 < edges.size(); ++i)
      EXPECT_NE(PathOrder(edges[i + 1], edges[i]), kAbeforeB) << what << ": out of order at " << i;
    for (size_t i = 0; i < edges.size(); ++i)
      for (size_t j = i + 1; j < edges.size(); ++j) {
        Dot points[2];
        uint16_t r = Intersect(edges[i], edges[j], points);
        // Keeps the kind bits of both edges. Zero means they miss or touch only at ends, and
        // 0x0404 that both are wholly covered, so they are identical; any other value is a split
        // that the sweep should have made.
        uint32_t kinds = r & 0x0C0C;
        EXPECT_TRUE(kinds == 0 || kinds == 0x0404) << what << ": edges " << i << " and " << j << " meet as 0x" << std::hex << r;
      }
  }

  // Applies the operation and checks the result against the oracle at
  // sample points away from every edge. Answers the result's extra size.
  uint32_t Check(PathOpType op, RAMReference a, RAMReference b, int destination, const std::string& what) {
    // The sources are read as edges before the operation, and a destination that doubles as a
    // source is a copy, so a and b can be used again by the next call.
    std::vector<PathSegment> ra = Region(a), rb = Region(b);
    RAMReference dst = Empty();
    // With 1 the destination is also the first source, with 2 the second, and otherwise it is a
    // separate path.
    if (destination == 1) {
      ReplacePathContents(dst, a);
      PathOp(dst, dst, b, op);
    } else if (destination == 2) {
      ReplacePathContents(dst, b);
      PathOp(dst, a, dst, op);
    } else {
      PathOp(dst, a, b, op);
    }
    std::string context = what + " " + Name(op) + " into " + std::to_string(destination);
    ExpectClosed(dst, context);
    std::vector<PathSegment> result = Region(dst);
    for (int i = 0; i < 40; ++i)
      for (int j = 0; j < 40; ++j) {
        // The halves make the doubled coordinates odd, for example 11 and 7 at the first point, so
        // a sampled row never passes through a whole-numbered corner.
        double x = 16 * i + 5.5, y = 16 * j + 3.5;
        if (NearAny(ra, x, y) || NearAny(rb, x, y) || NearAny(result, x, y)) continue;
        int64_t x2 = int64_t(2 * x), y2 = int64_t(2 * y);
        bool expected = Keeps(op, Inside(ra, x2, y2), Inside(rb, x2, y2));
        if (Inside(result, x2, y2) != expected) {
          ADD_FAILURE() << context << ": wrong at (" << x << ", " << y << ")";
          // One wrong point ends the check, so a bad result is reported once and not at hundreds
          // of points.
          return Object_ExtraSize(dst);
        }
      }
    return Object_ExtraSize(dst);
  }
};

constexpr PathOpType kOperations[] = {PathOpType::xorOp, PathOpType::unionOp, PathOpType::sectOp, PathOpType::diffOp};

TEST_F(PathOperationsTest, ShortcutsAnswerWithoutTheSweep) {
  RAMReference rect = BoxPath({0, 0, 100, 100}), inner = BoxPath({20, 20, 60, 60});
  RAMReference p = Build({{10, 10, 40, 40}, {30, 30, 70, 70}});
  // Without edges p would be a bare rectangle, and the cases meant for a general path would not
  // test one.
  ASSERT_NE(Object_ExtraSize(p), 0u);
  struct Case {
    const char* what;
    PathOpType op;
    RAMReference a, b;
    RAMReference same;  // the result equals this path (nil: empty)
  };
  const Case cases[] = {
      {"sect of two rectangles", PathOpType::sectOp, rect, BoxPath({50, -10, 150, 50}), BoxPath({50, 0, 100, 50})},
      {"xor of equal rectangles", PathOpType::xorOp, rect, BoxPath({0, 0, 100, 100}), nilObject},
      {"diff by a containing rectangle", PathOpType::diffOp, p, rect, nilObject},
      {"xor with itself", PathOpType::xorOp, p, p, nilObject},
      {"diff with itself", PathOpType::diffOp, p, p, nilObject},
      {"union with itself", PathOpType::unionOp, p, p, p},
      {"sect with itself", PathOpType::sectOp, p, p, p},
      {"union with a containing rectangle", PathOpType::unionOp, p, rect, rect},
      {"sect with a containing rectangle", PathOpType::sectOp, rect, p, p},
      {"sect of disjoint bounds", PathOpType::sectOp, p, BoxPath({200, 0, 300, 10}), nilObject},
      {"diff of disjoint bounds", PathOpType::diffOp, p, BoxPath({200, 0, 300, 10}), p},
      {"union with an empty path", PathOpType::unionOp, Empty(), p, p},
      {"sect with an inner rectangle", PathOpType::sectOp, inner, rect, inner},
  };
  for (const Case& c : cases) {
    // Read before the operation; an unchanged count afterwards shows that the answer came from a
    // shortcut.
    uint32_t sweeps = PathSweepsRun();
    RAMReference dst = Empty();
    PathOp(dst, c.a, c.b, c.op);
    EXPECT_EQ(PathSweepsRun(), sweeps) << c.what;
    if (c.same.IsNil()) {
      EXPECT_EQ(Bounds(dst), Box{}) << c.what;
      EXPECT_EQ(Object_ExtraSize(dst), 0u) << c.what;
    } else {
      EXPECT_NE(Send(dst, kEqualPathOperation, c.same.Value()), 0u) << c.what;
    }
  }
  // The counter-check: inner does not contain p, so no shortcut applies and the count must rise by
  // exactly one.
  uint32_t sweeps = PathSweepsRun();
  RAMReference dst = Empty();
  Send(dst, kUnionPathOperation, p.Value(), inner.Value());
  EXPECT_EQ(PathSweepsRun(), sweeps + 1);
}

TEST_F(PathOperationsTest, TwoOverlappingRectanglesGiveTheExpectedOutlines) {
  RAMReference a = BoxPath({0, 0, 10, 10}), b = BoxPath({5, 5, 15, 15});
  RAMReference u = Empty();
  Send(u, kUnionPathOperation, a.Value(), b.Value());
  // The boxes cross at (10, 5) and (5, 10), where their sides are cut and the inner pieces
  // dropped. The list is in path order, and the comparison depends on that order too.
  const std::vector<PathSegment> outline = {
      {{0, 0}, {0, 10}},  {{0, 0}, {10, 0}},  {{10, 0}, {10, 5}}, {{10, 5}, {15, 5}},
      {{15, 5}, {15, 15}}, {{0, 10}, {5, 10}}, {{5, 10}, {5, 15}}, {{5, 15}, {15, 15}},
  };
  EXPECT_EQ(Edges(u), outline);
  EXPECT_EQ(Bounds(u), (Box{0, 0, 15, 15}));
  // Cutting a rectangle's right part off leaves a rectangle.
  RAMReference d = Empty();
  Send(d, kDiffPathOperation, BoxPath({0, 0, 20, 10}).Value(), BoxPath({10, -5, 30, 15}).Value());
  EXPECT_EQ(Object_ExtraSize(d), 0u);
  EXPECT_EQ(Bounds(d), (Box{0, 0, 10, 10}));
}

// Random small paths on a lattice: boxes, triangles, self-crossing shapes,
// and shapes that share sides and corners.
class Shapes {
 public:
  explicit Shapes(uint32_t seed) : random_(seed) {}
  // Multiples of 64 from 0 to 512; so few values make shared corners and collinear sides frequent.
  int32_t L() { return 64 * int32_t(random_() % 9); }
  // Braces evaluate from left to right, so h is drawn before v and a seed gives the same shapes
  // every time.
  Dot P() { return {L(), L()}; }
  Box B() {
    int32_t l = L(), t = L(), r = L(), b = L();
    // Equal sides are pushed apart by 64, so a box is never empty.
    if (l == r) r = l + 64;
    if (t == b) b = t + 64;
    return {std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
  }
  void Add(RAMReference path) {
    switch (random_() % 5) {
      case 0: {
        Box b = B();
        PathWorld::Send(path, kAddBoxOperation, HostWord(&b));
        break;
      }
      case 1:
        AddPolygonTo(path, {P(), P(), P()});
        break;
      case 2:
        AddPolygonTo(path, {P(), P(), P(), P()});  // often a bow tie
        break;
      case 3: {
        Box b = B();  // two boxes sharing a side
        // Starts where the first box ends and is 64 to 192 wide, which puts two identical edges on
        // the common side.
        Box next{b.right, b.top, b.right + 64 * int32_t(1 + random_() % 3), b.bottom};
        PathWorld::Send(path, kAddBoxOperation, HostWord(&b));
        PathWorld::Send(path, kAddBoxOperation, HostWord(&next));
        break;
      }
      default: {
        Box b = B();  // a box and a triangle on its corner
        PathWorld::Send(path, kAddBoxOperation, HostWord(&b));
        AddPolygonTo(path, {{b.right, b.bottom}, P(), P()});
        break;
      }
    }
  }
  RAMReference Make() {
    RAMReference path(uint32_t(Intrinsic(kNewEmptyPathIntrinsic)));
    // Shapes go in between the open and the close; one to three of them make up a path.
    PathWorld::Send(path, kOpenPathOperation);
    for (uint32_t n = 1 + random_() % 3; n > 0; --n) Add(path);
    PathWorld::Send(path, kClosePathOperation);
    return path;
  }

 private:
  static void AddPolygonTo(RAMReference path, const std::vector<Dot>& corners) {
    for (size_t i = 0; i < corners.size(); ++i) {
      // The index wraps round, so the last corner is joined to the first and the outline closes.
      Dot a = corners[i], b = corners[(i + 1) % corners.size()];
      PathWorld::Send(path, kAddLineOperation, HostWord(&a), HostWord(&b));
    }
  }
  std::mt19937 random_;
};

TEST_F(PathOperationsTest, EveryOperationAgreesWithTheParityOfItsSourcesAtSamplePoints) {
  Shapes shapes(20261228);
  uint32_t small = 0, large = 0;
  // Stops at the first pair that fails, which keeps the log short and names the pair in its
  // message.
  for (int pair = 0; pair < 60 && !HasFailure(); ++pair) {
    RAMReference a = shapes.Make(), b = shapes.Make();
    for (PathOpType op : kOperations)
      for (int destination = 0; destination < 3; ++destination) {
        uint32_t size = Check(op, a, b, destination, "pair " + std::to_string(pair));
        // Only results written over a source count here; the test needs both sizes to occur, or
        // one way of storing them would go untried.
        if (destination != 0) (size > 256 ? large : small) += 1;
      }
    // Nothing may use a, b or their results after this, so it comes last in the round.
    RecycleCurrentActorEphemerals();  // the pair's paths and results
  }
  // The results written back over a source came both within and beyond the
  // stub.
  EXPECT_GT(small, 0u);
  EXPECT_GT(large, 0u);
}

TEST_F(PathOperationsTest, SlantedBarsOverUprightBarsGrowTheWorkArea) {
  RAMReference upright = Empty(), slanted = Empty();
  Send(upright, kOpenPathOperation);
  Send(slanted, kOpenPathOperation);
  // Each slanted bar passes over all eight upright ones. Two long edges against two sides for 64
  // pairs of bars make 256 crossings.
  for (int32_t k = 0; k < 8; ++k) {
    Box bar{64 * k + 16, 0, 64 * k + 48, 600};
    Send(upright, kAddBoxOperation, HostWord(&bar));
    AddPolygon(slanted, {{-10, 60 * k + 10}, {530, 60 * k + 110}, {530, 60 * k + 130}, {-10, 60 * k + 30}});
  }
  Send(upright, kClosePathOperation);
  Send(slanted, kClosePathOperation);
  for (PathOpType op : kOperations) Check(op, slanted, upright, 0, "grid");
  // The checks are finished by now; the picture is drawn only on request.
  if (!testsupport::PicturesWanted()) return;
  // The union, four units a pixel, for a person to look at.
  RAMReference both = Empty();
  UnionPath(both, slanted, upright);
  std::vector<PathSegment> edges = Region(both);
  constexpr uint32_t width = 140, height = 160;
  std::vector<uint8_t> ink(width * height);
  // Samples the middle of each pixel in half units: pixel 0 spans -10 to -6 across, so its middle
  // is -8, or -16 when doubled.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) ink[y * width + x] = Inside(edges, 8 * x - 20 + 4, 8 * y + 4) ? 255 : 0;
  testsupport::WritePicturePng("path-grid-union", width, height, ink);
}

TEST_F(PathOperationsTest, TheScratchPoolServesSmallRequestsFromSlotsAndCachesThreeLargeBlocks) {
  // The tests compare differences from this count, since earlier work may already have taken
  // buffers.
  uint32_t taken = PathBufferLockedBuffersTaken();
  std::vector<Address> small;
  for (uint32_t i = 0; i < kMaxSmallPathBuffers; ++i) small.push_back(NewPathBuffer(32));
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken + 1);  // the block of slots
  // Every slot is held, so even 8 bytes need a locked buffer of their own.
  Address extra = NewPathBuffer(8);
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken + 2);
  DestroyPathBuffer(extra);
  DestroyPathBuffer(small[3]);
  // The only free slot is the one just given back. It is held again from here, so the loop below
  // frees each slot exactly once.
  EXPECT_EQ(NewPathBuffer(20), small[3]);  // a freed slot is taken again
  for (Address a : small) DestroyPathBuffer(a);

  taken = PathBufferLockedBuffersTaken();
  // All four are held at once, so none can reuse another's block. On release the first three stay
  // cached and the fourth does not.
  Address big[4] = {NewPathBuffer(100), NewPathBuffer(2000), NewPathBuffer(500), NewPathBuffer(600)};
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken + 4);
  for (Address a : big) DestroyPathBuffer(a);
  // The three cached blocks (1000, 2000 and 1000 bytes) serve what fits.
  Address again[3] = {NewPathBuffer(1000), NewPathBuffer(1500), NewPathBuffer(900)};
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken + 4);
  EXPECT_EQ(again[0], big[0]);
  EXPECT_EQ(again[1], big[1]);
  EXPECT_EQ(again[2], big[2]);
  Address uncached = NewPathBuffer(1001);  // all three held
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken + 5);
  for (Address a : again) DestroyPathBuffer(a);
  DestroyPathBuffer(uncached);
}

TEST_F(PathOperationsTest, AfterOneRoundSweepsOfTwentyEdgePathsTakeNoNewLockedBuffer) {
  // Two overlapping paths of 20 edges each: after one round, the sweeps
  // take no new locked buffer.
  RAMReference a = Build({{0, 0, 40, 40}, {60, 0, 100, 40}, {120, 0, 160, 40}, {180, 0, 220, 40}, {240, 0, 280, 40}});
  RAMReference b = Build({{20, 20, 50, 60}, {80, 20, 110, 60}, {140, 20, 170, 60}, {200, 20, 230, 60}, {260, 20, 290, 60}});
  ASSERT_EQ(SegmentCount(a), 20u);
  ASSERT_EQ(SegmentCount(b), 20u);
  RAMReference dst = Empty();
  // The warm-up round, which may still take buffers; the counts are read after it.
  for (PathOpType op : kOperations) PathOp(dst, a, b, op);
  uint32_t sweeps = PathSweepsRun();
  uint32_t taken = PathBufferLockedBuffersTaken();
  // Each operation runs into a separate path and then over its own first source, so four
  // operations make the eight sweeps expected below.
  for (PathOpType op : kOperations) {
    PathOp(dst, a, b, op);
    RAMReference copy = Empty();
    ReplacePathContents(copy, a);
    PathOp(copy, copy, b, op);
  }
  EXPECT_EQ(PathSweepsRun(), sweeps + 8);
  EXPECT_EQ(PathBufferLockedBuffersTaken(), taken);
}

}  // namespace
