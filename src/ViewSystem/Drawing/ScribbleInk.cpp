/*
 * Encodes, walks, checks and edits pen strokes held as bytes in simulated memory. Reading runs
 * through StrokeWalk, whose moves are added up into points for hit testing, extents, erasing and
 * stretching. New ink goes the other way: AddOffset rounds points to pixels and passes bytes to a
 * StrokeWriter, which stores them or just counts them. OffsetStartPoints and CollapseErasedMoves
 * change a stream in place. The walk does not refuse invalid bytes, so CheckStrokeStream or
 * CheckScribbleData has to come first for data from outside.
 */
#include "ViewSystem/Drawing/ScribbleInk.h"

#include <algorithm>

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Utilities/ByteCopying.h"

namespace scribble_ink {

namespace {

int32_t Clamp(int32_t value) { return std::clamp(value, -kLongMoveLimit, kLongMoveLimit); }

int32_t SignedNibble(uint8_t nibble) { return (nibble & 8) != 0 ? int32_t(nibble) - 16 : int32_t(nibble); }

// A high nibble of 8 would mean a dh of -8, which the one-byte form leaves out, so 0x80 to 0x8F
// are free to mark three-byte moves.
bool IsLongMove(uint8_t byte) { return (byte & 0xF0) == 0x80; }

Dot Plus(Dot a, Dot b) { return {a.h + b.h, a.v + b.v}; }

bool SameOffset(Dot a, Dot b) {
  return RoundToOffset(a.h) == RoundToOffset(b.h) && RoundToOffset(a.v) == RoundToOffset(b.v);
}

void PutLongMove(StrokeWriter& out, bool erase, int32_t dh, int32_t dv) {
  out.Put8(erase ? kOpcodeLongErase : kOpcodeLongRange);
  out.Put8(uint8_t(int8_t(dh)));
  out.Put8(uint8_t(int8_t(dv)));
}

}  // namespace

// Refusal is sticky: after one write that does not fit, smaller ones fail too, so the bytes kept
// are an unbroken beginning of the output.
bool StrokeWriter::Room(uint32_t count) {
  if (overflowed_) return false;
  if (capacity_ - length_ >= count) return true;
  if (grow_) {
    base_ = grow_(length_ + count, &capacity_);
    if (capacity_ - length_ >= count) return true;
  }
  overflowed_ = true;
  return false;
}

void StrokeWriter::Put8(uint8_t value) {
  if (counting_) {
    ++length_;
    return;
  }
  if (!Room(1)) return;
  Board::Store8(base_ + length_, value);
  ++length_;
}

void StrokeWriter::Put32(uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) Put8(uint8_t(value >> shift));
}

void StrokeWriter::PutBytes(Address from, uint32_t count) {
  if (counting_) {
    length_ += count;
    return;
  }
  if (count == 0 || !Room(count)) return;
  CopyBytesWithoutDispatching(from, base_ + length_, count);
  length_ += count;
}

void PutStartPoint(StrokeWriter& out, Dot start) {
  out.Put32(uint32_t(start.h));
  out.Put32(uint32_t(start.v));
}

// Encodes the difference of the rounded points, not the rounded difference, so rounding errors do
// not pile up along a stroke. From h 100 to 200 gives dh 1: 100 rounds to pixel 0, 200 to pixel 1.
void AddOffset(StrokeWriter& out, Dot previous, Dot next, bool erase, bool* first, Dot origin) {
  if (first != nullptr && *first) {
    PutStartPoint(out, {previous.h - origin.h, previous.v - origin.v});
    *first = false;
  }
  const int32_t dh = RoundToOffset(next.h) - RoundToOffset(previous.h);
  const int32_t dv = RoundToOffset(next.v) - RoundToOffset(previous.v);
  if (erase || dh >= 8 || dh <= -8 || dv >= 8 || dv <= -8) {
    PutLongMove(out, erase, Clamp(dh), Clamp(dv));
    return;
  }
  // An inked (0, 0) would encode as 0x00, the end byte, and cut the stroke short.
  if (dh == 0 && dv == 0) return;
  // dh 2 and dv -3 give 32 + 13 = 0x2D; a dh of -1 with dv 0 gives -16, stored as 0xF0.
  out.Put8(uint8_t(dh * 16 + (dv & 15)));
}

