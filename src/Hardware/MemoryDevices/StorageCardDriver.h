// The least of the storage card driver: initialising a card in a slot as an
// empty RAM volume, and mounting the volume a card carries as the volume of
// its memory device. A card's memory is its slot's common-memory window: the
// storage card header at byte 88, the volume header where the header says
// (right after it, as this driver writes it).
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/World.h"

// The first byte of a card's memory after its storage card header.
uint32_t StorageCardVolumeOffset();

// Initialises the card in the slot, `cardSize` bytes of memory: a current
// storage card header for writable RAM with the unique number, then an empty
// RAM volume over the rest. False, with the card as it was, when the slot
// holds no card that can be seated, the card is write-protected, or the
// size leaves no room for a volume or passes the slot's window.
bool InitializeStorageCard(uint32_t slot, uint32_t cardSize, uint32_t uniqueID);

// Mounts the card in the slot as the volume of the memory device, with the
// collector off and inside a frame that catches every failure: a card whose
// header marks writable RAM and whose write-protect switch is off is linked
// as a RAM volume, any other as a ROM one (which fails). Answers nil with
// the roster in *roster, or the failure (iCannotIntegrateVolume for a card
// without a current header or not seated, iVolumeConflict, or main memory's
// out-of-memory exception) with *roster nil.
RAMReference MountStorageCard(uint32_t slot, RAMReference device, RAMVolumeRoster* roster);
