/*
 * Evaluates an expression straight from a token array, by recursive descent and without building a
 * tree. Parsing steps take the first unread token and return the one after what they used, or null
 * on failure, while the value travels through an out parameter. expression leads to conditional,
 * then binary for the infix operators and unary for the operands; apply combines two operands
 * according to their kinds. Values are integers, floating-point numbers, or relocatables made of a
 * number, an optional symbol and a multiple of staticRel. The functions at the end narrow the
 * kinds a caller accepts and check what follows the expression.
 */
#include "Tools/CommonTools/Shared/Expression.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Tools/CommonTools/Shared/BitsAndBytes.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

// 0 for a token that is no binary operator.
int precedenceOf(int32_t op) {
  // Higher numbers bind tighter. The 0 matters to binary as well: it is above no level, so ')',
  // ':', '?' and ',' end an operand there and are left to the caller.
  switch (op) {
    case '*':
    case '/':
    case kRemainder:
      return 10;
    case '+':
    case '-':
      return 9;
    case kShiftLeft:
    case kShiftRight:
      return 8;
    case '<':
    case '>':
    case kLessOrEqual:
    case kGreaterOrEqual:
      return 7;
    case kEqual:
    case kNotEqual:
      return 6;
    case '&':
      return 5;
    case '^':
      return 4;
    case '|':
      return 3;
    case kLogicalAnd:
      return 2;
    case kLogicalOr:
      return 1;
    default:
      return 0;
  }
}

// How an operator is written, for messages: the codes have no character.
const char* spellingOf(int32_t op, char (&text)[2]) {
  // The operator codes are the indexes, so the order has to follow kLessOrEqual to kLogicalOr.
  // Other operators are their own character and are spelled in the caller's buffer, which must
  // outlive the returned pointer.
  static constexpr const char* kCodeSpellings[] = {"", "<=", ">=", "==", "!=", "<<", ">>", "%", "&&", "||"};
  if (op >= kLessOrEqual && op <= kLogicalOr) return kCodeSpellings[op];
  text[0] = static_cast<char>(op);
  text[1] = 0;
  return text;
}

bool isOperator(const ExpressionToken* token, int32_t op) {
  // The kind has to be tested too: an integer token of value 41 would otherwise pass for ')',
  // whose character code is 41.
  return token->kind == kOperatorToken && token->value == op;
}

bool isComparison(int32_t op) {
  return op == '<' || op == '>' || op == kLessOrEqual || op == kGreaterOrEqual || op == kEqual || op == kNotEqual;
}

// The default stands for kNotEqual, so callers ask isComparison first. Integers come through here
// as well; a double holds any 32-bit integer exactly, so nothing is lost.
bool compare(int32_t op, double x, double y) {
  switch (op) {
    case '<':
      return x < y;
    case '>':
      return x > y;
    case kLessOrEqual:
      return x <= y;
    case kGreaterOrEqual:
      return x >= y;
    case kEqual:
      return x == y;
    default:
      return x != y;
  }
}

// A count of 0 to 31 shifts left, -1 to -31 shifts right (logically); any
// other count shifts everything out.
int32_t shifted(int32_t value, int32_t count) {
  // Unsigned bits make the right shift fill with zeros: -8 with count -1 gives 0x7FFFFFFC, not -4.
  auto bits = static_cast<uint32_t>(value);
  if (count >= 0 && count < 32) return static_cast<int32_t>(bits << count);
  // The lower bound is tested before the count is negated, so the most negative integer, which has
  // no positive counterpart, falls through to 0.
  if (count < 0 && count > -32) return static_cast<int32_t>(bits >> -count);
  return 0;
}

// Nested operands the evaluator follows before it refuses the expression,
// far more than any source line holds, well within the host's stack.
constexpr int kDeepestNesting = 500;

// Lives for one evaluation. It holds no position and no value, just the message switch and the
// nesting depth; the rest passes through parameters and results.
class Evaluator {
 public:
  explicit Evaluator(bool report) : report(report) {}

