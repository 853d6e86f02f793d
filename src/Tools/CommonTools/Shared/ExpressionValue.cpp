/*
 * Builds, compares and converts the values of expressions. relocatable() ends with normalise(), so
 * a value that depends on neither a symbol nor the byte order becomes a plain integer, and the
 * functions after it can choose their case by kind.
 */
#include "Tools/CommonTools/Shared/ExpressionValue.h"

#include <cstring>

#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Underpinnings/DataStructures/Assertion.h"

ExpressionValue ExpressionValue::integer(int32_t value) {
  ExpressionValue result;
  result.value = value;
  return result;
}

ExpressionValue ExpressionValue::floating(double real) {
  ExpressionValue result;
  result.kind = kFloatingPoint;
  result.real = real;
  return result;
}

ExpressionValue ExpressionValue::relocatable(int32_t value, const char* symbol, int32_t staticRel) {
  ExpressionValue result;
  result.kind = kRelocatable;
  result.value = value;
  result.symbol = symbol;
  result.staticRel = staticRel;
  result.normalise();
  return result;
}

// Needed after symbol or staticRel is changed directly. Otherwise a 5 that has lost both would
// stay relocatable, be refused by requireInteger and differ from the integer 5 in valuesEqual.
void ExpressionValue::normalise() {
  if (kind == kRelocatable && !symbol && staticRel == 0) kind = kInteger;
  if (kind != kRelocatable) {
    symbol = nullptr;
    staticRel = 0;
  }
}

// out is written only on success.
bool requireInteger(const ExpressionValue& value, bool report, int32_t& out) {
  switch (value.kind) {
    case ExpressionValue::kInteger:
      out = value.value;
      return true;
    case ExpressionValue::kRelocatable:
      // A value that depends only on the byte order has no symbol to name;
      // it is shown as the runtime library shows a missing text.
      if (report)
        reportError("Undefined or relocatable identifier %s not allowed here", value.symbol ? value.symbol : "(null)");
      return false;
    default:
      if (report) reportError("Floating-point expression not allowed here");
      return false;
  }
}

bool convertToDouble(const ExpressionValue& value, bool report, double& out) {
  switch (value.kind) {
    case ExpressionValue::kInteger:
      out = value.value;
      return true;
    case ExpressionValue::kFloatingPoint:
      out = value.real;
      return true;
    default:
      if (report) reportError("Relocatable expression not allowed here");
      return false;
  }
}

// The kinds must match, so the integer 1 and the floating-point 1.0 are not equal.
bool valuesEqual(const ExpressionValue& a, const ExpressionValue& b) {
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case ExpressionValue::kInteger:
      return a.value == b.value;
    case ExpressionValue::kFloatingPoint:
      return a.real == b.real;
    default:
      if (a.value != b.value || a.staticRel != b.staticRel) return false;
      // strcmp needs two texts, so a missing symbol equals only another missing one.
      if (!a.symbol || !b.symbol) return a.symbol == b.symbol;
      return std::strcmp(a.symbol, b.symbol) == 0;
  }
}

bool valueRange(const ExpressionValue& value, int32_t& low, int32_t& high) {
  if (value.kind == ExpressionValue::kInteger) {
    low = high = value.value;
    return true;
  }
  if (value.kind != ExpressionValue::kRelocatable || value.symbol) return false;
  // littleEndian is 0 or 1, so only these two values can occur. staticRel may be negative: value
  // 10 with staticRel -4 gives 10 and 6, hence low 6 and high 10.
  int32_t other = wrappingAdd(value.value, value.staticRel);
  low = value.value < other ? value.value : other;
  high = value.value < other ? other : value.value;
  return true;
}

// The integer 0 gives no parts; 8 plus a symbol gives the constant 8, then the symbol with weight
// 1. The symbol's text is not copied.
int relocationParts(const ExpressionValue& value, RelocationPart (&parts)[kMostRelocationParts]) {
  int count = 0;
  if (!DATA_STRUCTURE_CHECK(value.isIntegerOrRelocatable(), "integer or relocatable expression value")) return count;
  if (value.value != 0) parts[count++] = {RelocationPart::kConstant, value.value, nullptr};
  if (value.symbolPart()) parts[count++] = {RelocationPart::kSymbol, 1, value.symbol};
  if (value.staticRelPart() != 0) parts[count++] = {RelocationPart::kStaticRel, value.staticRel, nullptr};
  return count;
}
