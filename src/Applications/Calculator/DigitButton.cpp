/*
 * Turns the action of a digit key into a message to the calculator that the key's own field refers
 * to. The method table feeds both DigitButtonOperations and InstallDigitButtonRoutines with the
 * same first number, so the entries and the installed routines stay in step.
 */
#include "Applications/Calculator/DigitButton.h"

#include "Applications/Calculator/CalculatorAsking.h"
#include "Applications/Calculator/CalculatorCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "DigitButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kDigitButtonClass == DigitButton_);

void DigitButton_Action(RAMReference self) {
  const RAMReference calculator = ReadReferenceField(self, _DigitButton_calculator_fixedOffset_);
  // A key whose calculator does not exist does nothing.
  if (!calculator_asking::Exists(calculator)) return;
  // Just the low 16 bits of the field's word are sent, so 0x00010007 would arrive as 7.
  const uint32_t digit = ReadWordField(self, _DigitButton_digit_fixedOffset_) & 0xFFFF;
  calculator_asking::Send(calculator, operation_PushDigitButton, Arguments(digit));
}

namespace {

using namespace native_routine_table;
using calculator_code_words::ContactMethod;

// In slot order.
const ContactMethod kMethods[] = {
    {operation_CanSetName.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "DigitButton_CanSetName"},
    {operation_Action.Value(), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return DigitButton_Action(Ref(s)), 0; },
     "DigitButton_Action"},
};

}  // namespace

std::span<const SystemMethod> DigitButtonOperations() {
  static constexpr auto entries =
      calculator_code_words::MethodEntries(kMethods, calculator_code_words::kDigitButtonFirst);
  return entries;
}

void InstallDigitButtonRoutines() {
  calculator_code_words::InstallMethods(kMethods, calculator_code_words::kDigitButtonFirst);
}
