// The calculator's engine on the booted linked image, through its real
// display and paper tape: chains evaluated left to right with their tape
// lines, percent, entry rules, the memory light, degree-mode trigonometry,
// the field record's bytes, and random typed chains against Python's
// decimal arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Applications/Calculator/DigitButton.h"
#include "Applications/Calculator/FunctionButton.h"
#include "CalculatorWorld.h"
#include "Platform/Board/SimulatedMemory.h"
#include "TestSupport/Subprocess.h"
#include "ViewSystem/Controls/Stamp.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"

#define TAVEL_GENERATED_HEADER "DigitButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "FunctionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

class CalculatorTest : public CalculatorWorld {};

TEST_F(CalculatorTest, AChainIsEvaluatedLeftToRightAndEachLabelLineIsReplacedByItsOperand) {
  Type(u"2+3*4=");
  EXPECT_EQ(Narrow(Shown()), "20");
  const std::vector<std::u16string> expected{u" 2", u"+ 3", u"* 4", Divider(), u" 20"};
  EXPECT_EQ(TapeLines(), expected);
  EXPECT_EQ(Fields().calcFlags, kShowingFirstOperand);
  EXPECT_GT(Divider().size(), 0u);
}

TEST_F(CalculatorTest, ABinaryKeyAfterAnotherReplacesThePendingLabelAndEqualsRightAfterOneHonks) {
  Type(u"7+");
  EXPECT_EQ(Fields().calcFlags, 3u);
  Type(u"*");
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u" 7", u"*"}));
  EXPECT_EQ(Fields().binaryFunction, uint32_t(kMultiplyFunction));
  EXPECT_EQ(Fields().operand1, 7.0);
  const uint32_t honks = HonkCount();
  const CalculatorFields before = Fields();
  Type(u"=");
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Fields().calcFlags, before.calcFlags);
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u" 7", u"*"}));
}

TEST_F(CalculatorTest, PercentTakesAShareForAddingAndMultipliesAtOnceForMultiplyAndDivide) {
  struct Case {
    const char16_t* keys;
    const char* shown;
    const char* afterEquals;  // null: equals honks, nothing pending
  } cases[] = {
      {u"200+10%", "20", "220"},
      {u"200-10%", "20", "180"},
      {u"200*10%", "20", nullptr},
      {u"200/10%", "20", nullptr},
  };
  for (const Case& c : cases) {
    Type(u"c");
    Type(c.keys);
    EXPECT_EQ(Narrow(Shown()), c.shown) << Narrow(c.keys);
    const uint32_t honks = HonkCount();
    Type(u"=");
    if (c.afterEquals != nullptr) EXPECT_EQ(Narrow(Shown()), c.afterEquals) << Narrow(c.keys);
    else EXPECT_EQ(HonkCount() - honks, 1u) << Narrow(c.keys);
  }
  // Without a pending operation percent honks.
  Type(u"c5");
  const uint32_t honks = HonkCount();
  Type(u"%");
  EXPECT_EQ(HonkCount() - honks, 1u);
}

TEST_F(CalculatorTest, TheMultiplyPercentWritesTheOperandThePercentLabelADividerAndTheResult) {
  Type(u"200*10%");
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u" 200", u"* 10", u"%", Divider(), u" 20"}));
}

