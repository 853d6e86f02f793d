/*
 * Combines two paths by trying answers that need only their kinds, bounds or equality, and
 * sweeping the edges otherwise. Sweep copies both sources' edges into host vectors, gives each a
 * record in simulated memory, and has SplitAll cut them where they meet. The records are then
 * sorted into one waiting list per source and move to that source's active list as the rows reach
 * them. ApplyOperation merges the two active lists at each starting row and hands the kept edges
 * to Output, whose Finish must come last, after the end word. A record has a single next word, so
 * it can be in only one list at a time.
 */
#include "BuildingBlocks/Graphics/PathOperations.h"

#include <algorithm>
#include <array>
#include <vector>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathBuffers.h"
#include "BuildingBlocks/Graphics/PathGeometry.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"

namespace {

uint32_t sweepsRun = 0;

// Twelve edges of five 4-byte words and the end word take 244 bytes and still fit; a thirteenth
// edge makes Output move to a new path.
constexpr uint32_t kStubSize = 256;
constexpr uint32_t kOutputGrowth = 512;
// The work area: room for three records per input edge to begin with; a
// sweep whose splits need more takes further areas of the same size.
constexpr uint32_t kRecordsPerInputEdge = 3;

using Record = PathActiveSegment;

// The four coordinates are l.h, l.v, g.h and g.v, so elsewhere Coordinate(1) is the row where a
// record starts and Coordinate(3) the row where it ends.
PathSegment SegmentOf(Record r) {
  return {{r.Coordinate(0), r.Coordinate(1)}, {r.Coordinate(2), r.Coordinate(3)}};
}
void SetSegment(Record r, const PathSegment& s) {
  r.SetCoordinate(0, s.l.h);
  r.SetCoordinate(1, s.l.v);
  r.SetCoordinate(2, s.g.h);
  r.SetCoordinate(3, s.g.v);
}

// The records of one sweep, carved from its work areas.
class WorkArea {
 public:
  // At least one edge is assumed, so an area holds three records or more and New can place a
  // record in a fresh one. Eight edges give 8 * 3 * 24 = 576 bytes, room for 24 records.
  explicit WorkArea(uint32_t inputEdges) : areaSize_(std::max(1u, inputEdges) * kRecordsPerInputEdge * Record::size) {}
  ~WorkArea() {
    for (Address area : areas_) DestroyPathBuffer(area);
  }
  // The destructor frees the areas, so a copy would free them a second time.
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

  Record New(const PathSegment& s) {
    // A full area is left as it is and another is added. Records are linked by address, so those
    // already handed out must not be moved.
    if (areas_.empty() || used_ + Record::size > areaSize_) {
      areas_.push_back(NewPathBuffer(int32_t(areaSize_)));
      used_ = 0;
    }
    Record r(areas_.back() + used_);
    used_ += Record::size;
    r.SetNext(Record());
    r.SetOut(Record::kNotEmitted);
    SetSegment(r, s);
    return r;
  }

 private:
  uint32_t areaSize_;
  uint32_t used_ = 0;
  std::vector<Address> areas_;
};

// Where the result goes: straight into the destination's extra part, or,
// while the destination is also a source, into the stub, and past the stub
// into a new path.
class Output {
 public:
  Output(RAMReference self, bool destinationIsSource) : self_(self) {
    if (destinationIsSource) {
      offsetMax_ = kStubSize;
    } else {
      dst_ = self;
      // Writing starts within the space the destination already has; Reserve enlarges it when
      // needed and Finish cuts off what is left over.
      offsetMax_ = Object_ExtraSize(self);
    }
  }

  void PushEdge(const PathSegment& s) {
    uint32_t at = Reserve(kPathEdgeSize);
    uint32_t words[5] = {kEdgeType, uint32_t(s.l.h), uint32_t(s.l.v), uint32_t(s.g.h), uint32_t(s.g.v)};
    Write(at, words, 5);
  }
  void PushEndWord() {
    uint32_t at = Reserve(kPathEndWordSize);
    uint32_t zero = 0;
    Write(at, &zero, 1);
  }
  uint32_t Offset() const { return offsetOut_; }

