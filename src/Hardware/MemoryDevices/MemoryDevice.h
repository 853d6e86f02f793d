// The memory devices' class (MemoryDevice, 710) with the least the bring-up
// asks of it, over the stand-in state of Hardware/Basics/MemoryDeviceStandIn:
// LowOnMemory answers the stand-in's setting, SetContainsNewObjects records
// the container where new objects go. The volume roster's address is the
// class's one field, with automatic accessors (no routines here); storage
// cards (91) and card slots (483) have automatic accessors only.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

bool MemoryDevice_LowOnMemory(RAMReference self);
void MemoryDevice_SetContainsNewObjects(RAMReference self, bool contains);

// Enters the routines in the native code table.
void InstallMemoryDeviceRoutines();
