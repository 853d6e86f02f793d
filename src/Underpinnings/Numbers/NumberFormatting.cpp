/*
 * Lays out digit records as localised text and reads such text back, guided by the formatter
 * settings. For output, an integer, fixed-point number or double first becomes a record of Western
 * digits, and one shared layout step then adds local digits, separators, sign and currency symbol.
 * For input, a single state machine fills a record, and the integer, fixed and double scans differ
 * in how far they let it go and in how they convert the result. Words for special values come from
 * multi-line texts, picked by line number.
 */
#include "Underpinnings/Numbers/NumberFormatting.h"

#include <algorithm>

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Numbers/CharacterClasses.h"
#include "Underpinnings/Numbers/FloatingPoint.h"
#include "Underpinnings/Numbers/Math.h"

namespace {

using character_classes::IsDecimalDigit;
using character_classes::IsWhitespace;

}  // namespace

std::u16string LineOfText(std::u16string_view text, uint64_t line) {
  size_t start = 0;
  for (uint64_t i = 1; i < line; ++i) {
    const size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) return {};
    start = end + 1;
  }
  if (line == 0 || start > text.size()) return {};
  const size_t end = text.find(u'\n', start);
  return std::u16string(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
}

namespace number_formatter {

namespace {

uint32_t KindOf(uint32_t flags) { return flags & kNumberFormatAsMask; }
uint32_t PlaceOf(const NumberFormatterSettings& f) { return f.formatterFlags & kSystemNumberFormatterCurrencyPlaceMask; }

std::u16string Space(const NumberFormatterSettings& f) {
  return (f.formatterFlags & kSystemNumberFormatterCurrencySymbolWithSpace) != 0 ? std::u16string(1, f.spaceCharacter)
                                                                                  : std::u16string();
}

// The localised digits of the record.
NumberParts Localised(const NumberFormatterSettings& f, NumberParts parts, uint32_t flags) {
  // Digits move by the distance from '0' to digit0, which relies on the ten local digits being
  // consecutive: with digit0 U+0660, '3' becomes U+0663. The record is a copy, so the caller's
  // keeps its Western digits and must not be passed in already localised.
  if ((flags & kNumberFormatEnforceWesternDigits) == 0 && f.digit0 != u'0') {
    for (uint32_t i = 0; i < parts.Length() && i < NumberParts::kCapacity; ++i)
      parts.decimalNumber[i] = uint16_t(parts.decimalNumber[i] + (f.digit0 - u'0'));
  }
  return parts;
}

std::u16string Grouped(std::u16string digits, char16_t separator) {
  // Works from the right so that earlier positions stay valid: "1234567" becomes "1234,567", then
  // "1,234,567".
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, 1, separator);
  return digits;
}

// Groups from the left, away from the decimal separator, and puts a separator only in front of a
// further digit: 12345 becomes 123 and 45.
std::u16string ThousandthsGrouped(const std::u16string& digits, char16_t separator) {
  std::u16string text;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && i % 3 == 0) text.push_back(separator);
    text.push_back(digits[i]);
  }
  return text;
}

// Parentheses win when both styles are asked for; with neither, the minus goes in front.
void MarkNegative(const NumberFormatterSettings& f, std::u16string& text, bool parentheses, bool trailing) {
  if (parentheses) text = f.openParenthesis + text + f.closeParenthesis;
  else if (trailing) text.push_back(f.minusSign);
  else text.insert(0, 1, f.minusSign);
}

std::u16string DecimalNumeral(const NumberFormatterSettings& f, uint32_t magnitude, uint32_t flags) {
  NumberParts parts;
  math::FormatIntegerIntoNumberParts(magnitude, false, parts);
  // Only the kind is replaced, so flags such as omitted separators or Western digits still apply.
  return FormatFromNumberParts(f, parts, (flags & ~kNumberFormatAsMask) | kNumberFormatAsDecimalInteger);
}

// Fills a fixed number of places from the right, padding with zeros and dropping higher digits:
// with count 2, 7 gives "07" and 123 gives "23".
std::u16string LastDigits(const NumberFormatterSettings& f, uint32_t magnitude, int count) {
  std::u16string text(size_t(count), u'0');
  for (int i = count; i-- > 0; magnitude /= 10) text[size_t(i)] = char16_t(f.digit0 + magnitude % 10);
  return text;
}

}  // namespace