  // An expression level: a failure at any level adds its own line.
  const ExpressionToken* expression(const ExpressionToken* t, ExpressionValue& out) {
    // A failure inside parentheses is told once per level: "(1+" gives this message twice, for the
    // inner and the outer expression.
    const ExpressionToken* after = nested(&Evaluator::conditional, t, out);
    if (!after) say("Integer expression expected");
    return after;
  }

 private:
  void say(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // Every way of nesting (sub-expressions, prefix operators) goes through
  // here, so that the depth of the recursion stays bounded.
  using Step = const ExpressionToken* (Evaluator::*)(const ExpressionToken* t, ExpressionValue& out);
  // A pair of parentheses costs two levels, one for prefixed and one for the expression inside, so
  // 249 pairs around a number still pass and 250 do not. binary may call itself directly because
  // its level rises with each such call and ends at 10.
  const ExpressionToken* nested(Step step, const ExpressionToken* t, ExpressionValue& out) {
    if (depth == kDeepestNesting) {
      say("Expression nested too deeply");
      return nullptr;
    }
    ++depth;
    t = (this->*step)(t, out);
    // Reached on failure too, since steps report it by returning null; depth stays balanced.
    --depth;
    return t;
  }

  const ExpressionToken* conditional(const ExpressionToken* t, ExpressionValue& out);
  const ExpressionToken* binary(const ExpressionToken* t, int above, ExpressionValue& out);
  const ExpressionToken* unary(const ExpressionToken* t, ExpressionValue& out);
  const ExpressionToken* prefixed(const ExpressionToken* t, ExpressionValue& out);
  const ExpressionToken* identifier(const ExpressionToken* t, ExpressionValue& out);
  const ExpressionToken* call(const ExpressionToken* t, ExpressionValue& out);
  const ExpressionToken* integerArgument(const ExpressionToken* t, int32_t& out);

  bool negate(ExpressionValue& value);
  bool apply(int32_t op, ExpressionValue& a, const ExpressionValue& b);
  bool shift(int32_t op, ExpressionValue& a, const ExpressionValue& b);
  bool add(ExpressionValue& a, const ExpressionValue& b);
  bool subtract(ExpressionValue& a, const ExpressionValue& b);
  bool multiply(ExpressionValue& a, const ExpressionValue& b);
  bool floatingArithmetic(int32_t op, ExpressionValue& a, const ExpressionValue& b);
  bool integerOperation(int32_t op, ExpressionValue& a, const ExpressionValue& b);
  bool floatingOperation(int32_t op, ExpressionValue& a, const ExpressionValue& b);
  bool bothToDouble(const ExpressionValue& a, const ExpressionValue& b, double& x, double& y) {
    return convertToDouble(a, report, x) && convertToDouble(b, report, y);
  }

  bool report;
  int depth = 0;
};

void Evaluator::say(const char* format, ...) {
  if (!report) return;
  char message[kMessageBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  // The finished text goes through "%s" because it can contain a percent sign itself, as when the
  // operator % is named.
  reportError("%s", message);
}

// out is assigned at the two successful exits alone, so a failed evaluation leaves the caller's
// value as it was.
const ExpressionToken* Evaluator::conditional(const ExpressionToken* t, ExpressionValue& out) {
  ExpressionValue condition;
  t = binary(t, 0, condition);
  if (!t) return nullptr;
  if (!isOperator(t, '?')) {
    out = condition;
    return t;
  }
  // Both branches are evaluated, whatever the condition.
  ExpressionValue ifTrue, ifFalse;
  // A failure in the branch not chosen fails the whole: "1 ? 2 : 3/0" reports a division by zero.
  t = expression(t + 1, ifTrue);
  if (!t || !isOperator(t, ':')) return nullptr;
  // Taking a whole expression here makes the operator group to the right: "a ? b : c ? d : e"
  // reads as "a ? b : (c ? d : e)".
  t = expression(t + 1, ifFalse);
  int32_t holds;
  // The condition must be an integer only once a '?' has been seen; without one, any kind of value
  // is handed on above.
  if (!t || !requireInteger(condition, report, holds)) return nullptr;
  out = holds ? ifTrue : ifFalse;
  return t;
}

// Precedence climbing, with out as the running left operand; above is the level an operator must
// exceed to be taken here. In "2+3*4" the right side of '+' is read with above 9, takes the '*' of
// level 10 and returns 12, giving 14.
const ExpressionToken* Evaluator::binary(const ExpressionToken* t, int above, ExpressionValue& out) {
  t = unary(t, out);
  while (t && t->kind == kOperatorToken) {
    int32_t op = t->value;
    int precedence = precedenceOf(op);
    // Equal levels stop too, which groups to the left: in "10-4-3" the right side of the first '-'
    // ends at 4, so the result is 6 - 3 = 3.
    if (precedence <= above) break;
    ExpressionValue right;
    t = binary(t + 1, precedence, right);
    // Both operands are evaluated before any operator is applied, && and || included: "0 && 1/0"
    // fails.
    if (!t || !apply(op, out, right)) return nullptr;
  }
  return t;
}

const ExpressionToken* Evaluator::unary(const ExpressionToken* t, ExpressionValue& out) {
  switch (t->kind) {
    case kIntegerToken:
      out = ExpressionValue::integer(t->value);
      return t + 1;
    case kFloatingToken:
      out = ExpressionValue::floating(*t->real);
      return t + 1;
    case kIdentifierToken:
      return identifier(t, out);
    case kOperatorToken:
      return nested(&Evaluator::prefixed, t, out);
    // An operand is missing, for instance at the end of the line. The enclosing expression reports
    // it.
    default:
      return nullptr;
  }
}

const ExpressionToken* Evaluator::prefixed(const ExpressionToken* t, ExpressionValue& out) {
  int32_t op = t->value;
  switch (op) {
    case '(':
      // A full expression starts over at the lowest level, so any operator may stand inside the
      // parentheses.
      t = expression(t + 1, out);
      if (!t) return nullptr;
      if (!isOperator(t, ')')) {
        say(") expected");
        return nullptr;
      }
      return t + 1;
    case '!':
    case '~': {
      ExpressionValue operand;
      int32_t value;
      // The operand is a unary, not a binary, so prefix operators bind tighter than infix ones:
      // "!0 == 1" is (!0) == 1, which is 1.
      t = unary(t + 1, operand);
      if (!t || !requireInteger(operand, report, value)) return nullptr;
      out = ExpressionValue::integer(op == '!' ? value == 0 : ~value);
      return t;
    }
    case '+':
      return unary(t + 1, out);
    case '-':
      t = unary(t + 1, out);
      return t && negate(out) ? t : nullptr;
    default: {
      char text[2];
      say("%s is not a unary operator", spellingOf(op, text));
      return nullptr;
    }
  }
}

const ExpressionToken* Evaluator::identifier(const ExpressionToken* t, ExpressionValue& out) {
  // Looks one token ahead, so an identifier must not be the last token in the array; the end token
  // serves for this.
  if (isOperator(t + 1, '(')) return call(t, out);
  int32_t word1;
  // A name that is not a known symbol is no error: it becomes a relocatable with offset 0. Its
  // name is interned because subtract compares symbols by pointer.
  if (lookUpSymbol(t->identifier, &word1, nullptr) == kSymbolSymbol)
    out = ExpressionValue::integer(word1);
  else
    out = ExpressionValue::relocatable(0, internSymbolName(t->identifier), 0);
  return t + 1;
}

const ExpressionToken* Evaluator::integerArgument(const ExpressionToken* t, int32_t& out) {
  ExpressionValue argument;
  t = expression(t, argument);
  return t && requireInteger(argument, report, out) ? t : nullptr;
}

const ExpressionToken* Evaluator::call(const ExpressionToken* t, ExpressionValue& out) {
  const char* name = t->identifier;
  int32_t function = expressionFunctions().lookup(name);
  if (!function) {
    say("Unknown function: %s", name);
    return nullptr;
  }
  // Skips the name and the '('. Each case must leave t at the token after its arguments, where the
  // shared test below expects the ')'.
  t += 2;
  switch (function) {
    case kFunctionDefined:
      // The identifier is read as a token and not evaluated, since the question is whether it has
      // a value at all.
      if (t->kind != kIdentifierToken) {
        say("The DEFINED function requires an identifier");
        return nullptr;
      }
      out = ExpressionValue::integer(lookUpSymbol(t->identifier, nullptr, nullptr) == kSymbolSymbol);
      ++t;
      break;
    case kFunctionLg2: {
      int32_t value;
      if (!(t = integerArgument(t, value))) return nullptr;
      out = ExpressionValue::integer(ceilLog2(static_cast<uint32_t>(value)));
      break;
    }
    case kFunctionInf:
      out = ExpressionValue::floating(std::numeric_limits<double>::infinity());
      break;
    case kFunctionSingle: {
      int32_t bits;
      if (!(t = integerArgument(t, bits))) return nullptr;
      // The integer is taken as the bit pattern of the float, not converted: 0x3F800000 gives 1.0.
      float single;
      std::memcpy(&single, &bits, sizeof single);
      out = ExpressionValue::floating(single);
      break;
    }
    case kFunctionDouble: {
      int32_t high, low;
      if (!(t = integerArgument(t, high)) || !(t = expectColon(t, report)) || !(t = integerArgument(t, low)))
        return nullptr;
      // low goes through uint32_t first. Widened as a signed number, a negative low word would set
      // all the bits of the high word. 0x3FF00000:0 gives 1.0.
      uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32 | static_cast<uint32_t>(low);
      double real;
      std::memcpy(&real, &bits, sizeof real);
      out = ExpressionValue::floating(real);
      break;
    }
    // The two endian functions give L and 1 - L, where L is the staticRel unit that multiply takes
    // as 0 or 1. So one of them is 1 and the other 0, and the choice stays open in the value.
    case kFunctionIfLittleEndian:
      out = ExpressionValue::relocatable(0, nullptr, 1);
      break;
    default:  // kFunctionIfBigEndian
      out = ExpressionValue::relocatable(1, nullptr, -1);
      break;
  }
  if (!isOperator(t, ')')) {
    say(") expected");
    return nullptr;
  }
  return t + 1;
}

// Negates in place. A relocatable is negated part by part, so 1 - L becomes -1 + L, but a symbol
// cannot be subtracted from nothing and makes it fail. The most negative integer wraps to itself.
bool Evaluator::negate(ExpressionValue& value) {
  switch (value.kind) {
    case ExpressionValue::kInteger:
      value.value = wrappingNegate(value.value);
      return true;
    case ExpressionValue::kFloatingPoint:
      value.real = -value.real;
      return true;
    default:
      // No message of its own: the expression levels tell of it.
      if (value.symbol) return false;
      value.value = wrappingNegate(value.value);
      value.staticRel = wrappingNegate(value.staticRel);
      return true;
  }
}

// a is the left operand and receives the result. One floating operand is enough to move both to
// double: 1/2 is 0, 1/2.0 is 0.5. Addition, subtraction and multiplication stand apart because
// they can carry symbols and staticRel parts; the remaining operators need plain numbers.
bool Evaluator::apply(int32_t op, ExpressionValue& a, const ExpressionValue& b) {
  switch (op) {
    case kShiftLeft:
    case kShiftRight:
      return shift(op, a, b);
    case '+':
    case '-':
    case '*':
      if (!a.isIntegerOrRelocatable() || !b.isIntegerOrRelocatable()) return floatingArithmetic(op, a, b);
      return op == '+' ? add(a, b) : op == '-' ? subtract(a, b) : multiply(a, b);
    default:
      return a.isIntegerOrRelocatable() && b.isIntegerOrRelocatable() ? integerOperation(op, a, b)
                                                                      : floatingOperation(op, a, b);
  }
}

bool Evaluator::shift(int32_t op, ExpressionValue& a, const ExpressionValue& b) {
  int32_t count;
  if (!requireInteger(b, report, count)) return false;
  // A right shift is a left shift by the negated count, so "1 >> -2" gives 4.
  if (op == kShiftRight) count = wrappingNegate(count);
  switch (a.kind) {
    case ExpressionValue::kInteger:
      a.value = shifted(a.value, count);
      return true;
    case ExpressionValue::kFloatingPoint:
      say("Floating-point expression not allowed here");
      return false;
    default:
      if (a.symbol) {
        say("Relocatable identifier %s not allowed in a shift", a.symbol);
        return false;
      }
      // A right shift cannot be done part by part: for L = 1, (1 + L) >> 1 is 1, while the shifted
      // parts would add up to 0.
      if (op == kShiftRight) {
        say("Right shifts not allowed on staticrels");
        return false;
      }
      // A left shift multiplies both parts alike: (1 + L) << 2 is 4 + 4L.
      a = ExpressionValue::relocatable(shifted(a.value, count), nullptr, shifted(a.staticRel, count));
      return true;
  }
}

bool Evaluator::floatingArithmetic(int32_t op, ExpressionValue& a, const ExpressionValue& b) {
  double x, y;
  if (!bothToDouble(a, b, x, y)) return false;
  // Only '+', '-' and '*' are sent here, so the last arm is the product.
  a = ExpressionValue::floating(op == '+' ? x + y : op == '-' ? x - y : x * y);
  return true;
}

// The sum can hold one symbol at most, and two are refused even when they are the same. sym+4 plus
// 3 gives sym+7. The part accessors are used because either operand may be a plain integer.
bool Evaluator::add(ExpressionValue& a, const ExpressionValue& b) {
  if (a.symbolPart() && b.symbolPart()) {
    say("Can't add relocatable identifiers %s+%s", a.symbol, b.symbol);
    return false;
  }
  const char* symbol = a.symbolPart() ? a.symbolPart() : b.symbolPart();
  a = ExpressionValue::relocatable(wrappingAdd(a.value, b.value), symbol,
                                   wrappingAdd(a.staticRelPart(), b.staticRelPart()));
  return true;
}

// (sym+12) - (sym+4) gives 8 and sym - 4 keeps its symbol, but 4 - sym is refused: a value has no
// place for a negated symbol.
bool Evaluator::subtract(ExpressionValue& a, const ExpressionValue& b) {
  const char* symbol = a.symbolPart();
  const char* subtracted = b.symbolPart();
  // The table's copy is the name's identity: the same symbol cancels.
  if (symbol == subtracted) symbol = subtracted = nullptr;
  if (subtracted) {
    say("Relocatable identifier %s not allowed in this difference", subtracted);
    return false;
  }
  a = ExpressionValue::relocatable(wrappingSubtract(a.value, b.value), symbol,
                                   wrappingSubtract(a.staticRelPart(), b.staticRelPart()));
  return true;
}

bool Evaluator::multiply(ExpressionValue& a, const ExpressionValue& b) {
  if (a.symbolPart() || b.symbolPart()) {
    say("Relocatable identifiers not allowed in a product");
    return false;
  }
  // (a + as*L) * (b + bs*L) with L*L = L.
  int32_t as = a.staticRelPart(), bs = b.staticRelPart();
  // (2 + 3L) * (1 + 4L) gives 2 and 3 * 5 + 2 * 4 = 23. Check: L = 0 makes 2 * 1 = 2, L = 1 makes
  // 5 * 5 = 25 = 2 + 23.
  int32_t staticRel = wrappingAdd(wrappingMultiply(as, wrappingAdd(b.value, bs)), wrappingMultiply(a.value, bs));
  a = ExpressionValue::relocatable(wrappingMultiply(a.value, b.value), nullptr, staticRel);
  return true;
}

// Comparisons and logical operators give 1 or 0 as an integer.
bool Evaluator::integerOperation(int32_t op, ExpressionValue& a, const ExpressionValue& b) {
  int32_t x, y;
  if (!requireInteger(a, report, x) || !requireInteger(b, report, y)) return false;
  int32_t result;
  if (isComparison(op)) {
    result = compare(op, x, y);
  } else {
    switch (op) {
      case '&':
        result = x & y;
        break;
      case '^':
        result = x ^ y;
        break;
      case '|':
        result = x | y;
        break;
      case kLogicalAnd:
        result = x && y;
        break;
      case kLogicalOr:
        result = x || y;
        break;
      case '/':
      case kRemainder:
        if (y == 0) {
          say("Division by zero");
          return false;
        }
        // The one quotient that does not fit in 32 bits (and traps on the host).
        if (x == std::numeric_limits<int32_t>::min() && y == -1) {
          say("Integer overflow in division");
          return false;
        }
        // Both round toward zero: -7 / 2 is -3 and -7 % 2 is -1.
        result = op == '/' ? x / y : x % y;
        break;
      default: {
        char text[2];
        say("%s is not a binary operator", spellingOf(op, text));
        return false;
      }
    }
  }
  a = ExpressionValue::integer(result);
  return true;
}

bool Evaluator::floatingOperation(int32_t op, ExpressionValue& a, const ExpressionValue& b) {
  double x, y;
  if (!bothToDouble(a, b, x, y)) return false;
  if (isComparison(op)) {
    // The truth value is a floating 1.0 or 0.0, unlike that of an integer comparison, so
    // evaluateScalar refuses "1.5 < 2.0".
    a = ExpressionValue::floating(compare(op, x, y) ? 1.0 : 0.0);
  } else if (op == '/') {
    // A zero divisor is no error here, as it is for integers; the host's floating-point division
    // decides the result.
    a = ExpressionValue::floating(x / y);
  } else {
    say("Floating-point arguments given to an integer operator");
    return false;
  }
  return true;
}

}  // namespace

const ExpressionToken* evaluateExpression(const ExpressionToken* tokens, ExpressionValue& value, bool report) {
  return Evaluator(report).expression(tokens, value);
}

// Takes integers and relocatables. The floating value has already been stored in value when it is
// refused, so callers go by the returned pointer.
const ExpressionToken* evaluateScalar(const ExpressionToken* tokens, ExpressionValue& value, bool report) {
  const ExpressionToken* after = evaluateExpression(tokens, value, report);
  if (after && value.kind == ExpressionValue::kFloatingPoint) {
    if (report) reportError("Floating-point expression not allowed here");
    return nullptr;
  }
  return after;
}

const ExpressionToken* evaluateInteger(const ExpressionToken* tokens, int32_t& value, bool report) {
  ExpressionValue result;
  const ExpressionToken* after = evaluateExpression(tokens, result, report);
  return after && requireInteger(result, report, value) ? after : nullptr;
}

const ExpressionToken* evaluateDouble(const ExpressionToken* tokens, double& value, bool report) {
  ExpressionValue result;
  const ExpressionToken* after = evaluateExpression(tokens, result, report);
  return after && convertToDouble(result, report, value) ? after : nullptr;
}

// Evaluation stops at the first token it cannot use and counts that as success: "1 2" yields 1 and
// a pointer to the 2. This check is what turns the rest into an error, and it reports without a
// switch.
bool expectEndOfLine(const ExpressionToken* token) {
  if (token->kind == kEndToken) return true;
  reportError("Extra characters on line");
  return false;
}

namespace {

// Returns the token after the mark, so calls can be chained with evaluations and end at the first
// null, as the two-word case in Evaluator::call does. token itself must not be null.
const ExpressionToken* expectPunctuation(const ExpressionToken* token, char ch, bool report) {
  if (isOperator(token, ch)) return token + 1;
  if (report) reportError("%c expected", ch);
  return nullptr;
}

}  // namespace

const ExpressionToken* expectComma(const ExpressionToken* token, bool report) {
  return expectPunctuation(token, ',', report);
}

const ExpressionToken* expectColon(const ExpressionToken* token, bool report) {
  return expectPunctuation(token, ':', report);
}
