/*
 * Makes a serial server into the infrared port: opening it goes through the inherited open and
 * then fixes format, rate and pulsed mode. The wake-up methods keep no state of their own but read
 * and write one bit of the interrupt 5 registers, and rebooting depends on the infrared daemon
 * actor. BindIrDAServer makes port B's server the infrared one.
 */
#include "Communications/SerialServers/SerialServerOstraIrDA.h"

#include "Communications/SerialServers/SerialServersCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

// The same object as iSerialBServer once BindIrDAServer has run.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iIrDAServer;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iIRDaemonActor;

namespace {

using namespace uart_registers;
namespace sop = serial_server_operations;
namespace dop = serial_device_operations;

}  // namespace

void SerialServerOstraIrDA_OpenSerialPort(RAMReference self) {
  // The inherited open comes first: port B's hardware set-up writes control1 whole, so format and
  // pulsed bits set before it would be lost.
  InheritedObjectMethod(kSerialServerOstraIrDAClass, self.Value(), sop::kOpenSerialPort);
  ObjectMethod(self.Value(), sop::kSetSerialDataFormat, Arguments(kSerialDefaultFormat));
  ObjectMethod(self.Value(), dop::kSetBitRate, Arguments(kInfraredBitRate));
  // The format step leaves the pulsed bits alone and this one leaves the format alone, so both
  // settings hold together in control1.
  ObjectMethod(self.Value(), serial_ostra_operations::kSetPulsedMode, Arguments(1u));
}

// Without a daemon object nothing can be active and the answer is true; otherwise the low byte of
// the daemon's answer decides.
bool SerialServerOstraIrDA_CanReboot(RAMReference) {
  if (!Object_HasObject(iIRDaemonActor.Value())) return true;
  return (ObjectMethod(iIRDaemonActor.Value(), serial_irda_operations::kActive) & 0xFF) == 0;
}

bool SerialServerOstraIrDA_WakeUpOnIREvents(RAMReference) {
  return (ReadUartRegister(kInterrupt5Enable) & kInfraredWakeUp) != 0;
}

void SerialServerOstraIrDA_SetWakeUpOnIREvents(RAMReference, bool on) {
  const ProcessorModeBits mode = SetSupervisorMode();
  if (on) {
    // An event latched earlier is dropped before enabling, or it would count as a new wake-up at
    // once. Switching off runs the other way round: disable first, then clear, so an event
    // arriving in between does not stay pending.
    WriteUartRegister(kInterrupt5, kInfraredWakeUp);
    WriteUartRegister(kInterrupt5Enable, ReadUartRegister(kInterrupt5Enable) | kInfraredWakeUp);
  } else {
    WriteUartRegister(kInterrupt5Enable, ReadUartRegister(kInterrupt5Enable) & ~kInfraredWakeUp);
    WriteUartRegister(kInterrupt5, kInfraredWakeUp);
  }
  RestoreMode(mode);
}

// Copies the reference as it is at this moment, so iSerialBServer must be set before the call, and
// a later change to it is not followed.
void BindIrDAServer() {
  iIrDAServer = iSerialBServer;
  RegisterLocatorCompactionException(&iIrDAServer);
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// ReleaseHardware and CloseSerialPort hand their arguments to the inherited method and pass its
// answer back; neither undoes the settings made on opening.
const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InheritedObjectMethod(kSerialServerOstraIrDAClass, s, sop::kReleaseHardware, a);
     },
     "SerialServerOstraIrDA_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerOstraIrDA_CanReboot(Ref(s)) ? 1 : 0; },
     "SerialServerOstraIrDA_CanReboot"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return SerialServerOstraIrDA_WakeUpOnIREvents(Ref(s)) ? 1 : 0; },
     "SerialServerOstraIrDA_WakeUpOnIREvents"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SerialServerOstraIrDA_SetWakeUpOnIREvents(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "SerialServerOstraIrDA_SetWakeUpOnIREvents"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       SerialServerOstraIrDA_OpenSerialPort(Ref(s));
       return 0;
     },
     "SerialServerOstraIrDA_OpenSerialPort"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return InheritedObjectMethod(kSerialServerOstraIrDAClass, s, sop::kCloseSerialPort, a);
     },
     "SerialServerOstraIrDA_CloseSerialPort"},
};

}  // namespace

void InstallSerialServerOstraIrDARoutines() {
  InstallNamedRoutines(kRoutines, serial_server_code_words::kSerialServerOstraIrDAFirst);
}
