#include "ViewSystem/Controls/ActionButtons.h"

#include "SystemNumbers.h"

#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/Controls/ControlsCodeWords.h"

#define TAVEL_GENERATED_HEADER "SimpleActionButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SimpleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DoubleActionButton.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "DoubleActionButton.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSimpleActionButtonClass == SimpleActionButton_ && kDoubleActionButtonClass == DoubleActionButton_);

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Sends the operation stored at `selectorOffset` to the target stored at
// `targetOffset`, when the target exists.
void SendTo(RAMReference self, uint32_t targetOffset, uint32_t selectorOffset) {
  const RAMReference target = ReadReferenceField(self, targetOffset);
  const uint32_t selector = ReadWordField(self, selectorOffset);
  if (Exists(target) && selector != 0) ObjectMethod(target.Value(), OperationNumber(selector));
}

bool TouchBeganWithOptionKey() {
  return Exists(iCurrentTouchInput) && (ObjectMethod(iCurrentTouchInput.Value(), kStartOptionKeyOperation) & 0xFF) != 0;
}

}  // namespace

void SimpleActionButton_Action(RAMReference self) {
  SendTo(self, _SimpleActionButton_target_fixedOffset_, _SimpleActionButton_selector_fixedOffset_);
}

void DoubleActionButton_Action(RAMReference self) {
  if (TouchBeganWithOptionKey())
    SendTo(self, _DoubleActionButton_optionTarget_fixedOffset_, _DoubleActionButton_optionSelector_fixedOffset_);
  else
    SimpleActionButton_Action(self);
}

namespace {

using namespace graphics_routines;
using controls_code_words::ButtonPartsCode;

template <uint32_t Offset>
ArgumentWord ReadReference(ArgumentWord s, A, uint32_t) {
  return ReadReferenceField(Ref(s), Offset).Value();
}
template <uint32_t Offset>
ArgumentWord WriteReference(ArgumentWord s, A a, uint32_t) {
  WriteReferenceField(Ref(s), Offset, Ref(a.words[0]));
  return 0;
}

// In slot order.
constexpr GraphicsRoutine kSimpleOperations[] = {
    {operation_Action.Value(), ButtonPartsCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SimpleActionButton_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), ButtonPartsCode(1), ReadReference<_SimpleActionButton_target_fixedOffset_>},
    {operation_SetTarget.Value(), ButtonPartsCode(2), WriteReference<_SimpleActionButton_target_fixedOffset_>},
};
constexpr GraphicsRoutine kDoubleOperations[] = {
    {operation_OptionTarget.Value(), ButtonPartsCode(3), ReadReference<_DoubleActionButton_optionTarget_fixedOffset_>},
    {operation_SetOptionTarget.Value(), ButtonPartsCode(4),
     WriteReference<_DoubleActionButton_optionTarget_fixedOffset_>},
    {operation_Action.Value(), ButtonPartsCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       DoubleActionButton_Action(Ref(s));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"SimpleActionButton_Action", ButtonPartsCode(0)},        {"SimpleActionButton_Target", ButtonPartsCode(1)},
    {"SimpleActionButton_SetTarget", ButtonPartsCode(2)},     {"DoubleActionButton_OptionTarget", ButtonPartsCode(3)},
    {"DoubleActionButton_SetOptionTarget", ButtonPartsCode(4)}, {"DoubleActionButton_Action", ButtonPartsCode(5)},
};

constexpr auto kSimpleMethods = MethodsOf(kSimpleOperations);
constexpr auto kDoubleMethods = MethodsOf(kDoubleOperations);

}  // namespace

std::span<const SystemMethod> SimpleActionButtonOperations() { return kSimpleMethods; }
std::span<const SystemMethod> DoubleActionButtonOperations() { return kDoubleMethods; }

void EnterActionButtonRoutines() {
  RegisterGraphicsRoutines(kSimpleOperations);
  RegisterGraphicsRoutines(kDoubleOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
