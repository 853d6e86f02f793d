#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/Expression.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// A small tokenizer for the tests: integers, decimals, identifiers (which may
// begin with '.'), the two-character operators and '%' as their codes, and
// single characters.
class Tokens {
 public:
  explicit Tokens(const std::string& text) {
    static const struct {
      const char* spelling;
      int32_t code;
    } kCodes[] = {{"<=", kLessOrEqual}, {">=", kGreaterOrEqual}, {"==", kEqual},      {"!=", kNotEqual},
                  {"<<", kShiftLeft},   {">>", kShiftRight},     {"&&", kLogicalAnd}, {"||", kLogicalOr}};
    for (size_t i = 0; i < text.size();) {
      char ch = text[i];
      if (ch == ' ') {
        ++i;
      } else if (std::isdigit(static_cast<unsigned char>(ch))) {
        size_t end = i;
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '.')) ++end;
        std::string number = text.substr(i, end - i);
        if (number.find('.') != std::string::npos) {
          reals.push_back(std::strtod(number.c_str(), nullptr));
          add(kFloatingToken).real = &reals.back();
        } else {
          add(kIntegerToken).value = static_cast<int32_t>(std::strtoul(number.c_str(), nullptr, 10));
        }
        i = end;
      } else if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.') {
        size_t end = i + 1;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) ++end;
        names.push_back(text.substr(i, end - i));
        add(kIdentifierToken).identifier = names.back().c_str();
        i = end;
      } else {
        int32_t op = ch == '%' ? int32_t{kRemainder} : ch;
        size_t length = 1;
        for (const auto& code : kCodes)
          if (text.compare(i, 2, code.spelling) == 0) op = code.code, length = 2;
        add(kOperatorToken).value = op;
        i += length;
      }
    }
    add(kEndToken).value = 0;
  }
  const ExpressionToken* begin() const { return tokens.data(); }
  const ExpressionToken* end() const { return tokens.data() + tokens.size() - 1; }

 private:
  ExpressionToken& add(int32_t kind) {
    tokens.push_back(ExpressionToken{kind, {0}});
    return tokens.back();
  }
  std::vector<ExpressionToken> tokens;
  std::deque<std::string> names;
  std::deque<double> reals;
};

class Expressions : public ::testing::Test {
 protected:
  void SetUp() override {
    initExpressionTables();
    defineSymbol("five", kSymbolSymbol, 5, 0);
  }
  void TearDown() override { clearExpressionSymbols(); }

  // Evaluates the whole text, which must be used up.
  static ExpressionValue Evaluate(const std::string& text) {
    Tokens tokens(text);
    ExpressionValue value;
    const ExpressionToken* after = evaluateExpression(tokens.begin(), value, true);
    EXPECT_EQ(after, tokens.end()) << text;
    return value;
  }
};

TEST_F(Expressions, Integers) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"1 + 2 * 3", 7},
      {"7 - 2 - 1", 4},
      {"(1 + 2) * 3", 9},
      {"1 ? 2 : 3", 2},
      {"0 ? 2 : 3", 3},
      {"1 ? 0 ? 5 : 6 : 7", 6},
      {"0 ? 5 : 1 ? 6 : 7", 6},
      {"-5 / 2", -2},
      {"-5 % 2", -1},
      {"7 % 3 * 2", 2},
      {"1 << 4", 16},
      {"256 >> 4", 16},
      {"-1 >> 28", 15},
      {"1 << 31", static_cast<int32_t>(0x80000000)},
      {"1 << 32", 0},
      {"4 << -1", 2},
      {"1 + 1 << 2", 8},
      {"!0", 1},
      {"!7", 0},
      {"~0", -1},
      {"- - 3", 3},
      {"+3", 3},
      {"3 < 4", 1},
      {"4 > 4", 0},
      {"4 <= 3", 0},
      {"4 >= 4", 1},
      {"3 == 3", 1},
      {"3 != 3", 0},
      {"1 < 2 == 1", 1},
      {"6 & 3", 2},
      {"6 ^ 3", 5},
      {"6 | 3", 7},
      {"1 | 2 ^ 3 & 4", 3},
      {"2 && 0", 0},
      {"2 && 3", 1},
      {"0 || 3", 1},
      {"0 || 1 && 0", 0},
      {"2147483647 + 1", static_cast<int32_t>(0x80000000)},  // wraps as the target does
      {"65536 * 65536", 0},
      {"LG2(1000)", 10},
      {"Lg2(1)", 0},
      {"LG2(0)", -1},
      {"LG2(1024)", 10},
      {"five * 2", 10},
      {"DEFINED(five)", 1},
      {"Defined(nothing)", 0},
  };
  for (const Case& c : cases) {
    ExpressionValue value = Evaluate(c.text);
    EXPECT_EQ(value.kind, ExpressionValue::kInteger) << c.text;
    EXPECT_EQ(value.value, c.value) << c.text;
  }
}

