// Math (class 177): integer and 16.16 fixed-point functions and numerals.
//
// Localised numerals come from the number formatter (NumberFormatting.h):
// the forms here that need one take the formatter's settings, and answer
// nothing when there is no formatter. Hexadecimal numerals, micron values
// and a literal followed by a number are not localised.
//
// Fixed-point numbers are signed 32-bit with 16 fraction bits (1.0 is
// 0x10000); micron values count 1/256 of a unit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Underpinnings/Numbers/FixedPoint.h"
#include "Underpinnings/Numbers/NumberParts.h"

struct NumberFormatterSettings;

namespace math {

int32_t MaxLong(int32_t a, int32_t b);
int32_t MinLong(int32_t a, int32_t b);
// Low when value <= low, else the smaller of value and high.
int32_t PinLong(int32_t value, int32_t low, int32_t high);
uint32_t MaxULong(uint32_t a, uint32_t b);
uint32_t MinULong(uint32_t a, uint32_t b);
// -n for a negative n; -2^31 stays -2^31.
int32_t AbsLong(int32_t n);

// n * 65536, saturating at 0x7FFFFFFF and 0x80000000 beyond -32768..32767.
int32_t IntToFixed(int32_t n);
// Rounded half away from zero.
int32_t FixedToInt(int32_t f);

// Digits of a value in units of 1/divisor: the integral digits of |v / d|,
// then between `minimum` and `maximum` fraction digits (each pinned to 0..10),
// rounded at the last one; trailing zeros beyond the minimum are dropped. A
// rounding that reaches the next whole number carries into the integral
// digits (1.999 with two digits reads 2.00).
void FormatFractionIntoNumberParts(int32_t value, int32_t divisor, uint32_t minimum, uint32_t maximum,
                                   NumberParts& parts);
inline void FormatFixedIntoNumberParts(int32_t value, uint32_t minimum, uint32_t maximum, NumberParts& parts) {
  FormatFractionIntoNumberParts(value, kFixedOne, minimum, maximum, parts);
}
// The magnitude's decimal digits (1 to 10) as the integral digits.
void FormatIntegerIntoNumberParts(uint32_t magnitude, bool negative, NumberParts& parts);

// The integral digits as an unsigned 32-bit magnitude; false on overflow.
bool ScanIntegerFromNumberParts(const NumberParts& parts, uint32_t& magnitude, bool& negative);
// Integral digits up to 65535 and the first six fraction digits, rounded to
// 65536ths; false when the value is out of the fixed-point range.
bool ScanFixedFromNumberParts(const NumberParts& parts, int32_t& value);

// The low `digits` hexadecimal digits of n, upper case, zero-padded; 0 or
// more than 8 digits give 8.
std::u16string HexNumeral(uint32_t n, uint32_t digits);
// "0x" and 8 upper-case hexadecimal digits.
std::u16string Hex8Numeral(uint32_t n);
// The digits with minimum 1 and maximum 5 fraction digits, always with "."
// as the decimal point, "-" in front of a negative value.
std::u16string NumeralFromMicron(int32_t n);
// The literal followed by n's plain decimal digits.
std::u16string NumberedTextFromLiteral(std::u16string_view literal, uint32_t n);
// An optional "$", an optional "0x", then 1 to 8 significant hexadecimal
// digits, to the end of the text. The characters read, or 0 (n unchanged).
uint32_t UnsignedFromHexNumeral(std::u16string_view text, uint32_t& n);

// The localised numerals: nothing without a formatter.
std::optional<std::u16string> NumberAsLetters(const NumberFormatterSettings* formatter, uint32_t n);
std::optional<std::u16string> PlainNumeralFromSigned(const NumberFormatterSettings* formatter, int32_t n);
std::optional<std::u16string> NumberTo2Text(const NumberFormatterSettings* formatter, uint32_t n);
std::optional<std::u16string> Numeral(const NumberFormatterSettings* formatter, uint32_t n);
std::optional<std::u16string> NumeralInKBytes(const NumberFormatterSettings* formatter, uint32_t n);
std::optional<std::u16string> NumeralFromSigned(const NumberFormatterSettings* formatter, int32_t n);
std::optional<std::u16string> NumeralFromFixed(const NumberFormatterSettings* formatter, int32_t f,
                                               uint32_t minimum, uint32_t maximum, uint32_t flags);
std::optional<std::u16string> NumberAsWords(const NumberFormatterSettings* formatter, uint32_t n);
std::optional<std::u16string> PlainNumeral(const NumberFormatterSettings* formatter, uint32_t n);

// The scans through the formatter: the characters used, or 0 without a
// formatter and for a text that is not a number of the kind (the
// intrinsics answer whether it was one).
uint32_t UnsignedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, uint32_t& n);
// Accepts -2147483648 to 2147483647.
uint32_t SignedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, int32_t& n);
uint32_t FixedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, int32_t& f);

}  // namespace math
