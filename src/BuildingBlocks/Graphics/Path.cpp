/*
 * Represents a shape as a bounds box plus, when it is not a plain rectangle, a list of line edges
 * in the object's extra area, ended by a zero word. Opening a path lays down an empty list, adding
 * lines and boxes appends to it, and closing cuts edges where they meet, sorts them, computes the
 * bounds and drops the list if it is just a rectangle. Until the closing, the bounds do not follow
 * the added edges. Copying, moving, comparing and hit testing use the bounds alone when there is
 * no extra area. The tables at the end give these routines their operation numbers, code words and
 * names.
 */
#include "BuildingBlocks/Graphics/Path.h"

#define TAVEL_GENERATED_HEADER "Path.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

#include <algorithm>
#include <array>

#include "Boot/PlatformSpecification.h"
#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/PathBuffers.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EphemeralPools.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GlobalPointerTable.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Utilities/ByteCopying.h"
#include "BuildingBlocks/Graphics/GraphicsCodeWords.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

// bounds = the box when it is given and not empty, else zero.
void SetPathBoxCommon(RAMReference path, const Box* box) {
  SetPathBounds(path, box != nullptr && NotEmptyBox(*box) ? *box : Box{});
}

// Walks to the first edge of type 0, so the list must carry its end word. The end word is not
// counted.
uint32_t CountEdges(Address edges) {
  uint32_t count = 0;
  for (PathEdge e(edges); e.Type() != 0; e = e.Next()) ++count;
  return count;
}

// The index starts at 0 and is not checked against the end of the list.
PathSegment SegmentAt(Address edges, uint32_t index) { return PathEdge(edges + kPathEdgeSize * index).Segment(); }

// The sort's pending ranges of edge indexes, [start, end], linked by next.
class StackRange : public RecordView {
 public:
  // Both ends of a range are inclusive, and a nil next marks the last waiting range.
  static constexpr RecordField<Address> nextOffset{0};
  static constexpr RecordField<uint32_t> startOffset{4};
  static constexpr RecordField<uint32_t> endOffset{8};
  static constexpr uint32_t size = 12;
  static_assert(RecordFieldsFit(size, nextOffset, startOffset, endOffset));
  using RecordView::RecordView;

  Address Next() const { return AddressAt(nextOffset); }
  uint32_t Start() const { return Word(startOffset); }
  uint32_t End() const { return Word(endOffset); }
  void Set(Address next, uint32_t start, uint32_t end) const {
    SetAddressAt(nextOffset, next);
    SetWord(startOffset, start);
    SetWord(endOffset, end);
  }
};

void SwapEdges(Address edges, uint32_t i, uint32_t j) {
  PathEdge a(edges + kPathEdgeSize * i), b(edges + kPathEdgeSize * j);
  PathSegment sa = a.Segment();
  a.Set(b.Segment());
  b.Set(sa);
}

// One partition around the middle element; answers the two sides' ends.
void Partition(Address edges, uint32_t lo, uint32_t hi, uint32_t& leftEnd, uint32_t& rightStart) {
  // The pivot is held by value, because the swaps below can move the edge it was read from.
  PathSegment pivot = SegmentAt(edges, lo + (hi - lo) / 2);
  // Signed 64-bit indexes let j step below lo: with lo = 0 it can reach -1, which an unsigned
  // index would turn into a huge number.
  int64_t i = lo, j = hi;
  while (i <= j) {
    while (i < hi && PathOrder(SegmentAt(edges, uint32_t(i)), pivot) == kAbeforeB) ++i;
    while (j > lo && PathOrder(pivot, SegmentAt(edges, uint32_t(j))) == kAbeforeB) --j;
    // Both indexes step after a meeting, even when no swap was needed, so the loop always ends.
    // For a two-edge range 0 to 1 in the wrong order, the pivot is edge 0, the edges are swapped,
    // and i = 1, j = 0 ends it.
    if (i <= j) {
      if (i != j) SwapEdges(edges, uint32_t(i), uint32_t(j));
      ++i;
      --j;
    }
  }
  // When j has passed below lo, the left side is answered as the single edge lo, which needs no
  // more sorting. The right start may be hi + 1, and SortPath checks for that.
  leftEnd = uint32_t(j < int64_t(lo) ? lo : j);
  rightStart = uint32_t(i);
}

