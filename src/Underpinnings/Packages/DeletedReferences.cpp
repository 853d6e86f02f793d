#include "Underpinnings/Packages/DeletedReferences.h"

uint32_t cleanReferencesToDeletedCalls = 0;

void CleanReferencesToDeleted(RAMReference) { ++cleanReferencesToDeletedCalls; }
