// The V.27ter receive front end: holds the line samples, removes the
// 1800 Hz carrier and low-pass filters in one interpolating filter at two
// outputs a symbol, measures the power for the carrier detector and the
// one-time gain, and tracks the symbol timing with the band-edge detector.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace v27_front_end {
// Samples held at initialisation, all zero.
inline constexpr uint32_t kLeadSamples = 36;
inline constexpr int32_t kCarrierOffPower = 40;
inline constexpr int32_t kCarrierOnPower = 81;
inline constexpr int32_t kGainNumerator = 360000;
}  // namespace v27_front_end

void V27FrontEndInit(uint32_t dataRates);
void V27FrontEndRcv(uint32_t n, const int16_t* samples);
// k complex T/2 samples at the block offset out, or 0 when too few line
// samples are held.
uint32_t V27FrontEndInterpolator(uint32_t k, uint32_t out);
void V27FrontEndSetAgc();
void V27InterpolatorInit(uint32_t dataRates);
// The input samples passed over.
uint32_t V27Interpolator(uint32_t k, int32_t agcShift, const int16_t* in, ComplexShort* out);
int32_t V27InterpolatorTrackTiming(uint32_t k, const ComplexShort* samples);
void V27InterpolatorTimingOffsetTrackingEnable(uint32_t on);
// The coarse alignment: the whole samples (-S..-1) the stream is to be
// delayed by, halved.
int32_t V27InterpolatorBigTweak();
