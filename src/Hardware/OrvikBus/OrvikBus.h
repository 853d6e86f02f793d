// OrvikBus (1215), the peripheral bus's one object (iOrvikBus), over the
// command engine (OrvikBusProtocol.h).
//   ReinitializeClass  the client classes' list when there is none, the
//                  driver record as a locked buffer, the bus timer, the
//                  interrupt handlers (on the device only: the simulator has
//                  no peripheral bus, and its class set-up does nothing)
//   ResetClass     announcements retracted, polling, peripherals, flags and
//                  failures back to 0 (the serial-port flag from the
//                  platform), the rate words to their reset values, the
//                  module off and the bus supply on
//   InitializeOrvikBus  the whole chain enumerated afresh after a power
//                  cycle of the bus (250 ms off, 500 ms on); true when
//                  peripherals were found
//   AssignOrvikBusAddresses  addresses from `first` on (31 to 7, then 24
//                  and 21 to the address while the line says someone is
//                  there, 25 while more remain), then a 500 ms wait; a
//                  sixth address or one nobody takes fails with
//                  iOrvikBusInitializationError
//   PeripheralsAttached  each new peripheral acknowledged (32), its
//                  identifier read (12, then 4 bytes with 2) and a client
//                  found among iOrvikBusClients from the last class back
//                  (else downloaded from the peripheral; else
//                  iOrvikBusClientCouldNotBeFound is announced and
//                  iOrvikBusClientNotFound raised); the clients attached,
//                  block lengths and the current updated
//   GetPeripheralInfo  13, then up to 2104 bytes with 2; a record that came
//                  without its leading word moved up two bytes; a bad one
//                  (OrvikBusInformation.h) fails with iOrvikBusPeripheralError
//   UpdateOrvikBusPeripheralInfo  the record's timings turned into the
//                  hardware's divisors and delays (K = 18432000)
//   UpdateMaximumBlockLength  a real-time peripheral bounds the others'
//                  blocks so that a transfer ends within its request-line
//                  latency
//   UpdateOrvikBusPowerConsumption  above 45000 µA of maximum current
//                  iOrvikBusPowerLimitExceeded is announced and
//                  iOrvikBusPowerLimitError raised; else the typical sum
//                  becomes the bus's extra load
//   ServiceOrvikBus  one pass of the actor: detach, error, attach or
//                  requests; true while peripherals remain
// and the power events: PoweringDown stops the bus (completing what is
// queued with 0xFF) and arms the request line's wake-up when peripherals
// were attached; MainBatteryIsLow shuts the bus and its supply, and
// MainBatteryIsGood resets the class after it.
#pragma once

#include <cstdint>
#include <vector>

#include "Hardware/OrvikBus/OrvikBusInformation.h"
#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kOrvikBusClass{1215};

// The bus object, and the client classes' list (a ClassNumberList), as the
// system's indexicals hold them.
extern RAMReference iOrvikBus;
extern RAMReference iOrvikBusClients;
// The bus's announcements; each may be nil (nothing is announced then).
extern RAMReference iOrvikBusError;
extern RAMReference iOrvikBusShutdownAlert;
extern RAMReference iOrvikBusClientCouldNotBeFound;
extern RAMReference iOrvikBusPowerLimitExceeded;

namespace orvik_bus {

inline constexpr uint32_t kMaximumCurrentTotal = 45000;
inline constexpr uint32_t kUnlimitedBlock = 0xFFFFFFFE;
inline constexpr uint32_t kBitClock = 18432000;
inline constexpr uint32_t kResetRates[4] = {9216000, 14745600, 1117088, 1000000};

void OrvikBus_ReinitializeClass();
void OrvikBus_ResetClass();

// Sends a command to peripheral p and waits; `count` in and out.
void SendToPeripheral(uint8_t p, uint8_t command, Address buffer = Address(), uint32_t count = 0);
void SendOrvikBusCmd(RAMReference bus, RAMReference client, uint8_t command, Address buffer, uint32_t& count);
void SendOrvikBusCmdNoWait(RAMReference bus, RAMReference client, uint8_t command, Address buffer,
                           Address countPointer, Address statusPointer, uint32_t completion, uint32_t parameter);

bool InitializeOrvikBus(RAMReference bus);
bool AssignOrvikBusAddress(RAMReference bus, uint8_t address);
uint32_t AssignOrvikBusAddresses(RAMReference bus, uint8_t first);
uint32_t PeripheralsAttached(RAMReference bus, uint8_t first);
// Reads peripheral p's record into the 2104-byte buffer and checks it.
PeripheralInformation GetPeripheralInfo(uint8_t p, Address info);
void PeripheralInfo(RAMReference bus, RAMReference client, Address info, Address periphOut);
uint32_t GetPeripheralID(RAMReference bus, uint8_t p);
void UpdateOrvikBusPeripheralInfo(RAMReference bus, RAMReference client, Address info);
void UpdateMaximumBlockLength(RAMReference bus);
void SetOrvikBusRealtimeMode(RAMReference bus, RAMReference client, bool on);
uint32_t MaximumBlockLength(RAMReference bus, RAMReference client, bool forGet);
uint32_t RealtimePeripheralCount(RAMReference bus);
void UpdateOrvikBusPowerConsumption(RAMReference bus);
void LoadOrvikBusClient(RAMReference bus, uint8_t p);
uint32_t HandleAttachedPeripherals(RAMReference bus);
bool HandleDetachedPeripherals(RAMReference bus);
bool ServiceOrvikBus(RAMReference bus);
void DispatchPeripheralRequests(RAMReference bus);
void HandleOrvikBusFailure(RAMReference bus);
void ReleaseHardware(RAMReference bus);
void DestroyAllOrvikBusClients();
// The clients of valid peripherals whose identifier is id (every valid one
// for 0).
std::vector<RAMReference> PeripheralClientsWithID(uint32_t id);
RAMReference PeripheralIDAttached(RAMReference bus, uint32_t id);
bool VerifyOrvikBus(RAMReference bus);
void RetractOBAnnouncements();
void ShutdownOrvikBus(RAMReference bus);

bool OrvikBus_CanSleep(RAMReference bus, bool ask);
void OrvikBus_PoweringUp(RAMReference bus);
void OrvikBus_PoweringDown(RAMReference bus);
void OrvikBus_MainBatteryIsLow(RAMReference bus);
void OrvikBus_MainBatteryIsGood(RAMReference bus);

// The bus supply through iPowerSupply (directly when there is none).
void SetBusSupply(bool on);
// Fields of the bus object.
uint32_t FailureCount(RAMReference bus);
void SetFailureCount(RAMReference bus, uint32_t count);
RAMReference BusActor(RAMReference bus);
void SetBusActor(RAMReference bus, RAMReference actor);

void InstallOrvikBusRoutines();

}  // namespace orvik_bus
