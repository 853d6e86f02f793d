/*
 * Forwards the stamp's action to the card around it as operation_GoToInReplyToCard, and registers
 * that one routine with its name.
 */
#include "ViewSystem/Controls/ReplyStamp.h"

#include "SystemNumbers.h"

#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "ViewSystem/Controls/SpecialButton.h"

#define TAVEL_GENERATED_HEADER "ReplyStamp.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kReplyStampClass == ReplyStamp_);

void ReplyStamp_Action(RAMReference self) {
  const RAMReference card(uint32_t(ObjectMethod(self.Value(), operation_EnclosingCard)));
  // The order matters: nil is ruled out before the object is looked up, and the object must exist
  // before its class is asked. Any other card ends the action quietly.
  if (card.IsNil() || !Object_HasObject(card.Value()) || !Object_Implements(card, kTelecardClass)) return;
  ObjectMethod(card.Value(), operation_GoToInReplyToCard);
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Action.Value(), SystemCode(43602),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReplyStamp_Action(Ref(s)), 0; }},
};

// Must carry the same code as the entry in kOperations, which links the name to the routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ReplyStamp_Action", SystemCode(43602)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> ReplyStampOperations() { return kOperationMethods; }

void EnterReplyStampRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
