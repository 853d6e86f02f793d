// OrvikBusClient (1216): the driver of one attached peripheral.
//   Attached       reads the peripheral's record through the bus, has the
//                  bus derive its timings, keeps texts of its name, type
//                  and manufacturer, a copy of the record (pInfoLength + 4
//                  bytes), its address and currents; version 0, real-time
//                  mode off, both block lengths unlimited (0xFFFFFFFE)
//   Detached       destroys the client
//   PeripheralRequest  nothing (subclasses answer their peripheral)
//   SetRealtimeMode  tells the bus first, then keeps the flag
//   ReadPeripheral, WritePeripheral  (command, buffer, count): an odd count
//                  moves nothing; a read longer than the get limit moves
//                  nothing; a write goes out in blocks of at most the send
//                  limit (none when it is 0), each from where the last
//                  ended; the answer is the bytes moved
//   SetMaximumBlockLength  keeps both limits
//   the getters read the fields; CanHandlePeripheral answers nil.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "OrvikBusClient.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kOrvikBusClientClass{1216};

namespace orvik_bus_client_operations {
inline constexpr OperationNumber kAttached = operation_Attached;
inline constexpr OperationNumber kDetached = operation_Detached;
inline constexpr OperationNumber kPeripheralName = operation_PeripheralName;
inline constexpr OperationNumber kPeripheralRequest = operation_PeripheralRequest;
inline constexpr OperationNumber kPeripheralType = operation_PeripheralType;
inline constexpr OperationNumber kPeripheralManufacturer = operation_PeripheralManufacturer;
inline constexpr OperationNumber kMaxCurrent = operation_MaxCurrent;
inline constexpr OperationNumber kTypicalCurrent = operation_TypicalCurrent;
inline constexpr OperationNumber kQuiescentCurrent = operation_QuiescentCurrent;
inline constexpr OperationNumber kRealtimeMode = operation_RealtimeMode;
inline constexpr OperationNumber kSetRealtimeMode = operation_SetRealtimeMode;
inline constexpr OperationNumber kOrvikBusPeripheralInfo = operation_OrvikBusPeripheralInfo;
inline constexpr OperationNumber kPeriphNumber = operation_PeriphNumber;
inline constexpr OperationNumber kClientVersion = operation_ClientVersion;
inline constexpr OperationNumber kPeripheralID = operation_PeripheralID;
inline constexpr OperationNumber kReadPeripheral = operation_ReadPeripheral;
inline constexpr OperationNumber kWritePeripheral = operation_WritePeripheral;
inline constexpr OperationNumber kSetMaximumBlockLength = operation_SetMaximumBlockLength;
inline constexpr ClassOperationNumber kCanHandlePeripheral = operation_CanHandlePeripheral;
}  // namespace orvik_bus_client_operations

namespace orvik_bus_client_fields {
inline constexpr uint32_t kPeripheralID = _OrvikBusClient_peripheralID_fixedOffset_;
inline constexpr uint32_t kPeripheralName = _OrvikBusClient_peripheralName_fixedOffset_;
inline constexpr uint32_t kPeripheralType = _OrvikBusClient_peripheralType_fixedOffset_;
inline constexpr uint32_t kPeripheralManufacturer = _OrvikBusClient_peripheralManufacturer_fixedOffset_;
inline constexpr uint32_t kPeripheralInfo = _OrvikBusClient_orvikBusPeripheralInfo_fixedOffset_;
inline constexpr uint32_t kPeriphNumber = _OrvikBusClient_periphNumber_fixedOffset_;
inline constexpr uint32_t kClientVersion = _OrvikBusClient_clientVersion_fixedOffset_;
inline constexpr uint32_t kClientFlags = _OrvikBusClient_clientFlags_fixedOffset_;
inline constexpr uint32_t kMaxSendBlockLength = _OrvikBusClient_maxSendBlockLength_fixedOffset_;
inline constexpr uint32_t kMaxGetBlockLength = _OrvikBusClient_maxGetBlockLength_fixedOffset_;
inline constexpr uint32_t kMaxCurrent = _OrvikBusClient_maxCurrent_fixedOffset_;
inline constexpr uint32_t kTypicalCurrent = _OrvikBusClient_typicalCurrent_fixedOffset_;
inline constexpr uint32_t kQuiescentCurrent = _OrvikBusClient_quiescentCurrent_fixedOffset_;
// The flags byte's real-time bit.
inline constexpr uint32_t kRealtimeBit = 0x80;
}  // namespace orvik_bus_client_fields

void OrvikBusClient_Attached(RAMReference self);
void OrvikBusClient_Detached(RAMReference self);
void OrvikBusClient_SetRealtimeMode(RAMReference self, bool on);
bool OrvikBusClient_RealtimeMode(RAMReference self);
uint32_t OrvikBusClient_ReadPeripheral(RAMReference self, uint8_t command, Address buffer, uint32_t count);
uint32_t OrvikBusClient_WritePeripheral(RAMReference self, uint8_t command, Address buffer, uint32_t count);
void OrvikBusClient_SetMaximumBlockLength(RAMReference self, uint32_t maxSend, uint32_t maxGet);
// The text that fills "/peripheral name/" in the bus's announcements:
// iCurrentOrvikBusPeripheral, which the text layer above holds and hands
// over at the program's start (SetCurrentOrvikBusPeripheralSlot); until
// then a slot of the bus's own.
void SetCurrentOrvikBusPeripheralSlot(RAMReference* slot);
RAMReference CurrentOrvikBusPeripheral();
// The peripheral's name and type joined by one space, made that text (the
// previous one destroyed).
void SetCurrentOrvikBusPeripheral(const std::string& name, const std::string& type);
void SetCurrentOrvikBusPeripheralText(const std::u16string& text);
// Adds the class to iOrvikBusClients unless it is there.
void AddOrvikBusClientClass(ClassNumber classNumber);

void InstallOrvikBusClientRoutines();
