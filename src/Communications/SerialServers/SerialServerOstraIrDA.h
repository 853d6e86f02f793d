// SerialServerOstraIrDA (provisional class 2408, a SerialServerOstra): the
// infrared port, UART B.
//   OpenSerialPort   the inherited open, then 8 data bits, no parity, 1 stop
//                    bit, 9600 bit/s and pulsed mode (the port takes no
//                    doze or sleep hold: its index is 2).
//   CloseSerialPort  the inherited close.
//   ReleaseHardware  the inherited release.
//   CanReboot        false while the infrared daemon actor (iIRDaemonActor)
//                    exists and is active, else true.
//   WakeUpOnIREvents bit 15 of interrupt5Enable; SetWakeUpOnIREvents on
//                    clears the pending event (0x8000 to interrupt5) and
//                    sets the bit, off clears the bit and then the event.
// BindIrDAServer, which whoever binds iSerialBServer runs after it, binds
// iIrDAServer to the same object.
#pragma once

#include <cstdint>

#include "Communications/SerialServers/SerialServerOstra.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialServerOstraIrDA.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialServerOstraIrDAClass{2408};  // provisional

namespace serial_irda_operations {
inline constexpr OperationNumber kWakeUpOnIREvents = operation_WakeUpOnIREvents;
inline constexpr OperationNumber kSetWakeUpOnIREvents = operation_SetWakeUpOnIREvents;
// The actor's Active, asked of the infrared daemon.
inline constexpr OperationNumber kActive{0x259};
}  // namespace serial_irda_operations

inline constexpr uint32_t kInfraredBitRate = 9600;

// The infrared port's server under its other name, and the infrared
// daemon's actor (nil while none runs).
extern RAMReference iIrDAServer;
extern RAMReference iIRDaemonActor;

void SerialServerOstraIrDA_OpenSerialPort(RAMReference self);
bool SerialServerOstraIrDA_CanReboot(RAMReference self);
bool SerialServerOstraIrDA_WakeUpOnIREvents(RAMReference self);
void SerialServerOstraIrDA_SetWakeUpOnIREvents(RAMReference self, bool on);
void BindIrDAServer();

void InstallSerialServerOstraIrDARoutines();
