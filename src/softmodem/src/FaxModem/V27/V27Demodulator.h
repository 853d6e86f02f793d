// The V.27ter demodulator: the correlator that finds the phase reversals
// and the one symbol without a reversal at their end, the fractionally
// spaced equalizer and its update, the error-power monitor and the
// carrier loop. The pass's received, ideal and error symbols and the
// equalizer's delay line live in the block.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v27_demodulator {
inline constexpr uint32_t kTaps = 32;
// Where a pass's 16 new samples go in the delay line.
inline constexpr uint32_t kNewAt = 48;
inline constexpr uint32_t kThreshold4800 = 300000;
inline constexpr uint32_t kThreshold2400 = 700000;
}  // namespace v27_demodulator

void V27DemodulatorInit(uint32_t dataRates);
void V27DemodulatorSetMode(uint32_t mode);
// The symbols of a pass of k T/2 samples.
uint32_t V27Demodulator(uint32_t k);
void V27DemodulatorUpdate(uint32_t s);
// Looks for the reversals at k/2 positions from the delay-line entry base.
void V27Correlator(uint32_t k, uint32_t base);
void V27PllInit();
void V27PllDemodulate(uint32_t s, ComplexShort* symbols);
void V27PllUpdate(uint32_t s, const ComplexShort* ideal, const ComplexShort* received);
