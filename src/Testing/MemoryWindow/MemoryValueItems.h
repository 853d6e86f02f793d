// The memory window's eleven figures, each a display item class whose
// DisplayValue answers one number of the shown heap: the free space (the
// heap's own count and what can be purged), the transient, nonrelocatable,
// purgeable, uncommitted, committed and locked relocatable sizes, the
// nonrelocatable area's fragmentation as a percentage, the subheap count,
// and the emergency buffer's and the locator array's lengths.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

// The text the item of the class shows for the heap's figures.
std::u16string MemoryValueItemText(RAMReference item);

void InstallMemoryValueItemsRoutines();
