// The FSK pump's filters and tone rotations, written by DesignFskTables.py
// beside this file. Transmit filters are 32-tap Q15 band-passes around each
// channel's tone pair; receive filters 64-tap low-passes for the complex
// baseband, unit gain at 0 Hz under a shift of 16. A rotation is the Q14
// phasor step of one sample at its frequency.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace fsk_tables {
inline constexpr uint32_t kXmtTaps = 32;
inline constexpr uint32_t kRcvTaps = 64;
inline constexpr uint32_t kToneCount = 14;

struct FskTone {
  uint32_t hz;
  ComplexShort rotation;
};

extern const int16_t kV21Channel1XmtFIRCoeffs[kXmtTaps];
extern const int16_t kV21Channel2XmtFIRCoeffs[kXmtTaps];
extern const int16_t kV23FwrdChanXmtFIRCoeffs[kXmtTaps];
extern const int16_t kV23BkwdChanXmtFIRCoeffs[kXmtTaps];
extern const int16_t gV21RcvFIRCoeffs[kRcvTaps];
extern const int16_t gV23FwrdChanRcvFIRCoeffs[kRcvTaps];
extern const int16_t gV23BkwdChanRcvFIRCoeffs[kRcvTaps];
extern const FskTone kTones[kToneCount];
}  // namespace fsk_tables