  // Moves the result into the destination and sets its bounds.
  void Finish() {
    // No new path was needed, so the whole result is still in the stub. The address is taken after
    // the resize, since that may move the contents.
    if (dst_.IsNil()) {
      if (Object_ExtraSize(self_) != offsetOut_) Object_SetExtraSize(self_, offsetOut_);
      Address to = Object_BeginModifyExtra(self_);
      for (uint32_t i = 0; i < offsetOut_; ++i) Board::Store8(to + i, stub_[i]);
      Object_EndModifyExtra(self_);
      dst_ = self_;
    } else if (Object_ExtraSize(dst_) != offsetOut_) {
      Object_SetExtraSize(dst_, offsetOut_);
    }
    Address edges = Object_PeekExtra(dst_);
    // The bounds must be computed while the edges still exist: a result that is a plain box drops
    // them on the next line and is then described by its bounds alone.
    Box bounds = BoundPath(edges);
    if (SegmentsAreBox(edges)) Object_SetExtraSize(dst_, 0);
    SetPathBounds(dst_, bounds);
    if (dst_ != self_) ReplacePathContents(self_, dst_);
  }

 private:
  // Claims n bytes and returns where they start. When they do not fit, the limit grows in steps of
  // 512, as from 256 to 768, and output held in the stub is first copied to a new path. The
  // caller's Write then follows dst_ to the right place.
  uint32_t Reserve(uint32_t n) {
    uint32_t at = offsetOut_;
    offsetOut_ += n;
    if (offsetOut_ <= offsetMax_) return at;
    while (offsetMax_ < offsetOut_) offsetMax_ += kOutputGrowth;
    if (dst_.IsNil()) {
      dst_ = NewEmptyPath();
      Object_SetExtraSize(dst_, offsetMax_);
      Address to = Object_BeginModifyExtra(dst_);
      for (uint32_t i = 0; i < at; ++i) Board::Store8(to + i, stub_[i]);
      Object_EndModifyExtra(dst_);
    } else {
      Object_SetExtraSize(dst_, offsetMax_);
    }
    return at;
  }
  void Write(uint32_t at, const uint32_t* words, uint32_t count) {
    if (dst_.IsNil()) {
      // Bytes go in with the most significant first, so 0x01020304 becomes 01 02 03 04. They are
      // later copied one by one into a path whose words are otherwise written by Store32, and both
      // ways must give the same layout.
      for (uint32_t w = 0; w < count; ++w)
        for (uint32_t b = 0; b < 4; ++b) stub_[at + 4 * w + b] = uint8_t(words[w] >> (24 - 8 * b));
      return;
    }
    // The address is fetched for each write because Reserve may just have resized the path.
    Address to = Object_BeginModifyExtra(dst_) + at;
    for (uint32_t w = 0; w < count; ++w) Board::Store32(to + 4 * w, words[w]);
    Object_EndModifyExtra(dst_);
  }