TEST_F(CalculatorTest, EntryRulesForZerosSignsDigitsAndTheDisplayWidth) {
  // A lone zero refuses a second 0; the next digit replaces it.
  uint32_t honks = HonkCount();
  Type(u"00");
  EXPECT_EQ(Narrow(Shown()), "0");
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Fields().calcFlags, kShowingFirstOperand | kEditing | kLoneZero);
  Type(u"5");
  EXPECT_EQ(Narrow(Shown()), "5");
  // The sign key on a shown 0 starts "-0", which keeps its minus.
  Type(u"c");
  Key(operation_PushChangeSignButton);
  EXPECT_EQ(Narrow(Shown()), "-0");
  EXPECT_EQ(Fields().calcFlags, 0x35u);
  honks = HonkCount();
  Type(u"07");
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Narrow(Shown()), "-7");
  // After a binary key the sign key starts a negative second operand.
  Type(u"+");
  Key(operation_PushChangeSignButton);
  EXPECT_EQ(Fields().calcFlags, 0x36u);
  Type(u"2=");
  EXPECT_EQ(Narrow(Shown()), "-9");
  // Negating a shown value writes the sign label, a divider and the value.
  Key(operation_PushChangeSignButton);
  EXPECT_EQ(Narrow(Shown()), "9");
  const std::vector<std::u16string> lines = TapeLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(std::vector<std::u16string>(lines.end() - 3, lines.end()),
            (std::vector<std::u16string>{u"+/-", Divider(), u" 9"}));
  // A second decimal separator honks.
  Type(u"c1.");
  honks = HonkCount();
  Type(u".");
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Narrow(Shown()), "1.");
}

TEST_F(CalculatorTest, ADigitPastTheMantissaRoomHonksAndAnExponentNarrowsTheRoom) {
  const int32_t room = CalculatorDisplay_MantissaDigits(display);
  ASSERT_GT(room, 4);
  Type(u"c");
  // The count keeps a place for a minus and for the separator.
  const std::u16string fits(size_t(room - 2), u'1');
  Type(fits);
  EXPECT_EQ(Shown(), fits);
  const uint32_t honks = HonkCount();
  Type(u"1");
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Shown(), fits);
  Send(display, operation_SetExponent, NewTextOfCharacters(u"123").Value());
  EXPECT_LT(CalculatorDisplay_MantissaDigits(display), room);
}

TEST_F(CalculatorTest, TheMemoryLightShowsExactlyWhileTheMemoryIsNotZeroAndClearKeepsIt) {
  const auto lit = [&] { return (Send(light, operation_Visible) & 0xFF) != 0; };
  Send(light, operation_SetVisible, 0);
  struct Step {
    const char16_t* keys;
    uint32_t memoryKey;
    double memory;
    bool lit;
  } steps[] = {
      {u"5", kMemoryPlusFunction, 5, true},   {u"c3", kMemoryPlusFunction, 8, true},
      {u"c8", kMemoryMinusFunction, 0, false}, {u"c2", kMemoryMinusFunction, -2, true},
      {u"c", kMemoryClearFunction, 0, false},
  };
  for (const Step& s : steps) {
    Type(s.keys);
    Key(operation_PushMemoryFnButton, s.memoryKey);
    EXPECT_EQ(Fields().memory, s.memory) << Narrow(s.keys);
    EXPECT_EQ(lit(), s.lit) << Narrow(s.keys);
  }
  Type(u"4");
  Key(operation_PushMemoryFnButton, kMemoryPlusFunction);
  Key(operation_PushUnaryFnButton, kToDegreesFunction);
  Type(u"c");
  EXPECT_EQ(Fields().memory, 4.0);
  EXPECT_TRUE(Fields().angleMode);
  Key(operation_PushSimpleFnButton, kMemoryRecallFunction);
  EXPECT_EQ(Narrow(Shown()), "4");
}

TEST_F(CalculatorTest, DegreeModeForcesExactValuesAtTheCriticalAngles) {
  struct Case {
    uint32_t function;
    double x, result;
  } cases[] = {
      {kSineFunction, 180, 0},
      {kSineFunction, 540, 0},
      {kCosineFunction, 90, 0},
      {kCosineFunction, 270, 0},
      {kCosineFunction, -90, 0},
      {kTangentFunction, 180, 0},
      {kTangentFunction, 90, std::numeric_limits<double>::infinity()},
      {kTangentFunction, -90, std::numeric_limits<double>::infinity()},
      {kArcTangentFunction, 1, 45},
  };
  for (const Case& c : cases) {
    bool degrees = true;
    EXPECT_EQ(UnaryFunctionResult(c.function, c.x, degrees), c.result) << c.function << " " << c.x;
    EXPECT_TRUE(degrees);
  }
  // Radians use the argument as it is.
  bool degrees = false;
  EXPECT_NE(UnaryFunctionResult(kSineFunction, 180, degrees), 0.0);
  // Through the keys, with the mode the conversion keys set.
  Type(u"c1");
  Key(operation_PushUnaryFnButton, kToDegreesFunction);
  Type(u"c180");
  Key(operation_PushUnaryFnButton, kSineFunction);
  EXPECT_EQ(Fields().operand1, 0.0);
  EXPECT_EQ(Narrow(Shown()), "0");
  const std::vector<std::u16string> lines = TapeLines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(std::vector<std::u16string>(lines.end() - 4, lines.end()),
            (std::vector<std::u16string>{u" 180", u"sin", Divider(), u" 0"}));
}

