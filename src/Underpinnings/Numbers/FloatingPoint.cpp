/*
 * Turns doubles into digit records and back by way of the C library's own text conversions.
 * Formatting prints the value once in exponent form to learn its decimal exponent, picks fixed or
 * scientific form from that, prints again with the digits that fit, and sorts the characters into
 * the record. The record keeps integral, fraction and exponent digits one after another in a
 * single array, told apart by three lengths. Reading goes the other way: it rebuilds a plain
 * numeral from the record and hands it to strtod.
 */
#include "Underpinnings/Numbers/FloatingPoint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "Underpinnings/Numbers/NumberFormatting.h"

namespace floating_point {

namespace {

// More fraction digits than the record holds are never asked of the printer.
constexpr uint32_t kMostDigits = NumberParts::kCapacity;

// Prints with "%.<digits>e" or "%.<digits>f" into a buffer sized for it: the
// sign, the point, the exponent and up to 309 integral digits besides.
std::string Print(double value, uint32_t digits, char form) {
  // The format itself is built first: 17 digits and 'e' make "%.17e".
  char format[16];
  std::snprintf(format, sizeof format, "%c.%u%c", '%', digits, form);
  std::vector<char> buffer(digits + 330);
  std::snprintf(buffer.data(), buffer.size(), format, value);
  return buffer.data();
}

// As unsigned, -1 becomes 4294967295 and so means "no limit": UnsignedMin(-1, 16) is 16.
uint32_t UnsignedMin(int32_t a, int32_t b) { return std::min(uint32_t(a), uint32_t(b)); }

uint32_t ExponentDigits(int32_t exponent) {
  const uint32_t magnitude = uint32_t(std::abs(exponent));
  return magnitude < 10 ? 1 : magnitude < 100 ? 2 : 3;
}

bool AllZeros(const std::string& text) {
  for (char c : text)
    if (c >= '1' && c <= '9') return false;
  return true;
}

// The printed text into the record.
bool Parse(const std::string& printed, uint32_t flags, NumberParts& parts) {
  enum { integral, fraction, exponent } at = integral;
  for (char c : printed) {
    if (c == '+') continue;
    if (c == '-') {
      if (at == exponent) parts.exponentNegative = 1;
      else parts.mantissaNegative = 1;
    } else if (c == '.') {
      at = fraction;
    } else if (c == 'e') {
      at = exponent;
    } else if (c >= '0' && c <= '9') {
      // C prints at least two exponent digits, so "e+05" must lose its zero to leave 5. "e+00"
      // loses both, and the step at the end puts a single 0 back.
      if (at == exponent && c == '0' && parts.exponentLength == 0) continue;
      if (!parts.Append(char16_t(c))) return false;
      if (at == integral) ++parts.integralLength;
      else if (at == fraction) ++parts.fractionalLength;
      else ++parts.exponentLength;
    }
  }
  if ((flags & kNumberFormatKeepTrailingZeros) == 0) {
    // The exponent digits follow the fraction: move them down over the zeros.
    uint32_t dropped = 0;
    while (parts.fractionalLength > 0 &&
           parts.decimalNumber[parts.integralLength + parts.fractionalLength - 1] == u'0') {
      --parts.fractionalLength;
      ++dropped;
    }
    // With 1.500e+07 the array holds 1 500 7. Two zeros are dropped, so the 7 moves from index 4
    // to index 2, right behind the one fraction digit kept.
    const uint32_t from = parts.integralLength + parts.fractionalLength + dropped;
    for (uint32_t i = 0; i < parts.exponentLength; ++i)
      parts.decimalNumber[parts.integralLength + parts.fractionalLength + i] = parts.decimalNumber[from + i];
  }
  if (at == exponent && parts.exponentLength == 0) {
    if (!parts.Append(u'0')) return false;
    parts.exponentLength = 1;
  }
  return true;
}

}  // namespace

bool IsInf(double value) { return std::isinf(value); }
bool IsNaN(double value) { return std::isnan(value); }
double QuietNaN() { return std::numeric_limits<double>::quiet_NaN(); }
double Infinity() { return std::numeric_limits<double>::infinity(); }

bool FormatDoubleIntoNumberParts(double value, int32_t width, int32_t precision, int32_t significant, uint32_t flags,
                                 NumberParts& parts) {
  parts.Clear();
  // The special values return without digits, so a caller must look at these flags before it uses
  // the record.
  if (std::isnan(value)) {
    parts.notANumber = 1;
    return true;
  }
  if (std::isinf(value)) {
    parts.infinity = 1;
    parts.mantissaNegative = value < 0;
    return true;
  }
  uint32_t kind = flags & kNumberFormatAsMask;
  if (kind == kNumberFormatAsDecimalInteger) {
    precision = 0;
    kind = kNumberFormatAsFixedPoint;
  }
  // First pass: the decimal exponent.
  const uint32_t firstDigits = std::min(UnsignedMin(precision, width - 1), kMostDigits);
  // The exponent is read after rounding, so a carry is already counted: 9.99 with one digit prints
  // as 1.0e+01 and gives exponent 1, not 0.
  const std::string first = Print(value, firstDigits, 'e');
  const int32_t exponent = std::atoi(first.c_str() + first.find('e') + 1);
  const uint32_t exponentDigits = ExponentDigits(exponent);
  const int64_t integralDigits = exponent >= 0 ? int64_t(exponent) + 1 : 1;
  const int64_t leadingZeros = exponent >= 0 ? 0 : -int64_t(exponent);

  bool scientific = kind == kNumberFormatAsScientific;
  // The other kinds choose by what fits. 0.00123 has leadingZeros 3, so three significant digits
  // need 1 + 3 + 3 - 1 = 6 places and a width of 5 turns it scientific. With no significant count,
  // a small value leaves fixed form only when the precision is -1.
  if (kind != kNumberFormatAsScientific && kind != kNumberFormatAsFixedPoint) {
    if (exponent >= 0) scientific = integralDigits > width;
    else if (significant != 0) scientific = 1 + leadingZeros + significant - 1 > width;
    else scientific = 1 + leadingZeros > width && precision == -1;
  }
  std::string printed;
  if (scientific) {
    // The exponent's digits count against the width, and at least one mantissa digit must fit
    // beside them.
    if (int64_t(exponentDigits) + 1 > width) return false;
    printed = Print(value, std::min(UnsignedMin(precision, width - int32_t(exponentDigits) - 1), kMostDigits), 'e');
  } else {
    // No room left for a fraction gives none (not a wrapped-around count).
    const uint32_t digits = UnsignedMin(precision, int32_t(std::clamp<int64_t>(width - integralDigits, 0, INT32_MAX)));
    // Rejecting a long numeral before printing also bounds the buffer that Print allocates.
    if (integralDigits + std::min(digits, kMostDigits + 1) > kMostDigits) return false;
    printed = Print(value, digits, 'f');
    if (printed[0] == '-' && AllZeros(printed)) printed.erase(0, 1);  // no negative zero
  }
  return Parse(printed, flags, parts);
}

bool ScanDoubleFromNumberParts(const NumberParts& parts, double& value) {
  std::string text = parts.mantissaNegative ? "-" : "";
  auto append = [&](const std::u16string& digits, const char* none) {
    if (digits.empty()) text += none;
    for (char16_t c : digits) text.push_back(char(c));
  };
  append(parts.Integral(), "0");
  text += '.';
  append(parts.Fraction(), "0");
  // The digits 12, 5 and 3 with a negative exponent become "12.5e-3", read as 0.0125.
  if (parts.exponentLength > 0) {
    text += parts.exponentNegative ? "e-" : "e";
    append(parts.Exponent(), "");
  }
  value = std::strtod(text.c_str(), nullptr);
  return true;
}

}  // namespace floating_point
