// Calculator: the engine of the calculator. Its own field record is kept
// as a whole: every key reads it into a CalculatorFields copy, works on the
// copy and writes it back in one modification, so that a key is one change
// of the object. The doubles are stored big-endian, high word first, and
// are read and written through the memory API only.
//
// calcFlags holds the entry state (the k... bits below); function numbers
// are those of the calculator's keys (1 add ... 28 change sign), and the
// label of function n is line n of functionNames.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kCalculatorClass{2525};

// The entry-state bits of calcFlags.
inline constexpr uint32_t kShowingFirstOperand = 0x01;
inline constexpr uint32_t kBinaryPending = 0x02;
inline constexpr uint32_t kEditing = 0x04;
inline constexpr uint32_t kHasPoint = 0x08;
inline constexpr uint32_t kNegative = 0x10;
inline constexpr uint32_t kLoneZero = 0x20;

// Function numbers.
enum CalculatorFunction : uint32_t {
  kAddFunction = 1,
  kSubtractFunction = 2,
  kMultiplyFunction = 3,
  kDivideFunction = 4,
  kReciprocalFunction = 5,
  kPercentLabel = 6,
  kSquareRootFunction = 7,
  kSquareFunction = 8,
  kSineFunction = 9,
  kCosineFunction = 10,
  kTangentFunction = 11,
  kMemoryRecallFunction = 12,
  kMemoryMinusFunction = 13,
  kMemoryPlusFunction = 14,
  kMemoryClearFunction = 15,
  kRootFunction = 16,
  kPowerFunction = 17,
  kExpFunction = 18,
  kTenToTheFunction = 19,
  kLogFunction = 20,
  kLog10Function = 21,
  kArcSineFunction = 22,
  kArcCosineFunction = 23,
  kArcTangentFunction = 24,
  kPiFunction = 25,
  kToRadiansFunction = 26,
  kToDegreesFunction = 27,
  kChangeSignLabel = 28,
};

// The calculator's exception objects: a function number outside the
// tables, and a unary function without a number for its argument.
extern RAMReference eUnknownFunction;
extern RAMReference eNotANumber;
// The tape labels of the functions: line n names function n.
extern RAMReference iCalculatorFunctionNames;

// Where the doubles lie among the object's fields (the generated header
// gives offsets for words, references and bits only): first in the record,
// and memory after functionNames.
inline constexpr uint32_t kCalculatorOperand1Offset = 48;
inline constexpr uint32_t kCalculatorOperand2Offset = 56;
inline constexpr uint32_t kCalculatorMemoryOffset = 72;

// The own field record of a calculator.
struct CalculatorFields {
  double operand1 = 0;
  double operand2 = 0;
  uint32_t binaryFunction = 0;
  RAMReference functionNames;
  double memory = 0;
  RAMReference display;
  RAMReference displayText;
  RAMReference tape;
  RAMReference fnPadList;
  uint32_t currentFnPad = 0;
  uint32_t calcFlags = 0;
  RAMReference tipChoiceBox;
  bool angleMode = false;  // true: degrees

  static CalculatorFields Read(RAMReference calculator);
  // One modification of the object: the whole record, then the end of the
  // modify bracket.
  void Write(RAMReference calculator) const;
};

// The pure computations (angleMode is the copy's and may change).
double BinaryFunctionResult(uint32_t function, double a, double b);
double UnaryFunctionResult(uint32_t function, double x, bool& degrees);
void DegreesToRadians(double x, double& normalized, double& radians);
// e to the x times the logarithm of 10 (apart from the C library's own).
namespace calculator_engine {
double exp10(double x);
}

// The keys.
uint32_t Calculator_TypeKeys(RAMReference self, const char16_t* keys, uint32_t count);
void Calculator_PushDigitButton(RAMReference self, uint32_t digit);
void Calculator_PushChangeSignButton(RAMReference self);
void Calculator_PushClearButton(RAMReference self);
void Calculator_PushClearEntryButton(RAMReference self);
void Calculator_PushDecimalButton(RAMReference self);
void Calculator_PushPercentButton(RAMReference self);
void Calculator_PushEqualsButton(RAMReference self);
void Calculator_PushTipButton(RAMReference self);
void Calculator_PushBinaryFnButton(RAMReference self, uint32_t function);
void Calculator_PushMemoryFnButton(RAMReference self, uint32_t function);
void Calculator_PushSimpleFnButton(RAMReference self, uint32_t function);
void Calculator_PushUnaryFnButton(RAMReference self, uint32_t function);
bool Calculator_AngleMode(RAMReference self);
uint32_t Calculator_PadNumber(RAMReference self);
void Calculator_SetPadNumber(RAMReference self, uint32_t index);
// A new text of line n of functionNames; fails with eUnknownFunction past
// its last line.
RAMReference Calculator_FunctionName(RAMReference self, uint32_t function);
double Calculator_SimpleFunctionResult(RAMReference self, uint32_t function);
double Calculator_UnaryFunctionResult(RAMReference self, uint32_t function, double x);
void Calculator_SetDisplay(RAMReference self, double value);

std::span<const SystemMethod> CalculatorOperations();
void InstallCalculatorRoutines();