// Checks no bounds: the long form reads two bytes beyond `at`, so the caller must know they are
// there. 0x2D decodes to h 512 and v -768.
uint32_t GetNextOffset(Address at, Dot* move) {
  const uint8_t byte = Board::Load8(at);
  if (IsLongMove(byte)) {
    move->h = int32_t(int8_t(Board::Load8(at + 1))) * kOffsetUnit;
    move->v = int32_t(int8_t(Board::Load8(at + 2))) * kOffsetUnit;
    return 3;
  }
  move->h = SignedNibble(byte >> 4) * kOffsetUnit;
  move->v = SignedNibble(byte & 15) * kOffsetUnit;
  return 1;
}

// Expects offset_ to stand at a stroke's start, so a caller runs NextMove until it answers false
// first; otherwise leftover moves would be read as coordinates. A tail under 8 bytes ends the
// walk.
bool StrokeWalk::NextStroke(Dot* start) {
  if (used_ - std::min(used_, offset_) < kStartPointBytes) {
    offset_ = used_;
    return false;
  }
  strokeOffset_ = offset_;
  start->h = int32_t(Board::Load32(stream_ + offset_));
  start->v = int32_t(Board::Load32(stream_ + offset_ + 4));
  offset_ += kStartPointBytes;
  return true;
}

bool StrokeWalk::NextMove(Dot* move, bool* erased) {
  if (offset_ >= used_) return false;
  const uint8_t byte = Board::Load8(stream_ + offset_);
  if (byte == kEndOfStroke) {
    ++offset_;
    return false;
  }
  if (IsLongMove(byte) && used_ - offset_ < 3) {
    offset_ = used_;
    return false;
  }
  moveOffset_ = offset_;
  offset_ += GetNextOffset(stream_ + offset_, move);
  *erased = byte == kOpcodeLongErase;
  return true;
}

const char* CheckStrokeStream(Address stream, uint32_t size) {
  uint32_t offset = 0;
  while (offset < size) {
    if (size - offset < kStartPointBytes) return "a stroke is cut short in its start point";
    offset += kStartPointBytes;
    uint32_t moves = 0;
    for (;;) {
      if (offset >= size) return "a stroke has no end byte";
      const uint8_t byte = Board::Load8(stream + offset);
      if (byte == kEndOfStroke) {
        if (moves == 0) return "a stroke has no move";
        ++offset;
        break;
      }
      if (IsLongMove(byte)) {
        if (byte > kOpcodeLongErase) return "a stroke holds an invalid byte";
        if (size - offset < 3) return "a move is cut short";
        offset += 3;
      } else {
        if ((byte & 15) == 8) return "a stroke holds an invalid byte";
        ++offset;
      }
      ++moves;
    }
  }
  return nullptr;
}

// The received length is checked before the count is loaded, and a count of at least 32 keeps the
// stream size passed on from wrapping.
const char* CheckScribbleData(Address block, uint32_t received) {
  if (received < ScribbleDataView::kHeaderBytes) return "the block is shorter than its header";
  const uint32_t count = ScribbleDataView(block).ByteCount();
  if (count < ScribbleDataView::kHeaderBytes) return "the block's byte count is smaller than its header";
  if (count != received) return "the block's byte count is not the bytes received";
  return CheckStrokeStream(block + ScribbleDataView::kHeaderBytes, count - ScribbleDataView::kHeaderBytes);
}

namespace {

// Calls `each`(start point, offset of the stroke) for every stroke.
template <class Each>
void EachStroke(Address stream, uint32_t used, Each&& each) {
  StrokeWalk walk(stream, used);
  Dot start, move;
  bool erased = false;
  while (walk.NextStroke(&start)) {
    each(start, walk.StrokeOffset());
    while (walk.NextMove(&move, &erased)) {
    }
  }
}

}  // namespace

