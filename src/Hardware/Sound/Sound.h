// The sounds' alert until the sound driver exists: Honk sounds the
// speaker's short warning beep (the boot beep of selector 60), which the
// speaker records.
#pragma once

#include <cstdint>

inline constexpr uint32_t kHonkBeepSelector = 60;

void Sound_Honk();
