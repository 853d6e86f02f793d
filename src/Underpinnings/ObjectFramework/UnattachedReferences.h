// Clearing the references that a cluster's objects hold to objects that are
// no longer attached (deleted, or given up when a package was taken away),
// so that no word of the cluster names a locator that may be reused.
#pragma once

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr OperationNumber kCleanReferencesToUnattachedObjectsOperation{0x120f};

// Whether a reference held by the object of `holder` must be cleared. A
// version that an abort keeps (a saved version, or an object unchanged
// since the last commit) may still name an object deleted since then: that
// reference stays while the deletion can be undone.
// `endedRead` (may be null) is set when the answer took a dispatch, after
// which the holder's fields must be found again.
bool ReferenceNeedsCleaning(RAMReference holder, RAMReference reference, bool* endedRead);
// One locator of the cluster: an indexical's target, a RAM object's
// reference words, a shadowed hash table's keys. Answers 0.
uint32_t CleanOneReferenceToUnattachedObject(RAMReference locator, RAMHeap heap);
// CleanReferencesToUnattachedObjects (0x120f) of BlockCluster: every
// locator of the cluster in its target heap.
uint32_t BlockCluster_CleanReferencesToUnattachedObjects(RAMReference cluster);

void InstallUnattachedReferenceRoutines();
