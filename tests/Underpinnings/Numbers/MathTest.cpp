/*
 * Checks the number helpers that sit between raw integers, 16.16 fixed point, digit records and
 * text. Conversions are tested at the points where they round or saturate, and scans for both
 * their result and what they leave behind on failure. The later tests go through a formatter's
 * settings; with a null formatter the localised functions answer with nothing. Refused scans are
 * generally checked with a marker value in the output, which must survive.
 */
#include "Underpinnings/Numbers/Math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Underpinnings/Numbers/NumberFormatting.h"

namespace {

using namespace math;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

NumberParts Digits(const std::u16string& integral, const std::u16string& fraction, bool negative = false) {
  NumberParts parts;
  // All digits are first counted as integral while they are appended; the two lengths are then set
  // to divide the run.
  for (char16_t c : integral + fraction) parts.Append(c), ++parts.integralLength;
  parts.integralLength = uint32_t(integral.size());
  parts.fractionalLength = uint32_t(fraction.size());
  parts.mantissaNegative = negative;
  return parts;
}

TEST(MathTest, IntegerAndFixedConversionsSaturateAndRound) {
  // The limits are crossed on purpose, lower 10 and upper 3. 5 is below the lower limit and gets
  // it, without then being held to the upper one; 20 is not below 10 but is above 3.
  EXPECT_EQ(PinLong(5, 10, 3), 10);
  EXPECT_EQ(PinLong(20, 10, 3), 3);
  // INT32_MIN has no positive counterpart in 32 bits and comes back unchanged.
  EXPECT_EQ(AbsLong(INT32_MIN), INT32_MIN);
  EXPECT_EQ(AbsLong(-7), 7);
  struct Case {
    int32_t n, fixed;
  };
  // The integral part has 16 bits with sign: 32767 still converts, 32768 saturates, and -32768 is
  // exactly INT32_MIN.
  for (Case c : {Case{40000, INT32_MAX}, Case{32767, 0x7FFF0000}, Case{32768, INT32_MAX}, Case{-32768, INT32_MIN},
                 Case{-32769, INT32_MIN}, Case{-1, -0x10000}, Case{0, 0}})
    EXPECT_EQ(IntToFixed(c.n), c.fixed) << c.n;
  // In this loop n is the expected answer and fixed the input. Halves go away from zero: 0x18000
  // is 1.5 and gives 2, 0x17FFF gives 1. INT32_MAX rounds up to 32768, so the answer can lie
  // outside the range that IntToFixed takes without saturating.
  for (Case c : {Case{2, 0x18000}, Case{-2, -0x18000}, Case{1, 0x17FFF}, Case{-1, -0x17FFF}, Case{0, 0x7FFF},
                 Case{32768, INT32_MAX}, Case{-32768, INT32_MIN}})
    EXPECT_EQ(FixedToInt(c.fixed), c.n) << std::hex << c.fixed;
}

TEST(MathTest, FractionDigitsRoundAndCarryIntoTheIntegralDigits) {
  struct Case {
    int32_t value, divisor;
    uint32_t minimum, maximum;
    const char* integral;
    const char* fraction;
    bool negative;
  };
  const int32_t oneNineNineNine = int32_t(1.999 * 65536);
  // 1.999 to two digits carries into 2.00; a minimum of 2 keeps those zeros and a minimum of 0
  // strips them. 0x5555 stops after nine digits although 20 are allowed. INT32_MIN needs its
  // magnitude taken as unsigned, since 32768 x 65536 does not fit a signed word.
  for (Case c : {Case{0x18000, 65536, 0, 5, "1", "5", false}, Case{0x1000, 65536, 0, 5, "0", "0625", false},
                 Case{-0x1000, 65536, 0, 5, "0", "0625", true}, Case{0x10000, 65536, 2, 5, "1", "00", false},
                 Case{oneNineNineNine, 65536, 2, 2, "2", "00", false}, Case{oneNineNineNine, 65536, 0, 2, "2", "", false},
                 Case{-oneNineNineNine, 65536, 0, 1, "2", "", true}, Case{0x5555, 65536, 0, 20, "0", "333328247", false},
                 Case{INT32_MIN, 65536, 0, 0, "32768", "", true}, Case{1, 256, 1, 5, "0", "0039", false}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.value << " /" << std::dec << c.divisor);
    NumberParts parts;
    FormatFractionIntoNumberParts(c.value, c.divisor, c.minimum, c.maximum, parts);
    EXPECT_EQ(Narrow(parts.Integral()), c.integral);
    EXPECT_EQ(Narrow(parts.Fraction()), c.fraction);
    EXPECT_EQ(parts.mantissaNegative != 0, c.negative);
    EXPECT_EQ(parts.exponentLength, 0u);
  }
}

TEST(MathTest, NumeralsThatAreNotLocalised) {
  // The digit count keeps the low digits and drops the rest without notice; 0, or more than eight,
  // gives all eight.
  EXPECT_EQ(Narrow(HexNumeral(0xABC, 2)), "BC");
  EXPECT_EQ(Narrow(HexNumeral(1, 0)), "00000001");
  EXPECT_EQ(Narrow(HexNumeral(0xDEADBEEF, 9)), "DEADBEEF");
  EXPECT_EQ(Narrow(Hex8Numeral(255)), "0x000000FF");
  // The unit is 1/256: 384 is 1.5. Whole values keep one fraction digit, and -1 keeps its sign
  // although its integral part is 0.
  EXPECT_EQ(Narrow(NumeralFromMicron(384)), "1.5");
  EXPECT_EQ(Narrow(NumeralFromMicron(-256)), "-1.0");
  EXPECT_EQ(Narrow(NumeralFromMicron(1)), "0.0039");
  EXPECT_EQ(Narrow(NumeralFromMicron(-1)), "-0.0039");
  EXPECT_EQ(Narrow(NumberedTextFromLiteral(u"Page", 12)), "Page12");
  EXPECT_EQ(Narrow(NumberedTextFromLiteral(u"", 4294967295u)), "4294967295");
}

TEST(MathTest, HexNumeralsScanWithTheirPrefixesOrFailWhole) {
  struct Case {
    const char16_t* text;
    uint32_t used, value;
  };
  // Either prefix, or $ followed by 0x, is taken, but digits must follow it. One bad character
  // refuses the whole text, unlike the decimal scans, which stop before it. The limit is on the
  // value and not on the digit count: twelve digits with leading zeros pass, nine significant ones
  // do not.
  for (Case c : {Case{u"$1f", 3, 31}, Case{u"0x", 0, 0}, Case{u"12G", 0, 0}, Case{u"0x123456789", 0, 0},
                 Case{u"0x12345678", 10, 0x12345678}, Case{u"$0xFFFFFFFF", 11, 0xFFFFFFFF}, Case{u"", 0, 0},
                 Case{u"$", 0, 0}, Case{u"000000000001", 12, 1}, Case{u"0", 1, 0}, Case{u"x1", 0, 0}}) {
    uint32_t n = 0xCAFE;
    const std::u16string text = c.text;
    EXPECT_EQ(UnsignedFromHexNumeral(text, n), c.used) << Narrow(text);
    EXPECT_EQ(n, c.used != 0 ? c.value : 0xCAFEu) << Narrow(text);
  }
}

TEST(MathTest, NumberPartsScanIntoIntegersAndFixedPoint) {
  int32_t f = 0;
  EXPECT_TRUE(ScanFixedFromNumberParts(Digits(u"1", u"5"), f));
  EXPECT_EQ(f, 0x18000);
  EXPECT_FALSE(ScanFixedFromNumberParts(Digits(u"40000", u""), f));
  // 65536 shifted up by 16 bits would wrap to 0 in a 32-bit word, so the range must be checked
  // before scaling.
  EXPECT_FALSE(ScanFixedFromNumberParts(Digits(u"65536", u""), f));
  // The magnitude 32768 is accepted with a minus sign only.
  EXPECT_TRUE(ScanFixedFromNumberParts(Digits(u"32768", u"", true), f));
  EXPECT_EQ(f, INT32_MIN);
  EXPECT_TRUE(ScanFixedFromNumberParts(Digits(u"0", u"0625009", true), f));  // the seventh digit is ignored
  EXPECT_EQ(f, -0x1000);
  EXPECT_TRUE(ScanFixedFromNumberParts(Digits(u"0", u"", true), f));
  EXPECT_EQ(f, 0);
  uint32_t magnitude = 0;
  bool negative = false;
  // The fraction is ignored, not rounded; rounding 4294967295.9 up would leave the 32-bit range.
  EXPECT_TRUE(ScanIntegerFromNumberParts(Digits(u"4294967295", u"9", true), magnitude, negative));
  EXPECT_EQ(magnitude, 4294967295u);
  EXPECT_TRUE(negative);
  EXPECT_FALSE(ScanIntegerFromNumberParts(Digits(u"4294967296", u""), magnitude, negative));
  // Twenty nines exceed 64 bits too, so a check made after gathering the digits in a 64-bit word
  // could be fooled by a wrapped value.
  EXPECT_FALSE(ScanIntegerFromNumberParts(Digits(u"99999999999999999999", u""), magnitude, negative));
}

TEST(MathTest, WithoutAFormatterTheLocalisedFormsAnswerNothing) {
  EXPECT_FALSE(Numeral(nullptr, 1).has_value());
  EXPECT_FALSE(NumeralFromSigned(nullptr, -1).has_value());
  EXPECT_FALSE(NumeralFromFixed(nullptr, 0x10000, 0, 5, 0).has_value());
  EXPECT_FALSE(NumberAsWords(nullptr, 1).has_value());
  int32_t n = 5;
  uint32_t u = 5;
  // A scan answers the number of characters it used, so 0 means failure and the output keeps its
  // 5.
  EXPECT_EQ(SignedFromNumeral(nullptr, u"12", n), 0u);
  EXPECT_EQ(UnsignedFromNumeral(nullptr, u"12", u), 0u);
  EXPECT_EQ(FixedFromNumeral(nullptr, u"12", n), 0u);
  EXPECT_EQ(n, 5);
}

TEST(MathTest, SignedAndUnsignedScansKeepToTheirRanges) {
  const NumberFormatterSettings formatter;
  struct Case {
    const char16_t* text;
    bool accepted;
    int32_t value;
  };
  // The magnitude 2147483648 fits only with a minus sign; 4294967296 does not even fit the
  // unsigned magnitude.
  for (Case c : {Case{u"-2147483648", true, INT32_MIN}, Case{u"2147483647", true, INT32_MAX},
                 Case{u"2147483648", false, 0}, Case{u"-2147483649", false, 0}, Case{u"-0", true, 0},
                 Case{u"4294967296", false, 0}}) {
    int32_t n = 77;
    EXPECT_EQ(SignedFromNumeral(&formatter, c.text, n) != 0, c.accepted) << Narrow(c.text);
    EXPECT_EQ(n, c.accepted ? c.value : 77) << Narrow(c.text);
  }
  uint32_t u = 0;
  // The 13 characters are ten digits and three separators, all counted as used.
  EXPECT_EQ(UnsignedFromNumeral(&formatter, u"4,294,967,295", u), 13u);
  EXPECT_EQ(u, 4294967295u);
  EXPECT_EQ(UnsignedFromNumeral(&formatter, u"-1", u), 0u);
  int32_t f = 0;
  EXPECT_EQ(FixedFromNumeral(&formatter, u"-1.5", f), 4u);
  EXPECT_EQ(f, -0x18000);
}

// A fixed-point numeral is refused when its value, rounded to sixteenths,
// lies outside the 32-bit range; it never wraps round to another value.
TEST(MathTest, FixedScansRefuseValuesBeyondTheRange) {
  const NumberFormatterSettings formatter;
  struct Case {
    const char16_t* text;
    bool accepted;
    int32_t value;
  };
  // The value is scaled by 65536, rounded, and then checked. 0.000007 is 0.46 units and gives 0;
  // 0.000008 is 0.52 and gives 1. 32767.999999 rounds up to 2^31 units, which is refused when
  // positive but is INT32_MIN when negative. 65535 must not slip through as -1.0.
  for (Case c : {Case{u"65535.999999", false, 0}, Case{u"-65535.999999", false, 0}, Case{u"65535.99999", false, 0},
                 Case{u"65535", false, 0},        Case{u"-65535", false, 0},        Case{u"32768", false, 0},
                 Case{u"-32768", true, INT32_MIN}, Case{u"-32768.00001", false, 0}, Case{u"32767.99998", true, 0x7FFFFFFF},
                 Case{u"32767.999999", false, 0}, Case{u"-32767.999999", true, INT32_MIN},
                 Case{u"-32767.99998", true, -0x7FFFFFFF}, Case{u"0.000007", true, 0}, Case{u"0.000008", true, 1},
                 Case{u"-0.000008", true, -1}, Case{u"1.5", true, 0x18000}}) {
    int32_t f = 77;
    EXPECT_EQ(FixedFromNumeral(&formatter, c.text, f) != 0, c.accepted) << Narrow(c.text);
    EXPECT_EQ(f, c.accepted ? c.value : 77) << Narrow(c.text);
  }
}

}  // namespace
