// Math's and FloatingPoint's intrinsics and the formatter's operations by
// number, over a SystemNumberFormatter object made from data (the test
// formatter: comma as decimal separator, parentheses for negatives, "DM"
// after everything) and the text stand-in.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "BuildingBlocks/Text/Text.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/NumeralIntrinsics.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Runtime/System/SystemLocale.h"  // kLocaleCodeOperation
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

namespace {

using namespace number_formatter_fields;

constexpr IntrinsicNumber kNumeralFromSigned{0x14a};
constexpr IntrinsicNumber kNumeralInKBytes{0x149};
constexpr IntrinsicNumber kNumeralFromFixed{0x14c};
constexpr IntrinsicNumber kHexNumeral{0x14e};
constexpr IntrinsicNumber kSignedFromNumeral{0x151};
constexpr IntrinsicNumber kUnsignedFromHexNumeral{0x152};
constexpr IntrinsicNumber kFixedFromNumeral{0x153};
constexpr IntrinsicNumber kNumberedTextFromLiteral{0xa3};
constexpr IntrinsicNumber kFixedMul{0xb6};
constexpr IntrinsicNumber kFixedDiv{0xb7};
constexpr IntrinsicNumber kIntToFixed{0xb8};
constexpr IntrinsicNumber kFormatIntegerIntoNumberParts{0x185};
constexpr IntrinsicNumber kPi{0xea};
constexpr IntrinsicNumber kDoubleFromNumeral{0xf5};
constexpr IntrinsicNumber kNumeralFromDouble{0xf6};
constexpr IntrinsicNumber kNumeralFromDoubleSeparateExponent{0xf7};
constexpr IntrinsicNumber kIsNaN{0xf9};
constexpr IntrinsicNumber kSetToNaN{0xfa};
constexpr IntrinsicNumber kNumeralFromDoubleControlled{0x17b};

// Carries a double as its 64-bit pattern. A numeric conversion to an integer would drop the
// fraction.
ArgumentWord Bits(double value) { return ArgumentWord(std::bit_cast<uint64_t>(value)); }
template <typename T>
ArgumentWord Pointer(T* out) {
  // Passes the host address of a local variable, through which the called routine writes its
  // result; the variable must outlive the call.
  return reinterpret_cast<ArgumentWord>(out);
}

// Holds one formatter that is reached in two ways: the numeral intrinsics find it through
// iDefaultNumberFormatter, while the formatter's operations are sent to it directly.
class NumeralIntrinsicsTest : public ::testing::Test {
 protected:
  // The order matters: the text class must be complete and a cluster current before NewFormatter,
  // which makes text objects for the formatter's fields.
  NumeralIntrinsicsTest() {
    InstallTextRoutines();
    EnterTextIntrinsics(IntrinsicList());
    std::vector<MethodEntry> operations;
    for (const SystemMethod& m : TextClassOperations()) operations.push_back(m.Entry());
    world.classes.DefineClass(kTextClass, {.precedence = {1}, .operations = operations});
    world.SetFixedWords(kTextClass, 0);
    gCurrentCluster = transientCluster = world.NewCluster();
    formatter = NewFormatter();
    iDefaultNumberFormatter = formatter;
  }

