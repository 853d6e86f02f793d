// Band-edge timing-error detectors. The baseband one works on complex
// samples at two per symbol, with a one-pole resonator at each band edge
// (+-fs/4); the passband one on real samples at three per symbol, with a
// two-pole resonator at each edge. Both answer the symbol-rate component of
// the product of the two edges as a complex sum over the block; the caller
// owns the resonator states (two 32-bit words each) and clears them before
// the first block.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

// n even; A and B are {real, imaginary}.
void BasebandBETiming(uint32_t n, const ComplexShort* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);
// n a multiple of 3; A and B are {older output, newer output}.
void PassbandBETiming(uint32_t n, const int16_t* x, int32_t* A, int32_t* B, int32_t* re, int32_t* im);
