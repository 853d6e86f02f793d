// RenumberableKeyHashTable (class 807): a renumberable table whose keys are
// among the words the renumbering pass rewrites, so that after a
// renumbering the keys no longer lie in the chains they hash to.
// Reinitializing it (RenumberingSensitive) ends with FinishRenumbering,
// which rehashes the table in place.
#pragma once

#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"

inline constexpr ClassNumber kRenumberableKeyHashTableClass{807};

// Rehashes in place. A failure to find memory for it propagates.
void RenumberableKeyHashTable_FinishRenumbering(RAMReference self);

void InstallRenumberableKeyHashTableRoutines();
