// The ink of one handwriting stroke as the panel captures it: the stroke's
// moves encoded in the scribble stream form while the pen goes, staged in a
// small array of simulated memory and moved in blocks into the ink buffer
// object, and the stroke's raw points kept as a stroke record.
//
// The ink is the start point (two 32-bit words, most significant byte
// first, in dot units) and moves in whole pixels: one byte (dh in the high
// nibble, dv in the low, each -7..7) or 0x80 followed by dh and dv as signed
// bytes (clamped to -127..127), then a zero byte. Samples less than 4
// pixels from the last inked point in both directions are not inked; a
// short move of the same direction class as the one before is merged into
// it while the sum still fits. A stroke that never moved gets one move of a
// pixel to the right, so that it shows as a dot.
//
// The staged bytes always end in a zero byte, so that the ink written so
// far can be drawn as it is; the last staged byte stays staged at a flush,
// since the next move may still merge into it.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"

namespace handwriting_ink {

using Board::Address;

inline constexpr uint32_t kInkStagingBytes = 512;
// Once the write position reaches this byte, staged bytes are moved into the
// ink buffer before the next move: the longest record (3 bytes) and its end
// byte always fit.
inline constexpr uint32_t kInkFlushPosition = 504;
// Where the two-byte sequence that draws only the newest move of a merged
// move is built: past every byte the staging can hold.
inline constexpr uint32_t kInkScratchPosition = 510;
// A stroke whose ink is longer than this overflows (it is still kept).
inline constexpr uint32_t kInkOverflowBytes = 20000;
// A stroke ends once it holds more points than this (its start included).
inline constexpr uint32_t kMaximumStrokePoints = 2000;
// Samples closer than this to the last inked point in both directions are
// recorded but not inked.
inline constexpr int32_t kInkMinimumMove = 4;
inline constexpr int32_t kInkLongMoveLimit = 127;
inline constexpr uint8_t kInkLongMove = 0x80;
inline constexpr uint8_t kInkEnd = 0x00;
inline constexpr uint8_t kInkDotMove = 0x10;
inline constexpr uint32_t kInkStartBytes = 8;
// The room every stroke view's bounds leave past the lowest and highest ink
// dots, in dot units.
inline constexpr int32_t kStrokeViewSlack = 256;

// The direction class of a one-byte move: the move reduced by the greatest
// common divisor of its components and turned so that dh > 0 (or dh = 0 and
// dv > 0), packed like a move. Moves to the left keep their own class
// (0xF0); the zero move has class 0; a move whose turned form has dh = 8
// (which a byte cannot hold) is its own reduced form.
uint8_t DirectionClass(uint8_t move);

// The ink of the stroke being written. `staging` is kInkStagingBytes of
// simulated memory; `inkBuffer` an object whose extra data takes the ink
// (grown as needed; kept at its size between strokes).
class StrokeInk {
 public:
  StrokeInk(Address staging, RAMReference inkBuffer) : staging_(staging), inkBuffer_(inkBuffer) {}

  // Begins a stroke at `start` (dot units), drawn at `startPixel`.
  void Start(Dot start, PixelDot startPixel);

  // What a sample added: whether it was inked, the bytes that draw it
  // (ending in a zero byte), the move that was written (after clamping) and
  // the pixel the ink now stands at.
  struct Move {
    bool inked = false;
    Address drawFrom;
    int32_t dh = 0, dv = 0;
    PixelDot pixel;
  };
  Move Sample(PixelDot pixel);

  // Ends the stroke: the dot move when it never moved, the end byte, every
  // staged byte moved into the ink buffer, and the start point rewritten
  // relative to `origin` (the stroke view's top-left, dot units). Answers
  // the ink's length in bytes.
  uint32_t Finish(Dot origin);
  static bool Overflowed(uint32_t length) { return length > kInkOverflowBytes; }
  // Sets the ink buffer back to the staging size after a long stroke.
  void Reuse();

  PixelDot LastPixel() const { return lastPixel_; }
  // Bytes already moved into the ink buffer and bytes staged.
  uint32_t MovedBytes() const { return movedBytes_; }
  uint32_t StagedBytes() const { return writePosition_; }

 private:
  void Put(uint8_t byte) { StoreStaged(writePosition_++, byte); }
  void StoreStaged(uint32_t at, uint8_t byte) const;
  void Flush(uint32_t count);
  void MoveToBuffer(uint32_t count);

  Address staging_;
  RAMReference inkBuffer_;
  uint32_t writePosition_ = 0;
  uint32_t movedBytes_ = 0;
  Dot start_;
  PixelDot lastPixel_;
  uint8_t lastPackedDelta_ = 0;
  bool lastDeltaWasShort_ = false;
};

// The raw points of the stroke being written, every sample in order (in
// dot units), in a transient IntegerList that becomes the stroke record:
// 8 (the header's length), the left and top of the box's content box, the
// bounds of the points (left, top, right, bottom), the number of points,
// then the points, h before v.
class StrokeRecord {
 public:
  static constexpr uint32_t kHeaderIntegers = 8;

  void Start(Dot point);
  void Add(Dot point);
  // True once the stroke holds more points than a stroke may.
  bool Full() const { return pointCount_ > kMaximumStrokePoints; }
  uint32_t PointCount() const { return pointCount_; }
  const Box& Bounds() const { return bounds_; }
  RAMReference Points() const { return points_; }
  // Puts the header before the points and hands the record over.
  RAMReference Finish(Dot boxOrigin);

 private:
  RAMReference points_;
  uint32_t pointCount_ = 0;
  Box bounds_;
};

// The bounds of a stroke view over ink whose dots span `ink` (lowest and
// highest h and v), drawn with a pen `width` by `height` dot units.
Box StrokeViewBounds(const Box& ink, int32_t width, int32_t height);

}  // namespace handwriting_ink
