// The pen tool's recording of one stroke into the stroke stream: pen
// samples in whole pixels, a move stored only once the pen has gone two
// pixels along either axis, and short moves of one slope class merged into
// one byte while their sums stay within a nibble. The stroke is assembled
// in a small local buffer that is handed to a sink in pieces, the last
// byte always kept back since the next move may still merge into it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "Utilities/Geometry.h"

namespace stroke_recorder {

// The slope class of a one-byte move: the move divided by the greatest
// common divisor of its parts, turned to point right or down (a horizontal
// move keeps its direction), as a one-byte move; 0 for (0, 0).
uint8_t SlopeClass(uint8_t move);

class StrokeRecorder {
 public:
  static constexpr uint32_t kLocalBytes = 512;
  static constexpr uint32_t kFlushAt = 504;
  using Sink = std::function<void(const uint8_t* bytes, uint32_t count)>;

  // Starts a stroke at `startPixel`, its start point `start` (dot units,
  // written as it is; the caller makes it relative later).
  StrokeRecorder(PixelDot startPixel, Dot start, Sink sink);

  // Takes a pen sample; answers whether a move was stored, and the move
  // itself (clamped when long) in `moved`.
  bool AddSample(PixelDot pixel, PixelDot* moved);
  // Ends the stroke (a dot when it never moved) and hands the rest over;
  // answers the stroke's length in bytes.
  uint32_t Finish();

  PixelDot LastPixel() const { return last_; }

 private:
  void Put(uint8_t byte);

  std::array<uint8_t, kLocalBytes> local_{};
  uint32_t used_ = 0;
  uint32_t handed_ = 0;
  PixelDot last_;
  bool lastShort_ = false;  // the last byte is a one-byte move of this stroke
  bool moved_ = false;
  Sink sink_;
};

}  // namespace stroke_recorder
