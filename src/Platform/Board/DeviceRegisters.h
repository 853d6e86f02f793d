// Device registers that the board stand-in answers for.
//
// Register blocks are not memory: no window of the address space holds
// them, and the memory API would fault on them. Code that programs the
// hardware reads and writes them through these two functions instead,
// which pass each access to the stand-in of the device behind it.
//
// The system controller's block (512 bytes at 0xB0C00000, 32-bit
// registers): the real-time counter, its alarm and their interrupt status
// and enable registers are the clock's (SystemControllerClock.h); every
// other register of the block holds what was last written to it, reading 0
// after power-on, except that a byte written to serial port A's transmit
// register (hold) goes out at once and sets the transmitted bit of
// interrupt2. An access anywhere else, or not on a word, is the
// system's fault: it is reported and the program stops, as a stray access
// to memory faults.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace Board {

// The system controller's register block; the memory configuration
// registers come first in it, hence the layout's name for its address.
inline constexpr Address kSystemControllerRegisterBlock = kMemoryControllerRegisters;
inline constexpr uint32_t kSystemControllerRegisterBlockSize = 512;

// Serial port A's transmit register and the interrupt status it reports to.
inline constexpr uint32_t kUartAHoldRegister = 176 + 20;
inline constexpr uint32_t kInterrupt2Register = 260;
inline constexpr uint32_t kUartATransmittedBit = 0x80000000;

bool IsDeviceRegister(Address address);
uint32_t LoadRegister(Address address);
void StoreRegister(Address address, uint32_t value);

// As at the first power-on: every register of the block reads 0 again.
void ResetDeviceRegisters();

}  // namespace Board
