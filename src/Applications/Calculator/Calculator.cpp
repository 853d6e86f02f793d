/*
 * Carries out the keys of a calculator object that has a display and a paper tape, and offers its
 * arithmetic to other callers. A key's routine copies the object's fields into a CalculatorFields,
 * works on the copy while sending lines to the tape and values to the display, and writes the copy
 * back. The low two bits of calcFlags steer the keys: 1 while the first operand is shown, 3 just
 * after a binary key, 2 once there is a second operand. Typed characters live in the display text
 * until ConvertDisplayText turns them into an operand, so a key that uses a value must convert
 * first. The table at the end binds the routines to operations.
 */
#include "Applications/Calculator/Calculator.h"

#include <bit>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "Applications/Calculator/CalculatorAsking.h"
#include "Applications/Calculator/CalculatorCodeWords.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/SystemNumberFormatter.h"
#include "Underpinnings/Numbers/NumberFormatting.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "Calculator.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCalculatorClass == Calculator_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference eUnknownFunction;
TAVEL_SYSTEM_GLOBAL constinit RAMReference eNotANumber;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCalculatorFunctionNames;

namespace {

using namespace calculator_asking;

constexpr double kRadiansPerDegree = 0.017453292519943295;
constexpr double kDegreesPerRadian = 57.29577951308232;

// The high word lies at the lower address: 1.0 is stored as 0x3FF00000 followed by 0. StoreDouble
// must keep the same order.
double LoadDouble(Address at) {
  const uint64_t high = Board::Load32(at), low = Board::Load32(at + 4);
  return std::bit_cast<double>((high << 32) | low);
}

void StoreDouble(Address at, double value) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  Board::Store32(at, uint32_t(bits >> 32));
  Board::Store32(at + 4, uint32_t(bits));
}

// The doubles have no offsets of their own in the generated header: they
// lie first in the record, and memory after functionNames.
static_assert(kCalculatorOperand1Offset == _Calculator_fixedOffset_);
// These checks stop the build when a field is added or moved in the generated layout, where the
// hand-kept offsets would otherwise read a neighbour's bytes.
static_assert(kCalculatorOperand2Offset + 8 == _Calculator_binaryFunction_fixedOffset_);
static_assert(kCalculatorMemoryOffset == _Calculator_functionNames_fixedOffset_ + 4);
static_assert(kCalculatorMemoryOffset + 8 == _Calculator_display_fixedOffset_);

// Bits are counted from the top of the byte: bit 0 gives the mask 0x80 and bit 3 gives 0x10.
constexpr uint8_t kAngleModeMask = uint8_t(0x80u >> TAVEL_FIELD_BIT(_Calculator_angleMode_fixedOffset_));
constexpr uint32_t kAngleModeByte = TAVEL_FIELD_BYTE(_Calculator_angleMode_fixedOffset_);

}  // namespace

// The result is a snapshot. Changes to it reach the object only through Write, and changes made to
// the object meanwhile do not show up in it.
CalculatorFields CalculatorFields::Read(RAMReference calculator) {
  const Address f = PeekFlavor(calculator);
  CalculatorFields c;
  c.operand1 = LoadDouble(f + kCalculatorOperand1Offset);
  c.operand2 = LoadDouble(f + kCalculatorOperand2Offset);
  c.binaryFunction = Board::Load32(f + _Calculator_binaryFunction_fixedOffset_);
  c.functionNames = RAMReference(Board::Load32(f + _Calculator_functionNames_fixedOffset_));
  c.memory = LoadDouble(f + kCalculatorMemoryOffset);
  c.display = RAMReference(Board::Load32(f + _Calculator_display_fixedOffset_));
  c.displayText = RAMReference(Board::Load32(f + _Calculator_displayText_fixedOffset_));
  c.tape = RAMReference(Board::Load32(f + _Calculator_tape_fixedOffset_));
  c.fnPadList = RAMReference(Board::Load32(f + _Calculator_fnPadList_fixedOffset_));
  c.currentFnPad = Board::Load32(f + _Calculator_currentFnPad_fixedOffset_);
  c.calcFlags = Board::Load32(f + _Calculator_calcFlags_fixedOffset_);
  c.tipChoiceBox = RAMReference(Board::Load32(f + _Calculator_tipChoiceBox_fixedOffset_));
  c.angleMode = (Board::Load8(f + kAngleModeByte) & kAngleModeMask) != 0;
  return c;
}