// The segment as a data list element: its four words, most significant
// byte first.
std::array<uint8_t, 16> ElementOf(const PathSegment& s) {
  std::array<uint8_t, 16> bytes{};
  int32_t words[4] = {s.l.h, s.l.v, s.g.h, s.g.v};
  // The shift runs 24, 16, 8, 0, so the word 258 becomes the bytes 0, 0, 1, 2.
  for (uint32_t w = 0; w < 4; ++w)
    for (uint32_t b = 0; b < 4; ++b) bytes[4 * w + b] = uint8_t(uint32_t(words[w]) >> (24 - 8 * b));
  return bytes;
}

// Reverses ElementOf. The word is gathered unsigned, so four bytes of 255 give 0xFFFFFFFF and then
// -1, with no signed shift on the way.
PathSegment SegmentOf(const std::array<uint8_t, 16>& bytes) {
  int32_t words[4];
  for (uint32_t w = 0; w < 4; ++w) {
    uint32_t v = 0;
    for (uint32_t b = 0; b < 4; ++b) v = v << 8 | bytes[4 * w + b];
    words[w] = int32_t(v);
  }
  return {{words[0], words[1]}, {words[2], words[3]}};
}

// Sends an operation to the data list through the dispatcher. Arguments left out go as 0, and the
// answer is cut to 32 bits.
uint32_t Ask(RAMReference list, OperationNumber operation, ArgumentWord a = 0, ArgumentWord b = 0) {
  return uint32_t(ObjectMethod(list.Value(), operation, Arguments(a, b)));
}

// List elements are numbered from 1, unlike the edges in a path, which SegmentAt numbers from 0.
PathSegment ListSegment(RAMReference list, uint32_t index) {
  std::array<uint8_t, 16> bytes{};
  Ask(list, kElementAtOperation, index, HostWord(bytes.data()));
  return SegmentOf(bytes);
}

// One split step of normalising: cuts element `index` (the segment seg) at
// the code's point or points; false when no piece differs from the segment.
bool ProcessIntersection(RAMReference list, uint32_t index, const PathSegment& seg, const Dot points[2], uint8_t code,
                         bool flag) {
  PathSegment pieces[3];
  uint32_t count = 0;
  // Codes 9 to 11 mean one cut and 13 to 15 mean two. For a single cut the flag picks the point:
  // SplitOnce passes true for the second segment of the pair, which uses points[1], and false for
  // the first, which uses points[0].
  if (code >= 9 && code <= 11) {
    Dot p = flag ? points[1] : points[0];
    pieces[0] = SetupSegment(seg.l, p);
    pieces[1] = SetupSegment(p, seg.g);
    count = 2;
  } else if (code >= 13 && code <= 15) {
    pieces[0] = SetupSegment(seg.l, points[0]);
    pieces[1] = SetupSegment(points[0], points[1]);
    pieces[2] = SetupSegment(points[1], seg.g);
    count = 3;
  } else {
    return false;
  }
  // A piece equal to the whole segment means the cut fell on an end. Accepting it would leave the
  // same segment in the list, and NormalizePath would go on splitting it forever.
  for (uint32_t i = 0; i < count; ++i)
    if (pieces[i] == seg) return false;
  // The first piece takes over the segment's place and the others go to the end of the list, so no
  // other element changes its index.
  std::array<uint8_t, 16> element = ElementOf(pieces[0]);
  Ask(list, kReplaceElementAtOperation, index, HostWord(element.data()));
  for (uint32_t i = 1; i < count; ++i) {
    element = ElementOf(pieces[i]);
    Ask(list, kAddElementAtOperation, Ask(list, kCountOperation) + 1, HostWord(element.data()));
  }
  return true;
}

// One pass over every pair; true when it split something.
bool SplitOnce(RAMReference list) {
  // The count is read once per pass, which holds because the pass ends at its first split.
  uint32_t n = Ask(list, kCountOperation);
  for (uint32_t i = 1; i < n; ++i) {
    PathSegment a = ListSegment(list, i);
    for (uint32_t j = i + 1; j <= n; ++j) {
      PathSegment b = ListSegment(list, j);
      Dot points[2] = {};
      // The answer packs two codes: the high byte is for b and the low byte for a. For example,
      // 0x0900 cuts b at one point and leaves a whole.
      uint16_t r = Intersect(a, b, points);
      if (r == 0) continue;
      // A split makes a, b and n out of date, so the pass stops at once and the caller starts
      // another from the first pair.
      if (ProcessIntersection(list, j, b, points, uint8_t(r >> 8), true)) return true;
      if (ProcessIntersection(list, i, a, points, uint8_t(r), false)) return true;
    }
  }
  return false;
}

