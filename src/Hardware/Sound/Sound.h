// The sounds' alert. Honk plays the system's error sound through the
// speaker; the sound objects install the routine that does it at boot. Without that routine, or when it cannot
// play (no speaker or no error sound yet), Honk sounds the speaker's short
// warning beep (the boot beep of selector 60) instead. Every Honk is
// counted, for the tests and the diagnostics.
#pragma once

#include <cstdint>

inline constexpr uint32_t kHonkBeepSelector = 60;

void Sound_Honk();
uint32_t HonkCount();

// Plays the error sound: false when it could not be played.
using HonkRoutine = bool (*)();
void SetHonkRoutine(HonkRoutine routine);
