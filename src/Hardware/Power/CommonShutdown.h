// The common shutdown, the last step of every power-off (never returns):
// supervisor mode with every interrupt masked; the peripherals disabled
// (their clocks, controls and UARTs, waiting for the busy ones to finish);
// their supplies cut (backlight, peripheral bus, LCD, both card slots' Vcc
// and Vpp), the peripheral bus given time to go idle unless the power is
// failing ('EMER'); every interrupt status cleared; then the wake-up
// interrupts armed: with 'EMER' only the power button's release, else
// exactly the sources the power manager put in the wake mirrors, with
// interrupt6's wake enable in both cases; and the supply cut.
//
// The cut is the board's: the device is switched off, RAM kept as it is,
// as a loss of power stops it, so that the host's top level takes it
// (Platform/Board/RebootHarness.h). The registers keep what the shutdown
// wrote, as the controller's do while the device is off.
#pragma once

#include <cstdint>

[[noreturn]] void CommonShutdown();

// The way every shutdown enters it: through the vault's commonShutdownHook
// (a transition vector) when it is set and the vault is valid, else
// CommonShutdown itself. A hook that comes back is followed by
// CommonShutdown, so the device goes off all the same.
[[noreturn]] void CallCommonShutdown();

// The interrupt enables the shutdown arms: interrupt1Enable to
// interrupt5Enable, then interrupt6Enable.
struct ShutdownWakeEnables {
  uint32_t enables[6];
};
ShutdownWakeEnables WakeEnablesForShutdown(uint32_t reason);
inline constexpr uint32_t kShutdownInterrupt6Enable = 0x00040000;
inline constexpr uint32_t kEmergencyWakeEnable = 0x00400000;  // interrupt5: the power button released