  // Makes the currency object first because the formatter's field holds a reference to it. Fields
  // are stored straight into the blocks at their offsets, with no initializing operation sent.
  RAMReference NewFormatter() {
    RAMReference currency = world.classes.World().NewObject(kCurrencyClass, kCurrencySize);
    Address c = Locator::Of(currency).BlockPointer();
    Board::Store32(c + kCurrencySymbol, T(u"DM").Value());
    Board::Store32(c + kCurrencySubUnits, 100);
    Board::Store32(c + kDefaultPrecision, 2);
    RAMReference object = world.classes.World().NewObject(kSystemNumberFormatterClass, kSize);
    Address f = Locator::Of(object).BlockPointer();
    Board::Store32(f + kCurrency, currency.Value());
    Board::Store32(f + kLocaleCode, T(u"en-US").Value());
    Board::Store32(f + kFormatterFlags, 0x4421);
    // The position decides a character's role, so the order must match the field layout. The comma
    // separates decimals, the full stop groups thousands, and the asterisk is the answer for a
    // number that doesn't fit.
    const char16_t characters[kCharacterCount] = {u'0', u',', u'.', u'\'', u'e', u'E', u'-', u'(', u')', u' ', u'*'};
    for (uint32_t i = 0; i < kCharacterCount; ++i) Board::Store16(f + kCharacters + 2 * i, characters[i]);
    // One word per line, counted from zero, so the number 2 is written as "zwei".
    Board::Store32(f + kNumberWords, T(u"null\neins\nzwei\n").Value());
    // Entries are also found by line. Not-a-number and the infinities have a long and a short
    // form, and the formatter picks by the room it is given.
    Board::Store32(f + kSpecialNumberValues, T(u" KB\n<0.1\nkeine Zahl\nNAN\nunendlich\n-unendlich\nINF\n-INF\n").Value());
    Board::Store32(f + kLettersText, T(u"ABCDEFGHIJKLMNOPQRSTUVWXYZ").Value());
    return object;
  }
  static RAMReference T(const std::u16string& characters) { return NewTextOfCharacters(characters); }
  // A text comes back in a full argument word; its reference is the low 32 bits.
  static std::string S(ArgumentWord text) { return TextToString(RAMReference(uint32_t(text))); }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  RAMReference formatter;
};

TEST_F(NumeralIntrinsicsTest, MathNumeralsGoThroughTheDefaultFormatter) {
  // The cast to uint32_t keeps the negative value a 32-bit word instead of letting it sign-extend
  // into a wider argument word.
  EXPECT_EQ(S(Intrinsic(kNumeralFromSigned, uint32_t(-1000))), "(1.000)");
  // The magnitude 2147483648 has no positive int32_t, so this catches a plain signed negation.
  EXPECT_EQ(S(Intrinsic(kNumeralFromSigned, uint32_t(INT32_MIN))), "(2.147.483.648)");
  // 11 bytes are about 0.011 KB, below the smallest amount shown, so the "<0.1" entry is used with
  // the " KB" suffix.
  EXPECT_EQ(S(Intrinsic(kNumeralInKBytes, 11)), "<0.1 KB");
  // The number is 16.16 fixed point: 0x1000 is 4096 and 0x8000 / 0x10000 is one half.
  EXPECT_EQ(S(Intrinsic(kNumeralFromFixed, 0x10008000, Arguments(0, 5, 0))), "4.096,5");
  // Asking for two digits keeps the low two, so the leading A is dropped.
  EXPECT_EQ(S(Intrinsic(kHexNumeral, 0xABC, Arguments(2))), "BC");
  EXPECT_EQ(S(Intrinsic(kNumberedTextFromLiteral, reinterpret_cast<ArgumentWord>("Page"), Arguments(12))), "Page12");
  // The largest integer part is 32767, so 40000 is pinned to the largest fixed value instead of
  // wrapping.
  EXPECT_EQ(uint32_t(Intrinsic(kIntToFixed, 40000)), 0x7FFFFFFFu);
  // 1.5 * 1.5 = 2.25, which is 0x24000.
  EXPECT_EQ(uint32_t(Intrinsic(kFixedMul, 0x18000, Arguments(0x18000))), 0x24000u);
  // One third is 21845.33 in units of 1/65536, stored as 21845, or 0x5555.
  EXPECT_EQ(uint32_t(Intrinsic(kFixedDiv, 0x10000, Arguments(0x30000))), 0x5555u);
  // Division by zero doesn't fault: a negative dividend gives the most negative value.
  EXPECT_EQ(uint32_t(Intrinsic(kFixedDiv, uint32_t(-0x10000), Arguments(0))), 0x80000000u);

  int32_t n = 0;
  // The full stop groups thousands here, so "3.142" is 3142, and the parentheses make it negative.
  // Blanks inside and outside them are skipped.
  EXPECT_EQ(Intrinsic(kSignedFromNumeral, T(u" ( 3.142 ) ").Value(), Arguments(Pointer(&n))), 1u);
  EXPECT_EQ(n, -3142);
  // A text that is no numeral answers 0 and leaves the caller's variable as it was.
  EXPECT_EQ(Intrinsic(kSignedFromNumeral, T(u"x").Value(), Arguments(Pointer(&n))), 0u);
  EXPECT_EQ(n, -3142);
  int32_t fixed = 0;
  // The apostrophe within the fraction is skipped: 0.0625 * 65536 = 4096, or 0x1000, negated by
  // the parentheses.
  EXPECT_EQ(Intrinsic(kFixedFromNumeral, T(u"( 0,062'5 )").Value(), Arguments(Pointer(&fixed))), 1u);
  EXPECT_EQ(fixed, -0x1000);
  uint32_t hex = 0;
  // The answer is the number of characters read, here all three including the dollar sign.
  EXPECT_EQ(Intrinsic(kUnsignedFromHexNumeral, T(u"$1f").Value(), Arguments(Pointer(&hex))), 3u);
  EXPECT_EQ(hex, 31u);

  NumberParts parts;
  // The sign travels apart from the digits, and the parts hold the digits without grouping.
  // Formatting the parts afterwards adds the full stop and the parentheses.
  Intrinsic(kFormatIntegerIntoNumberParts, 1234, Arguments(1, Pointer(&parts)));
  EXPECT_EQ(parts.Integral(), u"1234");
  EXPECT_TRUE(parts.mantissaNegative);
  EXPECT_EQ(S(Intrinsic(kFormatFromNumberPartsIntrinsic, formatter.Value(), Arguments(Pointer(&parts), 0))), "(1.234)");
}

TEST_F(NumeralIntrinsicsTest, FormatterOperationsReadTheObjectsFields) {
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kFormatIntegerOperation, Arguments(1000, 1, 4))), "-1.000 DM");
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kFormatIntegerOperation, Arguments(2, 0, 8))), "zwei");
  EXPECT_EQ(ObjectMethod(formatter.Value(), kFormatIntegerOperation, Arguments(2, 0, 1)), nilObject.Value());
  // 0x1000 / 0x10000 is 0.0625; although five is passed, no trailing zero is added.
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kFormatFixedOperation, Arguments(0x1000, 0, 5, 0))), "0,0625");
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kDecimalSeparatorOperation, Arguments(0))), ",");
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kLocaleCodeOperation)), "en-US");
  EXPECT_EQ(ObjectMethod(formatter.Value(), kValidCharacterOperation, Arguments(u'(', 3, 1)), 1u);
  EXPECT_EQ(ObjectMethod(formatter.Value(), kValidCharacterOperation, Arguments(u'x', 3, 1)), 0u);
  uint32_t magnitude = 0, negative = 0;
  // All seven characters are consumed, closing parenthesis included. Magnitude and sign come back
  // in separate variables.
  EXPECT_EQ(ObjectMethod(formatter.Value(), kScanIntegerOperation,
                         Arguments(T(u"(1.234)").Value(), Pointer(&magnitude), Pointer(&negative))),
            7u);
  EXPECT_EQ(magnitude, 1234u);
  EXPECT_EQ(negative, 1u);
  double value = 0;
  // The "e" has no exponent digits after it, so scanning stops before it and answers 3 characters.
  EXPECT_EQ(ObjectMethod(formatter.Value(), kScanDoubleOperation, Arguments(T(u"1,5e").Value(), Pointer(&value))), 3u);
  EXPECT_EQ(value, 1.5);
  EXPECT_EQ(S(ObjectMethod(formatter.Value(), kFormatDoubleOperation, Arguments(Bits(-1223.4), 13, 10, 0, 0x3004))),
            "-1.223,40 DM");
  uint32_t mantissa = 0, exponent = 0;
  // The value is -4.319432234 times ten to the -3. Mantissa and exponent are returned as two
  // texts, the mantissa rounded to one decimal.
  ObjectMethod(formatter.Value(), kFormatDoubleSeparateExponentOperation,
               Arguments(Bits(-0.004319432234), 4, 1, 0, 1, Pointer(&mantissa), Pointer(&exponent)));
  EXPECT_EQ(S(mantissa), "-4,3");
  EXPECT_EQ(S(exponent), "-3");
}

