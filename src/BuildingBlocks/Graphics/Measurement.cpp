/*
 * Integer geometry on dots and boxes, offered both as plain C++ functions and as numbered
 * intrinsics. A box includes its left and top edges and excludes its right and bottom ones, and
 * NotEmptyBox is the shared test for whether it has any area. The pinning, centring and mapping
 * functions work on one axis at a time through small helpers. At the end, kIntrinsics wraps the
 * functions in adapters that turn argument words into references. InstallMeasurementRoutines and
 * EnterMeasurementIntrinsics both walk that table, and an entry's position gives its code word, so
 * its order matters to both.
 */
#include "BuildingBlocks/Graphics/Measurement.h"

#define TAVEL_GENERATED_HEADER "Measurement.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <algorithm>
#include <cmath>

#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"

namespace {

// Differences of 32-bit values need 33 bits; their squares are exact enough
// in double precision for every comparison made here.
double Difference(int32_t a, int32_t b) { return double(int64_t(a) - int64_t(b)); }
double Square(double x) { return x * x; }
int8_t Sign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

// (a + b) >> 1 without overflowing the sum.
int32_t HalfSum(int32_t a, int32_t b) { return int32_t((int64_t(a) + int64_t(b)) >> 1); }

// One axis of PinBox: the shift that brings [low, high) into [within0,
// within1), centring when it is larger or sticks out on both sides.
int32_t PinShift(int32_t low, int32_t high, int32_t within0, int32_t within1) {
  if (low >= within0 && high <= within1) return 0;
  // Both are distances past the bounds, so the caller subtracts the result: a negative shift moves
  // the range up.
  int32_t dl = low - within0, dr = high - within1;
  bool bothSides = low < within0 && high > within1;
  // The sizes are compared in 64 bits because the width of a 32-bit range may not fit in 32.
  bool larger = int64_t(high) - low > int64_t(within1) - within0;
  // For [5, 30) within [10, 20), dl is -5 and dr is 10, so the shift is 2 and the range becomes
  // [3, 28), centred to within half a unit.
  if (bothSides || larger) return HalfSum(dl, dr);
  // Just one side sticks out here and the range fits, so aligning that side is enough: [5, 12)
  // within [10, 20) has shift -5 and becomes [10, 17).
  return low < within0 ? dl : dr;
}

// Computes value * toSize / fromSize, with half added to the product first to choose the rounding.
// Equal sizes and a zero fromSize give the value back unscaled, which also avoids dividing by
// zero.
int32_t Map(int32_t toSize, int32_t fromSize, int32_t value, int32_t half) {
  if (toSize == fromSize || fromSize == 0) return value;
  double p = double(value) * double(toSize);
  double magnitude = std::fabs(double(fromSize));
  double k = double(half);
  // Truncation goes towards zero, so a negative product needs a different addend to round in the
  // same direction as a positive one. With toSize 3, fromSize 10 and half 5, value 5 gives (15 +
  // 5) / 10 = 2, and value -5 gives (-15 - 4) / 10, cut to -1: 1.5 and -1.5 both round upwards.
  if (p < 0) k = k + 1 - magnitude;
  return int32_t(std::trunc((p + k) / double(fromSize)));
}

// Half the magnitude, rounded down. Negating in 64 bits lets the lowest 32-bit value through,
// whose magnitude does not fit an int32_t.
int32_t Half(int32_t size) { return int32_t(uint32_t(size < 0 ? -int64_t(size) : size) >> 1); }

}  // namespace

bool EqualDot(const Dot& a, const Dot& b) { return a.h == b.h && a.v == b.v; }

// The comparison is strict: (0, 0) and (3, 4) are not within radius 5, and radius 0 gives false
// even for equal dots. Squaring drops the sign of the radius.
bool CompareDot(const Dot& a, const Dot& b, int32_t radius) {
  double distance = Square(Difference(a.h, b.h)) + Square(Difference(a.v, b.v));
  return distance < Square(double(radius));
}

// Comparing squares needs no root and keeps ties exact for small values: (3, 4) against (5, 0)
// answers 0.
int8_t CompareDelta(const Dot& a, const Dot& b) {
  return Sign((Square(double(a.h)) + Square(double(a.v))) - (Square(double(b.h)) + Square(double(b.v))));
}