// Whether any two edges need splitting (a code of 5 or more).
bool NeedsNormalizing(Address edges, uint32_t count) {
  // Writing i + 1 < count and not i < count - 1 keeps an empty list out of the loop, where 0 - 1
  // would wrap to the largest unsigned number.
  for (uint32_t i = 0; i + 1 < count; ++i) {
    PathSegment a = SegmentAt(edges, i);
    for (uint32_t j = i + 1; j < count; ++j) {
      Dot points[2] = {};
      uint16_t r = Intersect(a, SegmentAt(edges, j), points);
      // This test is wider than what ProcessIntersection cuts: a code such as 5 or 12 sends the
      // path to NormalizePath, though that code by itself splits nothing.
      if ((r & 0xFF) >= 5 || (r >> 8) >= 5) return true;
    }
  }
  return false;
}

}  // namespace

PathComplexity PathComplexityOf(RAMReference path) {
  // The mere presence of an extra area decides. A path just opened, holding the end word and no
  // edges, is therefore complex and not empty.
  if (Object_ExtraSize(path) != 0) return PathComplexity::complex;
  return NotEmptyBox(PathBoundsOf(path)) ? PathComplexity::rectangular : PathComplexity::empty;
}

Box PathBoundsOf(RAMReference path) { return PathFields(PeekFlavor(path)).Bounds(); }

void SetPathBounds(RAMReference path, const Box& bounds) {
  PathFields(BeginModifyFlavor(path)).SetBounds(bounds);
  Object_EndModifyFields(path);
}

void ReplacePathContents(RAMReference dst, RAMReference src) {
  if (dst == src) return;
  // Only bounds and the edges: the destination keeps its own cache entry,
  // since a copy of a cached shape is not the cached shape.
  uint32_t size = Object_ExtraSize(src);
  // The resizing comes before either address is fetched, so the copy uses addresses taken
  // afterwards.
  if (Object_ExtraSize(dst) != size) Object_SetExtraSize(dst, size);
  SetPathBounds(dst, PathBoundsOf(src));
  // A source without edges is fully described by its bounds, which are already copied.
  if (size == 0) return;
  Address to = Object_BeginModifyExtra(dst);
  CopyBytesWithoutDispatching(Object_PeekExtra(src), to, size);
  Object_EndModifyExtra(dst);
}

// A rectangular path answers 0 and not 4, because its sides are not stored.
uint32_t SegmentCount(RAMReference path) {
  if (Object_ExtraSize(path) == 0) return 0;
  return CountEdges(Object_PeekExtra(path));
}

// The byte offset of the end word, which is also where the next edge would go.
uint32_t EndOffset(RAMReference path) { return kPathEdgeSize * SegmentCount(path); }

Box BoundPath(Address edges) {
  PathEdge e(edges);
  if (e.Type() == 0) return Box{};
  PathSegment s = e.Segment();
  // A segment's l end is taken as the upper one, so its v values are used directly. Its h values
  // may run either way and need min and max.
  Box box{std::min(s.l.h, s.g.h), s.l.v, std::max(s.l.h, s.g.h), s.g.v};
  for (e = e.Next(); e.Type() != 0; e = e.Next()) {
    s = e.Segment();
    box.left = std::min({box.left, s.l.h, s.g.h});
    box.top = std::min(box.top, s.l.v);
    box.right = std::max({box.right, s.l.h, s.g.h});
    box.bottom = std::max(box.bottom, s.g.v);
  }
  // Edges that enclose no box, a lone vertical line for example, give the zero box, so an empty
  // result has a single form.
  return NotEmptyBox(box) ? box : Box{};
}

