// The hardware set-up the bring-up finishes once the dispatcher is on
// (intrinsic FinishHardwareInitialization): the boot logo (when a program
// installed the pictures, BootLogo.h), the card slots' status, the
// exception server, and write protection with the constants protected.
//
// No card-slot completion routine is installed yet: there is no slot
// driver, and the slots' stand-in has nothing to complete.
#pragma once

#include <cstdint>

// `shutdownReason` is the vault's reason for the last stop.
void Object_FinishHardwareInitialization(uint32_t shutdownReason);