std::u16string DecimalSeparator(const NumberFormatterSettings& f, uint32_t flags) {
  // In this currency style the symbol itself stands between the whole and fraction digits.
  if (KindOf(flags) == kNumberFormatAsCurrency && PlaceOf(f) == kCurrencyInPlaceOfDecimalSeparator)
    return f.currencySymbol;
  return std::u16string(1, f.decimalSeparator);
}

std::u16string FormatFromNumberParts(const NumberFormatterSettings& f, const NumberParts& original, uint32_t flags) {
  const NumberParts parts = Localised(f, original, flags);
  std::u16string text = parts.Integral();
  if ((flags & kNumberFormatOmitThousandsSeparators) == 0 && text.size() >= 4) text = Grouped(text, f.thousandsSeparator);
  if (parts.fractionalLength > 0) {
    text += DecimalSeparator(f, flags);
    std::u16string fraction = parts.Fraction();
    if (fraction.size() >= 4 && (flags & kNumberFormatAllowThousandthsSeparators) != 0 &&
        (f.formatterFlags & kSystemNumberFormatterUsesThousandths) != 0)
      fraction = ThousandthsGrouped(fraction, f.thousandthsSeparator);
    text += fraction;
  }
  const bool negative = parts.mantissaNegative != 0;
  // A scientific numeral gets just a leading minus, without parentheses or currency. Its exponent
  // is not in the returned text; FormatDoubleSeparateExponent delivers it separately.
  if (parts.exponentLength > 0) {
    if (negative) text.insert(0, 1, f.minusSign);
    return text;
  }
  if (KindOf(flags) == kNumberFormatAsCurrency) {
    const std::u16string& symbol = f.currencySymbol;
    const std::u16string space = Space(f);
    const uint32_t place = PlaceOf(f);
    // Without a fraction no separator was written, so the symbol that would have replaced it is
    // added here.
    if (place == kCurrencyInPlaceOfDecimalSeparator && parts.fractionalLength == 0) text += symbol;
    // The order around the sign decides the result. Symbols placed by the digits go in before the
    // negative marking, giving "-$5"; the two styles after it put the symbol outside, giving
    // "$-5".
    if (place == kCurrencyBeforeDigits) text = symbol + space + text;
    if (place == kCurrencyAfterDigits) text += symbol;
    if (negative)
      MarkNegative(f, text, (f.formatterFlags & kSystemNumberFormatterNegativeCurrencyInParentheses) != 0,
                   (f.formatterFlags & kSystemNumberFormatterNegativeCurrencyTrailingMinus) != 0);
    if (place == kCurrencyBeforeSign) text = symbol + space + text;
    if (place == kCurrencyAfterEverything) text += space + symbol;
    return text;
  }
  // Plain numbers have their own pair of style flags, separate from those for currency.
  if (negative)
    MarkNegative(f, text, (f.formatterFlags & kSystemNumberFormatterNegativeInParentheses) != 0,
                 (f.formatterFlags & kSystemNumberFormatterNegativeUsesTrailingMinus) != 0);
  return text;
}

