/*
 * Defines the five words that carry the wake-up sources into WakeEnablesForShutdown, which ignores
 * them for an 'EMER' shutdown.
 */
#include "Hardware/Power/WakeMirrors.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt1mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt2mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt3mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt4mirror = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t wakeInterrupt5mirror = 0;