  RAMReference self_;
  RAMReference dst_;
  std::array<uint8_t, kStubSize> stub_{};
  uint32_t offsetMax_ = 0;
  uint32_t offsetOut_ = 0;
};

// The edges of a source: read in place from a complex path, or the four box
// edges of a rectangular one.
std::vector<PathSegment> SourceEdges(RAMReference path) {
  std::vector<PathSegment> edges;
  // No extra data means a rectangle here, as PathOp has already answered for empty sources. The
  // order of the four edges does not matter, since Sweep sorts the records.
  if (Object_ExtraSize(path) == 0) {
    Box b = PathBoundsOf(path);
    edges = {{{b.left, b.top}, {b.left, b.bottom}},
             {{b.left, b.top}, {b.right, b.top}},
             {{b.right, b.top}, {b.right, b.bottom}},
             {{b.left, b.bottom}, {b.right, b.bottom}}};
    return edges;
  }
  for (PathEdge e(Object_PeekExtra(path)); e.Type() != 0; e = e.Next()) edges.push_back(e.Segment());
  return edges;
}

// The source, 0 or 1, decides which of the two lists the record joins after splitting.
struct Piece {
  Record record;
  uint8_t source;
};

// Cuts a record by its code: the record keeps the first piece and the
// others become new records of its source. False when nothing changes.
bool Split(std::vector<Piece>& pieces, uint32_t index, uint8_t code, const Dot points[2], bool isB, WorkArea& work) {
  PathSegment s = SegmentOf(pieces[index].record);
  PathSegment parts[3];
  uint32_t count;
  // Codes 9 to 11 cut at one point, the first for piece A and the second for piece B; codes 13 to
  // 15 cut at both. Cutting (0,0)-(0,10) at (0,4) leaves (0,0)-(0,4) in the record and puts
  // (0,4)-(0,10) in a new one.
  if (code >= 9 && code <= 11) {
    Dot p = isB ? points[1] : points[0];
    parts[0] = SetupSegment(s.l, p);
    parts[1] = SetupSegment(p, s.g);
    count = 2;
  } else if (code >= 13 && code <= 15) {
    parts[0] = SetupSegment(s.l, points[0]);
    parts[1] = SetupSegment(points[0], points[1]);
    parts[2] = SetupSegment(points[1], s.g);
    count = 3;
  } else {
    return false;
  }
  // A cut at an end of the segment yields a part without length or one equal to the whole.
  // Accepting it would report a change without progress, and SplitAll would keep comparing the
  // same pair.
  for (uint32_t i = 0; i < count; ++i)
    if (parts[i] == s || parts[i].l == parts[i].g) return false;
  SetSegment(pieces[index].record, parts[0]);
  for (uint32_t i = 1; i < count; ++i) pieces.push_back({work.New(parts[i]), pieces[index].source});
  return true;
}

// Splits every pair of pieces until none crosses or overlaps another except
// by being identical. A piece is clean once it was compared with every
// other in their present shapes; a split makes the pieces it touches dirty
// again, so each split costs one pass over the pieces, not a restart.
void SplitAll(std::vector<Piece>& pieces, WorkArea& work) {
  std::vector<uint32_t> dirty;
  std::vector<bool> isDirty(pieces.size(), true);
  // Filled backwards so that piece 0 is popped first. Pieces are named by index, not by reference,
  // because Split appends to the vector and may relocate it.
  for (uint32_t i = uint32_t(pieces.size()); i-- > 0;) dirty.push_back(i);
  auto mark = [&](uint32_t i) {
    if (i >= isDirty.size()) isDirty.resize(i + 1, false);
    if (isDirty[i]) return;
    isDirty[i] = true;
    dirty.push_back(i);
  };
  while (!dirty.empty()) {
    uint32_t i = dirty.back();
    dirty.pop_back();
    isDirty[i] = false;
    PathSegment a = SegmentOf(pieces[i].record);
    for (uint32_t j = 0; j < pieces.size(); ++j) {
      if (j == i) continue;
      Dot points[2] = {};
      uint16_t r = Intersect(a, SegmentOf(pieces[j].record), points);
      if (r == 0) continue;
      uint32_t before = uint32_t(pieces.size());
      // The high byte of the result is the code for piece j and the low byte the code for piece i.
      // Both cuts use the points of this one comparison, so neither depends on the other's new
      // shape.
      bool changedB = Split(pieces, j, uint8_t(r >> 8), points, true, work);
      bool changedA = Split(pieces, i, uint8_t(r), points, false, work);
      for (uint32_t k = before; k < pieces.size(); ++k) mark(k);
      if (changedB) mark(j);
      if (changedA) {
        a = SegmentOf(pieces[i].record);
        // The loop's increment wraps this to 0. Piece i is not marked, because it is compared with
        // all the others again right here.
        j = uint32_t(-1);  // compare the cut-back piece with every other again
      }
    }
  }
}

// Inserts before the first record that the new one does not follow.
template <int (*Order)(const PathSegment&, const PathSegment&)>
void Insert(Record& head, Record r) {
  // Among equal records the newest comes first. In an empty list, or when the new record precedes
  // all others, previous stays nil and the head changes.
  PathSegment s = SegmentOf(r);
  Record previous, at = head;
  while (!at.IsNil() && Order(s, SegmentOf(at)) == kBbeforeA) {
    previous = at;
    at = at.Next();
  }
  r.SetNext(at);
  if (previous.IsNil()) {
    head = r;
  } else {
    previous.SetNext(r);
  }
}
void InsertActive(Record& head, Record r) { Insert<ScanOrder>(head, r); }
void InsertPathActive(Record& head, Record r) { Insert<PathOrder>(head, r); }

void Emit(Output& out, Record r) {
  // An edge can be active in several bands but must appear once in the result, so its output
  // offset also serves as the mark that it was written.
  if (r.Out() != Record::kNotEmitted) return;
  r.SetOut(out.Offset());
  out.PushEdge(SegmentOf(r));
}

// One band: the two active lists walked together in scan order, each edge
// kept when it lies where the operation wants the other source's inside or
// outside.
void ApplyOperation(Output& out, Record a, Record b, PathOpType op) {
  // emitA tells whether an edge of a is kept at the current place, which depends on being inside
  // b, and emitB the reverse. Both start with the answer for outside. To intersect columns 0 to 10
  // with 5 to 15, both start false: a's edge at 0 is dropped and sets emitB, b's at 5 is kept and
  // sets emitA, a's at 10 is kept and clears emitB, and b's at 15 is dropped, leaving 5 to 10.
  bool xorOp = op == PathOpType::xorOp;
  bool emitA = op != PathOpType::sectOp;
  bool emitB = op == PathOpType::unionOp;
  while (!a.IsNil() || !b.IsNil()) {
    // Once one list has run out, the rest of the other is taken as coming first.
    int order = a.IsNil() ? kBbeforeA : (b.IsNil() ? kAbeforeB : ScanOrder(SegmentOf(a), SegmentOf(b)));
    if (order == kAbeforeB) {
      if (xorOp || emitA) Emit(out, a);
      // Passing an edge of a enters or leaves a, which reverses the answer for b's edges. A
      // horizontal edge has no inside to its left or right and changes nothing.
      if (!IsHorizontal(SegmentOf(a))) emitB = !emitB;
      a = a.Next();
    } else if (order == kBbeforeA) {
      if (xorOp || emitB) Emit(out, b);
      if (!IsHorizontal(SegmentOf(b))) emitA = !emitA;
      b = b.Next();
    } else {
      // Identical edges give at most one copy. For a union the flags agree when both regions lie
      // on the same side, so the edge is a border; when they differ, one region ends where the
      // other begins and the edge vanishes. Exclusive or drops the pair in either case.
      if (!xorOp && emitA == emitB) Emit(out, a);
      if (!IsHorizontal(SegmentOf(a))) emitB = !emitB;
      if (!IsHorizontal(SegmentOf(b))) emitA = !emitA;
      a = a.Next();
      b = b.Next();
    }
  }
}

// Drops the records that end at or above the row.
void UnlinkEnded(Record& head, int32_t y) {
  Record previous, at = head;
  while (!at.IsNil()) {
    Record next = at.Next();
    if (at.Coordinate(3) <= y) {
      if (previous.IsNil()) {
        head = next;
      } else {
        previous.SetNext(next);
      }
    } else {
      previous = at;
    }
    at = next;
  }
}

void Sweep(RAMReference dst, RAMReference src0, RAMReference src1, PathOpType op) {
  ++sweepsRun;
  Output out(dst, dst == src0 || dst == src1);
  std::vector<PathSegment> in[2] = {SourceEdges(src0), SourceEdges(src1)};
  WorkArea work(uint32_t(in[0].size() + in[1].size()));
  std::vector<Piece> pieces;
  pieces.reserve(kRecordsPerInputEdge * (in[0].size() + in[1].size()));
  for (uint8_t source = 0; source < 2; ++source)
    for (const PathSegment& s : in[source]) pieces.push_back({work.New(s), source});
  SplitAll(pieces, work);

  // Despite its name, finished holds the records still waiting to become active, in path order.
  Record finished[2], active[2];
  for (const Piece& piece : pieces) InsertPathActive(finished[piece.source], piece.record);
  while (!finished[0].IsNil() || !finished[1].IsNil()) {
    // The next row is the smaller starting row of the two list heads. At least one record leaves a
    // waiting list in each pass, so the loop ends.
    int32_t y = finished[0].IsNil() ? finished[1].Coordinate(1)
                : finished[1].IsNil() ? finished[0].Coordinate(1)
                                      : std::min(finished[0].Coordinate(1), finished[1].Coordinate(1));
    for (uint32_t s = 0; s < 2; ++s) {
      // Ended records must go before new ones come in. A horizontal edge starting at y also ends
      // at y, and in the opposite order it would be removed before ApplyOperation saw it.
      UnlinkEnded(active[s], y);
      while (!finished[s].IsNil() && finished[s].Coordinate(1) <= y) {
        Record r = finished[s];
        // The next record must be read before InsertActive, which overwrites the next word.
        finished[s] = r.Next();
        InsertActive(active[s], r);
      }
    }
    ApplyOperation(out, active[0], active[1], op);
  }
  out.PushEndWord();
  out.Finish();
}

void SetEmpty(RAMReference dst) { Path_SetEmptyPath(dst); }

}  // namespace