std::optional<std::u16string> FormatInteger(const NumberFormatterSettings& f, uint32_t magnitude, bool negative,
                                            uint32_t flags) {
  switch (KindOf(flags)) {
    case kNumberFormatAsDefault:
    case kNumberFormatAsDecimalInteger:
    case kNumberFormatAsCurrency: {
      NumberParts parts;
      math::FormatIntegerIntoNumberParts(magnitude, negative, parts);
      return FormatFromNumberParts(f, parts, flags);
    }
    case kNumberFormatAsKilobytes: {
      std::u16string text;
      // Rounded to whole kilobytes: 973 gives 1 and 1536 gives 2. The sum is made in 64 bits
      // because adding 512 near the 32-bit limit would wrap.
      if (magnitude == 0 || magnitude >= 973) {
        text = DecimalNumeral(f, uint32_t((uint64_t(magnitude) + 512) / 1024), flags);
      } else if (magnitude <= 102) {
        // Up to 102 bytes is less than a tenth of a kilobyte, so a fixed text stands in for the
        // number.
        text = LineOfText(f.specialNumberValues, kBelowTenthKilobyteLine);
      } else {
        // From 103 to 972 the tenths round to one digit, 1 to 9: 103 gives 1542 / 1024 = 1. At 973
        // they would reach 10, which is why the whole-number case starts there.
        const char16_t zero = (flags & kNumberFormatEnforceWesternDigits) != 0 ? u'0' : f.digit0;
        text = {zero, f.decimalSeparator, char16_t(f.digit0 + (magnitude * 10 + 512) / 1024)};
      }
      return text + LineOfText(f.specialNumberValues, kKilobyteSuffixLine);
    }
    case kNumberFormatAsLetters: {
      const uint32_t base = uint32_t(f.lettersText.size());
      TAVEL_CHECK(base >= 10);
      // Base 0 would divide by zero, and base 1 would never shrink the magnitude and loop forever.
      if (base < 2) return std::nullopt;
      std::u16string text;
      // The letters serve as digits, the first one standing for zero: with A to Z, 0 is "A", 25 is
      // "Z" and 26 is "BA".
      do {
        text.insert(0, 1, f.lettersText[magnitude % base]);
        magnitude /= base;
      } while (magnitude != 0);
      return text;
    }
    case kNumberFormatAsTwoDigits:
      return LastDigits(f, magnitude, 2);
    case kNumberFormatAsWords: {
      std::u16string word = LineOfText(f.numberWords, uint64_t(magnitude) + 1);
      if (word.empty()) return DecimalNumeral(f, magnitude, flags);
      return word;
    }
    case kNumberFormatAsThreeDigits:
      return LastDigits(f, magnitude, 3);
    // A kind without a case gives no text; the warning is limited to simulator builds.
    default:
      if constexpr (kSimulatorBuild) {
        NoteDebugMessageLocation(__FILE__, __LINE__);
        DebugWarning("Unsupported *As* flag in SystemNumberFormatter_FormatInteger");
      }
      return std::nullopt;
  }
}

std::u16string FormatFixed(const NumberFormatterSettings& f, int32_t value, uint32_t minimum, uint32_t maximum,
                           uint32_t flags) {
  NumberParts parts;
  math::FormatFixedIntoNumberParts(value, minimum, maximum, parts);
  return FormatFromNumberParts(f, parts, flags);
}

// Gives mantissa and exponent as separate texts. The exponent stays unset for fixed numerals,
// special values and numbers that do not fit.
DoubleNumeral FormatDoubleSeparateExponent(const NumberFormatterSettings& f, double value, int32_t width,
                                           int32_t precision, int32_t significant, uint32_t flags) {
  DoubleNumeral numeral;
  uint32_t partsFlags = flags;
  if (KindOf(flags) == kNumberFormatAsCurrency) {
    // The digits of a currency amount are produced in fixed form, while the original flags go to
    // the layout step so that the symbol is still placed.
    partsFlags = (flags & ~kNumberFormatAsMask) | kNumberFormatAsFixedPoint;
    if ((flags & kNumberFormatUseCurrencyPrecision) != 0) precision = int32_t(f.defaultPrecision);
  }
  NumberParts parts;
  if (!floating_point::FormatDoubleIntoNumberParts(value, width, precision, significant, partsFlags, parts)) {
    // A number that does not fit is shown as a row of fill characters as wide as the field; a
    // negative width gives an empty text.
    numeral.mantissa = std::u16string(size_t(std::max(width, 0)), f.fillCharacter);
    return numeral;
  }
  const auto special = [&](uint32_t line, uint32_t shortLine) {
    std::u16string text = LineOfText(f.specialNumberValues, line);
    // The long wording may exceed the width by two characters before the short one replaces it.
    // The comparison is 64-bit so that a large width cannot overflow.
    if (int64_t(text.size()) > int64_t(width) + 2) text = LineOfText(f.specialNumberValues, shortLine);
    return text;
  };
  if (parts.notANumber) {
    numeral.mantissa = special(kNaNLine, kShortNaNLine);
  } else if (parts.infinity) {
    numeral.mantissa = parts.mantissaNegative ? special(kMinusInfinityLine, kShortMinusInfinityLine)
                                              : special(kPlusInfinityLine, kShortPlusInfinityLine);
  } else {
    numeral.mantissa = FormatFromNumberParts(f, parts, flags);
    if (parts.exponentLength > 0) {
      // The layout step localised its own copy and returned just the mantissa, so the exponent
      // digits are localised here from the same record.
      std::u16string exponent = Localised(f, parts, flags).Exponent();
      if (parts.exponentNegative) exponent.insert(0, 1, f.minusSign);
      numeral.exponent = exponent;
    }
  }
  return numeral;
}

