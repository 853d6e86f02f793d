// The power manager's doze, when nothing is ready to run:
//   Power_TryToDoze  only when the device may doze (CanDoze) and the touch
//                    server is not busy; with interrupts masked, work an
//                    interrupt made runnable returns at once; otherwise the
//                    processor dozes (the data cache flushed after it when a
//                    receive DMA ran) and, when sleep was asked for
//                    meanwhile (sleepState 2), the reason is 'SLEE' and the
//                    device tries to sleep. True when the processor dozed.
#pragma once

#include "Underpinnings/ObjectFramework/References.h"

//   Power_DozeWhenIdle  the scheduler's doze when no actor can run (the
//                    TryToDoze operation): a refused doze still waits, as
//                    the idle loop turns, for an interrupt; true when
//                    something may be ready to run now.
bool Power_TryToDoze(RAMReference self);
bool Power_DozeWhenIdle(RAMReference self);