TEST_F(CalculatorTest, AFunctionWithoutANumberHonksAndLeavesTheOperandsAndDisplay) {
  Type(u"c4");
  Key(operation_PushChangeSignButton);
  const uint32_t honks = HonkCount();
  Key(operation_PushUnaryFnButton, kSquareRootFunction);
  EXPECT_EQ(HonkCount() - honks, 1u);
  EXPECT_EQ(Fields().operand1, -4.0);
  EXPECT_EQ(Narrow(Shown()), "-4");
  // A root of index 0 and a division by zero are shown, not refused.
  EXPECT_TRUE(std::isnan(BinaryFunctionResult(kRootFunction, 8, 0)));
  EXPECT_EQ(BinaryFunctionResult(kDivideFunction, 1, 0), std::numeric_limits<double>::infinity());
  EXPECT_EQ(BinaryFunctionResult(kRootFunction, 8, 3), 2.0);
}

TEST_F(CalculatorTest, NumbersOutsideTheTablesFailWithTheUnknownFunctionException) {
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"binary 5", [] { BinaryFunctionResult(5, 1, 2); }},
      {"unary 1", [] { bool d = false; UnaryFunctionResult(1, 1, d); }},
      {"simple 13", [&] { Calculator_SimpleFunctionResult(calculator, 13); }},
      {"name 29", [&] { Calculator_FunctionName(calculator, 29); }},
      {"name 0", [&] { Calculator_FunctionName(calculator, 0); }},
  };
  for (const Case& c : cases) EXPECT_EQ(Try(c.call), eUnknownFunction) << c.what;
  EXPECT_EQ(Characters(Calculator_FunctionName(calculator, 28)), u"+/-");
  EXPECT_TRUE(Try([&] { Calculator_FunctionName(calculator, 1); }).IsNil());
}

// Clear entry shows 0 for the entry: the operand it was typed for must take
// that 0, not keep a value from before.
TEST_F(CalculatorTest, ClearEntryMakesTheEntryZeroForTheOperation) {
  Type(u"5+3=+4");
  Type(u"\b");
  EXPECT_EQ(Narrow(Shown()), "0");
  Type(u"=");
  EXPECT_EQ(Narrow(Shown()), "8");
  // Without an entry it honks.
  const uint32_t honks = HonkCount();
  Type(u"\b");
  EXPECT_EQ(HonkCount() - honks, 1u);
}

// A separator typed for the second operand keeps the pending label the last
// line of the tape, for the operation to replace.
TEST_F(CalculatorTest, ASeparatorStartingTheSecondOperandLeavesThePendingLabelLast) {
  Type(u"2+.5=");
  EXPECT_EQ(Narrow(Shown()), "2.5");
  EXPECT_EQ(TapeLines(), (std::vector<std::u16string>{u" 2", u"+ 0.5", Divider(), u" 2.5"}));
}

TEST_F(CalculatorTest, TypedCharactersMapToTheirKeysAndOthersHonk) {
  Type(u"9\x00F7" u"3\r");
  EXPECT_EQ(Narrow(Shown()), "3");
  Type(u"6*2\x0003");
  EXPECT_EQ(Narrow(Shown()), "12");
  Type(u"\x001B");
  EXPECT_EQ(Narrow(Shown()), "0");
  const uint32_t honks = HonkCount();
  EXPECT_EQ(Send(calculator, operation_TypeKeys, HostWord(u"x"), 1), 1u);
  EXPECT_EQ(HonkCount() - honks, 1u);
}

