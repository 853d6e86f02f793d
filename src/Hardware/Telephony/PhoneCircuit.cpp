#include "Hardware/Telephony/PhoneCircuit.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneCircuits;

namespace {
namespace f = phone_circuit_fields;
namespace op = phone_circuit_operations;
using telephony_fields::Read;
using telephony_fields::Write;
}  // namespace

bool PhoneCircuit_Connected(RAMReference self) {
  if (Object_HasObject(iSystem.Value()) &&
      (ObjectMethod(iSystem.Value(), op::kAlwaysReportPhonelineConnected) & 0xFF) != 0)
    return true;
  return Read(self, f::kConnected);
}

void PhoneCircuit_SnoozeRing(RAMReference self) { Write(self, f::kIsRinging, false); }

void PhoneCircuit_ResetResource(RAMReference self) {
  Write(self, f::kHookswitch, false);
  Write(self, f::kIsRinging, false);
  PhoneResource_ResetResource(self);
}

void PhoneCircuit_ResetClass() {
  telephony_fields::EachOf(iPhoneCircuits, [](RAMReference circuit) {
    ObjectMethod(circuit.Value(), phone_resource_operations::kResetResource);
  });
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneCircuit_Connected(Ref(s)) ? 1 : 0; },
     "PhoneCircuit_Connected"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Write(Ref(s), f::kConnected, (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "PhoneCircuit_SetConnected"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneCircuit_SnoozeRing(Ref(s));
       return 0;
     },
     "PhoneCircuit_SnoozeRing"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       PhoneCircuit_ResetResource(Ref(s));
       return 0;
     },
     "PhoneCircuit_ResetResource"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }, "PhoneCircuit_HandlesRings"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "PhoneCircuit_HardwareHookswitchLevel"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       PhoneCircuit_ResetClass();
       return 0;
     },
     "PhoneCircuit_ResetClass"},
};

}  // namespace

void InstallPhoneCircuitRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneCircuitFirst);
}
