// The build's version string, which backups are stamped with and checked
// against, and what the last shutdown's reason says about the supply.
#pragma once

#include <cstdint>

// Three characters and a terminating zero.
extern const char dateOfBuild[4];
const char* GetBuildVersionString();

// The reason of the last shutdown as the running system sees it (a
// four-character code); the low boot sets it.
extern uint32_t shutdownReason;

// 0 when the last shutdown kept the supply voltage (a restart, a backup
// restart, an exception, a silent restart), 1 for every other reason.
uint8_t LastShutdownWasWithVccOff();
