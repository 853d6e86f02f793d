/*
 * Checks how doubles are broken into decimal digits and read back. Formatting fills a NumberParts
 * record with integral, fraction and exponent digits beside separate sign and special-value marks,
 * and returns false when the value cannot be shown in the width or held in the record. Scanning
 * goes from such a record to a double, and the last test joins the two in a round trip.
 */
#include "Underpinnings/Numbers/FloatingPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using namespace floating_point;

std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(FloatingPointTest, DecimalFormsByWidthAndPrecision) {
  struct Case {
    double value;
    int32_t width, precision, significant;
    uint32_t flags;
    const char* integral;
    const char* fraction;
    const char* exponent;
    bool negative, exponentNegative;
  };
  // In the rows with flags 0 the width bounds the digits, exponent included: 0.000012345 at width
  // 6 is 0 and 00001, but at width 5 no nonzero digit would be left, so it becomes 1, 234 and
  // exponent 5. Asking for three significant digits at width 6 forces the exponent form as well. A
  // value that rounds to zero loses its sign, as -0.0001 does at precision 2, and 99.96 at
  // precision 1 carries into 100.
  for (Case c : {Case{1234.5, 10, -1, 0, 0, "1234", "5", "", false, false},
                 Case{1e20, 10, -1, 0, 0, "1", "", "20", false, false},
                 Case{0.000012345, 6, -1, 0, 0, "0", "00001", "", false, false},
                 Case{0.000012345, 5, -1, 0, 0, "1", "234", "5", false, true},
                 Case{-0.0001, 10, 2, 0, 0, "0", "", "", false, false},
                 Case{-0.0001, 10, 2, 0, 0x1000, "0", "00", "", false, false},
                 Case{0.000012345, 20, -1, 3, 0, "0", "000012345", "", false, false},
                 Case{0.000012345, 6, -1, 3, 0, "1", "2345", "5", false, true},
                 Case{2.5, 10, -1, 0, 1, "2", "5", "0", false, false},
                 Case{-123456789.0, 4, -1, 0, 2, "123456789", "", "", true, false},
                 Case{99.96, 4, 1, 0, 0, "100", "", "", false, false}}) {
    SCOPED_TRACE(testing::Message() << c.value << " width " << c.width << " precision " << c.precision);
    NumberParts parts;
    ASSERT_TRUE(FormatDoubleIntoNumberParts(c.value, c.width, c.precision, c.significant, c.flags, parts));
    EXPECT_EQ(Narrow(parts.Integral()), c.integral);
    EXPECT_EQ(Narrow(parts.Fraction()), c.fraction);
    EXPECT_EQ(Narrow(parts.Exponent()), c.exponent);
    EXPECT_EQ(parts.mantissaNegative != 0, c.negative);
    EXPECT_EQ(parts.exponentNegative != 0, c.exponentNegative);
  }
}

TEST(FloatingPointTest, SpecialValuesAndValuesThatCannotBeShown) {
  NumberParts parts;
  // Not-a-number and infinity count as successes: the record carries a mark in place of digits, so
  // a caller must look at the marks first.
  ASSERT_TRUE(FormatDoubleIntoNumberParts(QuietNaN(), 10, -1, 0, 0, parts));
  EXPECT_TRUE(parts.notANumber);
  EXPECT_EQ(parts.Length(), 0u);
  EXPECT_FALSE(IsInf(QuietNaN()));
  EXPECT_TRUE(IsNaN(QuietNaN()));
  ASSERT_TRUE(FormatDoubleIntoNumberParts(-Infinity(), 10, -1, 0, 0, parts));
  EXPECT_TRUE(parts.infinity);
  EXPECT_TRUE(parts.mantissaNegative);
  EXPECT_TRUE(IsInf(-Infinity()));
  // 1e20 needs one mantissa digit and two exponent digits, which is more than a width of 2.
  EXPECT_FALSE(FormatDoubleIntoNumberParts(1e20, 2, -1, 0, 0, parts));
  EXPECT_FALSE(FormatDoubleIntoNumberParts(1e200, 3, -1, 0, 0, parts));
  EXPECT_FALSE(FormatDoubleIntoNumberParts(1.5, 0, -1, 0, 0, parts));
  // Fixed forms whose digits the record cannot hold.
  EXPECT_FALSE(FormatDoubleIntoNumberParts(1e300, 400, 0, 0, 2, parts));
  EXPECT_FALSE(FormatDoubleIntoNumberParts(1.5, 1000, -1, 0, 2, parts));
  EXPECT_TRUE(FormatDoubleIntoNumberParts(1.5, 1000, 20, 0, 0x1002, parts));
  EXPECT_EQ(parts.fractionalLength, 20u);
}

TEST(FloatingPointTest, NumberPartsScanBack) {
  NumberParts parts;
  // The digits lie in one run, and the lengths alone divide it. 1253 split as 2, 1 and 1 with a
  // negative exponent reads as 12.5e-3 = 0.0125.
  for (char16_t c : std::u16string(u"1253")) parts.Append(c), ++parts.integralLength;
  parts.integralLength = 2;
  parts.fractionalLength = 1;
  parts.exponentLength = 1;
  parts.exponentNegative = 1;
  double value = 0;
  EXPECT_TRUE(ScanDoubleFromNumberParts(parts, value));
  EXPECT_EQ(value, 0.0125);
  parts.Clear();
  parts.mantissaNegative = 1;
  EXPECT_TRUE(ScanDoubleFromNumberParts(parts, value));
  EXPECT_EQ(value, 0.0);
  // Comparing with 0.0 also succeeds for -0.0, so the sign needs this check of its own.
  EXPECT_TRUE(std::signbit(value));
  // Round trip through the printed forms.
  for (double v : {3.25, -1e-7, 6.02214076e23, 123456.789}) {
    ASSERT_TRUE(FormatDoubleIntoNumberParts(v, 30, 16, 0, 1, parts));
    EXPECT_TRUE(ScanDoubleFromNumberParts(parts, value));
    // Exact equality is meant: the printed digits must lead back to the same double.
    EXPECT_EQ(value, v);
  }
  EXPECT_EQ(kPi, 3.141592653589793);
}

}  // namespace
