// Signed 16.16 fixed-point products and quotients (1.0 = 0x10000).
//
// Both compute in double precision and round half away from zero. A result
// that does not fit 32 bits saturates to 0x7FFFFFFF or 0x80000000 by its
// sign, so no caller ever sees a wrapped value; FixedDiv by 0 answers the
// limit of the dividend's sign (0x7FFFFFFF for a >= 0).
#pragma once

#include <cstdint>

using Fixed = int32_t;

inline constexpr Fixed kFixedOne = 0x10000;

Fixed FixedMul(Fixed a, Fixed b);
Fixed FixedDiv(Fixed a, Fixed b);
