// The system controller's power registers that the boot reads, as offsets
// from the controller's block (DeviceRegisters.h).
//
//   0x180 power control: bit 2 set asks the boot to check the power before
//         it starts anything
//   0x1C4 power status: bit 30 set while the power is good enough to run;
//         bit 31 set when a wake-up condition woke the device
//
// Both are plain registers of the stand-in: they read what was last stored
// (0 after power-on: no check asked, so a board that nobody set up boots).
// A test or the simulator stores into them what the hardware would show.
#pragma once

#include <cstdint>

namespace Board {

inline constexpr uint32_t kPowerControlRegister = 0x180;
inline constexpr uint32_t kPowerCheckRequestedBit = 1u << 2;
inline constexpr uint32_t kPowerStatusRegister = 0x1C4;
inline constexpr uint32_t kPowerGoodBit = 1u << 30;
inline constexpr uint32_t kWakeConditionBit = 1u << 31;

}  // namespace Board
