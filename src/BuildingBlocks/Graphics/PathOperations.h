// The set operations on paths: union, intersection, difference and
// exclusive or, into a destination that may be one of the sources.
//
// Shortcuts answer empty, rectangular, disjoint, equal and containing
// sources without the sweep. The sweep first splits the edges of both
// sources (with the exact crossing arithmetic of PathGeometry) until no two
// cross or overlap except by being identical, then walks the rows from the
// top: at each row the two sources' active edges are merged in scan order
// and every edge that the operation keeps is emitted once, so that the
// result comes out in path order.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/References.h"

enum class PathOpType : uint8_t { xorOp = 0, unionOp = 1, sectOp = 2, diffOp = 3 };

void PathOp(RAMReference dst, RAMReference src0, RAMReference src1, PathOpType op);
void UnionPath(RAMReference self, RAMReference a, RAMReference b);
void SectPath(RAMReference self, RAMReference a, RAMReference b);
void DiffPath(RAMReference self, RAMReference a, RAMReference b);
void XorPath(RAMReference self, RAMReference a, RAMReference b);

// How many times the sweep has run since the program started (host state,
// for tests of the shortcuts).
uint32_t PathSweepsRun();

// A working record of the sweep, carved from its work area: the next record
// of its list, the output offset once emitted (all ones until then), and
// the segment.
class PathActiveSegment : public RecordView {
 public:
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint32_t> outOffset{4};
  static constexpr RecordField<int32_t, 4> segmentOffset{8};
  static constexpr uint32_t size = 24;
  static_assert(RecordFieldsFit(size, nextOffset, outOffset, segmentOffset));
  static constexpr uint32_t kNotEmitted = 0xFFFFFFFF;

  using RecordView::RecordView;

  PathActiveSegment Next() const { return PathActiveSegment(AddressAt(nextOffset)); }
  void SetNext(PathActiveSegment next) const { SetAddressAt(nextOffset, next.GetAddress()); }
  uint32_t Out() const { return Word(outOffset); }
  void SetOut(uint32_t out) const { SetWord(outOffset, out); }
  int32_t Coordinate(uint32_t i) const { return int32_t(Word(segmentOffset.At(i))); }
  void SetCoordinate(uint32_t i, int32_t value) const { SetWord(segmentOffset.At(i), uint32_t(value)); }
};
