/*
 * Draws strokes by stepping along their moves a pixel at a time and writing a short horizontal
 * span at each inked step. StrokeWithPen runs StrokeScribble over the same moves for each pen row
 * that has a width; StrokeScribble decodes them and SpanWriter::Plot masks the span into memory.
 * The clip pointer picks the mode: null sets bits and fails on a span outside the port, non-null
 * cuts the span and stores the pattern.
 */
#include "ViewSystem/Drawing/ScribbleRaster.h"

#include <algorithm>
#include <cstdlib>

#include "Platform/Board/SimulatedMemory.h"
#include "ViewSystem/Drawing/ScribbleInk.h"

namespace scribble_raster {

namespace {

uint32_t RotateRight(uint32_t word, uint32_t bits) {
  bits &= 31;
  return bits == 0 ? word : (word >> bits) | (word << (32 - bits));
}

// One span's writer: the port, the clip and the pattern's turn.
struct SpanWriter {
  const InkRaster& raster;
  const PixelBox* clip;  // already within the port
  uint32_t pattern;      // turned for the current row
  int32_t width;

  // Writes the span at (x, y); false when it falls outside the memory.
  bool Plot(int32_t x, int32_t y) const {
    int32_t left = x, right = x + width;
    if (clip != nullptr) {
      // With a clip, a span wholly cut away is no failure, so the stroke goes on.
      if (y < clip->top || y >= clip->bottom) return true;
      left = std::max(left, int32_t(clip->left));
      right = std::min(right, int32_t(clip->right));
      if (left >= right) return true;
    } else if (y < raster.portBounds.top || y >= raster.portBounds.bottom || left < raster.portBounds.left ||
               right > raster.portBounds.right) {
      return false;
    }
    const uint32_t firstBit = uint32_t(left - raster.portBounds.left) << raster.power;
    const uint32_t bits = uint32_t(right - left) << raster.power;
    const uint32_t half = firstBit >> 4;  // the 16-bit unit holding the span's first pixel
    const uint32_t shift = firstBit & 15;
    const Address row = raster.pixels + uint32_t(y - raster.portBounds.top) * raster.rowBytes;
    const Address at = row + half * 2;
    // The pattern as it lines up with a window starting at this unit.
    const uint32_t lined = (half & 1) != 0 ? RotateRight(pattern, 16) : pattern;
    // A 32-bit access has to end within the row or it would touch the next one. shift is at most
    // 15 and bits at most 16, so the span fits the window.
    if (half * 2 + 4 <= raster.rowBytes) {
      // At 4 bits a pixel, a span of 3 from column 5 starts at bit 20: unit 1, shift 4, bits 12,
      // mask 0x0FFF0000.
      const uint32_t mask = (0xFFFFFFFFu << (32 - bits)) >> shift;
      const uint32_t old = Board::Load32(at);
      Board::Store32(at, clip == nullptr ? old | mask : (old & ~mask) | (lined & mask));
      return true;
    }
    // The row's last unit: the span must end within it.
    if (half * 2 + 2 > raster.rowBytes || shift + bits > 16) return false;
    const uint16_t mask = uint16_t(((0xFFFFu << (16 - bits)) & 0xFFFFu) >> shift);
    const uint16_t old = Board::Load16(at);
    const uint16_t value = uint16_t(lined >> 16);
    Board::Store16(at, clip == nullptr ? uint16_t(old | mask) : uint16_t((old & ~mask) | (value & mask)));
    return true;
  }
};

bool IsInvalid(uint8_t byte) {
  if ((byte & 0xF0) == 0x80) return byte > 0x81;
  return (byte & 0x0F) == 0x08;
}

}  // namespace

Address StrokeScribble(const InkRaster& raster, const PixelBox* clip, uint32_t pattern, int32_t spanWidth,
                       PixelDot start, Address moves, Address limit) {
  // These limits also keep Plot's shifts defined, as bits stays within 1 to 16.
  if (raster.power > 2 || spanWidth < 1 || spanWidth > (16 >> raster.power)) return Address();
  PixelBox effective{};
  const PixelBox* within = nullptr;
  if (clip != nullptr) {
    effective = {std::max(clip->left, raster.portBounds.left), std::max(clip->top, raster.portBounds.top),
                 std::min(clip->right, raster.portBounds.right), std::min(clip->bottom, raster.portBounds.bottom)};
    if (effective.right - effective.left < spanWidth || effective.bottom <= effective.top) return Address();
    within = &effective;
  }
  const uint32_t pixelBits = 1u << raster.power;
  SpanWriter writer{raster, within, pattern, spanWidth};
  // Just the row's parity counts here, and steps up and down both turn right, so rows line up
  // between strokes for a pattern that repeats every two pixels.
  if (((start.v - raster.portBounds.top) & 1) != 0) writer.pattern = RotateRight(writer.pattern, pixelBits);
  int32_t x = start.h, y = start.v;
  Address at = moves;
  for (;;) {
    if (at - moves >= limit - moves) return Address();
    const uint8_t byte = Board::Load8(at);
    if (byte == 0x00) return at + 1;
    if (IsInvalid(byte)) return Address();
    if ((byte & 0xF0) == 0x80 && limit - at < 3) return Address();
    Dot move{};
    const bool erased = byte == scribble_ink::kOpcodeLongErase;
    at += scribble_ink::GetNextOffset(at, &move);
    const int32_t dh = move.h / scribble_ink::kOffsetUnit, dv = move.v / scribble_ink::kOffsetUnit;
    const int32_t ah = std::abs(dh), av = std::abs(dv);
    const int32_t steps = std::max(ah, av);
    // Starting at half of steps centres the steps of the shorter axis: from (0, 0), a move of (4,
    // 1) plots (0, 0), (1, 0), (2, 0) and (3, 1), then stands at (4, 1).
    int32_t eh = steps / 2, ev = steps / 2;
    for (int32_t i = 0; i < steps; ++i) {
      // Plotting before stepping leaves a move's end point to the next move, so joints are not
      // drawn twice. A failure leaves the earlier spans in memory.
      if (!erased && !writer.Plot(x, y)) return Address();
      eh -= ah;
      if (eh < 0) {
        eh += steps;
        x += dh < 0 ? -1 : 1;
      }
      ev -= av;
      if (ev < 0) {
        ev += steps;
        y += dv < 0 ? -1 : 1;
        writer.pattern = RotateRight(writer.pattern, pixelBits);
      }
    }
  }
}

uint32_t StrokeWithPen(const InkRaster& raster, const PixelBox* clip, uint32_t pattern, const InkPen& pen,
                       PixelDot start, Address moves, Address limit) {
  const int32_t left = start.h - (pen.pixelWidth >> 1), top = start.v - (pen.pixelHeight >> 1);
  Address end;
  for (int32_t row = 0; row < pen.pixelHeight; ++row) {
    int32_t column = left, width = pen.pixelWidth;
    if (!pen.nib.empty()) {
      // A nib byte of 0x23 starts 2 columns in and is 3 wide before highlightExtra; rows beyond
      // the nib's end count as width 0.
      const uint8_t shape = row < int32_t(pen.nib.size()) ? pen.nib[size_t(row)] : 0;
      if ((shape & 15) == 0) continue;
      column += shape >> 4;
      width = (shape & 15) + pen.highlightExtra;
    }
    end = StrokeScribble(raster, clip, pattern, width, {int16_t(column), int16_t(top + row)}, moves, limit);
    if (end.IsNil()) return 0;
  }
  // A nib without a row to draw draws nothing.
  if (end.IsNil()) return 0;
  // Each row that ran consumed the same moves, so the last one's end serves for the whole pen.
  return end - moves;
}

}  // namespace scribble_raster
