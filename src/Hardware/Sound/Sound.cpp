#include "Hardware/Sound/Sound.h"

#include "Hardware/Sound/Speaker.h"

void Sound_Honk() { Speaker::BootBeep(kHonkBeepSelector); }
