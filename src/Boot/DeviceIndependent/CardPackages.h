// The cards' share of finishing the boot (step 7, after the power manager's
// PowerUp).
//
// Separate packages on a card: a card that a storage-card server serves and
// that carries a current storage card header is a volume, and is left alone.
// Any other card that is detected, in a locked slot, and that can be seated
// is read from the start of its common memory: while the next 8 bytes are the
// frozen-package tag words, a frozen package is read from there into the
// heap of the container of iNewItemsGoHere (of the internal memory while
// iNewItemsGoHere names nothing). The packages read are then activated,
// those whose contents ask for it.
//
// A package that fails to read leaves nothing behind (the reader reverts
// it), and the walk over that card stops there: after a failure the reader's
// place in the card is unknown. The packages read before it are kept and
// activated as usual, and the boot goes on.
//
// Then every mounted storage card that has no storeroom shelf gets one.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/References.h"

// Every slot of iCardSlots; answers how many packages were read.
uint32_t LoadSeparatePackagesOnCards();
// The heap that receives packages read from outside (cards, host files):
// that of the volume of the container of iNewItemsGoHere, or of the
// internal memory while new items have no place named; nil when there is
// none.
RAMHeap NewPackagesHeap();
// One slot; answers the packages read, in card order.
std::vector<RAMReference> LoadSeparatePackagesOnCard(RAMReference slot);

// Every card of iStorageCards whose shelf is missing is sent
// CreateStoreroomShelfForCard(its slot).
void CreateMissingStoreroomShelves();