bool SegmentsAreBox(Address edges) {
  PathEdge e(edges);
  // No edges at all counts as a box, which lets ClosePath drop the list of a path that was opened
  // and never drawn in.
  if (e.Type() == 0) return true;
  PathSegment s[4];
  for (uint32_t i = 0; i < 4; ++i, e = e.Next()) {
    // A list with fewer than four edges stops here, because its end word has type 0.
    if (e.Type() != kEdgeType) return false;
    s[i] = e.Segment();
  }
  if (e.Type() != 0) return false;
  // The candidate box is read from three of the edges, then all four are compared with it. For
  // left 0, top 0, right 10, bottom 20 they must be (0,0)-(0,20), (0,0)-(10,0), (10,0)-(10,20) and
  // (0,20)-(10,20), in that order.
  int32_t left = s[0].l.h, top = s[0].l.v, right = s[2].l.h, bottom = s[0].g.v;
  return left < right && top < bottom && s[0] == PathSegment{{left, top}, {left, bottom}} &&
         s[1] == PathSegment{{left, top}, {right, top}} && s[2] == PathSegment{{right, top}, {right, bottom}} &&
         s[3] == PathSegment{{left, bottom}, {right, bottom}};
}

// Writes the four sides in the order SegmentsAreBox expects, then the end word. The caller must
// have made room for four edges and that word.
void SetBoxEdges(Address edges, const Box& b) {
  PathEdge e(edges);
  e.Set({{b.left, b.top}, {b.left, b.bottom}});
  e.Next().Set({{b.left, b.top}, {b.right, b.top}});
  e.Next().Next().Set({{b.right, b.top}, {b.right, b.bottom}});
  e.Next().Next().Next().Set({{b.left, b.bottom}, {b.right, b.bottom}});
  Board::Store32(edges + 4 * kPathEdgeSize, 0);
}

void SortPath(Address edges) {
  uint32_t count = CountEdges(edges);
  if (count < 2) return;
  // Pending ranges wait in small scratch buffers; the larger side of each
  // partition waits, the smaller is sorted next, so few wait at once.
  Address pending = kNilAddress;
  uint32_t lo = 0, hi = count - 1;
  for (;;) {
    while (lo < hi) {
      uint32_t leftEnd, rightStart;
      Partition(edges, lo, hi, leftEnd, rightStart);
      // These are edge counts less one. With lo = 0, hi = 9, leftEnd = 2 and rightStart = 4 they
      // are 2 and 5, so 4 to 9 waits and 0 to 2 is sorted next. Edge 3 is already in its place.
      uint32_t leftSize = leftEnd >= lo ? leftEnd - lo : 0, rightSize = hi >= rightStart ? hi - rightStart : 0;
      bool leftFirst = leftSize <= rightSize;
      uint32_t waitLo = leftFirst ? rightStart : lo, waitHi = leftFirst ? hi : leftEnd;
      // A range of one edge or none is sorted already and takes no scratch buffer.
      if (waitLo < waitHi) {
        StackRange range(NewPathBuffer(StackRange::size));
        range.Set(pending, waitLo, waitHi);
        pending = range.GetAddress();
      }
      if (leftFirst) {
        hi = leftEnd;
      } else {
        lo = rightStart;
      }
    }
    if (pending.IsNil()) return;
    StackRange range(pending);
    lo = range.Start();
    hi = range.End();
    // The link has to be read out before the buffer that holds it is destroyed.
    pending = range.Next();
    DestroyPathBuffer(range.GetAddress());
  }
}

// Works on a transient data list because the number of edges grows while they are cut. The result
// is written back unsorted, so ClosePath sorts it afterwards.
void NormalizePath(RAMReference path) {
  uint32_t n = SegmentCount(path);
  NewDataListParameters parameters{n, 16};
  RAMReference list = Object_NewTransient(kDataListClass, HostWord(&parameters));
  for (uint32_t i = 0; i < n; ++i) {
    // The edges' address is fetched anew for each element, so none is held across a call to the
    // list.
    std::array<uint8_t, 16> element = ElementOf(SegmentAt(Object_PeekExtra(path), i));
    Ask(list, kReplaceElementAtOperation, i + 1, HostWord(element.data()));
  }
  // Repeats until a full pass over the pairs cuts nothing, since a new piece can itself cross
  // edges that were checked before.
  while (SplitOnce(list)) {
  }
  n = Ask(list, kCountOperation);
  // The area is resized to the new count before its address is taken for writing.
  Object_SetExtraSize(path, kPathEdgeSize * n + kPathEndWordSize);
  Address edges = Object_BeginModifyExtra(path);
  for (uint32_t i = 0; i < n; ++i) PathEdge(edges + kPathEdgeSize * i).Set(ListSegment(list, i + 1));
  Board::Store32(edges + kPathEdgeSize * n, 0);
  Object_EndModifyExtra(path);
  DestroyClusterObject(list);
}

