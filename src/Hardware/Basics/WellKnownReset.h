// The software-only restart of the device.
#pragma once

#include <cstdint>

inline constexpr uint32_t kResetClearingEnteredBoot = 0;
inline constexpr uint32_t kResetKeepingVault = 1;

// Restarts at once and does not return: with flag 0 it first clears the
// vault's enteredBoot bit, with flag 1 it leaves the vault as it is. The
// running world ends (Board::WarmReset unwinds to the host's top level) and
// the board boots again with RAM kept.
[[noreturn]] void WellKnownReset(uint32_t flag);

// The simulator's host: set, WellKnownReset hands it the restart (the host
// posts its Force Warm Reset command, which restarts the device from the
// host's loop) before the running world ends.
using WellKnownResetOnHostRoutine = void (*)();
extern WellKnownResetOnHostRoutine gWellKnownResetOnHost;