uint32_t StrokeCount(Address stream, uint32_t used) {
  uint32_t count = 0;
  EachStroke(stream, used, [&](Dot, uint32_t) { ++count; });
  return count;
}

uint32_t LastStrokeOffset(Address stream, uint32_t used) {
  uint32_t last = 0;
  EachStroke(stream, used, [&](Dot, uint32_t offset) { last = offset; });
  return last;
}

// `from` must be the offset of a stroke's start, as LastStrokeOffset answers. The walk has read a
// start point before the callback overwrites it.
void OffsetStartPoints(Address stream, uint32_t used, Dot delta, uint32_t from) {
  if (from >= used) return;
  const Address part = stream + from;
  EachStroke(part, used - from, [&](Dot start, uint32_t offset) {
    Board::Store32(part + offset, uint32_t(start.h + delta.h));
    Board::Store32(part + offset + 4, uint32_t(start.v + delta.v));
  });
}

// Sums moves onto the unrounded start point. The first point seeds the whole box, and without a
// stroke `extent` is left untouched.
bool InkExtent(Address stream, uint32_t used, Box* extent) {
  StrokeWalk walk(stream, used);
  Dot point, move;
  bool erased = false, any = false;
  auto take = [&](Dot p) {
    if (!any) {
      *extent = {p.h, p.v, p.h, p.v};
      any = true;
      return;
    }
    extent->left = std::min(extent->left, p.h);
    extent->top = std::min(extent->top, p.v);
    extent->right = std::max(extent->right, p.h);
    extent->bottom = std::max(extent->bottom, p.v);
  };
  while (walk.NextStroke(&point)) {
    take(point);
    while (walk.NextMove(&move, &erased)) {
      point = Plus(point, move);
      take(point);
    }
  }
  return any;
}

bool InkPlacement::Stretched() const {
  return contentBox.right - contentBox.left != originalSize.h || contentBox.bottom - contentBox.top != originalSize.v;
}

Dot InkPlacement::Absolute(Dot relative) const {
  Dot point{relative.h + contentBox.left, relative.v + contentBox.top};
  if (Stretched()) {
    const Box from{contentBox.left, contentBox.top, contentBox.left + originalSize.h, contentBox.top + originalSize.v};
    MapDot(point, from, contentBox);
  }
  return point;
}

// Undoes Absolute in the opposite order: the mapping works on absolute points, so it comes before
// the corner is taken off.
Dot InkPlacement::Stored(Dot absolute) const {
  if (Stretched()) {
    const Box to{contentBox.left, contentBox.top, contentBox.left + originalSize.h, contentBox.top + originalSize.v};
    MapDot(absolute, contentBox, to);
  }
  return {absolute.h - contentBox.left, absolute.v - contentBox.top};
}

namespace {

// The bits are 8 above, 4 below, 2 right and 1 left, and strict comparisons put a point on an edge
// inside. Two codes sharing a bit lie beyond the same edge.
int OutCode(Dot p, const Box& box) {
  int code = 0;
  if (p.v < box.top)
    code = 8;
  else if (p.v > box.bottom)
    code = 4;
  if (p.h > box.right)
    code += 2;
  else if (p.h < box.left)
    code += 1;
  return code;
}

// Narrows t0..t1 to the part of the segment where p * t >= q. A positive p raises t0, a negative
// one lowers t1, and with p 0 the segment runs parallel to the edge and q alone decides. From h 0
// to 100 with the left edge at 25, p 100 and q 25 put t0 at 0.25.
bool ClipTest(float p, float q, float* t0, float* t1) {
  if (p > 0) {
    const float r = q / p;
    if (r > *t1) return false;
    *t0 = std::max(*t0, r);
  } else if (p < 0) {
    const float r = q / p;
    if (r < *t0) return false;
    *t1 = std::min(*t1, r);
  } else if (q > 0) {
    return false;
  }
  return true;
}

}  // namespace

// 2 does not yet mean contact: with a box of 0..10 both ways, (-5, 8) to (5, 18) shares no bit but
// passes outside the corner, and Clip answers false.
int PotentialErase(Dot start, Dot end, const Box& box) {
  const int a = OutCode(start, box), b = OutCode(end, box);
  if ((a & b) != 0) return 0;
  if (a == 0 && b == 0) return 1;
  return 2;
}