void Path_PathBounds(RAMReference self, Box* out) { *out = PathBoundsOf(self); }

void Path_SetBoxPath(RAMReference self, const Box* box) {
  // The edges must go, because any extra area would make the path complex and the box would no
  // longer describe it.
  if (Object_ExtraSize(self) != 0) Object_SetExtraSize(self, 0);
  SetPathBoxCommon(self, box);
}

bool Path_PathHitsBox(RAMReference self, const Box* box) {
  if (Object_ExtraSize(self) == 0) return BoxHitsBox(PathBoundsOf(self), *box);
  // With edges, the bounds can overlap the box where the shape does not. The box is therefore made
  // a path, cut down to its common part with this one, and tested for being empty.
  RAMReference part = NewBoxPath(box);
  SectPath(part, part, self);
  return Path_NotEmptyPath(part);
}

void Path_AddLine(RAMReference self, const Dot* a, const Dot* b) {
  if (*a == *b) return;
  uint32_t size = Object_ExtraSize(self);
  // The new edge is written over the old end word and a new one follows it. With two edges stored,
  // end is the size of two edges. With no extra area it is 0 and this edge starts the list.
  uint32_t end = size >= kPathEndWordSize ? size - kPathEndWordSize : 0;
  Object_SetExtraSize(self, end + kPathEdgeSize + kPathEndWordSize);
  Address edges = Object_BeginModifyExtra(self);
  PathEdge(edges + end).Set(SetupSegment(*a, *b));
  Board::Store32(edges + end + kPathEdgeSize, 0);
  Object_EndModifyExtra(self);
}

void Path_AddBox(RAMReference self, const Box* box) {
  if (!NotEmptyBox(*box)) return;
  uint32_t size = Object_ExtraSize(self);
  uint32_t end = size >= kPathEndWordSize ? size - kPathEndWordSize : 0;
  Object_SetExtraSize(self, end + 4 * kPathEdgeSize + kPathEndWordSize);
  // The area is opened after the resizing, and its four edges begin where the old end word stood.
  SetBoxEdges(Object_BeginModifyExtra(self) + end, *box);
  Object_EndModifyExtra(self);
}

// Cuts the caller's box down to the path's bounds. It answers 0 when they share nothing, 1 when
// the path is a rectangle and the box is exactly the common part, and -1 when the path has edges,
// so the box is just an outer limit.
int32_t Path_TrimBounds(RAMReference self, Box* box) {
  if (!SectBox(*box, *box, PathBoundsOf(self))) return 0;
  return Object_ExtraSize(self) == 0 ? 1 : -1;
}

void Path_ClosePath(RAMReference self) {
  uint32_t size = Object_ExtraSize(self);
  if (size < kPathEndWordSize) return;  // not open: already closed
  Address copy = NewPathBuffer(int32_t(size));
  CopyBytesWithoutDispatching(Object_PeekExtra(self), copy, size);
  // The copy serves for checking and, when nothing needs cutting, for sorting. Otherwise
  // NormalizePath starts again from the path's own edges, because its result can be larger than
  // the copy.
  if (NeedsNormalizing(copy, CountEdges(copy))) {
    NormalizePath(self);
    SortPath(Object_BeginModifyExtra(self));
    Object_EndModifyExtra(self);
  } else {
    SortPath(copy);
    CopyBytesWithoutDispatching(copy, Object_BeginModifyExtra(self), size);
    Object_EndModifyExtra(self);
  }
  // Fetched again, since normalizing may have resized the area.
  Address edges = Object_PeekExtra(self);
  Box bounds = BoundPath(edges);
  bool isBox = SegmentsAreBox(edges);
  // Bounds, box test and count are all taken while the edges still exist, as the resizing below
  // may remove them.
  uint32_t count = CountEdges(edges);
  SetPathBounds(self, bounds);
  // A plain box keeps its bounds alone and becomes rectangular. Any other path keeps exactly its
  // edges and the end word.
  Object_SetExtraSize(self, isBox ? 0 : kPathEdgeSize * count + kPathEndWordSize);
  DestroyPathBuffer(copy);
}

RAMReference Path_CopyPath(RAMReference self) {
  RAMReference copy = NewEmptyPath();
  ReplacePathContents(copy, self);
  return copy;
}

bool Path_NotEmptyPath(RAMReference self) { return NotEmptyBox(PathBoundsOf(self)); }

