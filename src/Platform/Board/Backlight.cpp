/*
 * Counts timer restarts and stamps the latest with the board clock's milliseconds in one
 * file-local record, which the getters read and ResetBacklight replaces with a zeroed one.
 */
#include "Platform/Board/Backlight.h"

#include "Platform/Board/SystemControllerClock.h"

namespace Board {

namespace {

struct Backlight {
  uint32_t restarts = 0;
  uint64_t lastRestart = 0;
};

Backlight gBacklight;

}  // namespace

void RestartBacklightTimer() {
  ++gBacklight.restarts;
  gBacklight.lastRestart = ClockMillisecondsOfTicks(ClockTicks());
}

uint32_t BacklightTimerRestarts() { return gBacklight.restarts; }
uint64_t LastBacklightTimerRestart() { return gBacklight.lastRestart; }

void ResetBacklight() { gBacklight = Backlight{}; }

}  // namespace Board
