// Path (class 206, superclass Cachable): the system's region type, an area
// of the plane bounded by straight edges. Its one field of its own, bounds,
// follows the inherited cachableCacheEntry. A path is empty (no extra part,
// bounds zero), rectangular (no extra part, bounds the rectangle) or
// complex (an edge array in its extra part, bounds exact).
//
// The edge array is a run of 20-byte edges (type 1, then the segment's l
// and g, each word most significant byte first) ended by a zero word. Every
// closed path's edges meet only at end points or by being identical, and lie
// in path order; inside and outside go by parity along a row, where only
// non-horizontal edges toggle.
//
// Building: OpenPath, any number of AddLine and AddBox (edges may cross and
// repeat), then ClosePath, which splits the edges at every crossing and
// overlap, sorts them and reduces a lone box to a rectangle.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Graphics/PathGeometry.h"
#include "Platform/Board/RecordView.h"
#include "Underpinnings/Kernel/Cachable.h"
#include "Underpinnings/Kernel/FillBoxToBox.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"

class IntrinsicTable;

inline constexpr ClassNumber kPathClass{206};

// The operations. AddBox, NotEmptyPath, SetEmptyPath and XorPath take the
// free numbers between their neighbours in slot order; EqualPath's number is
// this module's choice.
inline constexpr OperationNumber kPathBoundsOperation{0x38};
inline constexpr OperationNumber kSetBoxPathOperation{0x3c};
inline constexpr OperationNumber kPathHitsBoxOperation{0x289};
inline constexpr OperationNumber kAddLineOperation{0x28a};
inline constexpr OperationNumber kAddBoxOperation{0x28b};
inline constexpr OperationNumber kTrimBoundsOperation{0x28c};
inline constexpr OperationNumber kClosePathOperation{0x28d};
inline constexpr OperationNumber kCopyPathOperation{0x28e};
inline constexpr OperationNumber kDiffPathOperation{0x28f};
inline constexpr OperationNumber kNotEmptyPathOperation{0x290};
inline constexpr OperationNumber kOffsetPathOperation{0x292};
inline constexpr OperationNumber kOpenPathOperation{0x293};
inline constexpr OperationNumber kPathBoundsDotOperation{0x294};
inline constexpr OperationNumber kSectPathOperation{0x295};
inline constexpr OperationNumber kSetEmptyPathOperation{0x296};
inline constexpr OperationNumber kUnionPathOperation{0x297};
inline constexpr OperationNumber kXorPathOperation{0x298};
inline constexpr OperationNumber kEqualPathOperation{0x13e0};

using fill_box_services::kNewBoxPathIntrinsic;
inline constexpr IntrinsicNumber kNewEmptyPathIntrinsic{0x1b2};

// Init's parameter record.
struct NewPathParameters {
  Box initialBox;
};

enum class PathComplexity : uint8_t { empty = 0, rectangular = 1, complex = 2 };

// The fixed fields: the inherited cache entry, then bounds (left, top,
// right, bottom).
class PathFields : public RecordView {
 public:
  static constexpr RecordField<uint32_t> cacheEntryOffset{CachableFields::cacheEntryOffset};
  static constexpr RecordField<int32_t, 4> boundsOffset{CachableFields::size};
  static constexpr uint32_t size = CachableFields::size + 16;
  static_assert(RecordFieldsFit(size, cacheEntryOffset, boundsOffset) && boundsOffset.End() == size && size == 20);

  using RecordView::RecordView;

  Box Bounds() const {
    auto at = [this](uint32_t i) { return int32_t(Word(boundsOffset.At(i))); };
    return {at(0), at(1), at(2), at(3)};
  }
  void SetBounds(const Box& box) const {
    SetWord(boundsOffset.At(0), uint32_t(box.left));
    SetWord(boundsOffset.At(1), uint32_t(box.top));
    SetWord(boundsOffset.At(2), uint32_t(box.right));
    SetWord(boundsOffset.At(3), uint32_t(box.bottom));
  }
};
inline constexpr uint32_t kPathFieldsSize = PathFields::size;

// One stored edge.
inline constexpr uint32_t kPathEdgeSize = 20;
inline constexpr uint32_t kPathEndWordSize = 4;
inline constexpr uint32_t kEdgeType = 1;

class PathEdge : public RecordView {
 public:
  static constexpr RecordField<uint32_t> typeOffset{0};
  static constexpr RecordField<int32_t, 4> segmentOffset{4};  // l.h, l.v, g.h, g.v
  static_assert(RecordFieldsFit(kPathEdgeSize, typeOffset, segmentOffset));

  using RecordView::RecordView;

  uint32_t Type() const { return Word(typeOffset); }
  PathSegment Segment() const {
    auto at = [this](uint32_t i) { return int32_t(Word(segmentOffset.At(i))); };
    return {{at(0), at(1)}, {at(2), at(3)}};
  }
  // Writes type 1 and the segment.
  void Set(const PathSegment& s) const {
    SetWord(typeOffset, kEdgeType);
    SetWord(segmentOffset.At(0), uint32_t(s.l.h));
    SetWord(segmentOffset.At(1), uint32_t(s.l.v));
    SetWord(segmentOffset.At(2), uint32_t(s.g.h));
    SetWord(segmentOffset.At(3), uint32_t(s.g.v));
  }
  PathEdge Next() const { return PathEdge(GetAddress() + kPathEdgeSize); }
};

// The operations of the path itself.
void Path_PathBounds(RAMReference self, Box* out);
void Path_SetBoxPath(RAMReference self, const Box* box);
bool Path_PathHitsBox(RAMReference self, const Box* box);
void Path_AddLine(RAMReference self, const Dot* a, const Dot* b);
void Path_AddBox(RAMReference self, const Box* box);
int32_t Path_TrimBounds(RAMReference self, Box* box);
void Path_ClosePath(RAMReference self);
RAMReference Path_CopyPath(RAMReference self);
bool Path_NotEmptyPath(RAMReference self);
void Path_OffsetPath(RAMReference self, int32_t dh, int32_t dv);
void Path_OpenPath(RAMReference self);
bool Path_PathBoundsDot(RAMReference self, const Dot* dot);
void Path_SetEmptyPath(RAMReference self);
void Path_Init(RAMReference self, const NewPathParameters* parameters);
bool Path_EqualPath(RAMReference self, RAMReference other);

// The intrinsics: new ephemeral paths from the system's pool.
RAMReference NewBoxPath(const Box* box);
RAMReference NewEmptyPath();

// What the set operations share with the path object.
PathComplexity PathComplexityOf(RAMReference path);
Box PathBoundsOf(RAMReference path);
void SetPathBounds(RAMReference path, const Box& bounds);
// dst takes src's bounds and edges and keeps its own cache entry.
void ReplacePathContents(RAMReference dst, RAMReference src);
// The edges before the end word, and the end word's offset.
uint32_t SegmentCount(RAMReference path);
uint32_t EndOffset(RAMReference path);
// Over an edge array in memory.
Box BoundPath(Address edges);
bool SegmentsAreBox(Address edges);
void SetBoxEdges(Address edges, const Box& box);  // four edges and the end word
void SortPath(Address edges);
// Splits the path's edges at every crossing and overlap.
void NormalizePath(RAMReference path);

// The class's operations, for whoever makes the class object, and the
// routines and intrinsics behind them.
std::span<const SystemMethod> PathClassOperations();
void InstallPathRoutines();
void EnterPathIntrinsics(IntrinsicTable table);
