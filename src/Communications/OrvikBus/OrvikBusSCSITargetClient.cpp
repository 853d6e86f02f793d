#include "Communications/OrvikBus/OrvikBusSCSITargetClient.h"

#include "Hardware/OrvikBus/OrvikBusClient.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"

RAMReference OrvikBusSCSITargetClient_CanHandlePeripheral(uint32_t id) {
  if (id != kSCSITargetID) return nilObject;
  return Object_NewTransient(kOrvikBusSCSITargetClientClass, 0);
}

void OrvikBusSCSITargetClient_Attached(RAMReference self) {
  OrvikBusClient_Attached(self);
  WriteByteField(self, orvik_bus_client_fields::kClientVersion, 1);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikBusSCSITargetClient_Attached(Ref(s));
       return 0;
     },
     "OrvikBusSCSITargetClient_Attached"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       OrvikBusClient_Detached(Ref(s));
       return 0;
     },
     "OrvikBusSCSITargetClient_Detached"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }, "OrvikBusSCSITargetClient_PeripheralRequest"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       AddOrvikBusClientClass(kOrvikBusSCSITargetClientClass);
       return 0;
     },
     "OrvikBusSCSITargetClient_ReinitializeClass"},
    {[](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return OrvikBusSCSITargetClient_CanHandlePeripheral(W(a.words[0])).Value();
     },
     "OrvikBusSCSITargetClient_CanHandlePeripheral"},
};

}  // namespace

void InstallOrvikBusSCSITargetClientRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines,
                                                   orvik_bus_code_words::kOrvikBusSCSITargetClientFirst);
}