// Stores every field, changed or not, so writing an old copy undoes whatever another routine wrote
// since it was read. The stores must stay between the begin and end of the modification.
void CalculatorFields::Write(RAMReference calculator) const {
  const Address f = BeginModifyFlavor(calculator);
  StoreDouble(f + kCalculatorOperand1Offset, operand1);
  StoreDouble(f + kCalculatorOperand2Offset, operand2);
  Board::Store32(f + _Calculator_binaryFunction_fixedOffset_, binaryFunction);
  Board::Store32(f + _Calculator_functionNames_fixedOffset_, functionNames.Value());
  StoreDouble(f + kCalculatorMemoryOffset, memory);
  Board::Store32(f + _Calculator_display_fixedOffset_, display.Value());
  Board::Store32(f + _Calculator_displayText_fixedOffset_, displayText.Value());
  Board::Store32(f + _Calculator_tape_fixedOffset_, tape.Value());
  Board::Store32(f + _Calculator_fnPadList_fixedOffset_, fnPadList.Value());
  Board::Store32(f + _Calculator_currentFnPad_fixedOffset_, currentFnPad);
  Board::Store32(f + _Calculator_calcFlags_fixedOffset_, calcFlags);
  Board::Store32(f + _Calculator_tipChoiceBox_fixedOffset_, tipChoiceBox.Value());
  // The angle mode is a single bit, so the byte is read first and its other seven bits are put
  // back as they were.
  const uint8_t byte = Board::Load8(f + kAngleModeByte);
  Board::Store8(f + kAngleModeByte, angleMode ? uint8_t(byte | kAngleModeMask) : uint8_t(byte & ~kAngleModeMask));
  Object_EndModifyFields(calculator);
}

// Also hands back the angle brought into 0 to 360, which callers compare with exact values such as
// 90. fmod keeps the sign of x, hence the correction: -90 stays -90 and becomes 270, while 450
// becomes 90 at once.
void DegreesToRadians(double x, double& normalized, double& radians) {
  normalized = std::fmod(x, 360.0);
  if (normalized < 0) normalized += 360.0;
  radians = normalized * kRadiansPerDegree;
}

double calculator_engine::exp10(double x) { return std::exp(x * std::log(10.0)); }

// Results that are not numbers are returned, not raised, unlike in UnaryFunctionResult. A root
// takes b as its degree: 8 and 3 give pow(8, 1/3), about 2.
double BinaryFunctionResult(uint32_t function, double a, double b) {
  switch (function) {
    case kAddFunction: return a + b;
    case kSubtractFunction: return a - b;
    case kMultiplyFunction: return a * b;
    case kDivideFunction: return a / b;
    // A zeroth root would otherwise become a power with an infinite exponent, which can yield a
    // plausible 0 or 1 instead of NaN.
    case kRootFunction: return b == 0 ? std::numeric_limits<double>::quiet_NaN() : std::pow(a, 1.0 / b);
    case kPowerFunction: return std::pow(a, b);
    default: Fail(eUnknownFunction);
  }
}

namespace {

// The flag degrees goes both ways: it selects the unit for the trigonometric functions, and the
// two conversion functions change it for the caller.
double UnaryResult(uint32_t function, double x, bool& degrees) {
  double normalized = 0, radians = x;
  const bool trigonometry = function == kSineFunction || function == kCosineFunction || function == kTangentFunction;
  if (trigonometry && degrees) DegreesToRadians(x, normalized, radians);
  // The inverse functions produce radians; this factor brings their results to the unit in use, so
  // an arcsine of 1 gives about 90 with degrees on.
  const double toShown = degrees ? kDegreesPerRadian : 1.0;
  switch (function) {
    case kReciprocalFunction: return 1.0 / x;
    case kSquareRootFunction: return std::sqrt(x);
    case kSquareFunction: return x * x;
    case kExpFunction: return std::exp(x);
    case kTenToTheFunction: return calculator_engine::exp10(x);
    case kLogFunction: return std::log(x);
    case kLog10Function: return std::log10(x);
    // The whole angle is converted without being normalized: 450 becomes about 7.85, not 1.57.
    case kToRadiansFunction: degrees = false; return x * kRadiansPerDegree;
    case kToDegreesFunction: degrees = true; return x * kDegreesPerRadian;
    case kSineFunction:
      // Pi has no exact double, so std::sin would give about 1.2e-16 for 180 degrees. Comparing
      // the normalized angle catches 540 and -180 as well. Angles given in radians get no such
      // treatment.
      if (degrees && normalized == 180) return 0;
      return std::sin(radians);
    case kCosineFunction:
      if (degrees && (normalized == 90 || normalized == 270)) return 0;
      return std::cos(radians);
    case kTangentFunction:
      if (degrees && normalized == 180) return 0;
      // Infinity is not NaN, so the tangent of 90 degrees passes the check in UnaryFunctionResult
      // and is returned as a value.
      if (degrees && (normalized == 90 || normalized == 270)) return std::numeric_limits<double>::infinity();
      return std::tan(radians);
    case kArcSineFunction: return std::asin(x) * toShown;
    case kArcCosineFunction: return std::acos(x) * toShown;
    case kArcTangentFunction: return std::atan(x) * toShown;
    default: Fail(eUnknownFunction);
  }
}

}  // namespace

// A function without a number for its argument (a root or logarithm of a
// negative number, an arcsine beyond 1) raises eNotANumber; a NaN argument
// passes through as it came.
double UnaryFunctionResult(uint32_t function, double x, bool& degrees) {
  const double result = UnaryResult(function, x, degrees);
  // Only NaN counts as a failure: the reciprocal of 0 and the logarithm of 0 are infinite and are
  // returned.
  if (std::isnan(result) && !std::isnan(x)) Fail(eNotANumber);
  return result;
}

namespace {

// Falls back to default-constructed settings when the system has none to give.
NumberFormatterSettings Formatter() { return DefaultNumberFormatterSettings().value_or(NumberFormatterSettings{}); }

RAMReference TextOrNil(const std::optional<std::u16string>& characters) {
  return characters ? NewTextOfCharacters(*characters) : nilObject;
}

// The lines of a text, each without its newline; a text ending in a
// newline has no empty line after it.
std::u16string LineOf(const std::u16string& text, uint32_t line, bool& found) {
  size_t start = 0;
  for (uint32_t n = 1; start < text.size(); ++n) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    if (n == line) {
      found = true;
      return text.substr(start, end - start);
    }
    start = end + 1;
  }
  found = false;
  return {};
}

// A function's number is also its line number in functionNames, so the order of those lines has to
// follow the numbering of the functions.
RAMReference Label(const CalculatorFields& c, uint32_t function) {
  bool found = false;
  const std::u16string line = LineOf(CharactersOf(c.functionNames), function, found);
  if (function == 0 || !found) Fail(eUnknownFunction);
  return NewTextOfCharacters(line);
}

// The tape, made usable first (it may be a ROM object); nil without one.
RAMReference Tape(const CalculatorFields& c) {
  if (!Exists(c.tape)) return nilObject;
  PeekUsableFlavor(c.tape);
  return c.tape;
}

// Does nothing without a tape, so the keys can log their steps unconditionally.
void TapeSend(const CalculatorFields& c, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  const RAMReference tape = Tape(c);
  if (Exists(tape)) Send(tape, operation, arguments);
}
void CheckAppendBlankLine(const CalculatorFields& c) { TapeSend(c, operation_CheckAppendBlankLine); }
void AppendDividerLine(const CalculatorFields& c) { TapeSend(c, operation_AppendDividerLine); }
void AppendTextLine(const CalculatorFields& c, uint32_t function) {
  // The label is looked up before TapeSend tests for a tape, so an unknown function raises
  // eUnknownFunction even when there is none.
  TapeSend(c, operation_AppendTextLine, Arguments(Label(c, function).Value()));
}
void AppendNumberLine(const CalculatorFields& c, RAMReference label, double value) {
  // The number is passed as the address of this parameter, which is valid only during the call.
  TapeSend(c, operation_AppendNumberLine, Arguments(label.Value(), HostWord(&value)));
}
void EraseLastLine(const CalculatorFields& c) { TapeSend(c, operation_EraseLastLine, Arguments(0u)); }
bool FirstOpPrinted(const CalculatorFields& c) {
  const RAMReference tape = Tape(c);
  // Only the low byte of the answer holds the truth value. Without a tape the answer is false.
  return Exists(tape) && (Send(tape, operation_FirstOpPrinted) & 0xFF) != 0;
}
void SetFirstOpPrinted(const CalculatorFields& c, bool on) {
  TapeSend(c, operation_SetFirstOpPrinted, Arguments(on ? 1u : 0u));
}

void DisplaySend(const CalculatorFields& c, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  if (Exists(c.display)) Send(c.display, operation, arguments);
}
void DisplayDirty(const CalculatorFields& c) { DisplaySend(c, operation_DirtyContent); }

// Changes only what is shown; the callers reset the flags and operands themselves.
void ClearDisplay(const CalculatorFields& c) {
  ReplaceTextWithCharacters(c.displayText, u"0", 1);
  DisplaySend(c, operation_SetExponent, Arguments(nilObject.Value()));
  DisplaySend(c, operation_AdjustSize);
}

// Leaves the display text empty and the flags untouched. The caller has to put in the first
// characters and set kEditing.
void EnterEditMode(const CalculatorFields& c) {
  DisplaySend(c, operation_SetExponent, Arguments(nilObject.Value()));
  const TextRange all{0, HasText_TextLength(c.displayText)};
  DeleteTextRange(c.displayText, &all);
  DisplaySend(c, operation_AdjustSize);
}

// Moves the typed entry into the operand it was typed for. Outside an entry the operand already
// holds its full value, and reading the shortened text back would lose digits. The flags stay as
// they are, so the caller decides when the entry ends.
void ConvertDisplayText(CalculatorFields& c) {
  if ((c.calcFlags & kEditing) == 0) return;
  double value = 0;
  // Text that does not scan, such as an empty entry, counts as 0.
  if (number_formatter::ScanDouble(Formatter(), CharactersOf(c.displayText), value) == 0) value = 0;
  ((c.calcFlags & kShowingFirstOperand) != 0 ? c.operand1 : c.operand2) = value;
}

void ShowValue(const CalculatorFields& c, double value) {
  if (!Exists(c.display)) return;
  const int32_t digits = int32_t(Send(c.display, operation_MaxDigits));
  const number_formatter::DoubleNumeral numeral =
      number_formatter::FormatDoubleSeparateExponent(Formatter(), value, digits - 2, -1, 1, 0);
  Send(c.display, operation_SetMantissa, Arguments(TextOrNil(numeral.mantissa).Value()));
  // The exponent is sent even when there is none, as nil, which replaces the one left by an
  // earlier value.
  Send(c.display, operation_SetExponent, Arguments(TextOrNil(numeral.exponent).Value()));
}

// Applies the waiting function and leaves the result in operand1, ready for the next step. The
// last tape line must be the function's bare label: it is erased and replaced by a line with the
// label and the second operand, so "+" becomes "+" with 3.
void DoBinaryFunction(CalculatorFields& c) {
  c.operand1 = BinaryFunctionResult(c.binaryFunction, c.operand1, c.operand2);
  ShowValue(c, c.operand1);
  EraseLastLine(c);
  AppendNumberLine(c, Label(c, c.binaryFunction), c.operand2);
  SetFirstOpPrinted(c, true);
}

// Decides which operand a newly typed character belongs to. After a binary key both flags are set;
// keeping only kBinaryPending moves the entry on to the second operand.
uint32_t Pending(uint32_t flags) { return (flags & kBinaryPending) != 0 ? kBinaryPending : kShowingFirstOperand; }

// Returns a reference into c, so assigning to it changes the copy, not the object.
double& ShownOperand(CalculatorFields& c) {
  return (c.calcFlags & kShowingFirstOperand) != 0 ? c.operand1 : c.operand2;
}

bool IsBinary(uint32_t function) {
  return (function >= kAddFunction && function <= kDivideFunction) || function == kRootFunction ||
         function == kPowerFunction;
}

// Shows "-0" as an entry in progress, so the next digit replaces the zero and keeps the sign. The
// flags passed in replace the old ones entirely.
void StartNegativeZero(CalculatorFields& c, uint32_t flags) {
  EnterEditMode(c);
  InsertCharacters(c.displayText, 0, u"-0", 2);
  c.calcFlags = flags;
  DisplayDirty(c);
}

}  // namespace

// Affects the display alone; the operands and flags keep their values.
void Calculator_SetDisplay(RAMReference self, double value) { ShowValue(CalculatorFields::Read(self), value); }

void Calculator_PushDigitButton(RAMReference self, uint32_t key) {
  CalculatorFields c = CalculatorFields::Read(self);
  // The flags as they were before the key; the tests below use these even after the entry has been
  // started.
  const uint32_t f = c.calcFlags;
  const char16_t digit = char16_t(u'0' + key % 10);
  // The room is counted on the entry as it will be (a new one starts
  // empty), before anything changes, so that a refused digit leaves the
  // display and the tape as they were.
  uint32_t count = (f & kEditing) != 0 ? HasText_TextLength(c.displayText) : 0;
  // One place each is kept for a point and a sign that the entry does not have yet. With room for
  // 10, eight plain digits count as 8 + 2 and the ninth is refused; "-1.5" already contains both
  // and counts as 4.
  if ((f & (kHasPoint | kEditing)) != (kHasPoint | kEditing)) ++count;
  if ((f & (kNegative | kEditing)) != (kNegative | kEditing)) ++count;
  // Without a display there is no room, and every digit is refused.
  const uint32_t room = Exists(c.display) ? Send(c.display, operation_MantissaDigits) : 0;
  if (int32_t(count) >= int32_t(room)) {
    Honk();
    return;
  }
  if ((f & 3) == 1) CheckAppendBlankLine(c);
  bool loneZero = false;
  if ((f & kEditing) == 0) {
    EnterEditMode(c);
    loneZero = digit == u'0';
  }
  if ((f & kEditing) != 0 && (f & kLoneZero) != 0) {
    // A further 0 on a lone zero changes nothing in the text, but the mark has to be set again
    // because the flags are rebuilt below.
    if (digit == u'0') {
      Honk();
      loneZero = true;
    } else {
      const uint32_t length = HasText_TextLength(c.displayText);
      // With a sign only the last character goes: "-0" followed by 5 loses its 0 and becomes "-5".
      // Without one the whole text is replaced.
      const TextRange zero = (f & kNegative) != 0 ? TextRange{length - 1, 1} : TextRange{0, length};
      DeleteTextRange(c.displayText, &zero);
      AppendCharacters(c.displayText, &digit, 1);
    }
  } else {
    AppendCharacters(c.displayText, &digit, 1);
  }
  // Rebuilt rather than adjusted: the sign and the point carry over, while the lone zero mark
  // holds only if this key left it so.
  c.calcFlags = (f & (kHasPoint | kNegative)) | kEditing | Pending(f) | (loneZero ? kLoneZero : 0);
  DisplayDirty(c);
  c.Write(self);
}

void Calculator_PushDecimalButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  const uint32_t f = c.calcFlags;
  if ((f & kHasPoint) != 0) {
    Honk();
    return;
  }
  const std::u16string separator = number_formatter::DecimalSeparator(Formatter(), 0);
  if ((f & kEditing) == 0) {
    EnterEditMode(c);
    // An entry that begins with the point gets a leading zero, as in "0." followed by 5 for 0.5.
    const std::u16string entry = u"0" + separator;
    AppendCharacters(c.displayText, entry.data(), uint32_t(entry.size()));
    // A new first operand begins a new calculation on the tape; while a
    // binary key waits for its second operand its label stays the last
    // line, for the operation to replace.
    if ((f & 3) == 1) CheckAppendBlankLine(c);
  } else {
    AppendCharacters(c.displayText, separator.data(), uint32_t(separator.size()));
  }
  // The lone zero mark is dropped on purpose: after "0." the next digit must be appended, not put
  // in place of the zero.
  c.calcFlags = kHasPoint | kEditing | (f & kNegative) | Pending(f);
  DisplayDirty(c);
  c.Write(self);
}

// Works in three ways: it edits the sign of a typed entry, begins a negative second operand right
// after a binary key, or negates the finished value on the display and logs that on the tape.
void Calculator_PushChangeSignButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  const uint32_t f = c.calcFlags;
  if ((f & kEditing) != 0) {
    c.calcFlags = f ^ kNegative;
    if ((c.calcFlags & kNegative) != 0) {
      InsertCharacters(c.displayText, 0, u"-", 1);
    } else {
      // kNegative was set before the key, so the first character is the minus sign.
      const TextRange first{0, 1};
      DeleteTextRange(c.displayText, &first);
    }
    DisplayDirty(c);
  } else if ((f & 3) == 3) {
    // The shown value is still the first operand, which must stay as it is; the sign belongs to
    // the number about to be typed.
    StartNegativeZero(c, 0x36);
  } else {
    double& shown = ShownOperand(c);
    shown = -shown;
    const double negated = shown;
    AppendTextLine(c, kChangeSignLabel);
    AppendDividerLine(c);
    AppendNumberLine(c, nilObject, negated);
    // Negating 0 gives -0.0, which equals 0, so the key starts the entry "-0" instead. The two
    // flag values differ only in their low bits: 01 enters the first operand, 10 the second.
    if (negated == 0) StartNegativeZero(c, (f & kShowingFirstOperand) != 0 ? 0x35 : 0x36);
    else ShowValue(c, negated);
  }
  c.Write(self);
}

void Calculator_PushClearButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  ClearDisplay(c);
  // The memory, the angle mode and the function pad are left alone; only the calculation is
  // dropped.
  c.calcFlags = kShowingFirstOperand;
  c.operand1 = c.operand2 = 0;
  CheckAppendBlankLine(c);
  c.Write(self);
}

void Calculator_PushClearEntryButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  if ((c.calcFlags & kEditing) == 0) {
    Honk();
    return;
  }
  if (FirstOpPrinted(c)) CheckAppendBlankLine(c);
  ClearDisplay(c);
  // Ends the entry but keeps the two bits that tell which operand it was for, so a waiting binary
  // function survives.
  c.calcFlags &= 3;
  // The entry is now the 0 on the display: the operand it was typed for
  // takes it, rather than keeping what it held before the entry began.
  ShownOperand(c) = 0;
  c.Write(self);
}

// Calculates strictly from left to right. For 2 + 3 * the second key first makes operand1 = 5 and
// then waits with "*", so 2 + 3 * 4 = gives 20.
void Calculator_PushBinaryFnButton(RAMReference self, uint32_t function) {
  CalculatorFields c = CalculatorFields::Read(self);
  // Tested before the display, the tape or the fields are touched, so an unknown number leaves no
  // trace.
  if (!IsBinary(function)) Fail(eUnknownFunction);
  const uint32_t f = c.calcFlags;
  ConvertDisplayText(c);
  // The first operand goes on the tape once. After an equals key the result is already printed and
  // marked so, and is not repeated here.
  if ((f & kShowingFirstOperand) != 0 && !FirstOpPrinted(c)) {
    AppendNumberLine(c, nilObject, c.operand1);
    SetFirstOpPrinted(c, true);
  }
  // Two binary keys in a row: the label of the first is taken off the tape and the new function
  // replaces it.
  if ((f & 3) == 3) EraseLastLine(c);
  if ((f & kShowingFirstOperand) == 0) DoBinaryFunction(c);
  // This label has to remain the last tape line until the second operand is complete, because
  // DoBinaryFunction erases the last line.
  AppendTextLine(c, function);
  c.binaryFunction = function;
  c.calcFlags = 3;
  c.Write(self);
}

void Calculator_PushEqualsButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  // There is nothing to compute without a second operand. Right after a binary key the first
  // operand is still the shown one, so 2 + = is refused too.
  if ((c.calcFlags & kShowingFirstOperand) != 0) {
    Honk();
    return;
  }
  ConvertDisplayText(c);
  DoBinaryFunction(c);
  AppendDividerLine(c);
  AppendNumberLine(c, nilObject, c.operand1);
  // The result stands as the first operand of the next calculation, and a digit typed now starts a
  // new number.
  c.calcFlags = kShowingFirstOperand;
  c.Write(self);
}

void Calculator_PushPercentButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  ConvertDisplayText(c);
  // Needs a second operand and one of the four basic functions. The refusal writes nothing back,
  // so an entry in progress stays as typed.
  if ((c.calcFlags & kShowingFirstOperand) != 0 || c.binaryFunction < kAddFunction ||
      c.binaryFunction > kDivideFunction) {
    Honk();
    return;
  }
  if (c.binaryFunction == kAddFunction || c.binaryFunction == kSubtractFunction) {
    // For a sum the percentage is taken of the first operand: 200 + 10 % turns operand2 into 20,
    // and the equals key then gives 220. The addition is still waiting, hence the flags value 2.
    c.operand2 = c.operand2 * c.operand1 / 100;
    ShowValue(c, c.operand2);
    c.calcFlags = 2;
  } else {
    EraseLastLine(c);
    AppendNumberLine(c, Label(c, c.binaryFunction), c.operand2);
    AppendTextLine(c, kPercentLabel);
    AppendDividerLine(c);
    // Here the key finishes the calculation by itself: 200 * 10 % gives 20 at once, as the new
    // first operand.
    c.operand1 = c.operand1 * c.operand2 / 100;
    ShowValue(c, c.operand1);
    AppendNumberLine(c, nilObject, c.operand1);
    c.calcFlags = kShowingFirstOperand;
  }
  c.Write(self);
}

namespace {

// The tip rate's percentage from the choice box's current value text.
std::optional<int32_t> TipPercentage(const CalculatorFields& c) {
  if (!Exists(c.tipChoiceBox)) return std::nullopt;
  const uint32_t level = Send(c.tipChoiceBox, operation_Level);
  const RAMReference value = Ask(c.tipChoiceBox, operation_ValueAsText, Arguments(level));
  std::u16string text = CharactersOf(value);
  // Cut at the percent sign, so "15%" scans as 15.
  if (const size_t percent = text.find(u'%'); percent != std::u16string::npos) text.erase(percent);
  uint32_t magnitude = 0;
  bool negative = false;
  const NumberFormatterSettings formatter = Formatter();
  const uint32_t used = number_formatter::ScanInteger(formatter, text, magnitude, negative);
  // Limits the magnitude so that it fits an int32_t with either sign. Text without a number gives
  // no rate.
  if (used == 0 || magnitude > 0x7FFFFFFF) return std::nullopt;
  return negative ? -int32_t(magnitude) : int32_t(magnitude);
}

}  // namespace

void Calculator_PushTipButton(RAMReference self) {
  CalculatorFields c = CalculatorFields::Read(self);
  // Read before anything changes: without a usable rate the key only honks and the entry remains.
  const std::optional<int32_t> percentage = TipPercentage(c);
  if (!percentage) {
    Honk();
    return;
  }
  const double rate = double(*percentage) / 100;
  const uint32_t f = c.calcFlags;
  ConvertDisplayText(c);
  // After 50 and a plus key, a rate of 15 makes the second operand 50 * 0.15 = 7.5, ready for the
  // equals key.
  if ((f & 3) == 3) {
    c.operand2 = c.operand1 * rate;
    ShowValue(c, c.operand2);
    AppendNumberLine(c, nilObject, c.operand2);
    c.calcFlags = 2;
  } else if ((f & 3) == 1) {
    // The operand is printed before the next line replaces it with the tip: 50 at 15 percent
    // leaves 7.5 as the new first operand.
    AppendNumberLine(c, nilObject, c.operand1);
    c.operand1 = c.operand1 * rate;
    ShowValue(c, c.operand1);
    AppendNumberLine(c, Label(c, kMultiplyFunction), double(*percentage));
    AppendTextLine(c, kPercentLabel);
    AppendDividerLine(c);
    AppendNumberLine(c, nilObject, c.operand1);
    CheckAppendBlankLine(c);
    c.calcFlags = kShowingFirstOperand;
  } else {
    // A second operand is already there and the rate applies to that one: 50 + 20 becomes 50 + 3
    // at 15 percent.
    c.operand2 = c.operand2 * rate;
    ShowValue(c, c.operand2);
    c.calcFlags = 2;
  }
  c.Write(self);
}

void Calculator_PushMemoryFnButton(RAMReference self, uint32_t function) {
  CalculatorFields c = CalculatorFields::Read(self);
  // Comes before the flags are cut down below: once the entry has ended, its text would no longer
  // be converted.
  ConvertDisplayText(c);
  const double shown = ShownOperand(c);
  // A function number other than these three leaves the memory as it is and raises nothing.
  if (function == kMemoryPlusFunction) c.memory += shown;
  else if (function == kMemoryMinusFunction) c.memory -= shown;
  else if (function == kMemoryClearFunction) c.memory = 0;
  c.calcFlags &= 3;
  DisplaySend(c, operation_ShowMemoryLight, Arguments(c.memory != 0 ? 1u : 0u));
  c.Write(self);
}

// Puts a ready value, the memory or pi, in place of the current operand. An entry in progress is
// not converted, since the value replaces it.
void Calculator_PushSimpleFnButton(RAMReference self, uint32_t function) {
  CalculatorFields c = CalculatorFields::Read(self);
  // Raises eUnknownFunction before the tape or the fields have changed.
  const double value = Calculator_SimpleFunctionResult(self, function);
  const uint32_t f = c.calcFlags;
  if ((f & 5) == 1 && FirstOpPrinted(c)) {
    CheckAppendBlankLine(c);
    SetFirstOpPrinted(c, false);
  }
  if ((f & 3) == 1) {
    c.operand1 = value;
    c.calcFlags = kShowingFirstOperand;
  } else {
    c.operand2 = value;
    c.calcFlags = 2;
  }
  ShowValue(c, value);
  c.Write(self);
}

void Calculator_PushUnaryFnButton(RAMReference self, uint32_t function) {
  CalculatorFields c = CalculatorFields::Read(self);
  ConvertDisplayText(c);
  const uint32_t f = c.calcFlags;
  const bool first = (f & kShowingFirstOperand) != 0;
  // Right after a binary key the function reads the first operand but its result becomes the
  // second: 9 + followed by square root computes 9 + 3.
  const bool toSecond = !first || (f & kBinaryPending) != 0;
  const double x = first ? c.operand1 : c.operand2;
  c.calcFlags = toSecond ? 2 : kShowingFirstOperand;
  // Written before the function runs, so that when it raises, the typed number is already kept as
  // an operand and the entry is closed.
  c.Write(self);
  double result = 0;
  bool degrees = c.angleMode;
  // A result other than nil means that the function raised, as for the square root of -1. Only
  // eNotANumber is caught here; an unknown function number goes on to the caller.
  if (!CatchException(eNotANumber, [&] { result = UnaryFunctionResult(function, x, degrees); }).IsNil()) {
    Honk();
    return;
  }
  c.angleMode = degrees;
  (toSecond ? c.operand2 : c.operand1) = result;
  c.Write(self);
  // A function applied to the second operand adds no lines; DoBinaryFunction prints that operand
  // later with its final value.
  if (first) {
    if (!FirstOpPrinted(c)) AppendNumberLine(c, nilObject, x);
    AppendTextLine(c, function);
    AppendDividerLine(c);
    AppendNumberLine(c, nilObject, result);
  }
  ShowValue(c, result);
}

// Presses the matching key for each character in turn and honks at the ones it does not know. A
// minus is taken as subtraction, not as a change of sign, and a backspace clears the whole entry,
// not one digit. A decimal separator longer than one character cannot be typed this way.
uint32_t Calculator_TypeKeys(RAMReference self, const char16_t* keys, uint32_t count) {
  const std::u16string separator = number_formatter::DecimalSeparator(Formatter(), 0);
  for (uint32_t i = 0; i < count; ++i) {
    const char16_t key = keys[i];
    if (key >= u'0' && key <= u'9') Calculator_PushDigitButton(self, key - u'0');
    else if (key == u'+') Calculator_PushBinaryFnButton(self, kAddFunction);
    else if (key == u'-') Calculator_PushBinaryFnButton(self, kSubtractFunction);
    else if (key == u'*') Calculator_PushBinaryFnButton(self, kMultiplyFunction);
    else if (key == u'/' || key == 0xF7) Calculator_PushBinaryFnButton(self, kDivideFunction);
    else if (key == u'%') Calculator_PushPercentButton(self);
    else if (key == u'=' || key == 0x0D || key == 0x03) Calculator_PushEqualsButton(self);
    else if (key == 0x1B || key == u'c' || key == u'C') Calculator_PushClearButton(self);
    else if (key == 0x08) Calculator_PushClearEntryButton(self);
    else if (separator.size() == 1 && key == separator[0]) Calculator_PushDecimalButton(self);
    else Honk();
  }
  // Refused characters are counted as handled too.
  return count;
}

bool Calculator_AngleMode(RAMReference self) { return CalculatorFields::Read(self).angleMode; }

uint32_t Calculator_PadNumber(RAMReference self) { return CalculatorFields::Read(self).currentFnPad; }

void Calculator_SetPadNumber(RAMReference self, uint32_t index) {
  CalculatorFields c = CalculatorFields::Read(self);
  const auto pad = [&](uint32_t at) {
    return Exists(c.fnPadList) ? Ask(c.fnPadList, operation_At, Arguments(at)) : nilObject;
  };
  const RAMReference old = pad(c.currentFnPad);
  c.currentFnPad = index;
  // The new number is stored before the pads are told, so that their operations find it in the
  // object, and no old copy is written back after them.
  c.Write(self);
  const RAMReference shown = pad(index);
  // Covers a repeated number and the case where neither number yields a pad; a shown pad is then
  // not taken out and put back.
  if (shown == old) return;
  if (Exists(old)) Send(old, operation_Unlink);
  if (Exists(shown)) Send(shown, operation_SwitchContainer, Arguments(self.Value()));
}

RAMReference Calculator_FunctionName(RAMReference self, uint32_t function) {
  return Label(CalculatorFields::Read(self), function);
}

double Calculator_SimpleFunctionResult(RAMReference self, uint32_t function) {
  if (function == kMemoryRecallFunction) return CalculatorFields::Read(self).memory;
  if (function == kPiFunction) return std::numbers::pi;
  Fail(eUnknownFunction);
}

// Computes without touching the operands, the display or the tape. The one lasting effect is the
// angle mode, which the two conversion functions change; the object is written only then.
double Calculator_UnaryFunctionResult(RAMReference self, uint32_t function, double x) {
  CalculatorFields c = CalculatorFields::Read(self);
  bool degrees = c.angleMode;
  const double result = UnaryFunctionResult(function, x, degrees);
  if (degrees != c.angleMode) {
    c.angleMode = degrees;
    c.Write(self);
  }
  return result;
}

namespace {

using namespace native_routine_table;
using calculator_code_words::ContactMethod;

// A double argument travels as its 64 bits in one argument word, not as an address.
double D(ArgumentWord word) { return std::bit_cast<double>(uint64_t(word)); }

// Makes a table entry for a key without arguments. The comma expression turns a void call into the
// answer 0, and the entry's name is built from the operation's.
#define CALCULATOR_KEY(operation, call)                                                             \
  {operation_##operation.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return call(Ref(s)), 0; }, \
   "Calculator_" #operation}
#define CALCULATOR_FUNCTION_KEY(operation, call)                                                 \
  {operation_##operation.Value(),                                                               \
   [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return call(Ref(s), W(a.words[0])), 0; }, \
   "Calculator_" #operation}

// In slot order.
const ContactMethod kMethods[] = {
    {operation_TypeKeys.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Calculator_TypeKeys(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
     },
     "Calculator_TypeKeys"},
    CALCULATOR_FUNCTION_KEY(PushDigitButton, Calculator_PushDigitButton),
    CALCULATOR_KEY(PushChangeSignButton, Calculator_PushChangeSignButton),
    CALCULATOR_KEY(PushClearButton, Calculator_PushClearButton),
    CALCULATOR_KEY(PushClearEntryButton, Calculator_PushClearEntryButton),
    CALCULATOR_KEY(PushDecimalButton, Calculator_PushDecimalButton),
    CALCULATOR_KEY(PushPercentButton, Calculator_PushPercentButton),
    CALCULATOR_KEY(PushEqualsButton, Calculator_PushEqualsButton),
    CALCULATOR_KEY(PushTipButton, Calculator_PushTipButton),
    CALCULATOR_FUNCTION_KEY(PushBinaryFnButton, Calculator_PushBinaryFnButton),
    CALCULATOR_FUNCTION_KEY(PushMemoryFnButton, Calculator_PushMemoryFnButton),
    CALCULATOR_FUNCTION_KEY(PushSimpleFnButton, Calculator_PushSimpleFnButton),
    CALCULATOR_FUNCTION_KEY(PushUnaryFnButton, Calculator_PushUnaryFnButton),
    {operation_AngleMode.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Calculator_AngleMode(Ref(s)) ? 1 : 0; },
     "Calculator_AngleMode"},
    {operation_PadNumber.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Calculator_PadNumber(Ref(s)); }, "Calculator_PadNumber"},
    CALCULATOR_FUNCTION_KEY(SetPadNumber, Calculator_SetPadNumber),
    {operation_FunctionName.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Calculator_FunctionName(Ref(s), W(a.words[0])).Value();
     },
     "Calculator_FunctionName"},
    {operation_SimpleFunctionResult.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The assignment binds before the comma: the double is stored where the caller's word
       // points, and the answer itself is 0.
       return Out<double>(a.words[1]) = Calculator_SimpleFunctionResult(Ref(s), W(a.words[0])), 0;
     },
     "Calculator_SimpleFunctionResult"},
    {operation_UnaryFunctionResult.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Out<double>(a.words[2]) = Calculator_UnaryFunctionResult(Ref(s), W(a.words[0]), D(a.words[1])), 0;
     },
     "Calculator_UnaryFunctionResult"},
    {operation_BinaryFunctionResult.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       // The receiver is not used. The function and both operands come first, so the address for
       // the result is the fourth word.
       return Out<double>(a.words[3]) = BinaryFunctionResult(W(a.words[0]), D(a.words[1]), D(a.words[2])), 0;
     },
     "Calculator_BinaryFunctionResult"},
    {operation_SetDisplay.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Unlike the operands above, this double arrives by address and is read through it.
       return Calculator_SetDisplay(Ref(s), Out<double>(a.words[0])), 0;
     },
     "Calculator_SetDisplay"},
};

#undef CALCULATOR_KEY
#undef CALCULATOR_FUNCTION_KEY

// Pairs the names with the globals declared at the top, for InstallCalculatorRoutines to register.
const ImageIndexical kIndexicals[] = {
    {"eUnknownFunction", &eUnknownFunction},
    {"eNotANumber", &eNotANumber},
    {"iCalculatorFunctionNames", &iCalculatorFunctionNames},
};

}  // namespace

std::span<const SystemMethod> CalculatorOperations() {
  // Static because the returned span only points to the entries, which must outlive the call.
  static constexpr auto entries = calculator_code_words::MethodEntries(kMethods, calculator_code_words::kCalculatorFirst);
  return entries;
}

void InstallCalculatorRoutines() {
  // Uses the same table and the same first code word as CalculatorOperations; both have to change
  // together, or an operation would lead to another method's routine.
  calculator_code_words::InstallMethods(kMethods, calculator_code_words::kCalculatorFirst);
  RegisterImageIndexicals(kIndexicals);
}
