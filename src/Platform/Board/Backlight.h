// The screen's backlight on the I/O chip, as far as touches reach it: each
// pen-down restarts its timer, so that the light stays on while the device
// is used. The board records the restarts (their count and the virtual
// time of the last), which is what the tests and the diagnostics read.
#pragma once

#include <cstdint>

namespace Board {

void RestartBacklightTimer();
uint32_t BacklightTimerRestarts();
// The clock's milliseconds at the last restart (0 before the first).
uint64_t LastBacklightTimerRestart();

// As at the first power-on: no restart recorded.
void ResetBacklight();

}  // namespace Board
