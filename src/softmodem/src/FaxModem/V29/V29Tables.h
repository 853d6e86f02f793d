// The V.29 pump's constant tables: the three rates' constellations, their
// training points, the phase changes, the transmit shaping and the carrier.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v29_tables {
extern const ComplexByte kPoints9600[16];
extern const ComplexByte kPoints7200[8];
extern const ComplexByte kPoints4800[4];
extern const ComplexByte kSilentPoints[16];
// The training points A, B, C, D by bits a symbol (2, 3, 4).
struct TrainingPoints {
  uint8_t a, b, c, d;
};
TrainingPoints Training(uint32_t bitsPerSymbol);
const ComplexByte* Points(uint32_t bitsPerSymbol);
// Phase changes in eighths of a turn by the three phase bits, the first
// sent lowest.
extern const uint8_t kPhaseChange[8];
inline constexpr uint32_t kShapingPhases = 3;
inline constexpr uint32_t kShapingTaps = 8;
extern const int16_t kShaping[kShapingPhases][kShapingTaps];
// 16384 sin(5 i degrees), i = 0..89: the cosine of i is entry i + 18.
extern const int16_t kCarrier[90];
// The receive table, 4096 per constellation unit, indexed as the 9600 bit/s
// map.
extern const ComplexShort kReceivePoints[16];
inline constexpr uint32_t kInterpolatorSets = 9;
inline constexpr uint32_t kInterpolatorTaps = 24;
// Set b: the baseband low-pass for a fractional delay of b/8 sample, tap 0
// meeting the oldest sample; set 8 is set 0 one sample later.
extern const int16_t gV29InterpolatorCoeff[kInterpolatorSets][kInterpolatorTaps];
}  // namespace v29_tables
