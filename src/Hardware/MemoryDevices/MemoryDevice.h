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

// A storage card's CreateStoreroomShelfForCard(slot), a recording stand-in
// until the storeroom exists: the card's shelf becomes a new transient
// StoreroomShelf (445), and the call is counted.
void StorageCard_CreateStoreroomShelfForCard(RAMReference self, RAMReference slot);
struct StoreroomShelfRecord {
  uint32_t created = 0;
  RAMReference lastCard;
  RAMReference lastSlot;
};
StoreroomShelfRecord StoreroomShelfCalls();
void ResetStoreroomShelfRecord();

// Enters the routines in the native code table.
void InstallMemoryDeviceRoutines();