TEST_F(CalculatorTest, TheKeysOfTheKeypadsForwardByTheirKind) {
  // Keys are stamps: they are made with a stamp's parameters.
  const NewStampParameters parameters{0, calculator.Value(), {0, 0}};
  const RAMReference digit = Object_NewTransient(kDigitButtonClass, HostWord(&parameters));
  WriteReferenceField(digit, _DigitButton_calculator_fixedOffset_, calculator);
  WriteWordField(digit, _DigitButton_digit_fixedOffset_, 17);  // taken modulo 10
  Send(digit, operation_Action);
  EXPECT_EQ(Narrow(Shown()), "7");
  const RAMReference function = Object_NewTransient(kFunctionButtonClass, HostWord(&parameters));
  WriteReferenceField(function, _FunctionButton_calculator_fixedOffset_, calculator);
  struct Case {
    uint32_t type, number;
    const char* shown;
  } cases[] = {
      {1, kSquareFunction, "49"},  // unary
      {2, kAddFunction, "49"},     // binary: pending
      {0, kPiFunction, "3.141592654"},
      {4, kSquareFunction, "3.141592654"},  // no such kind: nothing
  };
  for (const Case& c : cases) {
    WriteWordField(function, _FunctionButton_functionType_fixedOffset_, c.type);
    WriteWordField(function, _FunctionButton_functionNumber_fixedOffset_, c.number);
    Send(function, operation_Action);
    EXPECT_EQ(Narrow(Shown()), c.shown) << c.type;
  }
  EXPECT_EQ(Send(digit, operation_CanSetName) & 0xFF, 0u);
}

