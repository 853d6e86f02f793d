// The arithmetic under paths: segments with their lesser end first, the
// signs of cross products, the two orders of segments (scan order across a
// band, path order for stored edge arrays), the crossing points of lines
// and the classification of how two segments meet.
//
// Signs and crossing points are exact: the products of 33-bit differences
// are taken in 128-bit integers, so the answers are those of exact
// arithmetic however far apart the coordinates lie.
#pragma once

#include <cstdint>

#include "Utilities/Geometry.h"

// A stored segment: l is the lesser end in (v, then h) order.
struct PathSegment {
  Dot l;
  Dot g;

  friend constexpr bool operator==(const PathSegment&, const PathSegment&) = default;
};

// The segment between two points, the lesser one in l.
PathSegment SetupSegment(Dot a, Dot b);
bool IsHorizontal(const PathSegment& s);
bool IsVertical(const PathSegment& s);

// The sign (+1, 0, -1) of (g.h - l.h)(p.v - l.v) - (p.h - l.h)(g.v - l.v),
// and of its negation.
int SgnCrossProduct(const PathSegment& s, Dot p);
int SgnNegCrossProduct(const PathSegment& s, Dot p);

// The results of the orders.
inline constexpr int kAbeforeB = 1;
inline constexpr int kBbeforeA = -1;
inline constexpr int kAequalsB = 0;
int ScanOrder(const PathSegment& a, const PathSegment& b);
int PathOrder(const PathSegment& a, const PathSegment& b);

// Where the line through s meets row c: (d1 c + l.h g.v - g.h l.v) / d2,
// halves rounded toward +infinity (d1 = g.h - l.h, d2 = g.v - l.v; callers
// exchange the axes for a column).
int32_t IntersectHV(const PathSegment& s, int64_t d1, int64_t d2, int32_t c);
// The crossing of two lines that are neither horizontal nor vertical,
// halves rounded away from zero.
Dot IntersectD(const PathSegment& a, const PathSegment& b);

// How two segments meet: the low byte is a's code, the high byte b's. A
// code is an orientation (1 diagonal, 2 horizontal, 3 vertical) plus a kind
// (0 touching at an own end, 4 lying along the other, 8 to be split at one
// point, 12 lying along and to be split at two); 0 is not meeting. a splits
// at points[0], b at points[1]; a two-point split uses both, in order along
// the segment.
uint16_t Intersect(const PathSegment& a, const PathSegment& b, Dot points[2]);
