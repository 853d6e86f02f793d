#include "Boot/DeviceIndependent/ExceptionServerRoutines.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Power/PowerGoodTransition.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace native_routine_table;

static_assert(ExceptionServer::kSystemRoutineCodeBit == kSystemCodeBit);

// A handler's one argument is its entry's parameter, passed as the receiver
// word like every transition vector's parameter.
void CallEntry(uint32_t code, uint32_t parameter) { NativeCodeTable::Call(code, parameter, kNoArguments, 0); }

bool UnprotectConstants() {
  return !iProtectionServer.IsNil() && Intrinsic(kUnprotectConstantsIntrinsic, iProtectionServer.Value()) != 0;
}
void ProtectConstants() { Intrinsic(kProtectConstantsIntrinsic, iProtectionServer.Value()); }

template <void (*Handler)(uint32_t)>
ArgumentWord Entry(ArgumentWord parameter, A, uint32_t) {
  Handler(W(parameter));
  return 0;
}

constexpr Routine kRoutines[] = {
    {ExceptionServer::kNullHandlerCode, &Entry<&ExceptionServer::NullHandler>},
    {ExceptionServer::kEarlyPwrOKTransitionCode, &Entry<&EarlyPwrOKTransition>},
    {ExceptionServer::kHandleTundrelInterruptsCode, &Entry<&ExceptionServer::HandleTundrelInterrupts>},
};

}  // namespace

void InstallExceptionServerRoutines() {
  RegisterSystemRoutines(kRoutines);
  ExceptionServer::SetHandlerCaller(&CallEntry);
  ExceptionServer::SetConstantsBracket({&UnprotectConstants, &ProtectConstants});
}
