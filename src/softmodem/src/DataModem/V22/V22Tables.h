// The constant tables of the V.22/V.22bis pump: the differential phase
// coding, the 16-point constellation and its 4-point subset, the transmit
// pulse-shaping filter and the carrier phasors of 7200 samples a second.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v22_tables {
// Quadrant steps (quarter turns) of the dibit v, first line bit in bit 0:
// 00 +90, 10 +180, 01 0, 11 +270 degrees.
inline constexpr uint8_t kPhaseStep[4] = {1, 2, 0, 3};
// Points of quadrant q for the quadbit value w = Q3 + 2 Q4; quadrant q is
// quadrant 0 turned by q quarter turns.
extern const ComplexShort kTxPoints[4][4];

// The transmit pulse: 60 taps, 12 samples a symbol over five symbols, kept
// in polyphase order c[5m + j] (m the sample in the symbol, j the place in
// the five-symbol window, 0 the oldest).
inline constexpr uint32_t kShapingTaps = 60;
// The first half of the impulse response h.
inline constexpr int16_t kShapingHalf[kShapingTaps / 2] = {
    106,   193,   337,   525,   738,   946,  1113,  1191,  1129,  884,   427,   -242,  -1098, -2069, -3044,
    -3882, -4416, -4478, -3909, -2596, -480, 2423,  6019,  10130, 14503, 18842, 22825, 26139, 28515, 29755};
struct ShapingFilter {
  int16_t c[kShapingTaps];
};
// h[12 (4 - j) + m] = c[5m + j]; h is symmetric about its middle.
constexpr ShapingFilter MakeShapingFilter() {
  ShapingFilter f{};
  for (uint32_t m = 0; m < 12; ++m) {
    for (uint32_t j = 0; j < 5; ++j) {
      uint32_t n = 12 * (4 - j) + m;
      f.c[5 * m + j] = kShapingHalf[n < 30 ? n : 59 - n];
    }
  }
  return f;
}
inline constexpr ShapingFilter kShaping = MakeShapingFilter();

// The receiver's interpolating low-pass, written by DesignV22Tables.py: 9
// branches of 72 taps (correlation order), branch b for a sampling instant
// b/8 of a sample later, each with a tap sum near 2.0 in Q16.
inline constexpr uint32_t kInterpolatorBranches = 9;
inline constexpr uint32_t kInterpolatorTaps = 72;
extern const int16_t gV22InterpolatorCoeff[kInterpolatorBranches * kInterpolatorTaps];

// e^(j 60 k degrees) in Q14.
extern const ComplexShort kCarrier[6];

// The guard tones of the answering modem: the step of one sample and the
// amplitude.
inline constexpr ComplexShort kGuard1800Step = {0, 16384};
inline constexpr uint16_t kGuard1800Amplitude = 4607;
inline constexpr ComplexShort kGuard550Step = {14533, 7565};
inline constexpr uint16_t kGuard550Amplitude = 6507;
}  // namespace v22_tables