void Path_OffsetPath(RAMReference self, int32_t dh, int32_t dv) {
  Box bounds = PathBoundsOf(self);
  // Empty bounds stay zero when moved, so an empty path still equals other empty ones.
  if (NotEmptyBox(bounds)) {
    OffsetBox(bounds, dh, dv);
    SetPathBounds(self, bounds);
  }
  // The edges are moved whatever the bounds say: an open path can hold lines while its bounds are
  // still zero.
  if (Object_ExtraSize(self) == 0) return;
  Address edges = Object_BeginModifyExtra(self);
  for (PathEdge e(edges); e.Type() != 0; e = e.Next()) {
    PathSegment s = e.Segment();
    e.Set({{s.l.h + dh, s.l.v + dv}, {s.g.h + dh, s.g.v + dv}});
  }
  Object_EndModifyExtra(self);
}

void Path_OpenPath(RAMReference self) {
  SetPathBounds(self, Box{});
  // Room for the end word alone is what marks the path as open, and ClosePath returns early
  // without it.
  Object_SetExtraSize(self, kPathEndWordSize);
  Board::Store32(Object_BeginModifyExtra(self), 0);
  Object_EndModifyExtra(self);
}

// The additions are unsigned so that 2147483647 + 1 wraps to -2147483648 and is not a signed
// overflow.
bool Path_PathBoundsDot(RAMReference self, const Dot* dot) {
  // The 1x1 box at the dot (at the largest coordinate it is empty).
  Box box{dot->h, dot->v, int32_t(uint32_t(dot->h) + 1), int32_t(uint32_t(dot->v) + 1)};
  return Path_PathHitsBox(self, &box);
}

void Path_SetEmptyPath(RAMReference self) {
  if (Object_ExtraSize(self) != 0) Object_SetExtraSize(self, 0);
  SetPathBounds(self, Box{});
}

void Path_Init(RAMReference self, const NewPathParameters* parameters) {
  InheritedObjectMethod(kPathClass, self.Value(), kInitOperation);
  // Without parameters the bounds stay as the inherited Init left them.
  if (parameters != nullptr) SetPathBoxCommon(self, &parameters->initialBox);
}

bool Path_EqualPath(RAMReference self, RAMReference other) {
  // Comes before the nil test, so two nil references are equal.
  if (self == other) return true;
  if (other.IsNil() || PathBoundsOf(self) != PathBoundsOf(other)) return false;
  uint32_t size = Object_ExtraSize(self);
  if (Object_ExtraSize(other) != size) return false;
  Address a = Object_PeekExtra(self), b = Object_PeekExtra(other);
  // Compares the stored words in order, so the same edges listed in another order are not equal.
  // Two rectangles have size 0, and their bounds have already decided.
  for (uint32_t i = 0; i < size; i += 4)
    if (Board::Load32(a + i) != Board::Load32(b + i)) return false;
  return true;
}

namespace {

// How many paths are being made, one inside another. Making a path makes
// no other path, but a damaged method table can route the path class's Init
// to a path maker, which then makes paths inside paths until the stack runs
// out; past a few the making fails instead.
constexpr uint32_t kPathMakingLimit = 8;
TAVEL_SYSTEM_GLOBAL constinit uint32_t pathMakingNesting = 0;

class PathMaking {
 public:
  PathMaking() {
    // The check comes before the count is raised, because the destructor does not run for an
    // object whose constructor failed. Eight makings may be nested; the ninth finds the count at 8
    // and fails.
    if (pathMakingNesting >= kPathMakingLimit) {
      DebugWarning("a path is made inside %u others: its class's Init makes paths, the making fails",
                   unsigned(pathMakingNesting));
      FailBadObjectFormat();
    }
    ++pathMakingNesting;
  }
  ~PathMaking() { --pathMakingNesting; }
  PathMaking(const PathMaking&) = delete;
  PathMaking& operator=(const PathMaking&) = delete;
};

}  // namespace

RAMReference NewBoxPath(const Box* box) {
  // A null box still gives the caller a usable path, an empty one.
  if (box == nullptr) {
    if constexpr (kSimulatorBuild) DebugWarning("nil should not be passed to NewBoxPath any more, use NewEmptyPath instead");
    return NewEmptyPath();
  }
  RAMReference path;
  {
    // The guard covers just the object's creation, where the class's Init can run, and is released
    // before the box is set.
    PathMaking making;
    path = NewEphemeral(SystemEphemeralPathPool());
  }
  Path_SetBoxPath(path, box);
  return path;
}

