/*
 * Turns the pen samples of one stroke into a compact byte stream and, apart from that, into a list
 * of raw points. An inked sample becomes a packed move in the staging memory; when the staging
 * nears its end a block is copied into the ink buffer, and Finish copies what is left. Start comes
 * first and Finish last, since the write position, the moved count and the last pixel carry over
 * between calls. The point record keeps the same order and gives its list away at the end.
 */
#include "Locales/Japan/HandwritingInk.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "Platform/Board/SimulatedMemory.h"
#include "SystemNumbers.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Utilities/ByteCopying.h"

namespace handwriting_ink {

namespace {

// Reads four bits as a signed number: 0xF gives -1, 7 stays 7 and 8 gives -8.
constexpr int32_t Nibble(uint32_t n) { return n >= 8 ? int32_t(n) - 16 : int32_t(n); }
constexpr uint8_t Packed(int32_t dh, int32_t dv) { return uint8_t(((dh & 0xF) << 4) | (dv & 0xF)); }
constexpr int32_t High(uint8_t move) { return Nibble(uint32_t(move) >> 4); }
constexpr int32_t Low(uint8_t move) { return Nibble(uint32_t(move) & 0xF); }

// Divides the move by the greatest common divisor of its parts. (2,4) and (-2,-4) both end as
// (1,2), packed 0x12, so moves there and back along one slanted line share a class.
constexpr uint8_t ClassOf(uint8_t move) {
  int32_t dh = High(move), dv = Low(move);
  if (dh == 0 && dv == 0) return 0;
  int32_t a = dh < 0 ? -dh : dh, b = dv < 0 ? -dv : dv;
  while (b != 0) {
    const int32_t rest = a % b;
    a = b;
    b = rest;
  }
  dh /= a;
  dv /= a;
  // A move to the left stays apart from one to the right.
  if (dv == 0) return Packed(dh, 0);
  if (dh < 0 || (dh == 0 && dv < 0)) {
    if (dh == -8) return Packed(dh, dv);  // the turned form would not fit
    dh = -dh;
    dv = -dv;
  }
  return Packed(dh, dv);
}

// Works out every byte's class at compile time, so a sample costs two lookups instead of a
// division loop.
constexpr std::array<uint8_t, 256> MakeDirectionClasses() {
  std::array<uint8_t, 256> table{};
  for (uint32_t move = 0; move < 256; ++move) table[move] = ClassOf(uint8_t(move));
  return table;
}

constexpr std::array<uint8_t, 256> kDirectionClasses = MakeDirectionClasses();

void Store32(Address at, int32_t value) { Board::Store32(at, uint32_t(value)); }

}  // namespace

uint8_t DirectionClass(uint8_t move) { return kDirectionClasses[move]; }

void StrokeInk::StoreStaged(uint32_t at, uint8_t byte) const { Board::Store8(staging_ + at, byte); }

void StrokeInk::Start(Dot start, PixelDot startPixel) {
  lastDeltaWasShort_ = false;
  lastPackedDelta_ = 0;
  movedBytes_ = 0;
  start_ = start;
  lastPixel_ = startPixel;
  Store32(staging_, start.h);
  Store32(staging_ + 4, start.v);
  writePosition_ = kInkStartBytes;
  StoreStaged(writePosition_, kInkEnd);
}

// Copies the first `count` staged bytes to the end of the ink moved so far,
// growing the buffer when it is too small.
void StrokeInk::MoveToBuffer(uint32_t count) {
  if (count == 0) return;
  const uint32_t needed = movedBytes_ + count;
  if (Object_ExtraSize(inkBuffer_) < needed) Object_SetExtraSize(inkBuffer_, needed);
  const Address to = Object_BeginModifyExtra(inkBuffer_);
  CopyBytesWithoutDispatching(staging_, to + movedBytes_, count);
  Object_EndModifyExtra(inkBuffer_);
  movedBytes_ = needed;
}

// Moves all but the last staged byte, which the next move may still merge
// into, and keeps that byte at the front of the staging.
void StrokeInk::Flush(uint32_t count) {
  // At a write position of 505, 504 bytes move out and the last one becomes byte 0 of the staging.
  MoveToBuffer(count - 1);
  StoreStaged(0, Board::Load8(staging_ + (count - 1)));
  writePosition_ = 1;
}

StrokeInk::Move StrokeInk::Sample(PixelDot pixel) {
  Move move;
  int32_t dh = int16_t(pixel.h - lastPixel_.h), dv = int16_t(pixel.v - lastPixel_.v);
  move.pixel = lastPixel_;
  // The last pixel stays put here, so small moves add up: two samples of 3 pixels the same way are
  // inked as 6.
  if (std::abs(dh) < kInkMinimumMove && std::abs(dv) < kInkMinimumMove) return move;
  // The flush resets the write position, so it has to come before the drawing address is taken.
  if (writePosition_ >= kInkFlushPosition) Flush(writePosition_);
  Address drawFrom = staging_ + writePosition_;
  if (std::abs(dh) < 8 && std::abs(dv) < 8) {
    uint8_t b = Packed(dh, dv);
    if (lastDeltaWasShort_ && DirectionClass(lastPackedDelta_) == DirectionClass(b)) {
      const int32_t mh = High(lastPackedDelta_) + dh, mv = Low(lastPackedDelta_) + dv;
      // For example (0,7) followed by (0,-4) shares class 0x01 and merges into (0,3). A sum of
      // zero is not merged, because its byte would read as the end of the ink.
      if (std::abs(mh) < 8 && std::abs(mv) < 8 && (mh != 0 || mv != 0)) {
        // Only the new move is drawn; the merged byte replaces the last one.
        StoreStaged(kInkScratchPosition, b);
        StoreStaged(kInkScratchPosition + 1, kInkEnd);
        drawFrom = staging_ + kInkScratchPosition;
        b = Packed(mh, mv);
        --writePosition_;
      }
    }
    Put(b);
    lastPackedDelta_ = b;
    lastDeltaWasShort_ = true;
  } else {
    // A jump of 200 pixels is written as 127. The last pixel advances by the clamped amount, so
    // the next sample at the same spot inks the other 73.
    dh = std::clamp(dh, -kInkLongMoveLimit, kInkLongMoveLimit);
    dv = std::clamp(dv, -kInkLongMoveLimit, kInkLongMoveLimit);
    Put(kInkLongMove);
    Put(uint8_t(dh));
    Put(uint8_t(dv));
    lastDeltaWasShort_ = false;
  }
  StoreStaged(writePosition_, kInkEnd);
  lastPixel_ = PixelDot{int16_t(lastPixel_.h + dh), int16_t(lastPixel_.v + dv)};
  move.inked = true;
  move.drawFrom = drawFrom;
  move.dh = dh;
  move.dv = dv;
  move.pixel = lastPixel_;
  return move;
}

uint32_t StrokeInk::Finish(Dot origin) {
  // Both tests are needed: after a flush the write position can pass 8 again in a stroke that did
  // move.
  if (writePosition_ == kInkStartBytes && movedBytes_ == 0) Put(kInkDotMove);
  Put(kInkEnd);
  MoveToBuffer(writePosition_);
  writePosition_ = 0;
  const Address ink = Object_BeginModifyExtra(inkBuffer_);
  // The start point may have left the staging long ago, so it is rewritten in the buffer object.
  Store32(ink, start_.h - origin.h);
  Store32(ink + 4, start_.v - origin.v);
  Object_EndModifyExtra(inkBuffer_);
  return movedBytes_;
}

void StrokeInk::Reuse() {
  if (Object_ExtraSize(inkBuffer_) > kInkStagingBytes) Object_SetExtraSize(inkBuffer_, kInkStagingBytes);
}

namespace {

void AddInteger(RAMReference list, int32_t value) {
  ObjectMethod(list.Value(), operation_AddIntegerLast, Arguments(uint32_t(value)));
}

}  // namespace

void StrokeRecord::Start(Dot point) {
  points_ = Object_NewTransient(IntegerList_, 0);
  AddInteger(points_, point.h);
  AddInteger(points_, point.v);
  pointCount_ = 1;
  bounds_ = Box{point.h, point.v, point.h, point.v};
}

void StrokeRecord::Add(Dot point) {
  AddInteger(points_, point.h);
  AddInteger(points_, point.v);
  ++pointCount_;
  if (point.h < bounds_.left)
    bounds_.left = point.h;
  else if (point.h > bounds_.right)
    bounds_.right = point.h;
  if (point.v < bounds_.top)
    bounds_.top = point.v;
  else if (point.v > bounds_.bottom)
    bounds_.bottom = point.v;
}

RAMReference StrokeRecord::Finish(Dot boxOrigin) {
  const int32_t header[kHeaderIntegers] = {int32_t(kHeaderIntegers), boxOrigin.h, boxOrigin.v, bounds_.left,
                                           bounds_.top, bounds_.right, bounds_.bottom, int32_t(pointCount_)};
  // Inserting at 1 to 8 in turn keeps the header in order and pushes the points behind it.
  for (uint32_t i = 0; i < kHeaderIntegers; ++i)
    ObjectMethod(points_.Value(), operation_AddIntegerAt, Arguments(i + 1, uint32_t(header[i])));
  const RAMReference record = points_;
  // Dropping the reference leaves the record to the caller; the next Start makes a new list.
  points_ = nilObject;
  pointCount_ = 0;
  return record;
}

Box StrokeViewBounds(const Box& ink, int32_t width, int32_t height) {
  // With a pen 512 wide, ink from 1000 to 2000 gives a view from 744 to 2512.
  return Box{ink.left - width / 2, ink.top - height / 2, ink.right + width / 2 + kStrokeViewSlack,
             ink.bottom + height / 2 + kStrokeViewSlack};
}

}  // namespace handwriting_ink