TEST_F(Expressions, FloatingPoint) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5 / 2", 0.75},
      {"1.5 + 1", 2.5},
      {"4 - 0.5", 3.5},
      {"2 * 1.5", 3.0},
      {"-1.5", -1.5},
      {"1.5 < 2", 1.0},
      {"1.5 == 2", 0.0},
      {"DOUBLE(1072693248 : 0)", 1.0},
      {"SINGLE(1065353216)", 1.0},
      {"Single(1069547520)", 1.5},
  };
  for (const Case& c : cases) {
    ExpressionValue value = Evaluate(c.text);
    EXPECT_EQ(value.kind, ExpressionValue::kFloatingPoint) << c.text;
    EXPECT_EQ(value.real, c.value) << c.text;
  }
  ExpressionValue infinity = Evaluate("INF()");
  EXPECT_EQ(infinity.kind, ExpressionValue::kFloatingPoint);
  EXPECT_TRUE(std::isinf(infinity.real) && infinity.real > 0);
}

TEST_F(Expressions, RelocatableValues) {
  struct Case {
    const char* text;
    int32_t kind;
    int32_t value;
    const char* symbol;
    int32_t staticRel;
  } cases[] = {
      {"sym + 4", 1, 4, "sym", 0},
      {"4 + sym", 1, 4, "sym", 0},
      {"sym - 4", 1, -4, "sym", 0},
      {"sym - sym", 0, 0, nullptr, 0},
      {"sym + 4 - sym", 0, 4, nullptr, 0},
      {"IfLittleEndian() * 4", 1, 0, nullptr, 4},
      {"4 * IFLITTLEENDIAN()", 1, 0, nullptr, 4},
      {"IfBigEndian() << 2", 1, 4, nullptr, -4},
      {"IfBigEndian() + IfLittleEndian()", 0, 1, nullptr, 0},
      {"-IfBigEndian()", 1, -1, nullptr, 1},
      // (1 - L) * (1 - L) = 1 - L, for L is 0 or 1.
      {"IfBigEndian() * IfBigEndian()", 1, 1, nullptr, -1},
      {"sym + IfLittleEndian()", 1, 0, "sym", 1},
      {"1 ? sym : 2", 1, 0, "sym", 0},
  };
  for (const Case& c : cases) {
    ExpressionValue value = Evaluate(c.text);
    EXPECT_EQ(value.kind, c.kind) << c.text;
    EXPECT_EQ(value.value, c.value) << c.text;
    EXPECT_EQ(value.staticRel, c.staticRel) << c.text;
    if (c.symbol) {
      EXPECT_STREQ(value.symbol, c.symbol) << c.text;
      EXPECT_EQ(value.symbol, internSymbolName(c.symbol)) << "the table's copy of the name";
    } else {
      EXPECT_EQ(value.symbol, nullptr) << c.text;
    }
  }
}

