// The ink of a scribble as bytes: the stroke stream and the exported
// ScribbleData block, read and written in simulated memory.
//
// A stroke is a start point (two signed 32-bit values, most significant
// byte first, in dot units relative to the scribble's content box) followed
// by pen moves in whole pixels and a zero byte. A move is one byte (dh in the
// high nibble, dv in the low, each -7..7) or three: 0x80 (inked) or 0x81
// (erased) followed by dh and dv as signed bytes. Strokes follow one another
// with no count; the stream's length (the used size) bounds every walk.
//
// The ScribbleData block puts a 32-byte header before the stream: the whole
// block's size, the content box (left, top, right, bottom), the original
// size and a flags word whose top four bits are the scribble's flags.
#pragma once

#include <cstdint>
#include <functional>

#include "Platform/Board/Address.h"
#include "Utilities/Geometry.h"

namespace scribble_ink {

using Board::Address;

inline constexpr uint8_t kOpcodeLongRange = 0x80;
inline constexpr uint8_t kOpcodeLongErase = 0x81;
inline constexpr uint8_t kEndOfStroke = 0x00;
// The move a stroke without movement is given, so that it shows as a dot.
inline constexpr uint8_t kDotMove = 0x10;
inline constexpr uint32_t kStartPointBytes = 8;
inline constexpr int32_t kOffsetUnit = 256;  // dot units in one pixel
inline constexpr int32_t kLongMoveLimit = 127;

// A dot coordinate rounded to whole pixels (offset units).
constexpr int32_t RoundToOffset(int32_t dot) { return int32_t((int64_t(dot) + 128) >> 8); }

// Bytes written into simulated memory at a base with room for `capacity`;
// when a byte would not fit, `grow` is asked for room for at least that many
// bytes in all and answers the (possibly moved) base and its new capacity.
// Without a grow function a full writer drops what does not fit and reports
// it through Overflowed.
class StrokeWriter {
 public:
  using Grow = std::function<Address(uint32_t needed, uint32_t* capacity)>;

  StrokeWriter(Address base, uint32_t capacity, Grow grow = {})
      : base_(base), capacity_(capacity), grow_(std::move(grow)) {}
  // A writer that stores nothing and only counts the bytes.
  static StrokeWriter Counter() {
    StrokeWriter counter(Address(), 0);
    counter.counting_ = true;
    return counter;
  }

  void Put8(uint8_t value);
  void Put32(uint32_t value);
  // Copies `count` bytes from simulated memory.
  void PutBytes(Address from, uint32_t count);

  Address Base() const { return base_; }
  uint32_t Length() const { return length_; }
  uint32_t Capacity() const { return capacity_; }
  bool Overflowed() const { return overflowed_; }

 private:
  bool Room(uint32_t count);

  Address base_;
  uint32_t capacity_;
  uint32_t length_ = 0;
  bool overflowed_ = false;
  bool counting_ = false;
  Grow grow_;
};

// Writes the start point of a stroke.
void PutStartPoint(StrokeWriter& out, Dot start);

// Encodes the move from `previous` to `next` (dot units). With *first set
// the start point (previous - origin) is written first and *first cleared.
// Erased moves and moves of 8 pixels or more take the long form with each
// value clamped to -127..127; an inked move that rounds to (0, 0) writes
// nothing.
void AddOffset(StrokeWriter& out, Dot previous, Dot next, bool erase, bool* first, Dot origin);

// The move of the byte(s) at `at`, in dot units, and the bytes it takes (1
// or 3). The caller has checked that the byte is not the end of a stroke.
uint32_t GetNextOffset(Address at, Dot* move);

// A walk over the strokes of a stream that never reads at or past its used
// size: a stroke cut short by the end ends the walk.
class StrokeWalk {
 public:
  StrokeWalk(Address stream, uint32_t used) : stream_(stream), used_(used) {}

  // Starts the next stroke (its start point, relative); false at the end.
  bool NextStroke(Dot* start);
  // The next move of the current stroke in dot units; false at its zero
  // byte, which is then passed, or at the used size.
  bool NextMove(Dot* move, bool* erased);

