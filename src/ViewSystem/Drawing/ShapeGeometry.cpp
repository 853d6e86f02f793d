/*
 * Computes outlines as plain points and edges from a box, with no drawing and no shared state.
 * Coordinates count 256 to the pixel, while polygon points lie on a grid of 240 that is oriented
 * first and then stretched to the box.
 */
#include "ViewSystem/Drawing/ShapeGeometry.h"

#include <algorithm>

namespace shape_geometry {

namespace {

constexpr int32_t kPixel = 256;

// w × v / 240, truncated toward zero, without overflow for any side.
int32_t Scaled(int32_t side, int32_t v) { return int32_t(int64_t(side) * v / kPolygonScale); }

// Rounds to the nearest pixel: 383 gives 1 and 384 gives 2. The sum is 64 bits wide, so adding the
// half cannot overflow.
int32_t Pixels(int32_t dots) { return int32_t((int64_t(dots) + 128) >> 8); }

}  // namespace

Dot OctagonCut(int32_t w, int32_t h, uint8_t rounding) {
  // Cuts reaching the middle of each side turn the octagon into a diamond.
  if (rounding == 0) return {w >> 1, h >> 1};
  const int32_t m = std::min(w, h);
  int32_t c = 0;
  switch (rounding) {
    case 1:
      c = 15 * kPixel;
      break;
    case 2:
      c = 31 * kPixel;
      break;
    case 3:
      c = 41 * kPixel;
      break;
    case 4:
      c = m / 3;
      break;
    case 5:
    case 6:
      c = m / 2;
      break;
    default:
      c = 0;
      break;
  }
  // Keeps opposite cuts from crossing: code 2 in a box 40 by 100 pixels asks for 31 pixels and
  // gets 20. Unknown codes leave the corners square.
  c = std::min(c, m / 2);
  return {c, c};
}

// Every edge runs downward, or rightward if it is level.
std::vector<Edge> OctagonEdges(const Box& box, uint8_t rounding) {
  const int32_t L = box.left, T = box.top, R = box.right, B = box.bottom;
  const Dot c = OctagonCut(R - L, B - T, rounding);
  const int32_t L1 = L + c.h, T1 = T + c.v, R1 = R - c.h, B1 = B - c.v;
  return {{{L1, T}, {L, T1}}, {{L1, T}, {R1, T}}, {{R1, T}, {R, T1}}, {{L, T1}, {L, B1}},
          {{R, T1}, {R, B1}}, {{L, B1}, {L1, B}}, {{R, B1}, {R1, B}}, {{L1, B}, {R1, B}}};
}

// A 12-pixel side gives notches of 4 pixels; from 18 pixels up they stay at 6.
int32_t NotchSize(int32_t w, int32_t h) { return std::min(std::min(w, h) / 3, 6 * kPixel); }

std::vector<Dot> NotchedOutline(const Box& box) {
  const int32_t L = box.left, T = box.top, R = box.right, B = box.bottom;
  const int32_t n = NotchSize(R - L, B - T);
  return {{L, T + n}, {L + n, T + n}, {L + n, T}, {R - n, T}, {R - n, T + n}, {R, T + n},
          {R, B - n}, {R - n, B - n}, {R - n, B}, {L + n, B}, {L + n, B - n}, {L, B - n}};
}

Dot OrientPolygonPoint(uint8_t x, uint8_t y, uint8_t orientation) {
  int32_t px = std::min<int32_t>(x, kPolygonScale), py = std::min<int32_t>(y, kPolygonScale);
  // The turn comes before the mirrors, and the order matters: 60,0 turns to 240,60 and mirrors
  // left to right to 0,60, whereas mirroring first would end at 240,180.
  if ((orientation & kQuarterTurn) != 0) {
    const int32_t turned = kPolygonScale - py;
    py = px;
    px = turned;
  }
  if ((orientation & kMirrorLeftRight) != 0) px = kPolygonScale - px;
  if ((orientation & kMirrorTopBottom) != 0) py = kPolygonScale - py;
  return {px, py};
}

std::vector<Dot> PolygonOutline(std::span<const uint8_t> points, const Box& box, uint8_t orientation) {
  std::vector<Dot> outline;
  const int32_t w = box.right - box.left, h = box.bottom - box.top;
  // A last byte without a partner is ignored, and an empty list gives an empty outline.
  for (size_t i = 0; i + 1 < points.size(); i += 2) {
    const Dot p = OrientPolygonPoint(points[i], points[i + 1], orientation);
    outline.push_back({box.left + Scaled(w, p.h), box.top + Scaled(h, p.v)});
  }
  return outline;
}

Edge LineEnds(const Box& box, int32_t w, int32_t h, bool constrained, bool altSlope) {
  const int32_t L = box.left, T = box.top, R = box.right, B = box.bottom;
  // The halves add up to the full pen even when it is odd: 3 splits into 1 and 2.
  const int32_t w1 = w >> 1, w2 = w - w1, h1 = h >> 1, h2 = h - h1;
  if (constrained) {
    // A constrained line follows the longer side; a square box gets a level one.
    if (B - T > R - L) return {{(L + R) / 2, T + h1}, {(L + R) / 2, B - h2}};
    return {{L + w1, (T + B) / 2}, {R - w2, (T + B) / 2}};
  }
  if (altSlope) return {{R - w2, T + h1}, {L + w1, B - h2}};
  return {{L + w1, T + h1}, {R - w2, B - h2}};
}

bool LineHit(const Box& box, bool altSlope, Dot point) {
  const Dot first = altSlope ? Dot{box.right, box.top} : Dot{box.left, box.top};
  const Dot second = altSlope ? Dot{box.left, box.bottom} : Dot{box.right, box.bottom};
  const int64_t dh = Pixels(second.h - first.h), dv = Pixels(second.v - first.v);
  if (dh == 0 || dv == 0) return true;
  const int64_t ph = Pixels(point.h - first.h), pv = Pixels(point.v - first.v);
  const int64_t cross = ph * dv - pv * dh;
  return cross * cross <= 64 * (dh * dh + dv * dv);
}

}  // namespace shape_geometry
