// The system controller's power registers, as offsets from the
// controller's block (DeviceRegisters.h).
//
//   0x180 ioControl: bit 2 set while the main battery cover is removed
//   0x1C4 powerControl: bit 2 set when the boot monitor started the system
//         (the low boot clears it), bit 11 the I/O controller chip's
//         reset pulse (SerialInterfaceBus.h), bit 29 power good, bit 30 an
//         AC adapter attached, bit 31 the power button
//
// The device-independent boot reads two more bits of them: ioControl bit 2
// asks it to check the power before it starts anything, and powerControl
// bit 30 then says whether the power is good enough to run; powerControl
// bit 31 is its wake-up condition.
//
// Both are plain registers of the stand-in: they read what was last stored
// (0 after power-on); powerControl's bit 11 also resets the I/O chip. A test or the simulator stores into them what the
// hardware would show.
#pragma once

#include <cstdint>

namespace Board {

inline constexpr uint32_t kIoControlRegister = 0x180;
inline constexpr uint32_t kBatteryCoverRemovedBit = 1u << 2;
inline constexpr uint32_t kPowerControlRegister = 0x1C4;
inline constexpr uint32_t kStartedByMonitorBit = 1u << 2;
inline constexpr uint32_t kPowerControlPowerGoodBit = 1u << 29;
inline constexpr uint32_t kAdapterAttachedBit = 1u << 30;
inline constexpr uint32_t kPowerButtonBit = 1u << 31;

// What the device-independent boot reads.
inline constexpr uint32_t kPowerCheckRequestedBit = 1u << 2;  // of ioControl
inline constexpr uint32_t kPowerGoodBit = 1u << 30;           // of powerControl
inline constexpr uint32_t kWakeConditionBit = 1u << 31;       // of powerControl

}  // namespace Board
