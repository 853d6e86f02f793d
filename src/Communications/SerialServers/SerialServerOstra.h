// SerialServerOstra (provisional class 2407, a SerialServerDevice): the
// chip level of the serial ports, on the system controller's UARTs. Every
// register access goes through the board's accessor layer, in supervisor
// mode.
//   InitHardware     UART A: handlers for interrupts 32 (receive) and 37
//                    (transmit); control1 AND 0xFFFF2C2F, then OR 1 (the
//                    format bits kept); 0x84000000 to interrupt2; bit 0x800
//                    of interrupt6Enable cleared (the port is the system's,
//                    not the monitor's). UART B: handlers for 42 and 47;
//                    control1 0x40, then OR 1; 0x00210000 to interrupt2.
//                    Then the device level's storage.
//   ReleaseHardware  UART A: interrupt2Enable AND 0x7BFFFFFF, enable bit
//                    off, NilHandler for 32 and 37, 0x90000000 to
//                    interrupt2, bit 0x800 of interrupt6Enable set again.
//                    UART B: interrupt2Enable AND 0xFFDEFFFF, enable bit
//                    off, NilHandler for 42 and 47. Then the device level.
//   SetBitRate       control2 := 230400 / rate - 1. A rate of 0 or above
//                    230400 has no divisor: the divisor and the rate stay
//                    as they were.
//   SerialDataFormat, SetSerialDataFormat  straight from and to control1
//                    (8: 7 data bits, 2: parity on, 4: even, 0x20: 2 stop
//                    bits).
//   EnableReceiver, EnableTransmitter  the port's bits of interrupt2Enable
//                    (the transmitter's pending bit cleared first; on UART
//                    B in pulsed mode also the direction bits 0x80 / 0x40).
//   WriteFirstChar   the byte to the port's hold register; SendBreak does
//                    nothing.
//   PulsedMode, SetPulsedMode  bits 0x1C0 of control1 (0x100 read back).
#pragma once

#include <cstdint>

#include "Communications/SerialServers/SerialServerDevice.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialServerOstra.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialServerOstraClass{2407};  // provisional

namespace serial_ostra_operations {
inline constexpr OperationNumber kPulsedMode = operation_PulsedMode;
inline constexpr OperationNumber kSetPulsedMode = operation_SetPulsedMode;
static_assert(kSetPulsedMode.Value() == 0x1385);
}  // namespace serial_ostra_operations

// The registers, as offsets in the system controller's block.
namespace uart_registers {
inline constexpr uint32_t kUartA = 176;
inline constexpr uint32_t kUartB = 200;
inline constexpr uint32_t kControl1 = 0;
inline constexpr uint32_t kControl2 = 4;
inline constexpr uint32_t kHold = 20;
inline constexpr uint32_t kInterrupt2 = 260;
inline constexpr uint32_t kInterrupt2Enable = 284;
inline constexpr uint32_t kInterrupt5 = 272;
inline constexpr uint32_t kInterrupt5Enable = 296;
inline constexpr uint32_t kInterrupt6Enable = 300;
// control1's bits.
inline constexpr uint32_t kEnable = 1;
inline constexpr uint32_t kParityOn = 2;
inline constexpr uint32_t kEvenParity = 4;
inline constexpr uint32_t kSevenDataBits = 8;
inline constexpr uint32_t kTwoStopBits = 0x20;
inline constexpr uint32_t kPulsedBits = 0x1C0;
inline constexpr uint32_t kPulsedReadBack = 0x100;
inline constexpr uint32_t kPulsedReceive = 0x40;
inline constexpr uint32_t kPulsedTransmit = 0x80;
// The ports' bits of interrupt2 and its enable (port A, port B).
inline constexpr uint32_t kReceiveBit[2] = {0x80000000, 0x00200000};
inline constexpr uint32_t kTransmitBit[2] = {0x04000000, 0x00010000};
inline constexpr uint32_t kMonitorOwnsPortA = 0x800;
inline constexpr uint32_t kInfraredWakeUp = 0x8000;
// The interrupt numbers (also the handler tables' entries).
inline constexpr uint32_t kUartAReceiveInterrupt = 32;
inline constexpr uint32_t kUartATransmitInterrupt = 37;
inline constexpr uint32_t kUartBReceiveInterrupt = 42;
inline constexpr uint32_t kUartBTransmitInterrupt = 47;
inline constexpr uint32_t kHighestRate = 230400;
}  // namespace uart_registers

// The four handlers and NilHandler, by their code words.
namespace serial_handler_codes {
CodeWord UartARx();
CodeWord UartATx();
CodeWord UartBRx();
CodeWord UartBTx();
CodeWord Nil();
}  // namespace serial_handler_codes

void UartARxInterruptHandler(uint32_t parameter);
void UartATxInterruptHandler(uint32_t parameter);
void UartBRxInterruptHandler(uint32_t parameter);
void UartBTxInterruptHandler(uint32_t parameter);
void NilHandler(uint32_t parameter);

// The UART's register block of the server's port (A for index 0).
uint32_t UartOf(RAMReference self);
uint32_t ReadUartRegister(uint32_t offset);
void WriteUartRegister(uint32_t offset, uint32_t value);

void SerialServerOstra_ReleaseHardware(RAMReference self);
bool SerialServerOstra_InitHardware(RAMReference self);
void SerialServerOstra_SetBitRate(RAMReference self, uint32_t rate);
uint32_t SerialServerOstra_SerialDataFormat(RAMReference self);
void SerialServerOstra_SetSerialDataFormat(RAMReference self, uint32_t format);
void SerialServerOstra_EnableTransmitter(RAMReference self, bool on);
void SerialServerOstra_EnableReceiver(RAMReference self, bool on);
void SerialServerOstra_WriteFirstChar(RAMReference self, uint8_t byte);
bool SerialServerOstra_PulsedMode(RAMReference self);
void SerialServerOstra_SetPulsedMode(RAMReference self, bool on);

void InstallSerialServerOstraRoutines();
