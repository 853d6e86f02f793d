// The evaluator of assembler-like expressions over a sequence of tokens that
// the caller has made; ends with a token of kind kEndToken.
//
// Precedence from the lowest: the conditional c ? a : b (both branches are
// evaluated), logical or, logical and, |, ^, &, equality, relations, shifts,
// + and -, then *, / and remainder. Binary operators are left-associative.
// Identifiers that are not symbols (kind 1) of the symbol table evaluate to
// relocatable values relative to their names.
#pragma once

#include <cstdint>

#include "Tools/CommonTools/Shared/ExpressionValue.h"

enum ExpressionTokenKind : int32_t {
  kEndToken = 0,
  kOperatorToken = 1,    // a character, or one of the operator codes below
  kIntegerToken = 2,     // the 32-bit value
  kIdentifierToken = 3,  // the text
  kFloatingToken = 5,    // the double
};

// The operators that a token does not give as one character.
enum ExpressionOperatorCode : int32_t {
  kLessOrEqual = 1,
  kGreaterOrEqual = 2,
  kEqual = 3,
  kNotEqual = 4,
  kShiftLeft = 5,
  kShiftRight = 6,
  kRemainder = 7,
  kLogicalAnd = 8,
  kLogicalOr = 9,
};

struct ExpressionToken {
  int32_t kind;
  union {
    int32_t value;  // kOperatorToken and kIntegerToken
    const char* identifier;
    const double* real;
  };
};

// Each answers the token after what it read, or null on failure; with report
// set, a failure is told through reportError.
const ExpressionToken* evaluateExpression(const ExpressionToken* tokens, ExpressionValue& value, bool report);
// The result must not be floating-point.
const ExpressionToken* evaluateScalar(const ExpressionToken* tokens, ExpressionValue& value, bool report);
const ExpressionToken* evaluateInteger(const ExpressionToken* tokens, int32_t& value, bool report);
const ExpressionToken* evaluateDouble(const ExpressionToken* tokens, double& value, bool report);

// "Extra characters on line" unless the token ends the sequence.
bool expectEndOfLine(const ExpressionToken* token);
const ExpressionToken* expectComma(const ExpressionToken* token, bool report);
const ExpressionToken* expectColon(const ExpressionToken* token, bool report);
