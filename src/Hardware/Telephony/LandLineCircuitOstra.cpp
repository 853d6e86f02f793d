#include "Hardware/Telephony/LandLineCircuitOstra.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Servers/SibServer.h"
#include "Hardware/Telephony/LandLineCircuit.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Hardware/Telephony/TelephonyFields.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

// Where the I/O controller leaves the pins it reads (16 bits), made when
// first needed.
TAVEL_SYSTEM_GLOBAL constinit Board::Address gPinReading;

uint32_t ReadPins() {
  if (!telephony_fields::Present(iSibServer)) return 0;
  if (gPinReading.Value() == 0) gPinReading = NewLockedBufferWithoutReferences(4);
  if (gPinReading.Value() == 0) return 0;
  Board::Store16(gPinReading, 0);
  ObjectMethod(iSibServer.Value(), kReadCorraIOOperation, Arguments(gPinReading.Value()));
  return Board::Load16(gPinReading);
}

}  // namespace

bool LandLineCircuitOstra_HardwareConnectedLevel(RAMReference self) {
  if (LandLineCircuit_HardwareConnectedLevel(self)) return true;
  return (ReadPins() & kLinePresencePin) != 0;
}

void LandLineCircuitOstra_ResetResource(RAMReference self) {
  telephony_fields::SendIfThere(iSibServer, kSetCorraIODirectionOperation, kLinePresencePin, 0u);
  LandLineCircuit_ResetResource(self);
}

void LandLineCircuitOstra_SetRingEvents(RAMReference self, bool on) {
  const ProcessorModeBits mode = SetSupervisorMode();
  // interrupt3 and interrupt4 hold the ring-detect bit, bit 0.
  for (const uint32_t k : {2u, 3u}) {
    const Board::Address status = Board::kSystemControllerRegisterBlock + Board::kInterrupt1Register + 4 * k;
    const Board::Address enable = status + Board::kInterruptEnableDistance;
    Board::StoreRegister(status, 1);
    const uint32_t enables = Board::LoadRegister(enable);
    Board::StoreRegister(enable, on ? enables | 1 : enables & ~1u);
  }
  RestoreMode(mode);
  telephony_fields::Write(self, phone_circuit_fields::kRingEvents, on);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return LandLineCircuitOstra_HardwareConnectedLevel(Ref(s)) ? 1 : 0;
     },
     "LandLineCircuitOstra_HardwareConnectedLevel"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_ResetResource(Ref(s));
       return 0;
     },
     "LandLineCircuitOstra_ResetResource"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuitOstra_SetRingEvents(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "LandLineCircuitOstra_SetRingEvents"},
};

}  // namespace

void InstallLandLineCircuitOstraRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kLandLineCircuitOstraFirst);
}
