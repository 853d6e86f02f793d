/*
 * Defines the shared blank-sound reference, constant-initialised so no start-up code runs.
 */
#include "Hardware/SoundObjects/SoundSamples.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeSound;