std::u16string FormatDouble(const NumberFormatterSettings& f, double value, int32_t width, int32_t precision,
                            int32_t significant, uint32_t flags) {
  DoubleNumeral numeral = FormatDoubleSeparateExponent(f, value, width, precision, significant, flags);
  std::u16string text = numeral.mantissa.value_or(u"");
  // The separator appears only with an exponent: "1.5" and "-3" join as "1.5E-3" when it is 'E'.
  if (numeral.exponent && !numeral.exponent->empty()) text += f.exponentSeparator + *numeral.exponent;
  return text;
}

// Returns how many characters belong to the number, or 0 if there is none. The comparisons of
// states need the ScanState enumerators to stay in the order in which a numeral passes through
// them.
uint32_t ScanNumberIntoNumberParts(const NumberFormatterSettings& f, std::u16string_view text, ScanState maxState,
                                   NumberParts& parts) {
  parts.Clear();
  if (text.empty()) return 0;
  // At most 100 characters are examined, which also bounds the count returned.
  const size_t count = std::min<size_t>(text.size(), 100);
  ScanState state = ScanState::beforeMantissa;
  enum { noParenthesis, open, closed } parenthesis = noParenthesis;
  bool digitSeen = false;
  uint32_t exponentStart = 0;
  size_t at = 0;
  for (; at < count; ++at) {
    const char16_t c = text[at];
    uint32_t value = 0;
    if (IsDecimalDigit(c, &value)) {
      if (state == ScanState::afterMantissa) break;
      // Stored as a Western digit whatever character was read, because the conversions subtract
      // '0'.
      const char16_t digit = char16_t(u'0' + value);
      // A full record ends the scan, and the digit that found no room is not counted as used.
      if (!parts.Append(digit)) break;
      if (state <= ScanState::inMantissa) {
        ++parts.integralLength;
        state = ScanState::inMantissa;
        digitSeen = true;
      } else if (state == ScanState::inMantissaFraction) {
        ++parts.fractionalLength;
        digitSeen = true;
      } else {
        ++parts.exponentLength;
        state = ScanState::inExponent;
      }
    } else if (IsWhitespace(c) || c == f.thousandsSeparator ||
               (f.thousandthsSeparator != 0 && c == f.thousandthsSeparator)) {
      // Spaces and separators are skipped without checking the grouping, so "1,2,3" reads as 123
      // where the comma separates thousands. Trailing spaces count as used.
      continue;
    } else if (c == f.decimalSeparator) {
      // A second separator ends the number, as does the first one in an integer scan: "12.7" then
      // gives 12 with two characters used.
      if (state >= ScanState::inMantissaFraction || maxState < ScanState::afterMantissa) break;
      state = ScanState::inMantissaFraction;
    } else if (c == f.exponentSeparator || c == f.alternateExponentSeparator) {
      // An exponent needs a mantissa digit before it, no open parenthesis, and a scan that permits
      // exponents. Its position is kept in case no exponent digits follow.
      if (state > ScanState::inMantissaFraction || parenthesis == open || maxState != ScanState::inExponent ||
          !digitSeen)
        break;
      state = ScanState::beforeExponent;
      exponentStart = uint32_t(at);
    } else if (c == f.minusSign) {
      // A minus may lead the mantissa, lead the exponent or, if the settings permit, trail the
      // mantissa. Moving on to the next state makes a second one, as in "--5", end the scan.
      if (state == ScanState::beforeMantissa) {
        parts.mantissaNegative = 1;
        state = ScanState::beforeMantissaDigits;
      } else if (state == ScanState::beforeExponent) {
        parts.exponentNegative = 1;
        state = ScanState::beforeExponentDigits;
      } else if ((f.formatterFlags & kSystemNumberFormatterNegativeUsesTrailingMinus) != 0 &&
                 !parts.mantissaNegative && parenthesis == noParenthesis &&
                 (state == ScanState::inMantissa || state == ScanState::inMantissaFraction) && digitSeen) {
        parts.mantissaNegative = 1;
        state = ScanState::afterMantissa;
      } else {
        break;
      }
    } else if (c == f.openParenthesis) {
      if (state != ScanState::beforeMantissa ||
          (f.formatterFlags & kSystemNumberFormatterNegativeInParentheses) == 0)
        break;
      parenthesis = open;
      // Entering this state also rules out a minus inside the parentheses.
      state = ScanState::beforeMantissaDigits;
    } else if (c == f.closeParenthesis) {
      if (parenthesis != open || (state != ScanState::inMantissa && state != ScanState::inMantissaFraction)) break;
      parenthesis = closed;
      parts.mantissaNegative = 1;
      state = ScanState::afterMantissa;
    } else {
      break;
    }
  }
  // A parenthesis left open voids the whole number: "(12" gives 0, not 12.
  if (!digitSeen || parenthesis == open) return 0;
  // With separator 'e', "12e" and "12e-" both give 2, leaving the exponent part unread.
  if (state == ScanState::beforeExponent || state == ScanState::beforeExponentDigits) {
    parts.exponentNegative = 0;  // the dangling exponent is not part of the number
    return exponentStart;
  }
  return uint32_t(at);
}