RAMReference NewEmptyPath() {
  RAMReference path;
  {
    PathMaking making;
    path = NewEphemeral(SystemEphemeralPathPool());
  }
  // Edges and bounds are both reset here, so the result is empty whatever Init did.
  Path_SetEmptyPath(path);
  return path;
}

namespace {

using native_routine_table::A;
using native_routine_table::I;
using native_routine_table::P;
using native_routine_table::Ref;
using native_routine_table::W;


// Pairs an operation or intrinsic number with its routine. The code word is not stored: it follows
// from the row's position, so moving a row changes its code.
struct Routine {
  uint32_t number;
  NativeRoutine routine;
};

// The operations in slot order (those of scan conversion, insetting and
// the line and oval shapes are not here).
const Routine kOperations[] = {
    {0x38, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { Path_PathBounds(Ref(s), P<Box>(a.words[0])); return 0; }},
    {0x3c, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { Path_SetBoxPath(Ref(s), P<const Box>(a.words[0])); return 0; }},
    {0x78, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},  // Compact: nothing to compact
    {0x131, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return iShapeCache.Value(); }},  // PurgeableOwner
    {0x289, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Path_PathHitsBox(Ref(s), P<const Box>(a.words[0])); }},
    {0x28a,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Path_AddLine(Ref(s), P<const Dot>(a.words[0]), P<const Dot>(a.words[1]));
       return 0;
     }},
    {0x28b, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { Path_AddBox(Ref(s), P<const Box>(a.words[0])); return 0; }},
    {0x28c,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Passing through uint32_t keeps -1 as 0xFFFFFFFF and does not spread its sign into a wider
       // argument word.
       return ArgumentWord(uint32_t(Path_TrimBounds(Ref(s), P<Box>(a.words[0]))));
     }},
    {0x28d, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { Path_ClosePath(Ref(s)); return 0; }},
    {0x28e, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Path_CopyPath(Ref(s)).Value(); }},
    {0x28f, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { DiffPath(Ref(s), Ref(a.words[0]), Ref(a.words[1])); return 0; }},
    {0x290, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Path_NotEmptyPath(Ref(s)); }},
    {0x292,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { Path_OffsetPath(Ref(s), I(a.words[0]), I(a.words[1])); return 0; }},
    {0x293, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { Path_OpenPath(Ref(s)); return 0; }},
    {0x294, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Path_PathBoundsDot(Ref(s), P<const Dot>(a.words[0])); }},
    {0x295, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { SectPath(Ref(s), Ref(a.words[0]), Ref(a.words[1])); return 0; }},
    {0x296, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { Path_SetEmptyPath(Ref(s)); return 0; }},
    {0x297, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { UnionPath(Ref(s), Ref(a.words[0]), Ref(a.words[1])); return 0; }},
    {0x298, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { XorPath(Ref(s), Ref(a.words[0]), Ref(a.words[1])); return 0; }},
    {0x10de,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Both a zero word and the marker for no parameters reach Path_Init as null, so neither is
       // read as a box.
       bool given = a.words[0] != 0 && !IsNoInitParameters(a.words[0]);
       Path_Init(Ref(s), given ? P<const NewPathParameters>(a.words[0]) : nullptr);
       return 0;
     }},
    {0x13e0, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Path_EqualPath(Ref(s), Ref(a.words[0])); }},
};

// An intrinsic has no object to act on, so the first word, self in the table above, is here the
// first argument.
const Routine kIntrinsics[] = {
    {kNewBoxPathIntrinsic.Value(),
     [](ArgumentWord box, A, uint32_t) -> ArgumentWord { return NewBoxPath(P<const Box>(box)).Value(); }},
    {kNewEmptyPathIntrinsic.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return NewEmptyPath().Value(); }},
};

// Also the first code slot of the intrinsics: with 21 operations in slots 0 to 20, the intrinsics
// take 21 and 22.
constexpr uint32_t kOperationCount = sizeof kOperations / sizeof kOperations[0];

