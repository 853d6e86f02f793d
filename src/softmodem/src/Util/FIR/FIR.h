// The FIR kernels and their block LMS updates, in correlation form: output
// k is the sum over j of x[k + j] c[j] (coefficient 0 meets the oldest
// sample of the window), and an update adds to c[k] the sum over the error
// block of e[j] times the sample that met c[k] when output j was formed.
// The error block carries the step size and sign. Sums of 16 x 16-bit
// products wrap in 32 bits, come down by an arithmetic shift s (at least 1
// where a rounding term 2^(s-1) is added) and are stored as 16 bits.
// Decimating kernels take every D-th window and answer the outputs made.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

// Real data, real coefficients.
void BlockFIR(uint32_t nOut, uint32_t nTaps, uint32_t s, const int16_t* x, const int16_t* c, int16_t* y);
void BlockFIRUpdate(uint32_t nErr, uint32_t nCoef, uint32_t s, const int16_t* x, int16_t* c, const int16_t* e);
// Complex data, real coefficients, without rounding; outputs outStride apart.
uint32_t BlockCplxInRealCoefFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t outStride, uint32_t s,
                                const ComplexShort* x, const int16_t* c, ComplexShort* y);
// Complex data, complex coefficients (rounding term 2^(s-1) - 1).
uint32_t BlockCplxFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t s, const ComplexShort* x,
                      const ComplexShort* c, ComplexShort* y);
void BlockCplxFIRUpdate(uint32_t nErr, uint32_t nTaps, uint32_t D, uint32_t s, const ComplexShort* x, ComplexShort* c,
                        const ComplexShort* e);
// Real data, complex coefficients: two real filters, D 1, 2 or 3.
uint32_t BlockRealInCplxCoefFIR(uint32_t nIn, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                const ComplexShort* c, ComplexShort* y);
// D 3 takes every third sample; any other D is 1.
void BlockRealInCplxCoefFIRUpdate(uint32_t nErr, uint32_t nTaps, uint32_t D, uint32_t s, const int16_t* x,
                                  ComplexShort* c, const ComplexShort* e);
// The linear convolution of x (nX samples) with h (nH taps, at most 96): x
// behind lead - 1 zeros in a work block of 192 samples, h reversed, nOut
// outputs of the complex filter.
void BlockCplxConvolve(uint32_t nX, uint32_t nH, uint32_t nOut, uint32_t lead, uint32_t s, const ComplexShort* x,
                       const ComplexShort* h, ComplexShort* y);
