// A small fixed-point FFT over 16-bit data: decimation in frequency, each
// radix-2 stage halving its sums so that none overflows, down to an
// unscaled 8-point butterfly network. A complex transform of n points is the
// DFT (kernel e^-j2 pi k m / n) divided by n / 8; a real transform of n
// samples gives bins 0 .. n/2 - 1 scaled by 16 / n (the Nyquist term is
// dropped).
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

// W[k] = (cos, -sin) of 2 pi k / 256 in Q15.
extern const ComplexShort gTwiddleFactorTable[128];
// The 7-bit reversal of each index.
extern const uint8_t gIndexBitReversalTable[128];

// n = 16, 32, 64 or 128; out holds the transform in natural order.
void ComplexFFT(uint32_t n, const ComplexShort* in, ComplexShort* out);
// n = 32, 64, 128 or 256 real samples, read as n / 2 complex values.
void RealFFT(uint32_t n, const int16_t* in, ComplexShort* out);
// One radix-2 stage from in into out, then the two halves in place.
void FFT(uint32_t n, uint32_t step, const ComplexShort* in, ComplexShort* out);
// The unscaled 8-point network, in place; outputs in bit-reversed order.
void Radix8(ComplexShort* data);
// Natural order from bit-reversed order, n at most 128.
void IndexBitReversal(uint32_t n, ComplexShort* data);
// The real transform's bins from the half-size complex transform, in place.
void Unpack(uint32_t m, uint32_t step, ComplexShort* data);
