// The memory devices' class (MemoryDevice, 710) with the least the bring-up
// asks of it, over the stand-in state of Hardware/Basics/MemoryDeviceStandIn:
// LowOnMemory answers the stand-in's setting, SetContainsNewObjects records
// the container where new objects go. The volume roster's address is the
// class's one field, with automatic accessors (no routines here); storage
// cards (91) and card slots (483) have automatic accessors only.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// The memory state of a device is its volume's (the volume cluster's three
// flags), for a RAM volume only: a ROM device is never low or out of memory.
// LowOnMemory also answers true where the stand-in says so.
bool MemoryDevice_LowOnMemory(RAMReference self);
void MemoryDevice_SetLowOnMemory(RAMReference self, bool on);
bool MemoryDevice_OutOfMemory(RAMReference self);
void MemoryDevice_SetOutOfMemory(RAMReference self, bool on);
bool MemoryDevice_PendingLowOnMemory(RAMReference self);
void MemoryDevice_SetPendingLowOnMemory(RAMReference self, bool on);
// A pending condition becomes low on memory.
void MemoryDevice_HandlePendingLowOnMemory(RAMReference self);
// Handles a pending condition, answering whether there was one.
bool MemoryDevice_CheckPendingLowOnMemoryOften(RAMReference self);
// After a failed allocation: the device is at least pending, the pending
// condition is handled, and it is out of memory with its heap's
// out-of-memory reserve given up.
void MemoryDevice_HandlePendingOutOfMemory(RAMReference self);
// Takes the heap's reserves back where they are missing, clearing the out
// and low states that each covers; false when a reserve cannot be had or a
// condition is still pending, otherwise whether the low-memory reserve had
// to be taken back just now.
bool MemoryDevice_AttemptMemoryRecoveryIn(RAMReference self);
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
