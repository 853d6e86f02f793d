/*
 * An empty routine: it returns at once for whatever slot number.
 */
#include "Hardware/Basics/CardSlotOstraTundrel.h"

void InstallSlotInterruptHandlers(uint32_t) {}
