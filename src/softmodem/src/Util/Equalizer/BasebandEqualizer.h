// The fractionally spaced complex equalizer of the baseband pumps: two input
// samples per symbol, one output per two inputs, and its block LMS update.
// Output k uses inputs 2k .. 2k + nTaps - 1; sums wrap in 32 bits with the
// rounding term 2^(s-1) (s at least 1) before the shift.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

// n even; answers n / 2.
uint32_t BasebandEqualizer(uint32_t n, uint32_t nTaps, uint32_t s, const ComplexShort* x, const ComplexShort* c,
                           ComplexShort* y);
// c[i] += (R + sum over j of conj(x[2j + i]) e[j]) >> s.
void BasebandEqualizerUpdate(uint32_t nErr, uint32_t nTaps, uint32_t s, const ComplexShort* x, ComplexShort* c,
                             const ComplexShort* e);