uint32_t ScanInteger(const NumberFormatterSettings& f, std::u16string_view text, uint32_t& magnitude,
                     bool& negative) {
  NumberParts parts;
  const uint32_t used = ScanNumberIntoNumberParts(f, text, ScanState::inMantissa, parts);
  // A number beyond 32 bits counts as no number at all. The sign is returned separately, and its
  // range is left for the caller to check.
  if (used == 0 || !math::ScanIntegerFromNumberParts(parts, magnitude, negative)) return 0;
  return used;
}

uint32_t ScanFixed(const NumberFormatterSettings& f, std::u16string_view text, int32_t& value) {
  NumberParts parts;
  // This limit admits a fraction but no exponent: "1.5e3" is read as 1.5 with three characters
  // used.
  const uint32_t used = ScanNumberIntoNumberParts(f, text, ScanState::afterMantissa, parts);
  if (used == 0 || !math::ScanFixedFromNumberParts(parts, value)) return 0;
  return used;
}

uint32_t ScanDouble(const NumberFormatterSettings& f, std::u16string_view text, double& value) {
  NumberParts parts;
  const uint32_t used = ScanNumberIntoNumberParts(f, text, ScanState::inExponent, parts);
  if (used == 0 || !floating_point::ScanDoubleFromNumberParts(parts, value)) return 0;
  return used;
}

// Judges a character by itself, not its position, so it is looser than the scan: with signs
// allowed, each character of "1--2" passes although the scan does not read it all.
bool ValidCharacter(const NumberFormatterSettings& f, char16_t c, uint32_t flags, bool signAllowed) {
  if (IsDecimalDigit(c) || IsWhitespace(c) || c == f.thousandsSeparator) return true;
  if (signAllowed) {
    if (c == f.minusSign) return true;
    if ((f.formatterFlags & kSystemNumberFormatterNegativeInParentheses) != 0 &&
        (c == f.openParenthesis || c == f.closeParenthesis))
      return true;
  }
  const uint32_t kind = KindOf(flags);
  // Separators for fractions are valid just for these two kinds, and the exponent separators below
  // for scientific alone.
  if (kind == kNumberFormatAsScientific || kind == kNumberFormatAsFixedPoint) {
    if (c == f.decimalSeparator) return true;
    if ((f.formatterFlags & kSystemNumberFormatterUsesThousandths) != 0 && c == f.thousandthsSeparator) return true;
  }
  if (kind == kNumberFormatAsScientific && (c == f.exponentSeparator || c == f.alternateExponentSeparator)) return true;
  return false;
}

}  // namespace number_formatter
