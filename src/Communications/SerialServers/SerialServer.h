// SerialServer (class 1201, a CommunicationStream and so a HardwareStream):
// the device-independent level of the serial ports, over the chip levels
// below it (SerialServerDevice.h, SerialServerOstra.h). Abort, ClearAbort,
// Aborted and the callback transfers are the communication stream's
// operations, which the serial levels give for the hardware.
//   OpenSerialPort   fails with iPortIsInUse when open, with
//                    iNotEnoughPowerForComms while iPower is in low-power
//                    mode; allocates the receive buffer as a locked buffer
//                    of inputBufferSize bytes (defaultInputBufferSize when
//                    0), rounded up to a power of two and stored back; sets
//                    the format 0x218 when none is set; InitHardware; DTR
//                    on; takes a doze and a sleep hold unless it is the
//                    infrared port (index 2); in use; ClearAbort. A failure
//                    on the way frees the buffer and passes on.
//   CloseSerialPort  nothing when closed; else not in use, DTR off, buffer
//                    size 0, ReleaseHardware, the holds given back (not
//                    for index 2), the buffer freed, even when a step
//                    fails (the failure is passed on).
//   Abort            sets the abort flag; Aborted answers it, and true
//                    whenever the port is closed; ClearAbort clears it.
//   CanReboot        not while the port is open.
//   CanSleep         never (the port holds sleep off itself while open).
//   PoweringDown     closes an open port; PoweringUp forgets the port
//                    (closed, buffer size 0, no low power, no DTR).
//   MainBatteryIsLow / MainBatteryIsGood  set and clear the low-power bit.
// The four state bits share the serialFlags word (kSerial... below).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialServerClass{1201};

namespace serial_server_operations {
inline constexpr OperationNumber kSerialDataFormat = operation_SerialDataFormat;
inline constexpr OperationNumber kSetSerialDataFormat = operation_SetSerialDataFormat;
inline constexpr OperationNumber kFlowControl = operation_FlowControl;
inline constexpr OperationNumber kSetFlowControl = operation_SetFlowControl;
inline constexpr OperationNumber kAbort = operation_Abort;
inline constexpr OperationNumber kCanReboot = operation_CanReboot;
inline constexpr OperationNumber kClearAbort = operation_ClearAbort;
inline constexpr OperationNumber kInUse = operation_InUse;
inline constexpr OperationNumber kSetInUse = operation_SetInUse;
inline constexpr OperationNumber kAborted = operation_Aborted;
inline constexpr OperationNumber kLowPower = operation_LowPower;
inline constexpr OperationNumber kSetLowPower = operation_SetLowPower;
inline constexpr OperationNumber kPoweringUp = operation_PoweringUp;
inline constexpr OperationNumber kPoweringDown = operation_PoweringDown;
inline constexpr OperationNumber kMainBatteryIsLow = operation_MainBatteryIsLow;
inline constexpr OperationNumber kMainBatteryIsGood = operation_MainBatteryIsGood;
inline constexpr OperationNumber kPortIndex = operation_PortIndex;
inline constexpr OperationNumber kSetPortIndex = operation_SetPortIndex;
inline constexpr OperationNumber kDtr = operation_Dtr;
inline constexpr OperationNumber kSetDtr = operation_SetDtr;
inline constexpr OperationNumber kInputBufferSize = operation_InputBufferSize;
inline constexpr OperationNumber kSetInputBufferSize = operation_SetInputBufferSize;
inline constexpr OperationNumber kDefaultInputBufferSize = operation_DefaultInputBufferSize;
inline constexpr OperationNumber kOpenSerialPort = operation_OpenSerialPort;
inline constexpr OperationNumber kCloseSerialPort = operation_CloseSerialPort;
inline constexpr OperationNumber kInitHardware = operation_InitHardware;
inline constexpr OperationNumber kReleaseHardware = operation_ReleaseHardware;
static_assert(kOpenSerialPort.Value() == 0x138b && kCloseSerialPort.Value() == 0x138c);
}  // namespace serial_server_operations

namespace serial_server_fields {
inline constexpr uint32_t kFlags = _SerialServer_serialFlags_fixedOffset_;
inline constexpr uint32_t kPortIndex = _SerialServer_portIndex_fixedOffset_;
inline constexpr uint32_t kFlowControl = _SerialServer_flowControl_fixedOffset_;
inline constexpr uint32_t kSerialDataFormat = _SerialServer_serialDataFormat_fixedOffset_;
inline constexpr uint32_t kInputBuffer = _SerialServer_inputBuffer_fixedOffset_;
inline constexpr uint32_t kInputBufferSize = _SerialServer_inputBufferSize_fixedOffset_;
inline constexpr uint32_t kDefaultInputBufferSize = _SerialServer_defaultInputBufferSize_fixedOffset_;
// CanPreventSleep's two counts lie just before SerialServer's own words,
// after HardwareStream's.
inline constexpr uint32_t kCanPreventSleepOffset = _SerialServer_fixedOffset_ - 8;
static_assert(kCanPreventSleepOffset == 28);
inline constexpr uint32_t kEnd = _SerialServer_fixedOffset_ + _SerialServer_leafSize_;
}  // namespace serial_server_fields

// The bits of serialFlags.
inline constexpr uint32_t kSerialInUse = 1;
inline constexpr uint32_t kSerialAborted = 2;
inline constexpr uint32_t kSerialDtr = 4;
inline constexpr uint32_t kSerialLowPower = 8;

// The character-format bits of serialDataFormat.
inline constexpr uint32_t kSerial7DataBits = 4;
inline constexpr uint32_t kSerial8DataBits = 8;
inline constexpr uint32_t kSerialNoParity = 0x10;
inline constexpr uint32_t kSerialEvenParity = 0x20;
inline constexpr uint32_t kSerialOddParity = 0x40;
inline constexpr uint32_t kSerial1StopBit = 0x200;
inline constexpr uint32_t kSerial2StopBits = 0x400;
inline constexpr uint32_t kSerialDefaultFormat = 0x218;

// The flow-control value of XON/XOFF.
inline constexpr uint32_t kSerialXonXoff = 1;
// The infrared port's index: it takes no doze or sleep hold.
inline constexpr uint32_t kInfraredPortIndex = 2;

// The receive buffer's size as OpenSerialPort makes it: the size asked for
// (the default when 0) rounded up to a power of two, at least 2.
uint32_t SerialBufferSize(uint32_t asked);

bool SerialServer_CanSleep(RAMReference self, bool interactive);
void SerialServer_Abort(RAMReference self);
bool SerialServer_CanReboot(RAMReference self);
void SerialServer_ClearAbort(RAMReference self);
bool SerialServer_InUse(RAMReference self);
void SerialServer_SetInUse(RAMReference self, bool on);
bool SerialServer_Aborted(RAMReference self);
bool SerialServer_LowPower(RAMReference self);
void SerialServer_SetLowPower(RAMReference self, bool on);
void SerialServer_PoweringUp(RAMReference self);
void SerialServer_PoweringDown(RAMReference self);
void SerialServer_MainBatteryIsLow(RAMReference self);
void SerialServer_MainBatteryIsGood(RAMReference self);
bool SerialServer_Dtr(RAMReference self);
void SerialServer_SetDtr(RAMReference self, bool on);
void SerialServer_OpenSerialPort(RAMReference self);
void SerialServer_CloseSerialPort(RAMReference self);

// Field reads and writes of the family.
uint32_t SerialField(RAMReference self, uint32_t offset);
void SetSerialField(RAMReference self, uint32_t offset, uint32_t value);

void InstallSerialServerRoutines();
