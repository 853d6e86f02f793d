// The hardware set-up the bring-up finishes once the dispatcher is on
// (intrinsic FinishHardwareInitialization): the boot logo (when a program
// installed the pictures, BootLogo.h), the card slots' completion routine
// and status (the frozen-for-a-card bit cleared), the exception server, and
// write protection with the constants protected.
#pragma once

#include <cstdint>

// `shutdownReason` is the vault's reason for the last stop.
void Object_FinishHardwareInitialization(uint32_t shutdownReason);
