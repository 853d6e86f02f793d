/*
 * Defines the four device references, constant-initialized so that no start-up constructor runs
 * over a value already bound.
 */
#include "Underpinnings/ObjectFramework/MemoryDevices.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternalMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInternalROMMemory;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iStorageCards;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCardSlots;
