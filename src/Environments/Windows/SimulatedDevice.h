// The simulated device's power switch: power-on boots the system image to
// the user actor's main loop; power-off stops the host timers and leaves
// the door shut. The boot runs under the reboot harness, so that a reset
// the system asks for boots it again.
#pragma once

#include <cstdint>

// Once per run, before the first power-on: the system's routines, the
// board, the actor-stack arena.
void PrepareSimulatedDevice();
// The simulated RAM the first power-on commits (the start-up prelude's
// choice from the RAM-size setting; 4 MB until it is made).
void SetSimulatedRAMSize(uint32_t bytes);
void PowerOnSimulatedDevice();
void PowerOffSimulatedDevice();
// The host's Power Off/On command (32913).
void TogglePower();
// The reason the vault held when the device was last switched on.
uint32_t PreviousShutdownReason();
uint32_t PowerOnCount();
