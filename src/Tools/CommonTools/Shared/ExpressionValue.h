// The value of an assembler-like expression: an integer, a floating-point
// number, or a relocatable value that still depends on a symbol's address or
// on the target's byte order. A relocatable value stands for
//   value + address(symbol) + staticRel * littleEndian
// where littleEndian (0 or 1) is known only once the target is chosen.
#pragma once

#include <cstdint>

struct ExpressionValue {
  enum Kind : int32_t { kInteger = 0, kRelocatable = 1, kFloatingPoint = 2 };

  int32_t value = 0;  // kinds 0 and 1
  double real = 0;    // kind 2
  int32_t kind = kInteger;
  // Kind 1: the symbol table's own copy of the name, or null.
  const char* symbol = nullptr;
  // Kind 1: the multiple of littleEndian added to the value.
  int32_t staticRel = 0;

  static ExpressionValue integer(int32_t value);
  static ExpressionValue floating(double real);
  static ExpressionValue relocatable(int32_t value, const char* symbol, int32_t staticRel);

  bool isIntegerOrRelocatable() const { return kind != kFloatingPoint; }
  // The symbol and staticRel of a value that is not relocatable count as none.
  const char* symbolPart() const { return kind == kRelocatable ? symbol : nullptr; }
  int32_t staticRelPart() const { return kind == kRelocatable ? staticRel : 0; }
  // A relocatable value with neither symbol nor staticRel becomes an integer.
  void normalise();
};

// Each reports through reportError when report is set, and answers false on
// failure.
bool requireInteger(const ExpressionValue& value, bool report, int32_t& out);
bool convertToDouble(const ExpressionValue& value, bool report, double& out);

bool valuesEqual(const ExpressionValue& a, const ExpressionValue& b);
// An integer gives [value, value]; a relocatable value without a symbol the
// range between value and value + staticRel; anything else fails.
bool valueRange(const ExpressionValue& value, int32_t& low, int32_t& high);

// The parts of an integer or relocatable value, in order: the constant (when
// not 0), the symbol with weight 1 (when present), the staticRel term (when
// not 0).
struct RelocationPart {
  enum Kind : int32_t { kConstant = 0, kSymbol = 1, kStaticRel = 2 };
  int32_t kind;
  int32_t value;       // the constant, the weight or the multiple
  const char* symbol;  // kSymbol only
};
constexpr int kMostRelocationParts = 3;
// Fills parts and answers how many there are.
int relocationParts(const ExpressionValue& value, RelocationPart (&parts)[kMostRelocationParts]);

// 32-bit arithmetic that wraps as the target's does.
inline int32_t wrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrappingSubtract(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrappingMultiply(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrappingNegate(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }
