/*
 * Passes a function key's number on to its calculator, with the key's type choosing which of four
 * operations carries it. The number itself is not checked or interpreted here. As with the digit
 * keys, one method table serves both the entries and the install step.
 */
#include "Applications/Calculator/FunctionButton.h"

#include "Applications/Calculator/CalculatorAsking.h"
#include "Applications/Calculator/CalculatorCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "FunctionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kFunctionButtonClass == FunctionButton_);

void FunctionButton_Action(RAMReference self) {
  // The type is the index into this array, so the order of the entries is part of the data's
  // meaning: type 2 sends operation_PushBinaryFnButton.
  static constexpr OperationNumber kKeyOfType[] = {operation_PushSimpleFnButton, operation_PushUnaryFnButton,
                                                   operation_PushBinaryFnButton, operation_PushMemoryFnButton};
  const uint32_t type = ReadWordField(self, _FunctionButton_functionType_fixedOffset_);
  const RAMReference calculator = ReadReferenceField(self, _FunctionButton_calculator_fixedOffset_);
  // The type is unsigned, so this one comparison also turns away a negative value stored in the
  // field, and it must come before the array is indexed.
  if (type >= std::size(kKeyOfType) || !calculator_asking::Exists(calculator)) return;
  const uint32_t function = ReadWordField(self, _FunctionButton_functionNumber_fixedOffset_);
  calculator_asking::Send(calculator, kKeyOfType[type], Arguments(function));
}

namespace {

using namespace native_routine_table;
using calculator_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_CanSetName.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "FunctionButton_CanSetName"},
    {operation_Action.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FunctionButton_Action(Ref(s)), 0; },
     "FunctionButton_Action"},
};

}  // namespace

std::span<const SystemMethod> FunctionButtonOperations() {
  static constexpr auto entries =
      calculator_code_words::MethodEntries(kMethods, calculator_code_words::kFunctionButtonFirst);
  return entries;
}

void InstallFunctionButtonRoutines() {
  calculator_code_words::InstallMethods(kMethods, calculator_code_words::kFunctionButtonFirst);
}
