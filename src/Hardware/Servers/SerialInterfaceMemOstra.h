// SerialInterfaceMemServer: the server of the device's serial-number chip
// (iSerialInterfaceMemoryServer). Its ReinitializeClass reads the chip at
// each boot over the single wire (ioControl bits 20 and 4, timed by the
// periodic timer) with interrupts masked: a reset, the read-ROM command
// 0x33, the family code (dropped), then the 48-bit number and its check
// byte, which become the server's 7 bytes of extra data, least significant
// first. The check byte is kept, not tested; with no chip answering the
// reset the bytes are what the reads gave (0xFF on a wire left high).
// HardwareID (target) gives the target object a copy of those bytes (false,
// touching nothing, when the target is no object).
#pragma once

#include <array>
#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "SerialInterfaceMemServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kSerialInterfaceMemServerClass{1232};
inline constexpr uint32_t kSerialNumberBytes = 7;

// The server, nil until the class is reinitialised.
extern RAMReference iSerialInterfaceMemoryServer;

// The single-wire primitives: each timed step stops the timer, loads its
// count, clears its expiry flag, starts it and busy-waits for the flag.
// Reset: false when no chip pulled the wire low in three samples, else the
// wire's level once the presence pulse is over.
bool ResetDallas2401();
void WriteCommandDallas2401(uint32_t bitCount, const uint8_t* bytes);
void ReadDataDallas2401(uint32_t bitCount, uint8_t* bytes);

// What the boot's read gives: the 7 bytes, and what the reset answered.
struct SerialNumberRead {
  std::array<uint8_t, kSerialNumberBytes> bytes{};
  bool present = false;
};
// The whole read, in supervisor mode with interrupts masked, perTimer,
// masterClock and timerControl restored after it.
SerialNumberRead ReadSerialNumberChip();

void SerialInterfaceMemServer_ReinitializeClass();
bool SerialInterfaceMemServer_HardwareID(RAMReference target);

void InstallSerialInterfaceMemServerRoutines();