TEST_F(NumeralIntrinsicsTest, DoublesAndTheirSpecialValues) {
  EXPECT_EQ(std::bit_cast<double>(uint64_t(Intrinsic(kPi))), 3.141592653589793);
  // The mantissa 3.3012345678 is rounded to six decimals before the exponent.
  EXPECT_EQ(S(Intrinsic(kNumeralFromDouble, Bits(33012345678.0), Arguments(9))), "3,301235e10");
  // The double nearest to 0.005 lies slightly above it, so rounding to two decimals goes up to
  // 0,01.
  EXPECT_EQ(S(Intrinsic(kNumeralFromDoubleControlled, Bits(0.005), Arguments(8, 2, 0, 0x1000))), "0,01");
  double value = 0;
  // The answer 14 is the length of the whole text, both parentheses included.
  EXPECT_EQ(Intrinsic(kDoubleFromNumeral, T(u"(9.212.012,35)").Value(), Arguments(Pointer(&value))), 14u);
  EXPECT_EQ(value, -9212012.35);
  Intrinsic(kSetToNaN, Pointer(&value));
  EXPECT_EQ(Intrinsic(kIsNaN, Bits(value)), 1u);
  EXPECT_EQ(S(Intrinsic(kNumeralFromDouble, Bits(value), Arguments(12))), "keine Zahl");
  // "keine Zahl" has ten characters, which 12 allows and 5 doesn't, so the short form is used
  // here.
  EXPECT_EQ(S(Intrinsic(kNumeralFromDouble, Bits(value), Arguments(5))), "NAN");
  EXPECT_EQ(S(Intrinsic(kNumeralFromDouble, Bits(1e20), Arguments(1))), "*");
}

