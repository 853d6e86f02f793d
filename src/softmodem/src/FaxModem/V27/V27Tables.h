// The V.27ter pump's constant tables: the transmit shaping, the phase
// changes of the two rates, the transmit and decision points and the idle
// patterns of the transmit modes.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v27_tables {
inline constexpr uint32_t kShapingPhases = 18;
inline constexpr uint32_t kShapingTaps = 8;
// Row p (filter phase) of 8 taps, oldest symbol first, about 2^14 per unit
// of DC gain; row 17 - p is row p reversed.
extern const int16_t gV27ModulatorCoeff[kShapingPhases][kShapingTaps];
// Phase changes in eighths of a turn, by the symbol whose least
// significant bit is sent first.
extern const uint8_t kPhaseChange4800[8];
extern const uint8_t kPhaseChange2400[8];
// The eight-phase transmit points by phase, and the silent map.
extern const ComplexByte kTxPoints[8];
extern const ComplexByte kSilentPoints[8];
// The decision points at 22.5 + 45 k degrees, scaled by 256 when used.
extern const ComplexByte kDecisionPoints[8];
// The bytes each transmit mode sends while it is idle (modes 0 to 5; a mode
// of 7 or more sends those of mode 0).
extern const uint8_t kIdlePatterns[6][3];

inline constexpr uint32_t kInterpolatorSets = 9;
inline constexpr uint32_t kInterpolatorTaps = 32;
// Set b: the receive low-pass for a fractional delay of b/8 sample, tap 0
// meeting the oldest sample; set 8 is set 0 one sample later.
extern const int16_t gV27InterpolatorCoeff[kInterpolatorSets][kInterpolatorTaps];
}  // namespace v27_tables
