/*
 * Packs pen samples into a byte stream: eight bytes of start point, high byte first, then one byte
 * for a short move or three for a long one, and a closing 0x00. The constructor writes the start,
 * AddSample takes each sample and Finish comes last, once.
 */
#include "ViewSystem/Drawing/StrokeRecorder.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace stroke_recorder {

namespace {

int32_t Nibble(uint8_t n) { return n >= 8 ? int32_t(n) - 16 : int32_t(n); }
uint8_t ShortMove(int32_t dh, int32_t dv) { return uint8_t(dh * 16 + (dv & 15)); }

// The table of slope classes, one entry for every one-byte move.
constexpr std::array<uint8_t, 256> MakeSlopeTable() {
  std::array<uint8_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte) {
    int32_t dh = (byte >> 4) >= 8 ? (byte >> 4) - 16 : (byte >> 4);
    int32_t dv = (byte & 15) >= 8 ? (byte & 15) - 16 : (byte & 15);
    if (dh == 0 && dv == 0) continue;
    int32_t a = dh < 0 ? -dh : dh, b = dv < 0 ? -dv : dv;
    while (b != 0) {
      const int32_t t = a % b;
      a = b;
      b = t;
    }
    dh /= a;
    dv /= a;
    // Opposite moves share a class unless they are horizontal: (-2, -2) reduces to (-1, -1) and
    // turns to (1, 1), 0x11, while (-3, 0) stays (-1, 0), 0xF0.
    if (dv != 0 && (dh < 0 || (dh == 0 && dv < 0))) {
      dh = -dh;
      dv = -dv;
    }
    table[size_t(byte)] = uint8_t(dh * 16 + (dv & 15));
  }
  return table;
}

constexpr std::array<uint8_t, 256> kScribbleStrokeSlopeTable = MakeSlopeTable();

}  // namespace

uint8_t SlopeClass(uint8_t move) { return kScribbleStrokeSlopeTable[move]; }

StrokeRecorder::StrokeRecorder(PixelDot startPixel, Dot start, Sink sink) : last_(startPixel), sink_(std::move(sink)) {
  for (int32_t value : {start.h, start.v})
    for (int shift = 24; shift >= 0; shift -= 8) Put(uint8_t(uint32_t(value) >> shift));
}

void StrokeRecorder::Put(uint8_t byte) { local_[used_++] = byte; }

bool StrokeRecorder::AddSample(PixelDot pixel, PixelDot* moved) {
  int32_t dh = pixel.h - last_.h, dv = pixel.v - last_.v;
  if (std::abs(dh) < 2 && std::abs(dv) < 2) return false;
  // A sample adds at most three bytes and Finish two, so flushing from 504 on keeps within the 512
  // bytes.
  if (used_ >= kFlushAt) {
    // All but the last byte, which the next move may still merge into.
    sink_(local_.data(), used_ - 1);
    handed_ += used_ - 1;
    local_[0] = local_[used_ - 1];
    used_ = 1;
  }
  if (std::abs(dh) < 8 && std::abs(dv) < 8) {
    const uint8_t byte = ShortMove(dh, dv);
    bool merged = false;
    if (lastShort_) {
      const uint8_t previous = local_[used_ - 1];
      const int32_t sh = Nibble(previous >> 4) + dh, sv = Nibble(previous & 15) + dv;
      // (2, 1) followed by (4, 2) becomes (6, 3), 0x63. A sum of (0, 0) is refused because its
      // byte would read as the closing 0x00.
      if (SlopeClass(previous) == SlopeClass(byte) && sh >= -7 && sh <= 7 && sv >= -7 && sv <= 7 &&
          (sh != 0 || sv != 0)) {
        local_[used_ - 1] = ShortMove(sh, sv);
        merged = true;
      }
    }
    if (!merged) Put(byte);
    lastShort_ = true;
  } else {
    // A clamped move covers part of the way; last_ advances by what was stored, so the next sample
    // makes up the rest.
    dh = std::clamp(dh, -127, 127);
    dv = std::clamp(dv, -127, 127);
    // Short moves have parts from -7 to 7 and so never make the byte 0x80, which is free to mark a
    // long one.
    Put(0x80);
    Put(uint8_t(int8_t(dh)));
    Put(uint8_t(int8_t(dv)));
    lastShort_ = false;
  }
  moved_ = true;
  last_ = {int16_t(last_.h + dh), int16_t(last_.v + dv)};
  *moved = {int16_t(dh), int16_t(dv)};
  return true;
}

uint32_t StrokeRecorder::Finish() {
  if (!moved_) Put(0x10);
  Put(0x00);
  sink_(local_.data(), used_);
  handed_ += used_;
  used_ = 0;
  return handed_;
}

}  // namespace stroke_recorder
