// How the device's processor sees its buses: the address a driver or the
// monitor uses, decoded to the memory or the flash behind it.
//
// kseg0 (cached) and kseg1 (uncached) are both the first 512 MB of the
// physical space: their top three bits are dropped. Physical RAM starts at
// 0 (4 MB on this board): its first 128 KB are the low-memory and system
// globals windows, the rest is main RAM (in the device build the window
// lies at that very address, so physical 0x100000 is 0x00100000 of the
// space; the simulator build's window lies elsewhere, RAMAddressOfPhysical
// below); the whole range 0x10000000 to 0x1FFFFFFF decodes
// the flash bank by its low 23 bits, so 0x13C00000, 0xB3C00000 and
// 0xBFC00000 name one flash word. kuseg and kseg2 addresses are not
// translated where the simulated space has memory at them; a kuseg address
// below 4 MB without it reaches RAM as its kseg0 alias does. The card
// windows (0x24000000 and 0x28000000, 64 MB each) reach the cards in the
// slots, repeated through the window (CardMemory.h).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace Board {

inline constexpr uint32_t kFlashDecodeStart = 0x10000000;
inline constexpr uint32_t kFlashDecodeEnd = 0x20000000;
inline constexpr uint32_t kFlashAddressBits = 0x7FFFFF;

constexpr bool InKseg01(uint32_t address) { return address >= 0x80000000u && address < 0xC0000000u; }

// The physical address behind a kseg0 or kseg1 address; others unchanged.
constexpr uint32_t PhysicalAddress(uint32_t address) {
  return InKseg01(address) ? address & 0x1FFFFFFFu : address;
}

// The space's address of a physical RAM address (below kDeviceRAMSize): the
// low windows' own address below main RAM, main RAM's behind them.
constexpr Address RAMAddressOfPhysical(uint32_t physical) {
  return physical < kPhysicalMainRAMStart ? Address(physical) : kMainRAM.base + (physical - kMainRAMWindowPhysicalBase);
}

enum class DeviceBus { kNone, kRAM, kFlash, kRegister };

struct DecodedAddress {
  DeviceBus bus = DeviceBus::kNone;
  // kRAM: the address in the simulated space; kFlash: the flash bank's
  // uncached address of the same word; kRegister: the register's uncached
  // address, as the register accessors (DeviceRegisters.h) take it.
  Address at;
};

// What a processor address of `bytes` bytes reaches: memory only where the
// whole range is committed, the flash only inside the bank, a register
// block only at a register of that width (a 32-bit access to a card-slot
// module's halfword registers reaches nothing).
DecodedAddress DecodeDeviceAddress(uint32_t address, uint32_t bytes = 1);

}  // namespace Board
