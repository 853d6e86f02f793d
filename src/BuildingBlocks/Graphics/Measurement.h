// Measurement (class 199): the operations on dots and boxes, entered as
// intrinsics so that scripts reach the same code as native callers. All
// comparisons are signed; "in place" operations change their first
// argument. Squared lengths are taken in double precision, so no product of
// 32-bit differences overflows.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kMeasurementClass{199};

// The intrinsics, in slot order. The numbers of ExtendBox, CompareDelta,
// CompareDiag, BoxHitsBox, CompareDot, PinBox, MapBox, DiffBox, MapTouch and
// OutsetBoxByThickness are this module's choice: they fill the gaps between
// the known ones in slot order, on numbers no other intrinsic has.
inline constexpr IntrinsicNumber kExtendBoxIntrinsic{0x7b};
inline constexpr IntrinsicNumber kBoxBoundsBoxIntrinsic{0x7d};
inline constexpr IntrinsicNumber kCompareDeltaIntrinsic{0x7e};
inline constexpr IntrinsicNumber kSetEmptyBoxIntrinsic{0x80};
inline constexpr IntrinsicNumber kEqualBoxIntrinsic{0x81};
inline constexpr IntrinsicNumber kNotEmptyBoxIntrinsic{0x82};
inline constexpr IntrinsicNumber kOffsetBoxIntrinsic{0x83};
inline constexpr IntrinsicNumber kInsetBoxIntrinsic{0x84};
inline constexpr IntrinsicNumber kSectBoxIntrinsic{0x85};
inline constexpr IntrinsicNumber kUnionBoxIntrinsic{0x86};
inline constexpr IntrinsicNumber kEqualDotIntrinsic{0x87};
inline constexpr IntrinsicNumber kCompareDiagIntrinsic{0x88};
inline constexpr IntrinsicNumber kBoxBoundsDotIntrinsic{0x96};
inline constexpr IntrinsicNumber kPinDotIntrinsic{0x97};
inline constexpr IntrinsicNumber kBoxHitsBoxIntrinsic{0x98};
inline constexpr IntrinsicNumber kCenterBoxIntrinsic{0x99};
inline constexpr IntrinsicNumber kCompareDotIntrinsic{0x9a};
inline constexpr IntrinsicNumber kPinBoxIntrinsic{0x9b};
inline constexpr IntrinsicNumber kRotateBoxIntrinsic{0x9c};
inline constexpr IntrinsicNumber kMapDotIntrinsic{0x9d};
inline constexpr IntrinsicNumber kMapBoxIntrinsic{0x9e};
inline constexpr IntrinsicNumber kDiffBoxIntrinsic{0x9f};
inline constexpr IntrinsicNumber kMapTouchIntrinsic{0xa0};
inline constexpr IntrinsicNumber kInsetBoxByThicknessIntrinsic{0xa5};
inline constexpr IntrinsicNumber kOutsetBoxByThicknessIntrinsic{1902};

bool EqualDot(const Dot& a, const Dot& b);
// Whether the squared distance is less than radius squared.
bool CompareDot(const Dot& a, const Dot& b, int32_t radius);
// The sign of |a|^2 - |b|^2 (dots as vectors).
int8_t CompareDelta(const Dot& a, const Dot& b);
// The sign of the difference of the squared diagonals.
int8_t CompareDiag(const Box& a, const Box& b);
void PinDot(Dot& dot, const Box& box);
bool BoxBoundsDot(const Box& box, const Dot& dot);
bool BoxBoundsBox(const Box& outer, const Box& inner);
bool BoxHitsBox(const Box& a, const Box& b);
void SetEmptyBox(Box& box);
bool EqualBox(const Box& a, const Box& b);
bool NotEmptyBox(const Box& box);
void OffsetBox(Box& box, int32_t dh, int32_t dv);
void InsetBox(Box& box, int32_t dh, int32_t dv);
void InsetBoxByThickness(Box& box, const Box& thickness);
void OutsetBoxByThickness(Box& box, const Box& thickness);
void ExtendBox(Box& box, const Dot& dot);
bool SectBox(Box& out, const Box& a, const Box& b);
bool UnionBox(Box& out, const Box& a, const Box& b);
bool DiffBox(Box& out, const Box& a, const Box& b);
void CenterBox(Box& box, const Box& within);
void PinBox(Box& box, const Box& within);
void RotateBox(Box& box);
void MapDot(Dot& dot, const Box& from, const Box& to);
void MapBox(Box& box, const Box& from, const Box& to);
void MapTouch(Dot& dot, const Box& from, const Box& to);

// Scaling of one coordinate from a size to another, rounding to nearest
// (MapCoord) or to the middle of the destination pixel (MapPixel).
int32_t MapCoord(int32_t toSize, int32_t fromSize, int32_t value);
int32_t MapPixel(int32_t toSize, int32_t fromSize, int32_t value);

// Enters the intrinsics' routines, and the intrinsics in the table (numbers
// beyond it are left out).
void InstallMeasurementRoutines();
void EnterMeasurementIntrinsics(IntrinsicTable table);
