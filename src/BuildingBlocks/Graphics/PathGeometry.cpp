/*
 * Decides how segments are ordered and where they meet, in integer arithmetic alone and without
 * any stored state. Intersect has Classify drop pairs whose extents lie apart and pick a case by
 * orientation, then clears the code of a segment that would be split at its own end. Vertical
 * cases reuse the horizontal ones with the axes exchanged, after which the points are exchanged
 * back and the orientation bits rewritten. The case functions rely on that extent test having
 * passed, and segments must hold their lesser end in l, as SetupSegment leaves them.
 */
#include "BuildingBlocks/Graphics/PathGeometry.h"

#include <algorithm>

namespace {

using Wide = __int128;

int Sign(Wide x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

int32_t MinH(const PathSegment& s) { return std::min(s.l.h, s.g.h); }
int32_t MaxH(const PathSegment& s) { return std::max(s.l.h, s.g.h); }

// Floor of n / d for any signs.
Wide FloorDivide(Wide n, Wide d) {
  // Integer division truncates toward zero: -7 / 2 gives -3 with a remainder, and since the signs
  // differ the step down makes it -4.
  Wide q = n / d;
  if ((n % d != 0) && ((n < 0) != (d < 0))) --q;
  return q;
}

Dot Transposed(Dot d) { return {d.v, d.h}; }
// Exchanging the axes can reverse which end is lesser: (5,1)-(0,3) becomes (1,5)-(3,0), so the
// ends are sorted again.
PathSegment Transposed(const PathSegment& s) { return SetupSegment(Transposed(s.l), Transposed(s.g)); }

// A code whose orientation is `orientation` (kind kept; 0 stays 0).
uint8_t WithOrientation(uint8_t code, uint8_t orientation) {
  return code == 0 ? 0 : uint8_t((code & 0x0C) | orientation);
}
uint8_t Orientation(const PathSegment& s) { return IsHorizontal(s) ? 2 : (IsVertical(s) ? 3 : 1); }

uint16_t Result(uint8_t a, uint8_t b) { return uint16_t(b << 8 | a); }

// Two segments on one line, compared by one coordinate (`along`) from l to
// g; both segments take the orientation given. The codes are those of two
// horizontal segments, written with orientation 2.
template <int32_t Dot::*along>
uint16_t Collinear(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  // With a at 0..10 and b at 3..7, a splits at 3 and 7 and b lies along it (0x060E). With a at
  // 0..5 and b at 3..8, a splits at 3 and b at 5 (0x0A0A). If b starts at 5 instead, they only
  // touch (0x0202).
  int32_t al = a.l.*along, ag = a.g.*along, bl = b.l.*along, bg = b.g.*along;
  if (al < bl) {
    if (ag == bg) return points[0] = b.l, 0x060A;
    if (ag > bg) return points[0] = b.l, points[1] = b.g, 0x060E;
    points[0] = b.l, points[1] = a.g;
    return bl < ag ? 0x0A0A : 0x0202;
  }
  if (al == bl) {
    if (ag > bg) return points[0] = b.g, 0x060A;
    if (ag < bg) return points[1] = a.g, 0x0A06;
    return 0x0606;
  }
  if (ag == bg) return points[1] = a.l, 0x0A06;
  if (ag < bg) return points[0] = a.l, points[1] = a.g, 0x0E06;
  points[0] = b.g, points[1] = a.l;
  return al < bg ? 0x0A0A : 0x0202;
}

uint16_t Reoriented(uint16_t r, uint8_t aOrientation, uint8_t bOrientation) {
  return Result(WithOrientation(uint8_t(r), aOrientation), WithOrientation(uint8_t(r >> 8), bOrientation));
}

// a horizontal, b anything (the bands and extents meet).
uint16_t HorizontalAgainst(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  int32_t row = a.l.v;
  if (IsHorizontal(b)) return Collinear<&Dot::h>(a, b, points);
  if (IsVertical(b)) {
    points[0] = points[1] = {b.l.h, row};
    return 0x0B0A;
  }
  // A diagonal has at most one end on the row, so if that end misses a, the two cannot meet
  // elsewhere.
  for (Dot end : {b.l, b.g}) {
    if (end.v != row) continue;
    if (end.h < a.l.h || end.h > a.g.h) return 0;
    points[0] = points[1] = end;
    return 0x010A;
  }
  // Neither end of b is on the row here, so an end of a on b's line is strictly inside b and
  // splits it. Otherwise a crosses b only if its ends lie on opposite sides.
  int sl = SgnCrossProduct(b, a.l), sg = SgnCrossProduct(b, a.g);
  if (sl == 0) return points[0] = points[1] = a.l, 0x0902;
  if (sg == 0) return points[0] = points[1] = a.g, 0x0902;
  if (sl == sg) return 0;
  points[0] = points[1] = {IntersectHV(b, int64_t(b.g.h) - b.l.h, int64_t(b.g.v) - b.l.v, row), row};
  return 0x090A;
}

// a diagonal, b horizontal.
uint16_t DiagonalAgainstHorizontal(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  int32_t row = b.l.v;
  for (Dot end : {a.l, a.g}) {
    if (end.v == row && end.h >= b.l.h && end.h <= b.g.h) return points[0] = points[1] = end, 0x0A01;
  }
  // The extent test put the row within a's band, so an end of b on a's line is also on a itself.
  for (Dot end : {b.l, b.g}) {
    if (SgnNegCrossProduct(a, end) == 0) return points[0] = points[1] = end, 0x0209;
  }
  bool aStraddles = a.l.v < row && row < a.g.v;
  bool bStraddles = SgnNegCrossProduct(a, b.l) * SgnNegCrossProduct(a, b.g) < 0;
  if (!aStraddles || !bStraddles) return 0;
  points[0] = points[1] = {IntersectHV(a, int64_t(a.g.h) - a.l.h, int64_t(a.g.v) - a.l.v, row), row};
  return 0x0A09;
}

// Both diagonal.
uint16_t DiagonalAgainstDiagonal(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  int s1 = SgnCrossProduct(b, a.l), s2 = SgnCrossProduct(b, a.g);
  auto collinear = [&] { return Reoriented(Collinear<&Dot::v>(a, b, points), 1, 1); };
  if (s1 == 0 && s2 == 0) return collinear();
  int t1 = SgnNegCrossProduct(a, b.l), t2 = SgnNegCrossProduct(a, b.g);
  // One end of a is on b's line. If an end of b is on a's line too, both are the single point
  // where the lines meet, so the segments share an end. Otherwise a touches b's inside only when
  // b's ends lie on opposite sides of a.
  if (s1 == 0 || s2 == 0) {
    points[0] = points[1] = s1 == 0 ? a.l : a.g;
    if (t1 == 0 || t2 == 0) return 0x0101;
    return t1 != t2 ? 0x0901 : 0;
  }
  if (s1 == s2) return 0;
  if (t1 == 0 && t2 == 0) return collinear();
  if (t1 == 0 || t2 == 0) return points[0] = points[1] = t1 == 0 ? b.l : b.g, 0x0109;
  if (t1 == t2) return 0;
  // Both pairs of ends are strictly on opposite sides by now, so the lines are not parallel and
  // IntersectD's divisor is not zero.
  points[0] = points[1] = IntersectD(a, b);
  return 0x0909;
}

// The results whose point may land on an end of a segment that is then
// not split after all.
bool IsAdjusted(uint16_t r) {
  switch (r) {
    case 0x0B0A: case 0x0A0B: case 0x010A: case 0x010B: case 0x0A01: case 0x0B01:
    case 0x090A: case 0x090B: case 0x0A09: case 0x0B09: case 0x0909:
      return true;
    default:
      return false;
  }
}

uint16_t Classify(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  // Rows compare directly because l.v never exceeds g.v, but a diagonal may lean either way, so
  // columns need the minimum and maximum. Extents that merely touch go on to the full test.
  if (a.g.v < b.l.v || b.g.v < a.l.v || MaxH(a) < MinH(b) || MaxH(b) < MinH(a)) return 0;
  if (IsHorizontal(a)) return HorizontalAgainst(a, b, points);
  if (IsVertical(a)) {
    // The mirror image: the axes exchanged, a becomes horizontal.
    uint16_t r = HorizontalAgainst(Transposed(a), Transposed(b), points);
    points[0] = Transposed(points[0]);
    points[1] = Transposed(points[1]);
    uint8_t bOrientation = Orientation(b);
    return Reoriented(r, 3, bOrientation);
  }
  if (IsHorizontal(b)) return DiagonalAgainstHorizontal(a, b, points);
  if (IsVertical(b)) {
    uint16_t r = DiagonalAgainstHorizontal(Transposed(a), Transposed(b), points);
    points[0] = Transposed(points[0]);
    points[1] = Transposed(points[1]);
    return Reoriented(r, 1, 3);
  }
  return DiagonalAgainstDiagonal(a, b, points);
}

}  // namespace

PathSegment SetupSegment(Dot a, Dot b) {
  bool aLesser = a.v < b.v || (a.v == b.v && a.h < b.h);
  return aLesser ? PathSegment{a, b} : PathSegment{b, a};
}

bool IsHorizontal(const PathSegment& s) { return s.l.v == s.g.v; }
bool IsVertical(const PathSegment& s) { return s.l.h == s.g.h; }

int SgnCrossProduct(const PathSegment& s, Dot p) {
  // The differences need 33 bits and their products more than 64, hence the wide type. For a
  // non-horizontal s the sign is +1 when p lies on the side of smaller h: with s from (0,0) to
  // (0,10), p = (5,5) gives -50, so -1.
  Wide dh = Wide(s.g.h) - s.l.h, dv = Wide(s.g.v) - s.l.v;
  return Sign(dh * (Wide(p.v) - s.l.v) - (Wide(p.h) - s.l.h) * dv);
}

int SgnNegCrossProduct(const PathSegment& s, Dot p) { return -SgnCrossProduct(s, p); }

int ScanOrder(const PathSegment& a, const PathSegment& b) {
  auto smaller = [](int64_t x, int64_t y) { return x < y ? kAbeforeB : kBbeforeA; };
  if (IsVertical(a) && IsVertical(b)) {
    if (a.l.h != b.l.h) return smaller(a.l.h, b.l.h);
    if (a.l.v != b.l.v) return smaller(a.l.v, b.l.v);
    if (a.g.v != b.g.v) return smaller(a.g.v, b.g.v);
    return kAequalsB;
  }
  if (a.l.v == b.l.v) {
    if (a.l.h != b.l.h) return smaller(a.l.h, b.l.h);
    if (a.g.v == b.g.v) return a.g.h == b.g.h ? kAequalsB : smaller(a.g.h, b.g.h);
  } else if (a.g.v == b.g.v && a.g.h != b.g.h) {
    return smaller(a.g.h, b.g.h);
  }
  if (MaxH(a) <= MinH(b)) return kAbeforeB;
  if (MinH(a) >= MaxH(b)) return kBbeforeA;
  // At a shared end the row runs toward larger h from its l and toward smaller h from its g. So
  // (0,0)-(10,0) comes after (0,0)-(5,5), which shares its l.
  if (IsHorizontal(a) && !IsHorizontal(b)) {
    if (a.l == b.l || a.l == b.g) return kBbeforeA;
    if (a.g == b.l || a.g == b.g) return kAbeforeB;
  }
  if (IsHorizontal(b) && !IsHorizontal(a)) {
    if (b.l == a.l || b.l == a.g) return kAbeforeB;
    if (b.g == a.l || b.g == a.g) return kBbeforeA;
  }
  // The end that starts lower is tested against the other segment, so the comparison is made on a
  // row both reach. Only when that end lies on the other's line do the lower ends decide.
  int upper = a.l.v < b.l.v ? SgnNegCrossProduct(a, b.l) : SgnCrossProduct(b, a.l);
  if (upper != 0) return upper > 0 ? kAbeforeB : kBbeforeA;
  int lower = b.g.v < a.g.v ? SgnNegCrossProduct(a, b.g) : SgnCrossProduct(b, a.g);
  return lower > 0 ? kAbeforeB : (lower < 0 ? kBbeforeA : kAequalsB);
}

int PathOrder(const PathSegment& a, const PathSegment& b) {
  if (a.l.v != b.l.v) return a.l.v < b.l.v ? kAbeforeB : kBbeforeA;
  return ScanOrder(a, b);
}

int32_t IntersectHV(const PathSegment& s, int64_t d1, int64_t d2, int32_t c) {
  Wide numerator = Wide(d1) * c + Wide(s.l.h) * s.g.v - Wide(s.g.h) * s.l.v;
  // floor(n / d + 1/2) = floor((2n + d) / 2d)
  return int32_t(FloorDivide(2 * numerator + d2, 2 * Wide(d2)));
}

Dot IntersectD(const PathSegment& a, const PathSegment& b) {
  Wide adh = Wide(a.g.h) - a.l.h, adv = Wide(a.g.v) - a.l.v;
  Wide bdh = Wide(b.g.h) - b.l.h, bdv = Wide(b.g.v) - b.l.v;
  Wide ca = Wide(a.l.h) * a.g.v - Wide(a.g.h) * a.l.v;
  Wide cb = Wide(b.l.h) * b.g.v - Wide(b.g.h) * b.l.v;
  Wide d = adh * bdv - adv * bdh;
  auto rounded = [d](Wide n) {
    bool sameSign = (n > 0 && d > 0) || (n < 0 && d < 0);
    // Half the divisor is added away from zero before the truncating division: 7 / 2 becomes 8 / 2
    // = 4, and -7 / 2 becomes -8 / 2 = -4.
    return int32_t((sameSign ? n + d / 2 : n - d / 2) / d);
  };
  return {rounded(adh * cb - bdh * ca), rounded(adv * cb - bdv * ca)};
}

uint16_t Intersect(const PathSegment& a, const PathSegment& b, Dot points[2]) {
  uint16_t r = Classify(a, b, points);
  if (!IsAdjusted(r)) return r;
  // A crossing may fall on an end, exactly or through rounding, and splitting there would leave an
  // empty piece. With a (0,0)-(10,0) and b (10,-5)-(10,5), the point is a's own end, so 0x0B0A
  // becomes 0x0B00 and only b is split.
  if (points[0] == a.l || points[0] == a.g) r &= 0xFF00;
  if (points[1] == b.l || points[1] == b.g) r &= 0x00FF;
  return r;
}