// The routines by the names the linked system image calls them, in the
// order of the two tables above.
const char* const kRoutineNames[] = {
    "Path_PathBounds",   "Path_SetBoxPath",  "Path_Compact",     "Path_PurgeableOwner", "Path_PathHitsBox",
    "Path_AddLine",      "Path_AddBox",      "Path_TrimBounds",  "Path_ClosePath",      "Path_CopyPath",
    "Path_DiffPath",     "Path_NotEmptyPath", "Path_OffsetPath", "Path_OpenPath",       "Path_PathBoundsDot",
    "Path_SectPath",     "Path_SetEmptyPath", "Path_UnionPath",  "Path_XorPath",        "Path_Init",
    "Path_EqualPath",    "Path_NewBoxPath",  "Path_NewEmptyPath",
};
// Catches a missing or extra name but not two swapped ones, so the order has to be kept by hand.
static_assert(std::size(kRoutineNames) == kOperationCount + std::size(kIntrinsics));

// The numbers and the field are the class definition's.
static_assert(kPathClass.Value() == Path_.Value() && PathFields::boundsOffset == _Path_bounds_left_fixedOffset_ &&
              kPathFieldsSize == _Path_fixedOffset_ + _Path_leafSize_);
// If the class definition renumbers one of these operations or intrinsics, the build stops here
// before calls can reach the wrong routine.
static_assert(kPathBoundsOperation.Value() == operation_PathBounds.Value() &&
              kSetBoxPathOperation.Value() == operation_SetBoxPath.Value() &&
              kPathHitsBoxOperation.Value() == operation_PathHitsBox.Value() &&
              kAddLineOperation.Value() == operation_AddLine.Value() && kAddBoxOperation.Value() == operation_AddBox.Value() &&
              kTrimBoundsOperation.Value() == operation_TrimBounds.Value() &&
              kClosePathOperation.Value() == operation_ClosePath.Value() &&
              kCopyPathOperation.Value() == operation_CopyPath.Value() &&
              kDiffPathOperation.Value() == operation_DiffPath.Value() &&
              kNotEmptyPathOperation.Value() == operation_NotEmptyPath.Value() &&
              kOffsetPathOperation.Value() == operation_OffsetPath.Value() &&
              kOpenPathOperation.Value() == operation_OpenPath.Value() &&
              kPathBoundsDotOperation.Value() == operation_PathBoundsDot.Value() &&
              kSectPathOperation.Value() == operation_SectPath.Value() &&
              kSetEmptyPathOperation.Value() == operation_SetEmptyPath.Value() &&
              kUnionPathOperation.Value() == operation_UnionPath.Value() &&
              kXorPathOperation.Value() == operation_XorPath.Value() &&
              kEqualPathOperation.Value() == operation_EqualPath.Value() &&
              kNewBoxPathIntrinsic.Value() == intrinsic_NewBoxPath.Value() &&
              kNewEmptyPathIntrinsic.Value() == intrinsic_NewEmptyPath.Value());

}  // namespace

std::span<const SystemMethod> PathClassOperations() {
  // Built on the first call and kept, so the span handed out stays valid. Code i must stand for
  // row i, just as InstallPathRoutines registers it.
  static const auto entries = [] {
    std::array<SystemMethod, kOperationCount> made{};
    for (uint32_t i = 0; i < kOperationCount; ++i)
      made[i] = {kOperations[i].number, kNativeMethodKind, SystemRoutineCode::PathCode(i)};
    return made;
  }();
  return entries;
}

void InstallPathRoutines() {
  for (uint32_t i = 0; i < kOperationCount; ++i)
    NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::PathCode(i), kOperations[i].routine);
  // The intrinsics go on from the slot after the last operation, and the names below run through
  // both groups in one count.
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::PathCode(slot++), entry.routine);
  for (uint32_t i = 0; i < std::size(kRoutineNames); ++i)
    NativeCodeTable::RegisterRoutineName(kRoutineNames[i], SystemRoutineCode::PathCode(i));
}

void EnterPathIntrinsics(IntrinsicTable table) {
  uint32_t slot = kOperationCount;
  for (const Routine& entry : kIntrinsics) {
    // The slot advances even for an entry that is then skipped, or the following intrinsics would
    // get their neighbour's code.
    CodeWord code = SystemRoutineCode::PathCode(slot++);
    // Does nothing for a nil table and passes over numbers the table has no room for. A number
    // equal to the count is still accepted.
    if (table.IsNil() || entry.number > table.Count()) continue;
    table.SetEntry(entry.number, TransitionVector{code, CachedRegisterForCodeMethod(code)});
  }
}
