// The peripheral bus's device layer on the system controller: a command of
// the engine (OrvikBusProtocol.h) becomes a 16-bit frame and its data
// phase; the completion, error and time-out interrupts finish it; the
// request line is read and armed here; serial port A gives up its pins while
// the bus is powered.
//
// The frame of command c to peripheral p is entry p of
// kAddressAndParityTable XOR entry c of kOrvikBusCommandTable; entry 32 is
// the acknowledgement sent after every data phase.
//
// Interrupt entries of the exception server: 60 and 61 (interrupt2 bits 3
// and 2) the request line; 53 and 56 (bits 10 and 7) transmit and receive
// error; 54, 57 and 58 (bits 9, 6 and 5) a phase done; all with parameter 0.
//
// Every register access runs in supervisor mode; waits for busy or ready
// bits have fixed read limits and go on when they run out.
#pragma once

#include <array>
#include <cstdint>

#include "Hardware/OrvikBus/OrvikBusRecords.h"

namespace orvik_bus {

inline constexpr std::array<uint16_t, 8> kAddressAndParityTable = {0x0C00, 0x0A00, 0x0804, 0x0600,
                                                                   0x0404, 0x0204, 0x0000, 0x0E04};
inline constexpr std::array<uint16_t, 33> kOrvikBusCommandTable = {
    0x0000, 0xC018, 0xC024, 0xC028, 0xC030, 0xC03C, 0xC044, 0xC048, 0xC050, 0xC000, 0xC00C,
    0xC014, 0xC05C, 0xC060, 0xC06C, 0xC074, 0xC078, 0xC084, 0xC088, 0xC090, 0xC09C, 0xD0E0,
    0xD0EC, 0xD0A4, 0xD0A8, 0xD0B0, 0xD0BC, 0xD0C4, 0xD0C8, 0xD0D0, 0xD0DC, 0xD0F4, 0xD0F8};
inline constexpr uint8_t kAcknowledgeCommand = 32;

inline constexpr uint32_t kRequestLineEntries[2] = {60, 61};
inline constexpr uint32_t kErrorEntries[2] = {53, 56};
inline constexpr uint32_t kDoneEntries[3] = {54, 57, 58};

// Command types.
inline constexpr uint8_t kGetData = 1;
inline constexpr uint8_t kSendData = 2;
inline constexpr uint8_t kControl = 3;
inline constexpr uint8_t kNoResponse = 4;

// Dispatch modes.
inline constexpr uint8_t kIdle = 0;
inline constexpr uint8_t kControlRunning = 1;
inline constexpr uint8_t kGetRunning = 2;
inline constexpr uint8_t kSendRunning = 3;

// The frame of command c to peripheral p (c up to 32, p up to 7).
uint16_t OrvikBusFrame(uint8_t periph, uint8_t command);

void RegisterOrvikBusInterruptHandlers();
void DisableOrvikBusInterruptsAndModule();
void EnableOBReqLineInterrupts();
void DisableOBReqLineInterrupts();
void DisableAndClearOBReqLineInterrupts();
// Bit 29 of obusControl1: 1 while nothing drives the request line low.
uint32_t TestOBReqLine();
// Whether port A was enabled.
bool DisableUartAForOrvikBusPowerOff();
void ReEnableUartAForOrvikBusPowerOn();

// Fills the command's type and delay-and-rate words from its number and
// its peripheral's record.
void SetOBusCommandTypeAndSpeed(CommandView command);
// Starts currentOBCommand; true when it is already complete (no response).
bool IssueOrvikBusCommand();
void SendOrvikBusCommand(uint16_t frame, uint32_t control);
void DisableOrvikBus();

void HandlerOrvikBusCommandDone(uint32_t parameter);
void HandlerOrvikBusTxRxError(uint32_t parameter);
uint32_t OrvikBusGetCommandTimeout(uint32_t parameter);
// Every command fails with 0xFF, the bus error flag is set and the actor
// woken.
void OrvikBusError();

}  // namespace orvik_bus
