// Cleaning references to deleted objects out of the clusters of a heap (of
// every heap for nil), run by the high boot and by the integration of a
// volume.
// For every persistent cluster whose target heap is the heap, its
// references to unattached objects are cleared; then the heap's early
// deletion of transient objects is finished and its free locator pages go
// back to the emergency buffer.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

void CleanReferencesToDeleted(RAMReference heap);

// Calls made since the program started (the boot's order is checked by it).
extern uint32_t cleanReferencesToDeletedCalls;