TEST_F(NumeralIntrinsicsTest, ReinitializingTheClassSetsTheArithmeticVectors) {
  // Zeroed first, so that a nonzero vector afterwards must have been set by reinitializing the
  // class.
  floatVectorMul = floatVectorDiv = floatVectorMax = floatVectorSub = 0;
  ClassMethod(kFloatingPointClass, kReinitializeClassOperation, Arguments());
  struct Case {
    CodeWord* vector;
    double a, b, result;
  };
  // Division and subtraction would give other results with their operands swapped. All the values
  // are exact in binary, so comparing with equality is right.
  const Case cases[] = {{&floatVectorMul, 3, 0.5, 1.5}, {&floatVectorDiv, 1, 8, 0.125},
                        {&floatVectorMax, -2, -7, -2}, {&floatVectorSub, 1, 0.25, 0.75}};
  for (const Case& c : cases) {
    // Stops the test on an unset vector before it is used to look up a routine.
    ASSERT_NE(*c.vector, 0u);
    const ArgumentWord answer = NativeCodeTable::Routine(*c.vector)(Bits(c.a), Arguments(Bits(c.b)), 1);
    EXPECT_EQ(std::bit_cast<double>(uint64_t(answer)), c.result) << c.a << " " << c.b;
  }
  // The four are distinct routines.
  EXPECT_NE(floatVectorMul, floatVectorDiv);
  EXPECT_NE(floatVectorMax, floatVectorSub);
}

TEST_F(NumeralIntrinsicsTest, WithoutAFormatterTheNumeralsAreNilAndTheLogSaysWhy) {
  // Undoes the fixture's setting, so the intrinsics find no default formatter though the object
  // still exists.
  iDefaultNumberFormatter = nilObject;
  ClearDebugLog();
  EXPECT_EQ(Intrinsic(kNumeralFromSigned, 5), nilObject.Value());
  EXPECT_EQ(Intrinsic(kNumeralFromDouble, Bits(1.5), Arguments(9)), nilObject.Value());
  int32_t n = 77;
  // "12" is a good numeral, so the 0 comes from the missing formatter; n must keep its 77.
  EXPECT_EQ(Intrinsic(kSignedFromNumeral, T(u"12").Value(), Arguments(Pointer(&n))), 0u);
  EXPECT_EQ(n, 77);
  // Both start at 1, so the nil found afterwards shows that the intrinsic wrote to them and didn't
  // just return.
  uint32_t mantissa = 1, exponent = 1;
  Intrinsic(kNumeralFromDoubleSeparateExponent, Bits(1.5), Arguments(9, -1, 0, 0, Pointer(&mantissa), Pointer(&exponent)));
  EXPECT_EQ(mantissa, nilObject.Value());
  EXPECT_EQ(exponent, nilObject.Value());
  // The forms that need no formatter still answer.
  EXPECT_EQ(S(Intrinsic(kHexNumeral, 1, Arguments(0))), "00000001");
  // The message is expected in the simulator build and must be absent in any other.
  EXPECT_EQ(DebugLogContains("iDefaultNumberFormatter is nilObject. Probably no locale package installed yet. The "
                             "system locale package must be the first to install."),
            kSimulatorBuild);
}

}  // namespace
