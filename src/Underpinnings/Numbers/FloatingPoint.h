// FloatingPoint (class 1213): doubles, their special values, and their
// decimal form in NumberParts, printed with the C library's exponent and
// fixed forms and read back with its decimal conversion.
#pragma once

#include <cstdint>

#include "Underpinnings/Numbers/NumberParts.h"

namespace floating_point {

inline constexpr double kPi = 3.141592653589793;

bool IsInf(double value);
bool IsNaN(double value);
double QuietNaN();
double Infinity();

// The decimal form of the value for a numeral of at most `width` digits:
// fixed or scientific (by the kind in the flags, or by what fits), with at
// most `precision` fraction digits (-1: as many as fit). False when not even
// the scientific form fits the width, or the digits do not fit the record.
bool FormatDoubleIntoNumberParts(double value, int32_t width, int32_t precision, int32_t significant, uint32_t flags,
                                 NumberParts& parts);
// The double the digits and exponent name (the special-value flags are not
// read). Always true.
bool ScanDoubleFromNumberParts(const NumberParts& parts, double& value);

}  // namespace floating_point
