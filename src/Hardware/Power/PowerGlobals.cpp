/*
 * Defines three globals that constinit keeps free of start-up code.
 */
#include "Hardware/Power/PowerGlobals.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint16_t sleepState = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t poweringDown = 0;
TAVEL_SYSTEM_GLOBAL constinit uint8_t postReset = 0;
