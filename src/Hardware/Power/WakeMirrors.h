// Copies of interrupt1 to interrupt5 of the system controller. Before a
// sleep the power manager sets in them the bits of the sources that may wake
// the device, and the shutdown arms exactly those; the device-dependent boot
// then overwrites them with the status registers as it finds them, before
// anything clears them: what woke the device.
#pragma once

#include <cstdint>

extern uint32_t wakeInterrupt1mirror;
extern uint32_t wakeInterrupt2mirror;
extern uint32_t wakeInterrupt3mirror;
extern uint32_t wakeInterrupt4mirror;
extern uint32_t wakeInterrupt5mirror;
