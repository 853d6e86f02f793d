// Cleaning references to deleted objects out of the clusters of a heap (of
// every heap for nil), run by the high boot and by the integration of a
// volume.
//
// A stand-in until the package layer's reinitialisation is built: it only
// counts its calls, so that the boot's order can be checked.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

void CleanReferencesToDeleted(RAMReference heap);

// Calls made since the program started (the stand-in's record).
extern uint32_t cleanReferencesToDeletedCalls;