bool Clip(Dot* start, Dot* end, const Box& box) {
  float t0 = 0, t1 = 1;
  const float dh = float(end->h - start->h), dv = float(end->v - start->v);
  if (!ClipTest(dh, float(box.left - start->h), &t0, &t1) || !ClipTest(-dh, float(start->h - box.right), &t0, &t1) ||
      !ClipTest(dv, float(box.top - start->v), &t0, &t1) || !ClipTest(-dv, float(start->v - box.bottom), &t0, &t1))
    return false;
  const Dot from = *start;
  if (t1 < 1) *end = {from.h + int32_t(t1 * dh), from.v + int32_t(t1 * dv)};
  if (t0 > 0) *start = {from.h + int32_t(t0 * dh), from.v + int32_t(t0 * dv)};
  return true;
}

bool ScribbleHitTest(Address stream, uint32_t used, const InkPlacement& placement, const Box& box) {
  StrokeWalk walk(stream, used);
  Dot point, move;
  bool erased = false;
  while (walk.NextStroke(&point)) {
    while (walk.NextMove(&move, &erased)) {
      const Dot next = Plus(point, move);
      if (!erased) {
        Dot a = placement.Absolute(point), b = placement.Absolute(next);
        const int kind = PotentialErase(a, b, box);
        if (kind == 1 || (kind == 2 && Clip(&a, &b, box))) return true;
      }
      point = next;
    }
  }
  return false;
}

// Splices: bytes up to a touched move are copied, the move's pieces follow, and `copied` jumps
// past it. `stream` is still read after `out` is written, so they must not overlap. A 20-pixel
// move right through a box from pixel 5 to 9 becomes 0x50, 0x81 0x04 0x00, 0x80 0x0B 0x00.
bool EraseStrokes(Address stream, uint32_t used, const InkPlacement& placement, const Box& box, StrokeWriter& out) {
  StrokeWalk walk(stream, used);
  Dot point, move;
  bool erased = false, changed = false;
  uint32_t copied = 0;  // the stream's bytes before this offset are in `out`
  auto piece = [&](Dot from, Dot to, bool erase) {
    // Neighbouring pieces share a rounded end, so unless one is clamped they add up to the old
    // move and the moves copied after them stay in place. The test keeps AddOffset from writing an
    // erased (0, 0).
    if (!SameOffset(from, to)) AddOffset(out, from, to, erase, nullptr, {});
  };
  while (walk.NextStroke(&point)) {
    while (walk.NextMove(&move, &erased)) {
      const Dot next = Plus(point, move);
      if (!erased) {
        Dot a = placement.Absolute(point), b = placement.Absolute(next);
        const int kind = PotentialErase(a, b, box);
        if (kind == 1 || (kind == 2 && Clip(&a, &b, box))) {
          out.PutBytes(stream + copied, walk.MoveOffset() - copied);
          copied = walk.Offset();
          changed = true;
          if (kind == 1) {
            piece(point, next, true);
          } else {
            // Clip cut the absolute segment, but the stream holds unstretched relative points, so
            // the cuts are taken back before encoding.
            const Dot sa = placement.Stored(a), sb = placement.Stored(b);
            piece(point, sa, false);
            piece(sa, sb, true);
            piece(sb, next, false);
          }
        }
      }
      point = next;
    }
  }
  // The finished walk leaves Offset at the used size, so this adds whatever followed the last
  // touched move, end bytes included.
  if (changed) out.PutBytes(stream + copied, walk.Offset() - copied);
  return changed;
}