void PathOp(RAMReference dst, RAMReference src0, RAMReference src1, PathOpType op) {
  bool xorOrDiff = op == PathOpType::xorOp || op == PathOpType::diffOp;
  bool sect = op == PathOpType::sectOp, diff = op == PathOpType::diffOp, unite = op == PathOpType::unionOp;
  // The answer for two equal sources: union and intersection give the source back, the other two
  // operations leave nothing.
  auto same = [&] {
    if (xorOrDiff) {
      SetEmpty(dst);
    } else {
      ReplacePathContents(dst, src0);
    }
  };
  if (src0 == src1) return same();
  PathComplexity c0 = PathComplexityOf(src0), c1 = PathComplexityOf(src1);
  Box b0 = PathBoundsOf(src0), b1 = PathBoundsOf(src1);
  bool empty0 = c0 == PathComplexity::empty, empty1 = c1 == PathComplexity::empty;
  bool rect0 = c0 == PathComplexity::rectangular, rect1 = c1 == PathComplexity::rectangular;
  if ((empty0 && empty1) || (empty0 && (sect || diff)) || (empty1 && sect)) return SetEmpty(dst);
  // Intersection with an empty source was answered above, so union, difference and exclusive or
  // remain, and each yields src0. On the next line only union and exclusive or are left.
  if (empty1) return ReplacePathContents(dst, src0);
  if (empty0) return ReplacePathContents(dst, src1);
  // Boxes that only touch count as disjoint: a right side at 10 and a left side at 10 share no
  // area. Union and exclusive or of disjoint sources still go on to the sweep.
  bool disjoint = b0.left >= b1.right || b0.right <= b1.left || b0.top >= b1.bottom || b0.bottom <= b1.top;
  if ((sect || diff) && disjoint) return sect ? SetEmpty(dst) : ReplacePathContents(dst, src0);
  if (sect && rect0 && rect1) {
    // The boxes are known to overlap here, so the result has area: 0 to 10 and 5 to 15 give 5 to
    // 10.
    Box both{std::max(b0.left, b1.left), std::max(b0.top, b1.top), std::min(b0.right, b1.right),
             std::min(b0.bottom, b1.bottom)};
    return Path_SetBoxPath(dst, &both);
  }
  if (EqualBox(b0, b1)) {
    if (rect0 && rect1 && op == PathOpType::xorOp) return SetEmpty(dst);
    if (Path_EqualPath(src0, src1)) return same();
  }
  // From here on a rectangle that contains the other source's bounds settles the result. The
  // containing source must be a rectangle, since a complex one need not fill its bounds.
  if (sect && rect0 && BoxBoundsBox(b0, b1)) return ReplacePathContents(dst, src1);
  if (sect && rect1 && BoxBoundsBox(b1, b0)) return ReplacePathContents(dst, src0);
  if (unite && rect0 && BoxBoundsBox(b0, b1)) return ReplacePathContents(dst, src0);
  if (unite && rect1 && BoxBoundsBox(b1, b0)) return ReplacePathContents(dst, src1);
  if (diff && rect1 && BoxBoundsBox(b1, b0)) return SetEmpty(dst);
  Sweep(dst, src0, src1, op);
}

void UnionPath(RAMReference self, RAMReference a, RAMReference b) { PathOp(self, a, b, PathOpType::unionOp); }
void SectPath(RAMReference self, RAMReference a, RAMReference b) { PathOp(self, a, b, PathOpType::sectOp); }
// The order matters here: the result is a without b.
void DiffPath(RAMReference self, RAMReference a, RAMReference b) { PathOp(self, a, b, PathOpType::diffOp); }
void XorPath(RAMReference self, RAMReference a, RAMReference b) { PathOp(self, a, b, PathOpType::xorOp); }

uint32_t PathSweepsRun() { return sweepsRun; }