// Emptiness is not tested, so a box with crossed edges counts by the size of its differences.
int8_t CompareDiag(const Box& a, const Box& b) {
  double da = Square(Difference(a.right, a.left)) + Square(Difference(a.bottom, a.top));
  double db = Square(Difference(b.right, b.left)) + Square(Difference(b.bottom, b.top));
  return Sign(da - db);
}

void PinDot(Dot& dot, const Box& box) {
  // An empty box leaves the dot alone; std::clamp also requires its lower bound not to exceed the
  // upper one.
  if (!NotEmptyBox(box)) return;
  // The far edge is allowed: h 15 pinned to 0..10 becomes 10, a position BoxBoundsDot counts as
  // outside.
  dot.h = std::clamp(dot.h, box.left, box.right);
  dot.v = std::clamp(dot.v, box.top, box.bottom);
}

// With the far edges excluded, a dot on the border shared by two adjoining boxes belongs to just
// one of them. An empty box contains no dot.
bool BoxBoundsDot(const Box& box, const Dot& dot) {
  return box.left <= dot.h && dot.h < box.right && box.top <= dot.v && dot.v < box.bottom;
}

// An empty inner box is not contained in anything, while a non-empty box contains itself.
bool BoxBoundsBox(const Box& outer, const Box& inner) {
  return NotEmptyBox(inner) && outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The overlap must have area: boxes that meet at an edge, one ending at 10 and the other starting
// there, do not hit. An empty box hits nothing.
bool BoxHitsBox(const Box& a, const Box& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void SetEmptyBox(Box& box) { box = Box{}; }

// Empty boxes are equal whatever their coordinates, so (5, 5, 5, 9) equals (0, 0, 0, 0).
bool EqualBox(const Box& a, const Box& b) {
  bool emptyA = !NotEmptyBox(a), emptyB = !NotEmptyBox(b);
  if (emptyA || emptyB) return emptyA && emptyB;
  return a == b;
}

bool NotEmptyBox(const Box& box) { return box.left < box.right && box.top < box.bottom; }

void OffsetBox(Box& box, int32_t dh, int32_t dv) {
  box.left += dh;
  box.right += dh;
  box.top += dv;
  box.bottom += dv;
}

void InsetBox(Box& box, int32_t dh, int32_t dv) {
  box.left += dh;
  box.top += dv;
  box.right -= dh;
  box.bottom -= dv;
}

// The second box holds four edge widths, not a position, so the sides can move by different
// amounts.
void InsetBoxByThickness(Box& box, const Box& t) {
  box.left += t.left;
  box.top += t.top;
  box.right -= t.right;
  box.bottom -= t.bottom;
}

// Undoes InsetBoxByThickness when given the same widths.
void OutsetBoxByThickness(Box& box, const Box& t) {
  box.left -= t.left;
  box.top -= t.top;
  box.right += t.right;
  box.bottom += t.bottom;
}

// The dot ends up on or inside the border; one that sets a new right or bottom edge is still
// outside for BoxBoundsDot. An empty box gets no special treatment: (0, 0, 0, 0) extended by (5,
// 5) becomes (0, 0, 5, 5).
void ExtendBox(Box& box, const Dot& dot) {
  box.left = std::min(box.left, dot.h);
  box.top = std::min(box.top, dot.v);
  box.right = std::max(box.right, dot.h);
  box.bottom = std::max(box.bottom, dot.v);
}

// The overlap is built in a local before out is written, so out may be the same box as a or b. No
// overlap gives the default box instead of crossed edges.
bool SectBox(Box& out, const Box& a, const Box& b) {
  Box sect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  out = NotEmptyBox(sect) ? sect : Box{};
  return NotEmptyBox(out);
}

bool UnionBox(Box& out, const Box& a, const Box& b) {
  // In turn: an empty a becomes b, then an empty b becomes (the new) a.
  Box x = NotEmptyBox(a) ? a : b;
  Box y = NotEmptyBox(b) ? b : x;
  Box both{std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right), std::max(x.bottom, y.bottom)};
  // When both inputs are empty, x and y are both b, and its coordinates are replaced by the
  // default box.
  out = NotEmptyBox(both) ? both : Box{};
  return NotEmptyBox(out);
}

// Takes b away from a when what remains is a single box; otherwise out is the whole of a. From (0,
// 0, 10, 10), b (0, 0, 4, 10) leaves (4, 0, 10, 10), but b (3, 0, 6, 10) would split it in two, so
// a is kept. The answer is false when nothing remains.
bool DiffBox(Box& out, const Box& a, const Box& b) {
  if (!NotEmptyBox(a)) {
    out = Box{};
    return false;
  }
  // These tell which edges of a do not reach beyond b; a cut needs b to span a completely in one
  // direction.
  bool leftIn = a.left >= b.left, rightIn = a.right <= b.right, topIn = a.top >= b.top, bottomIn = a.bottom <= b.bottom;
  bool fullHeight = topIn && bottomIn, fullWidth = leftIn && rightIn;
  Box rest = a;
  if (fullHeight && fullWidth) {
    out = Box{};
    return false;
  }
  // The last test makes sure b really reaches into a. Without it, a b lying wholly to the left
  // would pull the left edge outwards and enlarge the result.
  if (fullHeight && leftIn && a.right > b.right && a.left < b.right) {
    rest.left = b.right;
  } else if (fullHeight && a.left < b.left && b.left < a.right && rightIn) {
    rest.right = b.left;
  } else if (fullWidth && topIn && a.bottom > b.bottom && a.top < b.bottom) {
    rest.top = b.bottom;
  } else if (fullWidth && a.top < b.top && b.top < a.bottom && bottomIn) {
    rest.bottom = b.top;
  }
  out = rest;
  return true;
}

// The halved sum of the edge distances is the distance between the centres. [0, 4) within [0, 11)
// gives -7 >> 1 = -4 and moves to [4, 8), so the odd unit goes before the box.
void CenterBox(Box& box, const Box& within) {
  int32_t dh = HalfSum(box.left - within.left, box.right - within.right);
  int32_t dv = HalfSum(box.top - within.top, box.bottom - within.bottom);
  OffsetBox(box, -dh, -dv);
}

// Moves the box without resizing it, one axis at a time; an empty within leaves it where it is.
void PinBox(Box& box, const Box& within) {
  if (!NotEmptyBox(within)) return;
  int32_t dh = PinShift(box.left, box.right, within.left, within.right);
  int32_t dv = PinShift(box.top, box.bottom, within.top, within.bottom);
  OffsetBox(box, -dh, -dv);
}

// Swaps width and height about the centre: (0, 0, 10, 4) has d -6 and becomes (3, -3, 7, 7).
void RotateBox(Box& box) {
  int32_t d = (box.bottom - box.top) - (box.right - box.left);
  // An odd d is split unevenly, and using both parts on each axis keeps the swapped sizes exact.
  int32_t half = d >> 1, rest = d - half;
  box.left -= half;
  box.top += half;
  box.right += rest;
  box.bottom -= rest;
}

int32_t MapCoord(int32_t toSize, int32_t fromSize, int32_t value) { return Map(toSize, fromSize, value, Half(fromSize)); }

// Half of toSize aims at the middle of the enlarged pixel: from size 10 to 100, value 3 gives (300
// + 50) / 10 = 35, where MapCoord gives 30.
int32_t MapPixel(int32_t toSize, int32_t fromSize, int32_t value) { return Map(toSize, fromSize, value, Half(toSize)); }

namespace {

template <int32_t (*Scale)(int32_t, int32_t, int32_t)>
int32_t MapOne(int32_t value, int32_t from0, int32_t from1, int32_t to0, int32_t to1) {
  // The value is scaled relative to the start of its range, then moved to the new start. 15 from
  // 10..20 to 0..100 becomes 50 with MapCoord. A source range of zero size just shifts the value.
  return to0 + Scale(to1 - to0, from1 - from0, value - from0);
}

}  // namespace

void MapDot(Dot& dot, const Box& from, const Box& to) {
  dot.h = MapOne<MapCoord>(dot.h, from.left, from.right, to.left, to.right);
  dot.v = MapOne<MapCoord>(dot.v, from.top, from.bottom, to.top, to.bottom);
}

// Edges are mapped independently, so boxes that share an edge still share it afterwards. Shrinking
// can empty a narrow box: from size 100 to 10, edges 1 and 3 both become 0.
void MapBox(Box& box, const Box& from, const Box& to) {
  box.left = MapOne<MapCoord>(box.left, from.left, from.right, to.left, to.right);
  box.right = MapOne<MapCoord>(box.right, from.left, from.right, to.left, to.right);
  box.top = MapOne<MapCoord>(box.top, from.top, from.bottom, to.top, to.bottom);
  box.bottom = MapOne<MapCoord>(box.bottom, from.top, from.bottom, to.top, to.bottom);
}

// Uses MapPixel, so a touch scaled up lands in the middle of the area its pixel covers, not at the
// corner.
void MapTouch(Dot& dot, const Box& from, const Box& to) {
  dot.h = MapOne<MapPixel>(dot.h, from.left, from.right, to.left, to.right);
  dot.v = MapOne<MapPixel>(dot.v, from.top, from.bottom, to.top, to.bottom);
}

namespace {

using native_routine_table::A;
using native_routine_table::I;
using native_routine_table::W;

// The word must hold a pointer to a live Box, as it is dereferenced without a nil test; D asks the
// same for a Dot.
Box& B(ArgumentWord word) { return *HostPointer<Box*>(word); }
Dot& D(ArgumentWord word) { return *HostPointer<Dot*>(word); }
// A signed byte answered as a 32-bit word.
ArgumentWord Signed(int32_t value) { return ArgumentWord(uint32_t(value)); }

// Here number is the index in the intrinsic table, while the code word comes from the entry's
// position in kIntrinsics.
struct MeasurementIntrinsic {
  IntrinsicNumber number;
  const char* name;  // as the linked system image calls it
  NativeRoutine routine;
};

// The numbers are the class definition's.
static_assert(kMeasurementClass.Value() == Measurement_.Value());
// A number changed on one side alone stops the build here.
static_assert(kExtendBoxIntrinsic.Value() == intrinsic_ExtendBox.Value() &&
              kBoxBoundsBoxIntrinsic.Value() == intrinsic_BoxBoundsBox.Value() &&
              kCompareDeltaIntrinsic.Value() == intrinsic_CompareDelta.Value() &&
              kSetEmptyBoxIntrinsic.Value() == intrinsic_SetEmptyBox.Value() &&
              kEqualBoxIntrinsic.Value() == intrinsic_EqualBox.Value() &&
              kNotEmptyBoxIntrinsic.Value() == intrinsic_NotEmptyBox.Value() &&
              kOffsetBoxIntrinsic.Value() == intrinsic_OffsetBox.Value() &&
              kInsetBoxIntrinsic.Value() == intrinsic_InsetBox.Value() &&
              kSectBoxIntrinsic.Value() == intrinsic_SectBox.Value() &&
              kUnionBoxIntrinsic.Value() == intrinsic_UnionBox.Value() &&
              kEqualDotIntrinsic.Value() == intrinsic_EqualDot.Value() &&
              kCompareDiagIntrinsic.Value() == intrinsic_CompareDiag.Value() &&
              kBoxBoundsDotIntrinsic.Value() == intrinsic_BoxBoundsDot.Value() &&
              kPinDotIntrinsic.Value() == intrinsic_PinDot.Value() &&
              kBoxHitsBoxIntrinsic.Value() == intrinsic_BoxHitsBox.Value() &&
              kCenterBoxIntrinsic.Value() == intrinsic_CenterBox.Value() &&
              kCompareDotIntrinsic.Value() == intrinsic_CompareDot.Value() &&
              kPinBoxIntrinsic.Value() == intrinsic_PinBox.Value() &&
              kRotateBoxIntrinsic.Value() == intrinsic_RotateBox.Value() &&
              kMapDotIntrinsic.Value() == intrinsic_MapDot.Value() &&
              kMapBoxIntrinsic.Value() == intrinsic_MapBox.Value() &&
              kDiffBoxIntrinsic.Value() == intrinsic_DiffBox.Value() &&
              kMapTouchIntrinsic.Value() == intrinsic_MapTouch.Value() &&
              kInsetBoxByThicknessIntrinsic.Value() == intrinsic_InsetBoxByThickness.Value() &&
              kOutsetBoxByThicknessIntrinsic.Value() == intrinsic_OutsetBoxByThickness.Value());

// In slot order.
const MeasurementIntrinsic kIntrinsics[] = {
    {kExtendBoxIntrinsic, "Measurement_ExtendBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { ExtendBox(B(b), D(a.words[0])); return 0; }},
    {kBoxBoundsBoxIntrinsic, "Measurement_BoxBoundsBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return BoxBoundsBox(B(b), B(a.words[0])); }},
    {kCompareDeltaIntrinsic, "Measurement_CompareDelta",
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { return Signed(CompareDelta(D(d), D(a.words[0]))); }},
    {kSetEmptyBoxIntrinsic, "Measurement_SetEmptyBox", [](ArgumentWord b, A, uint32_t) -> ArgumentWord { SetEmptyBox(B(b)); return 0; }},
    {kEqualBoxIntrinsic, "Measurement_EqualBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return EqualBox(B(b), B(a.words[0])); }},
    {kNotEmptyBoxIntrinsic, "Measurement_NotEmptyBox", [](ArgumentWord b, A, uint32_t) -> ArgumentWord { return NotEmptyBox(B(b)); }},
    {kOffsetBoxIntrinsic, "Measurement_OffsetBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { OffsetBox(B(b), I(a.words[0]), I(a.words[1])); return 0; }},
    {kInsetBoxIntrinsic, "Measurement_InsetBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { InsetBox(B(b), I(a.words[0]), I(a.words[1])); return 0; }},
    {kSectBoxIntrinsic, "Measurement_SectBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return SectBox(B(b), B(a.words[0]), B(a.words[1])); }},
    {kUnionBoxIntrinsic, "Measurement_UnionBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return UnionBox(B(b), B(a.words[0]), B(a.words[1])); }},
    {kEqualDotIntrinsic, "Measurement_EqualDot", [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { return EqualDot(D(d), D(a.words[0])); }},
    {kCompareDiagIntrinsic, "Measurement_CompareDiag",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return Signed(CompareDiag(B(b), B(a.words[0]))); }},
    {kBoxBoundsDotIntrinsic, "Measurement_BoxBoundsDot", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return BoxBoundsDot(B(b), D(a.words[0])); }},
    {kPinDotIntrinsic, "Measurement_PinDot", [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { PinDot(D(d), B(a.words[0])); return 0; }},
    {kBoxHitsBoxIntrinsic, "Measurement_BoxHitsBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return BoxHitsBox(B(b), B(a.words[0])); }},
    {kCenterBoxIntrinsic, "Measurement_CenterBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { CenterBox(B(b), B(a.words[0])); return 0; }},
    {kCompareDotIntrinsic, "Measurement_CompareDot",
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { return CompareDot(D(d), D(a.words[0]), I(a.words[1])); }},
    {kPinBoxIntrinsic, "Measurement_PinBox", [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { PinBox(B(b), B(a.words[0])); return 0; }},
    {kRotateBoxIntrinsic, "Measurement_RotateBox", [](ArgumentWord b, A, uint32_t) -> ArgumentWord { RotateBox(B(b)); return 0; }},
    {kMapDotIntrinsic, "Measurement_MapDot",
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { MapDot(D(d), B(a.words[0]), B(a.words[1])); return 0; }},
    {kMapBoxIntrinsic, "Measurement_MapBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { MapBox(B(b), B(a.words[0]), B(a.words[1])); return 0; }},
    {kDiffBoxIntrinsic, "Measurement_DiffBox",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { return DiffBox(B(b), B(a.words[0]), B(a.words[1])); }},
    {kMapTouchIntrinsic, "Measurement_MapTouch",
     [](ArgumentWord d, A a, uint32_t) -> ArgumentWord { MapTouch(D(d), B(a.words[0]), B(a.words[1])); return 0; }},
    {kInsetBoxByThicknessIntrinsic, "Measurement_InsetBoxByThickness",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { InsetBoxByThickness(B(b), B(a.words[0])); return 0; }},
    {kOutsetBoxByThicknessIntrinsic, "Measurement_OutsetBoxByThickness",
     [](ArgumentWord b, A a, uint32_t) -> ArgumentWord { OutsetBoxByThickness(B(b), B(a.words[0])); return 0; }},
};

}  // namespace

void InstallMeasurementRoutines() {
  uint32_t slot = 0;
  for (const MeasurementIntrinsic& entry : kIntrinsics) {
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::MeasurementCode(slot), entry.routine);
    // The slot advances after both registrations have used it, so the routine and its name share
    // one code word.
    NativeCodeTable::RegisterRoutineName(entry.name, SystemRoutineCode::MeasurementCode(slot++));
  }
}

void EnterMeasurementIntrinsics(IntrinsicTable table) {
  uint32_t slot = 0;
  for (const MeasurementIntrinsic& entry : kIntrinsics) {
    // The slot advances before the skip below, so a left-out entry does not shift the code words
    // of later ones.
    CodeWord code = SystemRoutineCode::MeasurementCode(slot++);
    // A number equal to Count() is still entered. OutsetBoxByThickness, at 1902, is left out of a
    // table with a count of 1000.
    if (table.IsNil() || entry.number.Value() > table.Count()) continue;
    table.SetEntry(entry.number.Value(), TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