TEST_F(Expressions, FailuresAreToldAndEveryLevelAddsItsLine) {
  const std::string level = "Error: Integer expression expected\n";
  struct Case {
    const char* text;
    std::string messages;
  } cases[] = {
      {"5 / 0", "Error: Division by zero\n" + level},
      {"5 % 0", "Error: Division by zero\n" + level},
      {"(-2147483647 - 1) / -1", "Error: Integer overflow in division\n" + level},
      {"(-2147483647 - 1) % -1", "Error: Integer overflow in division\n" + level},
      {"(5 / 0)", "Error: Division by zero\n" + level + level},
      {"1 ? (5 / 0) : 2", "Error: Division by zero\n" + level + level + level},
      {"sym + other", "Error: Can't add relocatable identifiers sym+other\n" + level},
      {"1 - sym", "Error: Relocatable identifier sym not allowed in this difference\n" + level},
      {"sym - other", "Error: Relocatable identifier other not allowed in this difference\n" + level},
      {"sym * 2", "Error: Relocatable identifiers not allowed in a product\n" + level},
      {"IfBigEndian() >> 1", "Error: Right shifts not allowed on staticrels\n" + level},
      {"sym << 1", "Error: Relocatable identifier sym not allowed in a shift\n" + level},
      {"1.5 << 1", "Error: Floating-point expression not allowed here\n" + level},
      {"1 << 1.5", "Error: Floating-point expression not allowed here\n" + level},
      {"1 << sym", "Error: Undefined or relocatable identifier sym not allowed here\n" + level},
      {"1.5 & 1", "Error: Floating-point arguments given to an integer operator\n" + level},
      {"1.5 && 1", "Error: Floating-point arguments given to an integer operator\n" + level},
      {"sym / 2", "Error: Undefined or relocatable identifier sym not allowed here\n" + level},
      {"IfBigEndian() / 2", "Error: Undefined or relocatable identifier (null) not allowed here\n" + level},
      {"sym + 1.5", "Error: Relocatable expression not allowed here\n" + level},
      {"sym ? 1 : 2", "Error: Undefined or relocatable identifier sym not allowed here\n" + level},
      {"!sym", "Error: Undefined or relocatable identifier sym not allowed here\n" + level},
      {"(1 + 2", "Error: ) expected\n" + level},
      {"1 ? 2", level},
      {"1 ? 2 : ", level + level},
      {"Foo(1)", "Error: Unknown function: Foo\n" + level},
      {"DEFINED(1)", "Error: The DEFINED function requires an identifier\n" + level},
      {"LG2(4", "Error: ) expected\n" + level},
      {"LG2(1.5)", "Error: Floating-point expression not allowed here\n" + level},
      {"DOUBLE(1, 2)", "Error: : expected\n" + level},
      {"* 3", "Error: * is not a unary operator\n" + level},
      {"<= 3", "Error: <= is not a unary operator\n" + level},
      {"-sym", level},  // a failed negation has no message of its own
      {"", level},
  };
  initExpressionTables();
  for (const Case& c : cases) {
    Tokens tokens(c.text);
    ExpressionValue value;
    testsupport::OutputCapture capture;
    EXPECT_EQ(evaluateExpression(tokens.begin(), value, true), nullptr) << c.text;
    EXPECT_EQ(capture.text(), c.messages) << c.text;
  }
}

TEST_F(Expressions, DeepNestingIsRefusedNotOverflowed) {
  std::string conditionals;
  for (int i = 0; i < 100; ++i) conditionals += "1 ? ";
  EXPECT_EQ(Evaluate(std::string(200, '(') + "1" + std::string(200, ')')).value, 1);
  EXPECT_EQ(Evaluate(std::string(199, '-') + "1").value, -1);
  std::string elses;
  for (int i = 0; i < 100; ++i) elses += " : 3";
  EXPECT_EQ(Evaluate(conditionals + "2" + elses).value, 2);
  for (std::string deep :
       {std::string(100000, '(') + "1" + std::string(100000, ')'), std::string(100000, '-') + "1",
        std::string(100000, '!') + "1",
        conditionals + conditionals + conditionals + conditionals + conditionals + conditionals + "1"}) {
    testsupport::OutputCapture capture;
    Tokens tokens(deep);
    ExpressionValue value;
    EXPECT_EQ(evaluateExpression(tokens.begin(), value, true), nullptr);
    std::string err = capture.text();
    EXPECT_EQ(err.substr(0, err.find('\n') + 1), "Error: Expression nested too deeply\n");
  }
}

TEST_F(Expressions, SilentWithoutReport) {
  initExpressionTables();
  testsupport::OutputCapture capture;
  for (const char* text : {"5 / 0", "(1 + 2", "sym + other", "Foo(1)"}) {
    Tokens tokens(text);
    ExpressionValue value;
    EXPECT_EQ(evaluateExpression(tokens.begin(), value, false), nullptr) << text;
  }
  EXPECT_EQ(capture.text(), "");
  EXPECT_FALSE(toolRun().errorReported);
}

TEST_F(Expressions, EvaluationStopsAfterTheExpression) {
  Tokens tokens("1 + 2 , five : 2.5 )");
  int32_t first = 0, second = 0;
  double third = 0;
  const ExpressionToken* t = evaluateInteger(tokens.begin(), first, true);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->kind == kOperatorToken && t->value == ',');
  t = evaluateInteger(expectComma(t, true), second, true);
  ASSERT_NE(t, nullptr);
  t = evaluateDouble(expectColon(t, true), third, true);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 5);
  EXPECT_EQ(third, 2.5);
  EXPECT_TRUE(t->kind == kOperatorToken && t->value == ')');
  EXPECT_EQ(t + 1, tokens.end());
  EXPECT_TRUE(expectEndOfLine(tokens.end()));
  double converted = 0;
  Tokens integer("3");
  EXPECT_NE(evaluateDouble(integer.begin(), converted, true), nullptr);
  EXPECT_EQ(converted, 3.0);
}

