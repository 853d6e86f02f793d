/*
 * Does integer and 16.16 arithmetic and converts numbers to digit records or text and back. Signed
 * values are split into an unsigned magnitude and a sign before their digits are taken, so the
 * lowest 32-bit value needs no special case there. The number formatter calls the record functions
 * for its digits, while the localised numerals near the end call the formatter, so the two sides
 * depend on each other. No state is kept between calls.
 */
#include "Underpinnings/Numbers/Math.h"

#include <algorithm>

#include "Underpinnings/Numbers/NumberFormatting.h"

namespace math {

namespace {

constexpr char16_t kHexDigits[] = u"0123456789ABCDEF";

// The negation is done in unsigned arithmetic, where -2147483648 gives 2147483648; negating the
// int itself would overflow.
uint32_t Magnitude(int32_t n) { return n < 0 ? 0u - uint32_t(n) : uint32_t(n); }

// Digits come out lowest first and are pushed in reverse. Ten places hold 4294967295, and the do
// loop still gives "0" for zero. The text already present is kept.
void AppendDecimal(std::u16string& text, uint32_t n) {
  char16_t digits[10];
  int count = 0;
  do {
    digits[count++] = char16_t(u'0' + n % 10);
    n /= 10;
  } while (n != 0);
  while (count > 0) text.push_back(digits[--count]);
}

}  // namespace

int32_t MaxLong(int32_t a, int32_t b) { return std::max(a, b); }
int32_t MinLong(int32_t a, int32_t b) { return std::min(a, b); }
// Testing low first gives an answer even when low exceeds high, where std::clamp would be
// undefined: PinLong(5, 10, 3) is 10.
int32_t PinLong(int32_t value, int32_t low, int32_t high) { return value <= low ? low : std::min(value, high); }
uint32_t MaxULong(uint32_t a, uint32_t b) { return std::max(a, b); }
uint32_t MinULong(uint32_t a, uint32_t b) { return std::min(a, b); }
int32_t AbsLong(int32_t n) { return int32_t(Magnitude(n)); }

int32_t IntToFixed(int32_t n) {
  if (n > 32767) return INT32_MAX;
  if (n < -32768) return INT32_MIN;
  // The shift is done on the unsigned value so that the sign bits simply move up: -1 becomes
  // 0xFFFF0000.
  return int32_t(uint32_t(n) << 16);
}

// In 64 bits, so that the largest values round up instead of wrapping.
int32_t FixedToInt(int32_t f) {
  const int64_t wide = f;
  // Division truncates toward zero, so half is added with the sign of f: 1.5 gives 2 and -1.25
  // gives -1. A plain right shift would round negative values down instead.
  return int32_t(f >= 0 ? (wide + 0x8000) / 65536 : (wide - 0x8000) / 65536);
}

// Takes the sign apart from the magnitude, so a negative number can use all 32 bits for its
// digits.
void FormatIntegerIntoNumberParts(uint32_t magnitude, bool negative, NumberParts& parts) {
  parts.Clear();
  parts.mantissaNegative = negative;
  std::u16string digits;
  AppendDecimal(digits, magnitude);
  for (char16_t digit : digits)
    if (parts.Append(digit)) ++parts.integralLength;
}

void FormatFractionIntoNumberParts(int32_t value, int32_t divisor, uint32_t minimum, uint32_t maximum,
                                   NumberParts& parts) {
  parts.Clear();
  // The divisor must not be zero, since both the quotient and the remainder are taken by it.
  const uint32_t d = uint32_t(divisor);
  uint32_t integral = Magnitude(value) / d;
  uint32_t remainder = Magnitude(value) % d;
  minimum = std::min(minimum, 10u);
  // The minimum is pinned first because std::clamp needs its low bound no higher than its high
  // one. A maximum below the minimum is raised to it.
  maximum = std::clamp(maximum, minimum, 10u);
  // Half a unit of the last place is added before any digit is taken. For d = 65536 and two digits
  // it shrinks 32768, 3276, 327. Then 1.999 has remainder 65470, the sum 65797 reaches d, and the
  // whole part becomes 2.
  uint32_t increment = d / 2;
  for (uint32_t i = 0; i < maximum; ++i) increment /= 10;
  // 64 bits: d (up to 65536) times 10 times ten digits stays far inside.
  uint64_t r = uint64_t(remainder) + increment;
  if (r >= d) {  // the rounding reached the next whole number
    ++integral;
    r -= d;
  }
  // This clears the record and writes the integral digits, so it must come after the carry and
  // before the fraction digits are appended.
  FormatIntegerIntoNumberParts(integral, value < 0, parts);
  uint32_t length = 0;
  for (uint32_t i = 0; i < maximum; ++i) {
    // Long division: the remainder left by the last digit, times ten, yields the next one.
    r = (r % d) * 10;
    const uint32_t digit = uint32_t(r / d);
    parts.Append(char16_t(u'0' + digit));
    ++parts.fractionalLength;
    if (digit != 0) length = i + 1;
  }
  // Trailing zeros go by shortening the count alone. With minimum 1 and maximum 5, 1.5 keeps one
  // digit and 1.0 still shows its single 0.
  parts.fractionalLength = std::max(length, minimum);
}

bool ScanIntegerFromNumberParts(const NumberParts& parts, uint32_t& magnitude, bool& negative) {
  negative = parts.mantissaNegative != 0;
  uint64_t value = 0;
  for (uint32_t i = 0; i < parts.integralLength && i < NumberParts::kCapacity; ++i) {
    value = value * 10 + (parts.decimalNumber[i] - u'0');
    // Checked after each digit, so the 64-bit value cannot overflow however many digits follow. On
    // failure magnitude is untouched, but negative has already been set.
    if (value > UINT32_MAX) return false;
  }
  magnitude = uint32_t(value);
  return true;
}

bool ScanFixedFromNumberParts(const NumberParts& parts, int32_t& value) {
  uint32_t integral = 0;
  bool negative = false;
  if (!ScanIntegerFromNumberParts(parts, integral, negative) || integral > 65535) return false;
  // Missing places count as zeros, so .5 gives 500000. The scaling below uses 2048/31250, which is
  // 65536/1000000 reduced, to keep the product within 32 bits; 15625 is half the divisor, for
  // rounding. Here the result is 32768.
  uint32_t millionths = 0;
  for (uint32_t i = 0; i < 6; ++i) {
    const uint32_t at = parts.integralLength + i;
    const uint32_t digit = i < parts.fractionalLength && at < NumberParts::kCapacity ? parts.decimalNumber[at] - u'0' : 0;
    millionths = millionths * 10 + digit;
  }
  // In 64 bits: 65535.999999 rounds up to 65536, one past what 32 bits hold.
  const uint64_t magnitude = (uint64_t(integral) << 16) + (millionths * 2048 + 15625) / 31250;
  // The negative side reaches one step further: -32768 fits, 32768 does not.
  if (magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu)) return false;
  value = int32_t(negative ? 0u - uint32_t(magnitude) : uint32_t(magnitude));
  return true;
}

