// The high boot (intrinsic HiBoot of Object), the device-independent boot's
// last step: it installs the methods, creates the scheduler and the user
// actor, and leaves the user actor ready, to run at the first switch (on a
// host, the host's RunNext). A failure inside it starts it again from its
// first step; one that keeps coming back restarts the device with the
// exception recorded for the next boot.
#pragma once

#include <cstdint>

// The warm flag of the current boot, for FinishBooting.
extern uint8_t hiBootRetry;

// How many times the steps are tried before the device is restarted.
inline constexpr uint32_t kHiBootAttempts = 3;

// The system's methods for this boot: the user-level run list (the native
// routines themselves are entered once per program), and the random seed.
void ObjectInstallMethod();
// The random seed from the local time (the clock's milliseconds when the
// local time is not there yet, 1 when both are 0).
void SeedRandomFromLocalTime();

void HiBoot(uint8_t warmBoot);

// Enters HiBoot's routine (with the rest of the system's code, so that the
// intrinsic answers whoever boots).
void InstallHiBootRoutines();
// Fills the boot's entry point with HiBoot: a program that boots the whole
// core calls it once; a boot without it ends once the runtime is up.
void UseHiBoot();
