/*
 * Counts a honk before trying the installed routine, and falls back to the speaker's beep when
 * there is no routine or it answers false.
 */
#include "Hardware/Sound/Sound.h"

#include "Hardware/Sound/Speaker.h"
#include "Platform/Board/SystemGlobals.h"

namespace {
TAVEL_SYSTEM_GLOBAL constinit HonkRoutine gHonkRoutine = nullptr;
TAVEL_SYSTEM_GLOBAL constinit uint32_t gHonks = 0;
}  // namespace

void Sound_Honk() {
  ++gHonks;
  if (gHonkRoutine != nullptr && gHonkRoutine()) return;
  Speaker::BootBeep(kHonkBeepSelector);
}

uint32_t HonkCount() { return gHonks; }

void SetHonkRoutine(HonkRoutine routine) { gHonkRoutine = routine; }