std::u16string HexNumeral(uint32_t n, uint32_t digits) {
  if (digits == 0 || digits > 8) digits = 8;
  std::u16string text;
  for (uint32_t i = digits; i-- > 0;) text.push_back(kHexDigits[(n >> (4 * i)) & 0xF]);
  return text;
}

std::u16string Hex8Numeral(uint32_t n) { return u"0x" + HexNumeral(n, 8); }

std::u16string NumeralFromMicron(int32_t n) {
  NumberParts parts;
  // The minimum of 1 keeps a digit behind the point: 256 reads "1.0" and -384 reads "-1.5".
  FormatFractionIntoNumberParts(n, 256, 1, 5, parts);
  std::u16string text = parts.mantissaNegative ? u"-" : u"";
  return text + parts.Integral() + u"." + parts.Fraction();
}

std::u16string NumberedTextFromLiteral(std::u16string_view literal, uint32_t n) {
  std::u16string text(literal);
  AppendDecimal(text, n);
  return text;
}

uint32_t UnsignedFromHexNumeral(std::u16string_view text, uint32_t& n) {
  size_t at = 0;
  if (at < text.size() && text[at] == u'$') ++at;
  if (at + 1 < text.size() && text[at] == u'0' && text[at + 1] == u'x') at += 2;
  // A prefix alone, such as "$" or "0x", is not a number.
  if (at == text.size()) return 0;
  uint32_t value = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    uint32_t digit;
    if (c >= u'0' && c <= u'9') digit = c - u'0';
    else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else return 0;
    // Tested before the shift: above this the top four bits are in use and another digit would
    // push them out. Leading zeros do not count toward the limit.
    if (value > 0x0FFFFFFF) return 0;
    value = value << 4 | digit;
  }
  n = value;
  return uint32_t(at);
}

