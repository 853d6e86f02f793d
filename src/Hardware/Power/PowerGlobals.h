// The power manager's globals that code below it reads at any level:
//   sleepState    0 awake, 1 dozing, 2 going to sleep (the scheduler does
//                 not switch actors then)
//   poweringDown  set from the start of sleep until the resume: timers do
//                 not fire and the drivers stop their work
//   postReset     set once the boot (or the resume) is through: from then
//                 on user activity postpones sleep
// They are system globals: each boot starts with them clear.
#pragma once

#include <cstdint>

extern uint16_t sleepState;
extern uint8_t poweringDown;
extern uint8_t postReset;
