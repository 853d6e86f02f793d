// The FSK data pump: V.21 (both channels), V.23 (forward and backward) and
// the 1200/2200 Hz pair, on 48-sample blocks at 7200 samples a second.
// The transmitter rotates a Q12 phasor at the mark or space rotation and
// band-limits it; the receiver mixes the channel's centre down, low-passes
// and decimates, measures the phase advance over about half a bit and
// recovers the bit clock from its sign changes. Bits travel least
// significant first. Handlers are routine words; all state is in the block.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace fsk {
inline constexpr uint32_t kCarrierOnPower = 3000;
inline constexpr uint32_t kCarrierOffPower = 1500;
}  // namespace fsk

void FskDataPumpInit(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rxDataHandler,
                     uint32_t txDataHandler, uint32_t statusHandler, uint32_t fastLock);
void FskRcvInit(uint32_t modulation, uint32_t direction, uint32_t fastLock);
void FskXmtInit(uint32_t modulation, uint32_t direction);
void FskRcvSetDataHandler(uint32_t rxDataHandler);
void FskXmtSetDataHandler(uint32_t txDataHandler);
void FskRcv(uint32_t n, int16_t* samples);
void FskXmt(uint32_t n, int16_t* out);
void FskDataPumpReportStatus(int32_t code);

// x times the phasor's conjugate into out (Q12), the phasor rotated per
// sample; its magnitude is pulled toward 4096 in steps of 15 afterwards.
void FskUtilDemodulator(uint32_t n, ComplexShort* phasor, ComplexShort rotation, const int16_t* in, ComplexShort* out);
// The phase step of each of the m samples from its predecessor (lastPhase
// carried across calls), in -2048..2047 of 4096 per turn.
void FskUtilPhaseDiscriminator(uint32_t m, uint16_t* lastPhase, const ComplexShort* in, int16_t* out);
// The phasor's real part per sample, the phasor rotated per sample; its
// magnitude is pulled toward 4096 in steps of 7 afterwards.
void FskUtilModulator(uint32_t n, ComplexShort* phasor, ComplexShort rotation, int16_t* out);