TEST_F(Expressions, VariantsRefuseTheWrongKind) {
  initExpressionTables();
  testsupport::OutputCapture capture;
  ExpressionValue value;
  int32_t integer;
  double real;
  Tokens floating("1.5");
  Tokens relocatable("sym");
  Tokens extra("1 2");
  EXPECT_EQ(evaluateScalar(floating.begin(), value, true), nullptr);
  EXPECT_NE(evaluateScalar(relocatable.begin(), value, true), nullptr);
  EXPECT_EQ(evaluateInteger(relocatable.begin(), integer, true), nullptr);
  EXPECT_EQ(evaluateDouble(relocatable.begin(), real, true), nullptr);
  EXPECT_FALSE(expectEndOfLine(evaluateExpression(extra.begin(), value, true)));
  EXPECT_EQ(expectComma(extra.begin(), true), nullptr);
  EXPECT_EQ(expectColon(extra.begin(), false), nullptr);
  EXPECT_EQ(capture.text(),
            "Error: Floating-point expression not allowed here\n"
            "Error: Undefined or relocatable identifier sym not allowed here\n"
            "Error: Relocatable expression not allowed here\n"
            "Error: Extra characters on line\n"
            "Error: , expected\n");
}

TEST_F(Expressions, Redefinitions) {
  struct Case {
    int32_t first;
    int32_t second;
    const char* message;  // null: accepted silently
    int32_t kindAfter;
  } cases[] = {
      {kSymbolSymbol, kSymbolSymbol, "Duplicate symbol: x", kSymbolSymbol},
      {kSymbolLabel, kSymbolLabel, "Duplicate label: x", kSymbolLabel},
      {kSymbolFunction, kSymbolExternalFunction, nullptr, kSymbolFunction},
      {kSymbolExternalFunction, kSymbolFunction, nullptr, kSymbolFunction},
      {kSymbolExternalFunction, kSymbolExternalFunction, nullptr, kSymbolExternalFunction},
      {kSymbolLabel, kSymbolExternalLabel, nullptr, kSymbolLabel},
      {kSymbolExternalLabel, kSymbolLabel, nullptr, kSymbolLabel},
      {kSymbolExternalLabel, kSymbolExternalLabel, nullptr, kSymbolExternalLabel},
      {kSymbolFunction, kSymbolExternalLabel, "x already defined as a function", kSymbolFunction},
      {kSymbolExternalFunction, kSymbolExternalLabel, "x already defined as an external function",
       kSymbolExternalFunction},
      {kSymbolSymbol, kSymbolExternalLabel, "x already defined as a symbol", kSymbolSymbol},
      {kSymbolSymbol, kSymbolLabel, "Symbol replaced by label: x", kSymbolLabel},
      {kSymbolLabel, kSymbolSymbol, "Label replaced by symbol: x", kSymbolSymbol},
      {kSymbolExternalLabel, kSymbolSymbol, "External label replaced by symbol: x", kSymbolSymbol},
      {kSymbolExternalFunction, kSymbolLabel, "External function replaced by label: x", kSymbolLabel},
      {kSymbolSymbol, kSymbolNone, nullptr, kSymbolSymbol},  // a plain mention
  };
  for (const Case& c : cases) {
    clearExpressionSymbols();
    testsupport::OutputCapture capture;
    const char* copy = defineSymbol("x", c.first, 10, 20);
    EXPECT_EQ(defineSymbol("x", c.second, 30, 40), copy) << "one copy of the name";
    int32_t word1 = 0;
    int32_t word2 = 0;
    EXPECT_EQ(lookUpSymbol("x", &word1, &word2), c.kindAfter) << c.first << " " << c.second;
    bool overwritten =
        c.second != kSymbolNone && c.second != kSymbolExternalFunction && c.second != kSymbolExternalLabel;
    EXPECT_EQ(word1, overwritten ? 30 : 10);
    EXPECT_EQ(word2, overwritten ? 40 : 20);
    EXPECT_EQ(capture.text(), c.message ? std::string("Error: ") + c.message + "\n" : "") << c.first << " " << c.second;
  }
}

TEST_F(Expressions, InternedNamesAndMentions) {
  const char* copy = internSymbolName("later");
  EXPECT_EQ(lookUpSymbol("later", nullptr, nullptr), kSymbolNone);
  EXPECT_EQ(internSymbolName("later"), copy);
  EXPECT_EQ(defineSymbol("later", kSymbolSymbol, 9, 0), copy) << "a first definition after a mention is silent";
  EXPECT_EQ(Evaluate("later + 1").value, 10);
  EXPECT_EQ(lookUpSymbol("absent", nullptr, nullptr), kSymbolNone);
  EXPECT_EQ(expressionSymbols().lookup("absent"), nullptr) << "looking up enters nothing";
}

TEST_F(Expressions, FunctionAndRegisterTables) {
  EXPECT_EQ(expressionFunctions().lookup("IFBIGENDIAN"), kFunctionIfBigEndian);
  EXPECT_EQ(expressionFunctions().lookup("IfBigEndian"), kFunctionIfBigEndian);
  EXPECT_EQ(expressionFunctions().lookup("ifbigendian"), 0);
  EXPECT_EQ(expressionFunctions().count(), 14u);
  EXPECT_EQ(expressionRegisters().lookup(".CREG"), -2);
  EXPECT_EQ(expressionRegisters().lookup(".creg"), -2);
  EXPECT_EQ(expressionRegisters().lookup(".NLBLBITS"), -19);
  EXPECT_EQ(expressionRegisters().lookup(".vararg"), -31);
  EXPECT_EQ(expressionRegisters().count(), 60u);
  initExpressionTables();
  EXPECT_EQ(expressionRegisters().count(), 60u) << "filling twice changes nothing";
}

TEST(ExpressionValues, EqualityRangesAndParts) {
  char sym1[] = "s", sym2[] = "s";
  ExpressionValue a = ExpressionValue::relocatable(4, sym1, 2);
  ExpressionValue b = ExpressionValue::relocatable(4, sym2, 2);
  EXPECT_TRUE(valuesEqual(a, b)) << "relocatables compare the names";
  EXPECT_FALSE(valuesEqual(a, ExpressionValue::relocatable(4, sym1, 1)));
  EXPECT_FALSE(valuesEqual(ExpressionValue::integer(1), ExpressionValue::floating(1.0)));
  EXPECT_TRUE(valuesEqual(ExpressionValue::floating(0.5), ExpressionValue::floating(0.5)));
  EXPECT_TRUE(valuesEqual(ExpressionValue::relocatable(3, nullptr, 0), ExpressionValue::integer(3))) << "normalised";

  int32_t low = 0, high = 0;
  EXPECT_TRUE(valueRange(ExpressionValue::integer(7), low, high));
  EXPECT_EQ(low, 7);
  EXPECT_EQ(high, 7);
  EXPECT_TRUE(valueRange(ExpressionValue::relocatable(1, nullptr, -1), low, high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 1);
  EXPECT_TRUE(valueRange(ExpressionValue::relocatable(0, nullptr, 4), low, high));
  EXPECT_EQ(low, 0);
  EXPECT_EQ(high, 4);
  EXPECT_FALSE(valueRange(a, low, high));
  EXPECT_FALSE(valueRange(ExpressionValue::floating(1), low, high));

  RelocationPart parts[kMostRelocationParts];
  ASSERT_EQ(relocationParts(a, parts), 3);
  EXPECT_EQ(parts[0].kind, RelocationPart::kConstant);
  EXPECT_EQ(parts[0].value, 4);
  EXPECT_EQ(parts[1].kind, RelocationPart::kSymbol);
  EXPECT_EQ(parts[1].value, 1);
  EXPECT_EQ(parts[1].symbol, sym1);
  EXPECT_EQ(parts[2].kind, RelocationPart::kStaticRel);
  EXPECT_EQ(parts[2].value, 2);
  ASSERT_EQ(relocationParts(ExpressionValue::relocatable(0, sym1, 0), parts), 1);
  EXPECT_EQ(parts[0].kind, RelocationPart::kSymbol);
  EXPECT_EQ(relocationParts(ExpressionValue::integer(0), parts), 0);

  int32_t integer = 0;
  double real = 0;
  EXPECT_TRUE(requireInteger(ExpressionValue::integer(-3), true, integer));
  EXPECT_EQ(integer, -3);
  EXPECT_TRUE(convertToDouble(ExpressionValue::integer(-3), true, real));
  EXPECT_EQ(real, -3.0);
  EXPECT_FALSE(requireInteger(a, false, integer));
  EXPECT_FALSE(convertToDouble(a, false, real));
}

}  // namespace
