// The automoder's filters, written by DesignAutomoderTables.py: 32 taps in
// Q15, unit gain in their pass bands. The detector's band-passes are named
// by the band they keep; the suppressors by the modulation and direction
// whose own transmit band they take out.
#pragma once

#include <cstdint>

namespace automoder_tables {
inline constexpr uint32_t kTaps = 32;

extern const int16_t g390HzCoeffs[kTaps];
extern const int16_t g980HzCoeffs[kTaps];
extern const int16_t g1200HzCoeffs[kTaps];
extern const int16_t g1800HzCoeffs[kTaps];
extern const int16_t g600And3000HzCoeffs[kTaps];
extern const int16_t g1300HzCoeffs[kTaps];
extern const int16_t g1650HzCoeffs[kTaps];
extern const int16_t g2100HzCoeffs[kTaps];
extern const int16_t g2400HzCoeffs[kTaps];

extern const int16_t gIdleSupressorCoeffs[kTaps];
extern const int16_t gV25SupressorCoeffs[kTaps];
extern const int16_t gV21OrgSupressorCoeffs[kTaps];
extern const int16_t gV21AnsSupressorCoeffs[kTaps];
extern const int16_t gV22OrgSupressorCoeffs[kTaps];
extern const int16_t gV22AnsSupressorCoeffs[kTaps];
extern const int16_t gV23OrgSupressorCoeffs[kTaps];
extern const int16_t gV23AnsSupressorCoeffs[kTaps];
extern const int16_t gV32OrgSupressorCoeffs[kTaps];
extern const int16_t gV32AnsSupressorCoeffs[kTaps];
}  // namespace automoder_tables
