// The soft modem's scalar fixed-point routines: the unit phasor of an angle
// and the angle of a complex value (4096 units per turn, phasors in Q12),
// integer square roots, powers in 1/16 dB and back (linear levels in Q12),
// and 64-bit arithmetic on VeryLong digits. Everything wraps: 32-bit sums,
// arithmetic right shifts, 16-bit results keep their low 16 bits. No routine
// keeps state or reports an error.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

namespace util_math {
// The quarter-turn cosine table, entry i = round(4096 cos(i pi / 128)).
extern const int16_t kCosineTable[65];
// Entry i = floor(atan(i / 64) 4096 / (2 pi)).
extern const uint16_t kArctangentTable[65];
}  // namespace util_math

// {cos, sin} of the angle (its low 12 bits) in Q12.
ComplexShort UtilCosSin(uint16_t angle);
// The angle of v in 0..4095 (0 for the origin).
uint16_t UtilAtan2(ComplexShort v);
// The angle of (x, y) for 32-bit components, scaled into UtilAtan2's range.
uint16_t UtilLongAtan2(int32_t x, int32_t y);
// floor(sqrt(v)), at most 32767.
uint16_t UtilSqrt(uint32_t v);
// The square root of the largest x^2 + y^2 of the n (at least 1) values.
uint16_t UtilMaxMagnitude(uint32_t n, const ComplexShort* v);
// 10 log10(p) in 1/16 dB; 0 for 0 and 1.
int16_t UtilQ0LinearToQ4dB(uint32_t p);
// 10^(d / 160) in Q12; 0x7FFFFFFF from 916 (57.25 dB) upward.
uint32_t UtilQ4dBToQ12Linear(int16_t d);

VeryLong VLMultShort(VeryLong a, int16_t s);
VeryLong VLAddVL(VeryLong a, VeryLong b);
VeryLong VLSubVL(VeryLong a, VeryLong b);
VeryLong VLAddLong(VeryLong a, int32_t l);
VeryLong VLSubLong(VeryLong a, int32_t l);
// About (a / b) 2^n from the leading bits of both.
int32_t VLDivVL(VeryLong a, VeryLong b, int n);
