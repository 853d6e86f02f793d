// The number formatter's rules: localised numerals from NumberParts and back,
// following one locale's characters and flags. A SystemNumberFormatter
// object's fields are read into NumberFormatterSettings; the rules here work
// on those alone, so the kit and the tests can use them without an object.
//
// Texts are 16-bit characters. The line texts (`numberWords`,
// `specialNumberValues`) are whole texts whose lines end with a line feed,
// as the text layer's lines do; LineOfText numbers them from 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Underpinnings/Numbers/NumberParts.h"

// formatterFlags bits.
inline constexpr uint32_t kSystemNumberFormatterUsesThousandths = 0x1;
inline constexpr uint32_t kSystemNumberFormatterNegativeUsesTrailingMinus = 0x10;
inline constexpr uint32_t kSystemNumberFormatterNegativeInParentheses = 0x20;
inline constexpr uint32_t kSystemNumberFormatterNegativeCurrencyTrailingMinus = 0x100;
inline constexpr uint32_t kSystemNumberFormatterNegativeCurrencyInParentheses = 0x200;
inline constexpr uint32_t kSystemNumberFormatterCurrencySymbolWithSpace = 0x400;
inline constexpr uint32_t kSystemNumberFormatterCurrencyPlaceMask = 0xF000;
inline constexpr uint32_t kCurrencyInPlaceOfDecimalSeparator = 0x1000;
inline constexpr uint32_t kCurrencyBeforeSign = 0x2000;
inline constexpr uint32_t kCurrencyBeforeDigits = 0x3000;
inline constexpr uint32_t kCurrencyAfterEverything = 0x4000;
inline constexpr uint32_t kCurrencyAfterDigits = 0x5000;

// Number-format flags of one call: the kind, and options.
inline constexpr uint32_t kNumberFormatAsMask = 0x0F0000FF;
inline constexpr uint32_t kNumberFormatAsDefault = 0;
inline constexpr uint32_t kNumberFormatAsScientific = 1;
inline constexpr uint32_t kNumberFormatAsFixedPoint = 2;
inline constexpr uint32_t kNumberFormatAsDecimalInteger = 3;
inline constexpr uint32_t kNumberFormatAsCurrency = 4;
inline constexpr uint32_t kNumberFormatAsKilobytes = 5;
inline constexpr uint32_t kNumberFormatAsLetters = 6;
inline constexpr uint32_t kNumberFormatAsTwoDigits = 7;
inline constexpr uint32_t kNumberFormatAsWords = 8;
inline constexpr uint32_t kNumberFormatAsThreeDigits = 9;
inline constexpr uint32_t kNumberFormatKeepTrailingZeros = 0x1000;
inline constexpr uint32_t kNumberFormatUseCurrencyPrecision = 0x2000;
inline constexpr uint32_t kNumberFormatOmitThousandsSeparators = 0x4000;
inline constexpr uint32_t kNumberFormatAllowThousandthsSeparators = 0x8000;
inline constexpr uint32_t kNumberFormatEnforceWesternDigits = 0x10000;

// specialNumberValues lines.
inline constexpr uint32_t kKilobyteSuffixLine = 1;
inline constexpr uint32_t kBelowTenthKilobyteLine = 2;
inline constexpr uint32_t kNaNLine = 3;
inline constexpr uint32_t kShortNaNLine = 4;
inline constexpr uint32_t kPlusInfinityLine = 5;
inline constexpr uint32_t kMinusInfinityLine = 6;
inline constexpr uint32_t kShortPlusInfinityLine = 7;
inline constexpr uint32_t kShortMinusInfinityLine = 8;

struct NumberFormatterSettings {
  uint32_t formatterFlags = 0;
  char16_t digit0 = u'0';
  char16_t decimalSeparator = u'.';
  char16_t thousandsSeparator = u',';
  char16_t thousandthsSeparator = 0;
  char16_t exponentSeparator = u'e';
  char16_t alternateExponentSeparator = u'E';
  char16_t minusSign = u'-';
  char16_t openParenthesis = u'(';
  char16_t closeParenthesis = u')';
  char16_t spaceCharacter = u' ';
  char16_t fillCharacter = u'*';
  std::u16string numberWords;
  std::u16string specialNumberValues;
  std::u16string lettersText;
  // The currency's symbol, sub-units and the fraction digits an amount shows.
  std::u16string currencySymbol;
  uint32_t currencySubUnits = 0;
  uint32_t defaultPrecision = 0;
};

// Line `line` (from 1) of a text whose lines end with a line feed; empty
// past the last line.
std::u16string LineOfText(std::u16string_view text, uint64_t line);

namespace number_formatter {

std::u16string DecimalSeparator(const NumberFormatterSettings& formatter, uint32_t flags);
std::u16string FormatFromNumberParts(const NumberFormatterSettings& formatter, const NumberParts& parts,
                                     uint32_t flags);
// Nothing for an unsupported kind.
std::optional<std::u16string> FormatInteger(const NumberFormatterSettings& formatter, uint32_t magnitude,
                                            bool negative, uint32_t flags);
std::u16string FormatFixed(const NumberFormatterSettings& formatter, int32_t value, uint32_t minimum,
                           uint32_t maximum, uint32_t flags);

struct DoubleNumeral {
  std::optional<std::u16string> mantissa;
  std::optional<std::u16string> exponent;
};
DoubleNumeral FormatDoubleSeparateExponent(const NumberFormatterSettings& formatter, double value, int32_t width,
                                           int32_t precision, int32_t significant, uint32_t flags);
std::u16string FormatDouble(const NumberFormatterSettings& formatter, double value, int32_t width, int32_t precision,
                            int32_t significant, uint32_t flags);

// How far a scan may go.
enum class ScanState : uint8_t {
  beforeMantissa = 0,
  beforeMantissaDigits = 1,
  inMantissa = 2,
  inMantissaFraction = 3,
  afterMantissa = 4,
  beforeExponent = 5,
  beforeExponentDigits = 6,
  inExponent = 7,
};
// The characters that make the number (0: none), the digits in parts.
uint32_t ScanNumberIntoNumberParts(const NumberFormatterSettings& formatter, std::u16string_view text,
                                   ScanState maxState, NumberParts& parts);
uint32_t ScanInteger(const NumberFormatterSettings& formatter, std::u16string_view text, uint32_t& magnitude,
                     bool& negative);
uint32_t ScanFixed(const NumberFormatterSettings& formatter, std::u16string_view text, int32_t& value);
uint32_t ScanDouble(const NumberFormatterSettings& formatter, std::u16string_view text, double& value);

bool ValidCharacter(const NumberFormatterSettings& formatter, char16_t c, uint32_t flags, bool signAllowed);

}  // namespace number_formatter