// The record as the object holds it: doubles big-endian, high word first,
// at the generated offsets; the angle mode in its bit.
TEST_F(CalculatorTest, TheFieldRecordIsStoredBigEndianAndReadBackWhole) {
  CalculatorFields c = Fields();
  c.operand1 = 1.5;         // 3FF8 0000 0000 0000
  c.operand2 = -2.0;        // C000 0000 0000 0000
  c.memory = 0.1;           // 3FB9 9999 9999 999A
  c.binaryFunction = 0x11;
  c.calcFlags = 0x36;
  c.angleMode = true;
  c.Write(calculator);
  const Address f = PeekFlavor(calculator);
  const struct {
    uint32_t offset;
    std::vector<uint8_t> bytes;
  } expected[] = {
      {kCalculatorOperand1Offset, {0x3F, 0xF8, 0, 0, 0, 0, 0, 0}},
      {kCalculatorOperand2Offset, {0xC0, 0, 0, 0, 0, 0, 0, 0}},
      {kCalculatorMemoryOffset, {0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
      {_Calculator_binaryFunction_fixedOffset_, {0, 0, 0, 0x11}},
      {_Calculator_calcFlags_fixedOffset_, {0, 0, 0, 0x36}},
  };
  for (const auto& e : expected)
    for (size_t i = 0; i < e.bytes.size(); ++i)
      EXPECT_EQ(Board::Load8(f + e.offset + uint32_t(i)), e.bytes[i]) << e.offset << "+" << i;
  // The angle mode is the first bit of its byte, counted from the most
  // significant end, as the object compiler packs a Boolean.
  EXPECT_EQ(Board::Load8(f + TAVEL_FIELD_BYTE(_Calculator_angleMode_fixedOffset_)), 0x80);
  EXPECT_EQ(ReadBitField(calculator, TAVEL_BIT_FIELD(_Calculator_angleMode_fixedOffset_)), 1u);
  EXPECT_TRUE(Calculator_AngleMode(calculator));
  const CalculatorFields back = Fields();
  EXPECT_EQ(back.operand1, 1.5);
  EXPECT_EQ(back.operand2, -2.0);
  EXPECT_EQ(back.memory, 0.1);
  EXPECT_EQ(back.display, display);
  EXPECT_EQ(back.tape, tape);
  c.angleMode = false;
  c.Write(calculator);
  EXPECT_EQ(ReadBitField(calculator, TAVEL_BIT_FIELD(_Calculator_angleMode_fixedOffset_)), 0u);
}

// Random chains of typed operands (up to six digits, some with the
// separator) and the four operations, evaluated left to right, against the
// exact decimal value rounded as the display lays out its digits; values
// within a few double steps of a rounding tie are left out.
constexpr const char* kDecimalOracle = R"PY(
import sys
from decimal import Decimal, getcontext, ROUND_HALF_EVEN, localcontext
getcontext().prec = 80
width = int(sys.argv[1])
def layout(d):
    # the digits the display keeps: (the value rounded, the place rounded at)
    if d == 0:
        return Decimal(0), None
    with localcontext() as c:
        c.prec = width
        e = (+d).adjusted()
    if e >= 0:
        scientific = e + 1 > width
    else:
        scientific = -e + 1 > width
    if scientific:
        digits = width - len(str(abs(e))) - 1
        place = e - digits
    else:
        integral = e + 1 if e >= 0 else 1
        place = -max(width - integral, 0)
    q = Decimal(1).scaleb(place)
    return d.quantize(q, rounding=ROUND_HALF_EVEN), q
bad = 0
for line in sys.stdin:
    tokens, shown = line.rstrip('\n').split('|')
    tokens = tokens.split()
    value = Decimal(tokens[0])
    steps = 1
    for op, operand in zip(tokens[1::2], tokens[2::2]):
        b = Decimal(operand)
        value = {'+': value + b, '-': value - b, '*': value * b, '/': value / b}[op]
        steps += 1
    rounded, q = layout(value)
    if q is not None:
        tie = value.quantize(q, rounding='ROUND_DOWN') + (q / 2 if value > 0 else -q / 2)
        margin = abs(value) * Decimal(2) ** -52 * 4 * steps
        if abs(value - tie) <= margin:
            print('skip')
            continue
    got = Decimal(shown.replace(',', ''))
    if got != rounded:
        bad += 1
        print('bad', ' '.join(tokens), 'expected', rounded, 'shown', shown)
    else:
        print('ok')
)PY";

TEST_F(CalculatorTest, RandomTypedChainsMatchExactDecimalArithmeticRoundedAsShown) {
  std::mt19937 random(172);
  const auto operand = [&] {
    std::string digits(size_t(1 + random() % 6), '0');
    for (char& d : digits) d = char('0' + random() % 10);
    digits[0] = char('1' + random() % 9);
    if (random() % 3 == 0) digits.insert(size_t(random() % digits.size()) + 1, ".");
    if (digits.back() == '.') digits.pop_back();
    return digits;
  };
  std::ostringstream cases;
  constexpr int kCases = 300;
  for (int i = 0; i < kCases; ++i) {
    std::string tokens = operand();
    std::u16string keys = u"c";
    for (char ch : tokens) keys += char16_t(ch);
    const int operations = 1 + int(random() % 4);
    for (int k = 0; k < operations; ++k) {
      const char op = "+-*/"[random() % 4];
      const std::string b = operand();
      tokens += std::string(" ") + op + " " + b;
      keys += char16_t(op);
      for (char ch : b) keys += char16_t(ch);
    }
    keys += u"=";
    Type(keys);
    cases << tokens << "|" << Narrow(Shown()) << "\n";
  }
  testsupport::RunOptions options;
  options.input = cases.str();
  const testsupport::RunResult run = testsupport::RunProgram(
      "/usr/bin/python3", {"-c", kDecimalOracle, std::to_string(CalculatorDisplay_MaxDigits(display) - 2)}, options);
  ASSERT_EQ(run.status, 0) << run.err;
  int ok = 0, skipped = 0;
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    if (line == "ok") ++ok;
    else if (line == "skip") ++skipped;
    else ADD_FAILURE() << line;
  }
  EXPECT_EQ(ok + skipped, kCases);
  EXPECT_GT(ok, kCases * 9 / 10);
}

}  // namespace