  // The offset of the next byte to read, and of the current stroke's start.
  uint32_t Offset() const { return offset_; }
  uint32_t StrokeOffset() const { return strokeOffset_; }
  // The offset of the move NextMove answered last, and its length.
  uint32_t MoveOffset() const { return moveOffset_; }
  uint32_t MoveLength() const { return offset_ - moveOffset_; }

 private:
  Address stream_;
  uint32_t used_;
  uint32_t offset_ = 0;
  uint32_t strokeOffset_ = 0;
  uint32_t moveOffset_ = 0;
};

// Why a stream or block from outside cannot be taken, or nullptr when it
// can: whole strokes, each with a start point, at least one move and its
// zero byte, and no invalid byte (0x82 to 0x8F, or a one-byte move whose
// low nibble is 1000).
const char* CheckStrokeStream(Address stream, uint32_t size);
const char* CheckScribbleData(Address block, uint32_t received);

// The number of strokes, and the offset of the last one (0 for none).
uint32_t StrokeCount(Address stream, uint32_t used);
uint32_t LastStrokeOffset(Address stream, uint32_t used);

// Adds `delta` to the start point of every stroke from `from` on.
void OffsetStartPoints(Address stream, uint32_t used, Dot delta, uint32_t from = 0);

// The smallest box (relative, dot units) holding every start point and every
// point reached by a move, erased moves included; false for no strokes. The
// box is closed: right and bottom are the largest coordinates themselves.
bool InkExtent(Address stream, uint32_t used, Box* extent);

// Where the ink is drawn: relative points are made absolute by adding the
// content box's top-left and, when the content size differs from the
// original size, stretched from the original size to the content box.
struct InkPlacement {
  Box contentBox;
  Dot originalSize;

  bool Stretched() const;
  Dot Absolute(Dot relative) const;
  // Back from the screen to the stored (unstretched, relative) units.
  Dot Stored(Dot absolute) const;
};

// Segment classification against a closed box: 0 outside, 1 inside, 2
// must be clipped.
int PotentialErase(Dot start, Dot end, const Box& box);
// Clips the segment to the closed box; false when nothing of it is inside.
bool Clip(Dot* start, Dot* end, const Box& box);

// Whether an inked segment of the ink meets the closed box.
bool ScribbleHitTest(Address stream, uint32_t used, const InkPlacement& placement, const Box& box);

// Rewrites the ink so that none of it is inked inside the closed box
// (absolute dot units). Nothing is written until the first move that
// changes; then the stream before it is copied and the rest rewritten into
// `out`. Answers whether anything changed (the new stream is then `out`).
bool EraseStrokes(Address stream, uint32_t used, const InkPlacement& placement, const Box& box, StrokeWriter& out);

// Tidies erased moves in place and answers the new used size: runs of
// erased moves merged while their sums stay within a signed byte, erased
// moves ending a stroke after ink dropped, those before the first ink kept.
uint32_t CollapseErasedMoves(Address stream, uint32_t used);

// Writes the ink stretched from `from` to `to` (boxes in the stored units,
// relative): every point mapped, moves between rounded mapped points, a
// stroke left with no move given the dot move.
void StretchStrokes(Address stream, uint32_t used, const Box& from, const Box& to, StrokeWriter& out);

// The ScribbleData header at a block's start.
class ScribbleDataView {
 public:
  static constexpr uint32_t kHeaderBytes = 32;
  static constexpr uint32_t kCheckGesture = 0x80000000u, kInProgress = 0x40000000u, kIsPositioned = 0x20000000u,
                            kStampLike = 0x10000000u, kFlagBits = 0xF0000000u;

  explicit ScribbleDataView(Address block) : block_(block) {}

  uint32_t ByteCount() const;
  void SetByteCount(uint32_t count) const;
  Box ContentBox() const;
  void SetContentBox(const Box& box) const;
  Dot OriginalSize() const;
  void SetOriginalSize(Dot size) const;
  // The four flags; the padding bits read as zero and are written as zero.
  uint32_t Flags() const;
  void SetFlags(uint32_t flags) const;
  Address Stream() const { return block_ + kHeaderBytes; }

 private:
  Address block_;
};

}  // namespace scribble_ink