// On whole strokes the writing stays at or behind the reading: a merged run takes 3 bytes, as did
// each erased move in it.
uint32_t CollapseErasedMoves(Address stream, uint32_t used) {
  StrokeWalk walk(stream, used);
  Dot start, move;
  bool erased = false;
  uint32_t written = 0;
  auto put8 = [&](uint8_t byte) { Board::Store8(stream + written++, byte); };
  while (walk.NextStroke(&start)) {
    CopyBytesWithoutDispatching(stream + walk.StrokeOffset(), stream + written, kStartPointBytes);
    written += kStartPointBytes;
    bool pending = false, inked = false;
    int32_t sumH = 0, sumV = 0;
    auto flush = [&] {
      if (!pending) return;
      put8(kOpcodeLongErase);
      put8(uint8_t(int8_t(sumH)));
      put8(uint8_t(int8_t(sumV)));
      pending = false;
    };
    while (walk.NextMove(&move, &erased)) {
      const int32_t dh = move.h / kOffsetUnit, dv = move.v / kOffsetUnit;
      if (erased) {
        const int32_t h = sumH + dh, v = sumV + dv;
        // Erased moves of 100 and 50 would sum to 150, past a signed byte, so the 100 is written
        // and a new run starts at 50.
        if (pending && h >= -128 && h <= 127 && v >= -128 && v <= 127) {
          sumH = h;
          sumV = v;
          continue;
        }
        flush();
        pending = true;
        sumH = dh;
        sumV = dv;
        continue;
      }
      flush();
      const uint32_t length = walk.MoveLength();
      CopyBytesWithoutDispatching(stream + walk.MoveOffset(), stream + written, length);
      written += length;
      inked = true;
    }
    // Erased movement after the last ink has nothing left to position and is dropped; a stroke
    // without ink keeps it, or it would be left with no move.
    if (!inked) flush();
    put8(kEndOfStroke);
  }
  return written;
}

// Maps each point from the running unmapped sum, so errors do not accumulate. A one-byte move may
// grow to three, so `out` must not overlap `stream`.
void StretchStrokes(Address stream, uint32_t used, const Box& from, const Box& to, StrokeWriter& out) {
  StrokeWalk walk(stream, used);
  Dot point, move;
  bool erased = false;
  while (walk.NextStroke(&point)) {
    Dot previous = point;
    MapDot(previous, from, to);
    PutStartPoint(out, previous);
    const uint32_t movesStart = out.Length();
    while (walk.NextMove(&move, &erased)) {
      point = Plus(point, move);
      Dot mapped = point;
      MapDot(mapped, from, to);
      AddOffset(out, previous, mapped, erased, nullptr, {});
      previous = mapped;
    }
    // An inked move mapped from 0 to 64 units rounds to pixel 0 at both ends and writes nothing;
    // CheckStrokeStream refuses a stroke made just of such moves.
    if (out.Length() == movesStart) out.Put8(kDotMove);
    out.Put8(kEndOfStroke);
  }
}

uint32_t ScribbleDataView::ByteCount() const { return Board::Load32(block_); }
void ScribbleDataView::SetByteCount(uint32_t count) const { Board::Store32(block_, count); }

Box ScribbleDataView::ContentBox() const {
  return {int32_t(Board::Load32(block_ + 4)), int32_t(Board::Load32(block_ + 8)), int32_t(Board::Load32(block_ + 12)),
          int32_t(Board::Load32(block_ + 16))};
}

// These offsets have to agree with ContentBox; the byte count sits at 0, the original size at 20
// and the flags at 28.
void ScribbleDataView::SetContentBox(const Box& box) const {
  Board::Store32(block_ + 4, uint32_t(box.left));
  Board::Store32(block_ + 8, uint32_t(box.top));
  Board::Store32(block_ + 12, uint32_t(box.right));
  Board::Store32(block_ + 16, uint32_t(box.bottom));
}

Dot ScribbleDataView::OriginalSize() const {
  return {int32_t(Board::Load32(block_ + 20)), int32_t(Board::Load32(block_ + 24))};
}

void ScribbleDataView::SetOriginalSize(Dot size) const {
  Board::Store32(block_ + 20, uint32_t(size.h));
  Board::Store32(block_ + 24, uint32_t(size.v));
}

uint32_t ScribbleDataView::Flags() const { return Board::Load32(block_ + 28) & kFlagBits; }
void ScribbleDataView::SetFlags(uint32_t flags) const { Board::Store32(block_ + 28, flags & kFlagBits); }

}  // namespace scribble_ink