std::optional<std::u16string> NumberAsLetters(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false, kNumberFormatAsLetters);
}
std::optional<std::u16string> PlainNumeralFromSigned(const NumberFormatterSettings* formatter, int32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, Magnitude(n), n < 0,
                                         kNumberFormatOmitThousandsSeparators | kNumberFormatAsDecimalInteger);
}
std::optional<std::u16string> NumberTo2Text(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false, kNumberFormatAsTwoDigits);
}
std::optional<std::u16string> Numeral(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false, kNumberFormatAsDecimalInteger);
}
std::optional<std::u16string> NumeralInKBytes(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false, kNumberFormatAsKilobytes);
}
std::optional<std::u16string> NumeralFromSigned(const NumberFormatterSettings* formatter, int32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, Magnitude(n), n < 0, kNumberFormatAsDecimalInteger);
}
std::optional<std::u16string> NumeralFromFixed(const NumberFormatterSettings* formatter, int32_t f,
                                               uint32_t minimum, uint32_t maximum, uint32_t flags) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatFixed(*formatter, f, minimum, maximum, flags);
}
std::optional<std::u16string> NumberAsWords(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false, kNumberFormatAsWords);
}
std::optional<std::u16string> PlainNumeral(const NumberFormatterSettings* formatter, uint32_t n) {
  if (formatter == nullptr) return std::nullopt;
  return number_formatter::FormatInteger(*formatter, n, false,
                                         kNumberFormatOmitThousandsSeparators | kNumberFormatAsDecimalInteger);
}

uint32_t UnsignedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, uint32_t& n) {
  if (formatter == nullptr) return 0;
  bool negative = false;
  uint32_t magnitude = 0;
  const uint32_t used = number_formatter::ScanInteger(*formatter, text, magnitude, negative);
  // A minus sign is refused even in front of zero, and n keeps its old value.
  if (used == 0 || negative) return 0;
  n = magnitude;
  return used;
}

uint32_t SignedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, int32_t& n) {
  if (formatter == nullptr) return 0;
  bool negative = false;
  uint32_t magnitude = 0;
  const uint32_t used = number_formatter::ScanInteger(*formatter, text, magnitude, negative);
  if (used == 0) return 0;
  const int32_t result = int32_t(negative ? 0u - magnitude : magnitude);
  // The cast wraps a magnitude that is too large, which shows as a wrong sign: 2147483648 without
  // a minus turns negative and is refused, while with a minus it passes. Zero is exempt so that
  // "-0" is accepted.
  if (result != 0 && (result < 0) != negative) return 0;
  n = result;
  return used;
}

uint32_t FixedFromNumeral(const NumberFormatterSettings* formatter, std::u16string_view text, int32_t& f) {
  if (formatter == nullptr) return 0;
  return number_formatter::ScanFixed(*formatter, text, f);
}

}  // namespace math
