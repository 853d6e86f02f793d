// The hardware set-up the bring-up finishes once the dispatcher is on
// (intrinsic FinishHardwareInitialization): the card slots' status, the
// exception server, and write protection with the constants protected.
//
// Two of its parts wait for subsystems not built yet and are not done: no
// boot logo is drawn (there is no display server), and no card-slot
// completion routine is installed (there is no slot driver; the slots'
// stand-in has nothing to complete).
#pragma once

#include <cstdint>

// `shutdownReason` is the vault's reason for the last stop.
void Object_FinishHardwareInitialization(uint32_t shutdownReason);
