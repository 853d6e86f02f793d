// The device speaker's boot beep, below the sound objects so that the boot
// can sound it before there is a synthesizer: BootBeep(duration) plays a
// 750 Hz beep for that many milliseconds through the I/O controller's
// codec, without its command engine (the boot asks for 60). The device
// speaker's BootBeep is this one. The beeps are recorded for the tests and
// the diagnostics.
#pragma once

#include <cstdint>

namespace Speaker {

void BootBeep(uint32_t selector);
uint32_t BootBeepCount();
uint32_t LastBootBeep();
void Reset();

}  // namespace Speaker
