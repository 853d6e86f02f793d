// The number formatter's rules, over two formatters made from data: one
// with the plain western characters, and a test formatter with a comma as
// decimal separator, parentheses for negatives and its currency after
// everything, whose results are fixed value by value.
#include "Underpinnings/Numbers/NumberFormatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "Underpinnings/Numbers/FloatingPoint.h"
#include "Underpinnings/Numbers/Math.h"

namespace {

using namespace number_formatter;

// Characters beyond ASCII become question marks, so expectations that hold local digits or umlauts
// compare the UTF-16 text itself.
std::string Narrow(const std::u16string& text) {
  std::string narrow;
  for (char16_t c : text) narrow += c < 0x80 ? char(c) : '?';
  return narrow;
}
// An absent result turns into a visible text, so an expectation fails with a readable difference
// and no empty optional is read.
std::string Narrow(const std::optional<std::u16string>& text) { return text ? Narrow(*text) : "<nil>"; }
std::string Narrow(const char16_t* text) { return Narrow(std::u16string(text)); }

// Western settings; what is not set here keeps its default, and the results below show a decimal
// point, commas between thousands and a leading minus. The thousandths separator is given but
// stays unused until a test sets the formatter flag 0x1.
NumberFormatterSettings Plain() {
  NumberFormatterSettings f;
  f.thousandthsSeparator = u'\'';
  // The list holds one word per line starting with zero, so the number n takes line n + 1; numbers
  // past the end are written in digits.
  f.numberWords = u"zero\none\ntwo\n";
  // The order of the lines matters: the kilobyte suffix, the text for a tiny amount, the long and
  // short forms of not-a-number, then the two long and the two short forms of infinity.
  f.specialNumberValues = u" KB\ntiny\nnot a number\nNaN\ninfinity\nminus infinity\nINF\n-INF\n";
  f.lettersText = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  f.currencySymbol = u"$";
  f.defaultPrecision = 2;
  return f;
}

NumberFormatterSettings TestFormatter() {
  NumberFormatterSettings f;
  // Flag bits that other tests here try singly: 0x20 puts negatives in parentheses and 0x1 allows
  // thousandths separators. 0x4400 gives the currency form "-1.50 $" in the currency test, which
  // is why amounts below read "-1 DM" and not "(1 DM)".
  f.formatterFlags = 0x4421;
  f.decimalSeparator = u',';
  f.thousandsSeparator = u'.';
  f.thousandthsSeparator = u'\'';
  f.numberWords = u"null\neins\nzwei\ndrei\nvier\nf\u00fcnf\nsechs\nsieben\nacht\nneun\nzehn\nelf\nzw\u00f6lf\n";
  f.specialNumberValues = u" KB\n<0.1\nkeine Zahl\nNAN\nunendlich\n-unendlich\nINF\n-INF\n";
  f.lettersText = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  f.currencySymbol = u"DM";
  f.currencySubUnits = 100;
  f.defaultPrecision = 2;
  return f;
}

TEST(NumberFormattingTest, IntegersOfEveryKind) {
  NumberFormatterSettings f = Plain();
  struct Case {
    uint32_t magnitude;
    bool negative;
    uint32_t flags;
    const char* expected;
  };
  // The kind in the low bits of the flags chooses the form. Kilobytes are rounded to tenths below
  // one: 973 / 1024 = 0.950 gives 1, while 972 / 1024 = 0.949 gives 0.9. Kinds 7 and 9 keep the
  // last two or three digits and pad with zeros. Letters count in base 26 with A as zero, so 26 is
  // BA. Adding 0x4000 leaves out the separators.
  for (Case c : {Case{1234567, false, 3, "1,234,567"}, Case{1234567, false, 0x4003, "1234567"},
                 Case{123, true, 3, "-123"}, Case{0, false, 0, "0"}, Case{999, false, 3, "999"},
                 Case{1000, false, 3, "1,000"}, Case{4294967295u, false, 3, "4,294,967,295"},
                 Case{0, false, 5, "0 KB"}, Case{500, false, 5, "0.5 KB"}, Case{973, false, 5, "1 KB"},
                 Case{972, false, 5, "0.9 KB"}, Case{103, false, 5, "0.1 KB"}, Case{50, false, 5, "tiny KB"},
                 Case{1, false, 5, "tiny KB"}, Case{4294967295u, false, 5, "4,194,304 KB"},
                 Case{5, false, 7, "05"}, Case{1234, false, 7, "34"}, Case{1234, false, 9, "234"},
                 Case{7, false, 9, "007"}, Case{0, false, 6, "A"}, Case{1, false, 6, "B"}, Case{26, false, 6, "BA"},
                 Case{2, false, 8, "two"}, Case{3, false, 8, "3"}, Case{1234, false, 8, "1,234"},
                 Case{4294967295u, false, 8, "4,294,967,295"}, Case{12, true, 4, "-12"}}) {
    EXPECT_EQ(Narrow(FormatInteger(f, c.magnitude, c.negative, c.flags)), c.expected)
        << c.magnitude << " " << c.negative << " " << std::hex << c.flags;
  }
  // Kinds that have no integer form give no text at all, not a default one.
  for (uint32_t kind : {1u, 2u, 10u, 0x01000000u}) EXPECT_FALSE(FormatInteger(f, 5, false, kind).has_value()) << kind;
  // The length of the letters text is the base, and with a single letter the division into digits
  // could make no progress.
  f.lettersText = u"A";  // no base to count in
  EXPECT_FALSE(FormatInteger(f, 5, false, 6).has_value());
}

TEST(NumberFormattingTest, NegativeFormsAndLocalDigits) {
  NumberFormatterSettings f = Plain();
  f.formatterFlags = 0x20;
  EXPECT_EQ(Narrow(FormatInteger(f, 1234, true, 3)), "(1,234)");
  f.formatterFlags = 0x10;
  EXPECT_EQ(Narrow(FormatInteger(f, 1234, true, 3)), "1,234-");
  f.formatterFlags = 0;
  // A digit d is written as digit0 + d. The flag 0x10000 in a call brings back western digits, as
  // 1205 shows.
  f.digit0 = 0x0660;  // Arabic-Indic digits
  EXPECT_EQ(FormatInteger(f, 1205, false, 3), std::u16string(u"\u0661,\u0662\u0660\u0665"));
  EXPECT_EQ(Narrow(FormatInteger(f, 1205, false, 0x10003)), "1,205");
  EXPECT_EQ(FormatInteger(f, 7, false, 7), std::u16string(u"\u0660\u0667"));
  EXPECT_EQ(FormatInteger(f, 500, false, 5), std::u16string(u"\u0660.\u0665 KB"));
  // For kilobytes below one the flag changes the digit before the separator; the fraction digit
  // still follows digit0.
  EXPECT_EQ(FormatInteger(f, 500, false, 0x10005), std::u16string(u"0.\u0665 KB"));
}

TEST(NumberFormattingTest, CurrencyPlacesAndNegativeCurrency) {
  NumberFormatterSettings f = Plain();
  struct Case {
    uint32_t formatterFlags;
    bool negative;
    int32_t fixed;  // formatted with two fraction digits
    const char* expected;
  };
  // In the 0x1000 rows the symbol takes the place of the decimal separator, 1$50, and still
  // follows the number when there is no fraction, 1$. The other rows vary the side of the symbol,
  // the space beside it and where the minus or the parentheses go.
  for (Case c : {Case{0x3400, true, 0x18000, "-$ 1.50"}, Case{0x3000, false, 0x18000, "$1.50"},
                 Case{0x1000, false, 0x18000, "1$50"}, Case{0x1000, true, 0x10000, "-1$"},
                 Case{0x5400, true, 0x18000, "-1.50$"}, Case{0x5200, true, 0x18000, "(1.50$)"},
                 Case{0x2400, true, 0x18000, "$ -1.50"}, Case{0x2100, true, 0x18000, "$1.50-"},
                 Case{0x4400, true, 0x18000, "-1.50 $"}, Case{0x4000, false, 0x18000, "1.50$"}}) {
    f.formatterFlags = c.formatterFlags;
    NumberParts parts;
    // The rows with 0x10000 ask for no minimum of fraction digits and so come out whole; the
    // others keep two, which turns 1.5 into 1.50.
    math::FormatFixedIntoNumberParts(c.negative ? -c.fixed : c.fixed, c.fixed == 0x10000 ? 0 : 2, 2, parts);
    EXPECT_EQ(Narrow(FormatFromNumberParts(f, parts, 4)), c.expected) << std::hex << c.formatterFlags;
  }
  f.formatterFlags = 0x1000;
  // The separator handed out for currency must agree with what the formatter writes; other kinds
  // keep the plain one.
  EXPECT_EQ(Narrow(DecimalSeparator(f, 4)), "$");
  EXPECT_EQ(Narrow(DecimalSeparator(f, 2)), ".");
}

TEST(NumberFormattingTest, ThousandthsSeparatorsOnlyWhenAllowedAndUsed) {
  NumberFormatterSettings f = Plain();
  NumberParts parts;
  // The digits stop after nine, so the tenth digit asked for, a zero, is missing from the results.
  math::FormatFixedIntoNumberParts(0x1234, 0, 10, parts);  // 0.0711059570
  EXPECT_EQ(Narrow(FormatFromNumberParts(f, parts, 0x8000)), "0.071105957");
  // Two switches must agree: the formatter's 0x1 and the call's 0x8000. Either one alone leaves
  // the fraction undivided.
  f.formatterFlags = 0x1;
  EXPECT_EQ(Narrow(FormatFromNumberParts(f, parts, 0x8000)), "0.071'105'957");
  EXPECT_EQ(Narrow(FormatFromNumberParts(f, parts, 0)), "0.071105957");
  math::FormatFixedIntoNumberParts(0x1234, 0, 3, parts);
  // Three fraction digits make one full group with nothing after it, so no separator is written.
  EXPECT_EQ(Narrow(FormatFromNumberParts(f, parts, 0x8000)), "0.071");
}

TEST(NumberFormattingTest, ScansTakeWhatMakesTheNumber) {
  NumberFormatterSettings f = Plain();
  struct Case {
    const char16_t* text;
    uint32_t used, magnitude;
    bool negative;
  };
  // A scan stops before the first character that cannot belong to the number and answers how many
  // it used. White space on both sides counts as used, so " 7 " gives 3. Parentheses and a
  // trailing minus belong to a number only when the formatter's flags write negatives that way:
  // without them "(12)" is refused and "12-" gives 12.
  for (Case c : {Case{u"1,234", 5, 1234, false}, Case{u"12abc", 2, 12, false}, Case{u"-", 0, 0, false},
                 Case{u"1.5", 1, 1, false}, Case{u"", 0, 0, false}, Case{u" 7 ", 3, 7, false},
                 Case{u"-42", 3, 42, true}, Case{u"(12)", 0, 0, false}, Case{u"\u0663\u0664", 2, 34, false},
                 Case{u"12-", 2, 12, false}}) {
    uint32_t magnitude = 0;
    bool negative = false;
    const uint32_t used = ScanInteger(f, c.text, magnitude, negative);
    EXPECT_EQ(used, c.used) << Narrow(c.text);
    // The outputs are compared only after success; on failure nothing is asked of them here.
    if (used != 0) {
      EXPECT_EQ(magnitude, c.magnitude) << Narrow(c.text);
      EXPECT_EQ(negative, c.negative) << Narrow(c.text);
    }
  }
  uint32_t magnitude = 0;
  bool negative = false;
  f.formatterFlags = 0x20;
  // An opening parenthesis without its partner refuses the number, and so does a minus before the
  // parentheses.
  EXPECT_EQ(ScanInteger(f, u"(12", magnitude, negative), 0u);
  EXPECT_EQ(ScanInteger(f, u"(12)", magnitude, negative), 4u);
  EXPECT_TRUE(negative);
  EXPECT_EQ(ScanInteger(f, u"-(12)", magnitude, negative), 0u);
  f.formatterFlags = 0x10;
  EXPECT_EQ(ScanInteger(f, u"12-", magnitude, negative), 3u);
  EXPECT_TRUE(negative);
  // With trailing minus signs chosen a leading one is still understood, but one sign is enough:
  // the second is left unread, which gives 3 characters and not 4.
  EXPECT_EQ(ScanInteger(f, u"-12-", magnitude, negative), 3u);
  // Only the first 100 characters are read.
  std::u16string longText(99, u' ');
  // The digit is the hundredth character and is still read; one more space moves it out of reach
  // and nothing is found.
  EXPECT_EQ(ScanInteger(f, longText + u"5", magnitude, negative), 100u);
  EXPECT_EQ(ScanInteger(f, longText + u" 5", magnitude, negative), 0u);
  EXPECT_EQ(ScanInteger(f, u"99999999999", magnitude, negative), 0u);  // beyond 32 bits

  double value = 0;
  // An e without digits after it is handed back, so "1.5e" and "1.5e-" both end after three
  // characters.
  EXPECT_EQ(ScanDouble(f, u"1.5e", value), 3u);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(ScanDouble(f, u"1.5e-", value), 3u);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(ScanDouble(f, u"-2.5E-3x", value), 7u);
  EXPECT_EQ(value, -0.0025);
  // An exponent alone is not a number; there must be digits before it.
  EXPECT_EQ(ScanDouble(f, u"e5", value), 0u);
  int32_t fixed = 0;
  EXPECT_EQ(ScanFixed(f, u"1.5e3", fixed), 3u);  // a fixed-point scan stops before the exponent
  EXPECT_EQ(fixed, 0x18000);
}

// The lines of the formatter's texts end with a line feed, as the text
// layer's lines do; a carriage return is a character of its line.
TEST(NumberFormattingTest, LinesOfTextEndWithALineFeed) {
  struct Case {
    const char16_t* text;
    uint64_t line;
    const char16_t* expected;
  };
  for (Case c : {Case{u"a\nb\n", 1, u"a"}, Case{u"a\nb\n", 2, u"b"}, Case{u"a\nb\n", 3, u""},
                 Case{u"a\nb\n", 4, u""}, Case{u"a\nb", 2, u"b"}, Case{u"a\r\nb\rc\n", 1, u"a\r"},
                 Case{u"a\r\nb\rc\n", 2, u"b\rc"}, Case{u"a\rb", 2, u""}, Case{u"\n\nc", 3, u"c"},
                 Case{u"\n\nc", 2, u""}, Case{u"a\nb", 0, u""}, Case{u"", 1, u""}})
    EXPECT_EQ(Narrow(LineOfText(c.text, c.line)), Narrow(c.expected)) << Narrow(c.text) << " line " << c.line;
  // Kilobytes and words take their lines so.
  const NumberFormatterSettings f = Plain();
  EXPECT_EQ(Narrow(FormatInteger(f, 0, false, 5)), "0 KB");
  EXPECT_EQ(Narrow(FormatInteger(f, 2048, false, 5)), "2 KB");
  EXPECT_EQ(Narrow(FormatInteger(f, 50, false, 5)), "tiny KB");
  EXPECT_EQ(Narrow(FormatInteger(f, 2, false, 8)), "two");
  EXPECT_EQ(Narrow(FormatInteger(f, 3, false, 8)), "3");
}

// The scans read as digits exactly the characters the text layer calls
// decimal digits, and skip exactly those it calls white space.
TEST(NumberFormattingTest, ScansReadTheTextLayersDigitsAndSkipItsWhiteSpace) {
  const NumberFormatterSettings f = Plain();
  struct Case {
    const char16_t* text;
    uint32_t used, magnitude;
  };
  for (Case c : {Case{u"1\u0BE6", 1, 1},        // the Tamil zero is no digit
                 Case{u"\u0BE7\u0BEF", 2, 19},  // but the Tamil one to nine are
                 Case{u"1\u20282", 3, 12},       // line separator
                 Case{u"1\u20292", 3, 12},       // paragraph separator
                 Case{u"1\uFEFF2", 3, 12},       // zero-width no-break space
                 Case{u"1\u00012", 3, 12},       // a control character
                 Case{u"1\u00852", 1, 1},        // next line is no white space
                 Case{u"1\u007F2", 1, 1},        // nor is delete
                 Case{u"1\u3000\uFF12", 3, 12}, // ideographic space, full-width two
                 Case{u"\u0E53\u0ED4\u0D6F", 3, 349},
                 Case{u"\u07C1", 0, 0},          // scripts past the fifteen have no digits
                 Case{u"\u1041", 0, 0},
                 Case{u"1\u17E2", 1, 1},
                 Case{u"\u0A6F\u0AE6", 2, 90}}) {
    uint32_t magnitude = 0;
    bool negative = false;
    const uint32_t used = ScanInteger(f, c.text, magnitude, negative);
    EXPECT_EQ(used, c.used) << Narrow(c.text);
    if (used != 0) {
      EXPECT_EQ(magnitude, c.magnitude) << Narrow(c.text);
    }
  }
  struct Valid {
    char16_t c;
    bool valid;
  };
  // The check of a single character must agree with the scan, or a field that filters typing would
  // refuse what the scan accepts; the same edge characters are tried here.
  for (Valid v : {Valid{0x0BE6, false}, Valid{0x0BE7, true}, Valid{0x2028, true}, Valid{0xFEFF, true},
                  Valid{0x0085, false}, Valid{0x07C1, false}, Valid{0x0001, true}, Valid{0xFF19, true}})
    EXPECT_EQ(ValidCharacter(f, v.c, 3, false), v.valid) << std::hex << uint32_t(v.c);
}

TEST(NumberFormattingTest, ValidCharactersByKind) {
  NumberFormatterSettings f = Plain();
  EXPECT_TRUE(ValidCharacter(f, u'7', 3, false));
  EXPECT_TRUE(ValidCharacter(f, u',', 3, false));
  // A sign is valid only when the last argument allows negatives, and a parenthesis needs the
  // formatter flag 0x20 as well.
  EXPECT_FALSE(ValidCharacter(f, u'-', 3, false));
  EXPECT_TRUE(ValidCharacter(f, u'-', 3, true));
  EXPECT_FALSE(ValidCharacter(f, u'(', 3, true));
  // The kinds widen step by step: 3 takes digits and thousands separators, 2 adds the decimal
  // separator, and 1 adds the exponent letter in either case.
  EXPECT_FALSE(ValidCharacter(f, u'.', 3, false));
  EXPECT_TRUE(ValidCharacter(f, u'.', 2, false));
  EXPECT_FALSE(ValidCharacter(f, u'e', 2, false));
  EXPECT_TRUE(ValidCharacter(f, u'E', 1, false));
  EXPECT_FALSE(ValidCharacter(f, u'\'', 1, false));
  // Both bits at once: 0x20 admits the parenthesis and 0x1 the thousandths separator.
  f.formatterFlags = 0x21;
  EXPECT_TRUE(ValidCharacter(f, u'(', 3, true));
  EXPECT_TRUE(ValidCharacter(f, u'\'', 1, false));
  EXPECT_FALSE(ValidCharacter(f, u'x', 1, true));
}

TEST(NumberFormattingTest, DoublesSpecialValuesAndFill) {
  NumberFormatterSettings f = Plain();
  EXPECT_EQ(Narrow(FormatDouble(f, floating_point::QuietNaN(), 12, -1, 0, 0)), "not a number");
  // A narrow field takes the short form from the list of special values.
  EXPECT_EQ(Narrow(FormatDouble(f, floating_point::QuietNaN(), 5, -1, 0, 0)), "NaN");
  EXPECT_EQ(Narrow(FormatDouble(f, -floating_point::Infinity(), 12, -1, 0, 0)), "minus infinity");
  EXPECT_EQ(Narrow(FormatDouble(f, floating_point::Infinity(), 4, -1, 0, 0)), "INF");
  // A number that cannot be shown is replaced by one asterisk for each place of the width, so it
  // cannot be mistaken for a shorter number.
  EXPECT_EQ(Narrow(FormatDouble(f, 1e20, 1, -1, 0, 0)), "*");  // not even the exponent fits
  EXPECT_EQ(Narrow(FormatDouble(f, 1e200, 3, -1, 0, 0)), "***");
  const DoubleNumeral numeral = FormatDoubleSeparateExponent(f, -1.5e-7, 7, -1, 0, 0);
  EXPECT_EQ(Narrow(numeral.mantissa), "-1.5");
  EXPECT_EQ(Narrow(numeral.exponent), "-7");
  // The exponent is absent, not empty, when the number is shown without one, so a caller can tell
  // the two forms apart.
  EXPECT_FALSE(FormatDoubleSeparateExponent(f, 12.5, 8, -1, 0, 0).exponent.has_value());
  EXPECT_EQ(Narrow(FormatDouble(f, 1234.5678, 10, -1, 0, 0x2004)), "1,234.57");  // the currency's precision
  EXPECT_EQ(Narrow(FormatDouble(f, 1234.6, 10, -1, 0, 3)), "1,235");             // kind 3: no fraction
}

// Values and results of the test formatter, case by case.
TEST(NumberFormattingTest, TestFormatterIntegers) {
  const NumberFormatterSettings f = TestFormatter();
  struct Case {
    int32_t value;
    const char* numeral;
    const char* kilobytes;  // null: negative, not run
    const char* words;
    const char* currency;
  };
  // The word list ends at twelve, so 11 is a word and 999 is written in digits. 2147483647 / 1024
  // is just under 2097152 and rounds up to it. Plain negatives take parentheses, but currency
  // takes a leading minus.
  for (Case c : {Case{0, "0", "0 KB", "null", "0 DM"}, Case{1, "1", "<0.1 KB", "eins", "1 DM"},
                 Case{-1, "(1)", nullptr, nullptr, "-1 DM"}, Case{11, "11", "<0.1 KB", "elf", "11 DM"},
                 Case{-11, "(11)", nullptr, nullptr, "-11 DM"}, Case{999, "999", "1 KB", "999", "999 DM"},
                 Case{-999, "(999)", nullptr, nullptr, "-999 DM"}, Case{1000, "1.000", "1 KB", "1.000", "1.000 DM"},
                 Case{-1000, "(1.000)", nullptr, nullptr, "-1.000 DM"},
                 Case{2147483647, "2.147.483.647", "2.097.152 KB", "2.147.483.647", "2.147.483.647 DM"},
                 Case{-2147483647, "(2.147.483.647)", nullptr, nullptr, "-2.147.483.647 DM"}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Narrow(math::NumeralFromSigned(&f, c.value)), c.numeral);
    if (c.kilobytes != nullptr) {
      EXPECT_EQ(Narrow(math::NumeralInKBytes(&f, uint32_t(c.value))), c.kilobytes);
      EXPECT_EQ(Narrow(math::NumberAsWords(&f, uint32_t(c.value))), c.words);
    }
    // This function takes the magnitude and the sign apart, so the signed value is split first.
    EXPECT_EQ(Narrow(FormatInteger(f, uint32_t(math::AbsLong(c.value)), c.value < 0, 4)), c.currency);
  }
  // The umlaut would be a question mark after Narrow and could hide a wrong letter, so the text is
  // compared directly.
  EXPECT_EQ(math::NumberAsWords(&f, 5), std::u16string(u"f\u00fcnf"));
}

TEST(NumberFormattingTest, TestFormatterFixedPoint) {
  const NumberFormatterSettings f = TestFormatter();
  struct Case {
    int32_t value;
    const char* expected;
  };
  // Raw values in units of 1/65536: 0x1000 is 0.0625 and 0x10008000 is 4096.5. No minimum of
  // fraction digits is asked for, so whole values have no separator.
  for (Case c : {Case{0, "0"}, Case{0x1000, "0,0625"}, Case{-0x1000, "(0,0625)"}, Case{0x10000, "1"},
                 Case{-0x10000, "(1)"}, Case{0x10008000, "4.096,5"}, Case{-0x10000000, "(4.096)"}})
    EXPECT_EQ(Narrow(math::NumeralFromFixed(&f, c.value, 0, 5, 0)), c.expected) << std::hex << c.value;
}

TEST(NumberFormattingTest, TestFormatterDoubles) {
  const NumberFormatterSettings f = TestFormatter();
  struct Case {
    double value;
    int32_t width, precision, significant;
    uint32_t flags;
    const char* expected;
  };
  // Width counts digits, not signs, separators or the currency: "(100.000,123)" uses six and three
  // of its nine places. 33012345678 has eleven digits and so turns to an exponent at width 9, with
  // seven mantissa and two exponent digits, yet is written in full at width 13. With 0x1000 the
  // zeros of the fraction are kept, and small values then stay in the plain form as 0,0 where flag
  // 1 gives 1,2e-12.
  const Case cases[] = {
      // Width 9, as many fraction digits as fit.
      {10000, 9, -1, 0, 0, "10.000"},
      {10000.1123, 9, -1, 0, 0, "10.000,1123"},
      {100000.123456, 9, -1, 0, 0, "100.000,123"},
      {-100.1235432, 9, -1, 0, 0, "(100,123543)"},
      {-0.12345, 9, -1, 0, 0, "(0,12345)"},
      {-100000.12345789, 9, -1, 0, 0, "(100.000,123)"},
      {100100100.12345679, 9, -1, 0, 0, "100.100.100"},
      {-122.34, 9, -1, 0, 0, "(122,34)"},
      {-1223.4, 9, -1, 0, 0, "(1.223,4)"},
      {1234234.543, 9, -1, 0, 0, "1.234.234,54"},
      {14320123.45, 9, -1, 0, 0, "14.320.123,4"},
      {-923201.2345, 9, -1, 0, 0, "(923.201,235)"},
      {-9212012.345, 9, -1, 0, 0, "(9.212.012,35)"},
      {33012345678, 9, -1, 0, 0, "3,301235e10"},
      // Controlled: width 13, precision 10; then as currency with its precision, zeros kept.
      {-122.34, 13, 10, 0, 0, "(122,34)"},
      {-1223.4, 13, 10, 0, 0, "(1.223,4)"},
      {1234234.543, 13, 10, 0, 0, "1.234.234,543"},
      {14320123.45, 13, 10, 0, 0, "14.320.123,45"},
      {-923201.2345, 13, 10, 0, 0, "(923.201,2345)"},
      {-9212012.345, 13, 10, 0, 0, "(9.212.012,345)"},
      {33012345678, 13, 10, 0, 0, "33.012.345.678"},
      {-122.34, 13, 10, 0, 0x3004, "-122,34 DM"},
      {-1223.4, 13, 10, 0, 0x3004, "-1.223,40 DM"},
      {1234234.543, 13, 10, 0, 0x3004, "1.234.234,54 DM"},
      {14320123.45, 13, 10, 0, 0x3004, "14.320.123,45 DM"},
      {-923201.2345, 13, 10, 0, 0x3004, "-923.201,23 DM"},
      {-9212012.345, 13, 10, 0, 0x3004, "-9.212.012,35 DM"},
      {33012345678, 13, 10, 0, 0x3004, "33.012.345.678,00 DM"},
      // Width 4, one fraction digit: scientific, then by what fits with zeros kept.
      {12340000000000, 4, 1, 0, 1, "1,2e13"},
      {1.234e-12, 4, 1, 0, 1, "1,2e-12"},
      {-0.004319432234, 4, 1, 0, 1, "-4,3e-3"},
      {400000000, 4, 1, 0, 1, "4e8"},
      {1e-11, 4, 1, 0, 1, "1e-11"},
      {31415473829.34, 4, 1, 0, 1, "3,1e10"},
      {-4.34233012345678e22, 4, 1, 0, 1, "-4,3e22"},
      {12340000000000, 4, 1, 0, 0x1000, "1,2e13"},
      {1.234e-12, 4, 1, 0, 0x1000, "0,0"},
      {-0.004319432234, 4, 1, 0, 0x1000, "0,0"},
      {400000000, 4, 1, 0, 0x1000, "4,0e8"},
      {1e-11, 4, 1, 0, 0x1000, "0,0"},
      {31415473829.34, 4, 1, 0, 0x1000, "3,1e10"},
      {-4.34233012345678e22, 4, 1, 0, 0x1000, "-4,3e22"},
      {0.098, 5, 2, 0, 0x1000, "0,10"},
      {1e20, 21, 0, 0, 0, "100.000.000.000.000.000.000"},
      {33012345678, 5, 10, 0, 0, "3,3e10"},
      {0.001, 8, 2, 0, 0x1000, "0,00"},
      {-6.858e-11, 8, 2, 0, 0x1000, "0,00"},
      {0.005, 8, 2, 0, 0x1000, "0,01"},
      // The exact decimal value of the double nearest 1.111111111111111e17
      // ends in 104; every digit of it is printed.
      {1.111111111111111e17, 21, 0, 0, 0, "111.111.111.111.111.104"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Narrow(FormatDouble(f, c.value, c.width, c.precision, c.significant, c.flags)), c.expected)
        << c.value << " (" << c.width << ", " << c.precision << ", " << c.significant << ", " << std::hex << c.flags
        << ")";
}

TEST(NumberFormattingTest, TestFormatterScans) {
  const NumberFormatterSettings f = TestFormatter();
  struct IntegerCase {
    const char16_t* text;
    int32_t value;
  };
  // Spaces may stand inside the number as well as around it, and a leading minus is read even
  // though this formatter writes parentheses. Expecting the full length proves that no trailing
  // character was left over.
  for (IntegerCase c : {IntegerCase{u"0", 0}, IntegerCase{u" ( 3.142 ) ", -3142}, IntegerCase{u"-1", -1},
                        IntegerCase{u"3142", 3142}, IntegerCase{u"2 147 483 647", 2147483647}}) {
    const std::u16string text = c.text;
    int32_t n = 0;
    EXPECT_EQ(math::SignedFromNumeral(&f, text, n), text.size()) << Narrow(text);
    EXPECT_EQ(n, c.value) << Narrow(text);
  }
  struct FixedCase {
    const char16_t* text;
    int32_t value;
  };
  // A point divides thousands here, so "-4.096" is -4096, or -0x10000000 in raw units, and not a
  // little over -4. Thousandths separators are accepted within the fraction.
  for (FixedCase c : {FixedCase{u"000", 0}, FixedCase{u"0,062'5", 0x1000}, FixedCase{u"( 0,062'5 )", -0x1000},
                      FixedCase{u"1", 0x10000}, FixedCase{u"(1)", -0x10000}, FixedCase{u"4.096,5", 0x10008000},
                      FixedCase{u"-4.096", -0x10000000}}) {
    const std::u16string text = c.text;
    int32_t value = 0;
    EXPECT_EQ(math::FixedFromNumeral(&f, text, value), text.size()) << Narrow(text);
    EXPECT_EQ(value, c.value) << Narrow(text);
  }
  struct DoubleCase {
    const char16_t* text;
    double value;
  };
  // Many of these texts are results from the table of printed doubles. They read back as the
  // rounded number that was printed, not as the value it came from: "3,301235e10" gives
  // 33012350000, though 33012345678 was formatted.
  for (DoubleCase c : {DoubleCase{u"000", 0},
                       DoubleCase{u"0,062'5", 0.0625},
                       DoubleCase{u"( 0,062'5 )", -0.0625},
                       DoubleCase{u"1", 1},
                       DoubleCase{u"(1)", -1},
                       DoubleCase{u"4.096,5", 4096.5},
                       DoubleCase{u"-4.096", -4096},
                       DoubleCase{u"10.000", 10000},
                       DoubleCase{u"10.000,1123", 10000.1123},
                       DoubleCase{u"100.000,123", 100000.123},
                       DoubleCase{u"(100,123543)", -100.123543},
                       DoubleCase{u"(0,12345)", -0.12345},
                       DoubleCase{u"(100.000,123)", -100000.123},
                       DoubleCase{u"100.100.100", 100100100},
                       DoubleCase{u"(122,34)", -122.34},
                       DoubleCase{u"(1.223,4)", -1223.4},
                       DoubleCase{u"1.234.234,54", 1234234.54},
                       DoubleCase{u"14.320.123,4", 14320123.4},
                       DoubleCase{u"(923.201,235)", -923201.235},
                       DoubleCase{u"(9.212.012,35)", -9212012.35},
                       DoubleCase{u"3,301235e10", 33012350000},
                       DoubleCase{u"1,2e13", 12000000000000},
                       DoubleCase{u"1,2e-12", 1.2e-12},
                       DoubleCase{u"-4,3e-3", -0.0043},
                       DoubleCase{u"4e8", 400000000},
                       DoubleCase{u"1e-11", 1e-11},
                       DoubleCase{u"3,1e10", 31000000000}}) {
    const std::u16string text = c.text;
    double value = 0;
    EXPECT_EQ(ScanDouble(f, text, value), text.size()) << Narrow(text);
    EXPECT_EQ(value, c.value) << Narrow(text);
  }
}

}  // namespace
