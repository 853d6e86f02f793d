// The geometry of shapes and lines, in dot units: the outlines the shape
// types build for a box (the octagon's eight edges, the notched box's
// chain, a polygon's points oriented and scaled from 240ths of the box),
// the shape flags word, and where a line runs and whether a touch hits it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Utilities/Geometry.h"

namespace shape_geometry {

// The orientation bits: a quarter turn, a left-right and a top-bottom mirror.
inline constexpr uint8_t kQuarterTurn = 4, kMirrorLeftRight = 2, kMirrorTopBottom = 1;
// Polygon coordinates count in 240ths of the box.
inline constexpr int32_t kPolygonScale = 240;

struct Edge {
  Dot from, to;
  friend constexpr bool operator==(const Edge&, const Edge&) = default;
};

// The octagon's corner cut (horizontal, vertical) for a box w by h: half of
// each side for rounding 0 (a diamond), else a size by the code limited to
// half the smaller side.
Dot OctagonCut(int32_t w, int32_t h, uint8_t rounding);
// Its eight edges in the order they are added to the path.
std::vector<Edge> OctagonEdges(const Box& box, uint8_t rounding);
// The notch: a third of the smaller side, at most six pixels.
int32_t NotchSize(int32_t w, int32_t h);
// The notched box's twelve corners, from (L, T + n) round the chain.
std::vector<Dot> NotchedOutline(const Box& box);

// A polygon point (bytes clamped to 240) under the orientation.
Dot OrientPolygonPoint(uint8_t x, uint8_t y, uint8_t orientation);
// The points of a polygon stored as (x, y) byte pairs, in the box.
std::vector<Dot> PolygonOutline(std::span<const uint8_t> points, const Box& box, uint8_t orientation);

// The shape flags word: orientation × 4096 + rounding; taken apart from
// bits 12 to 14 and 0 to 2.
constexpr uint32_t ShapeFlags(uint8_t orientation, uint8_t rounding) {
  return uint32_t(orientation) * 4096u + rounding;
}
constexpr uint8_t OrientationOfFlags(uint32_t flags) { return uint8_t((flags >> 12) & 7); }
constexpr uint8_t RoundingOfFlags(uint32_t flags) { return uint8_t(flags & 7); }

// A line's end points in its content box for a pen w by h.
Edge LineEnds(const Box& box, int32_t w, int32_t h, bool constrained, bool altSlope);
// Whether a touch lies within eight pixels of the line across the box
// (corner to corner, or the other diagonal with altSlope), in whole pixels
// and 64-bit products so that a line across the whole screen cannot
// overflow; a horizontal or vertical line is always hit.
bool LineHit(const Box& box, bool altSlope, Dot point);

}  // namespace shape_geometry
