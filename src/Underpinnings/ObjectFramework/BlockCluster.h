// The block cluster: the base of every cluster. Its objects are relocatable
// blocks of one RAM heap (its target heap), reached through locators of the
// cluster's own locator pages. It makes and removes objects, changes their
// sizes and walks them; alone it is transient (nothing is shadowed).
//
// Its record begins with the fields of BlockClusterFields.h. The operations
// are dispatched (a persistent cluster overrides several), so callers send
// them through the dispatcher; the functions here are the block cluster's
// own methods.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

class ComponentRangeSet;

inline constexpr ClassOperationNumber kNewClusterClassOperation = operation_NewCluster;
inline constexpr OperationNumber kActiveOperation = operation_Active;
inline constexpr OperationNumber kEachIncludingIndexicalsOperation = operation_EachIncludingIndexicals;
inline constexpr OperationNumber kIsROMClusterOperation = operation_IsROMCluster;
inline constexpr OperationNumber kIsPackageClusterOperation = operation_IsPackageCluster;
inline constexpr OperationNumber kTargetHeapOperation = operation_TargetHeap;
inline constexpr OperationNumber kEachOperation = operation_Each;
inline constexpr OperationNumber kIsPersistentClusterOperation = operation_IsPersistentCluster;
inline constexpr OperationNumber kInitClusterOperation = operation_InitCluster;
inline constexpr OperationNumber kExtractDataFromTemporaryClusterOperation = operation_ExtractDataFromTemporaryCluster;
inline constexpr OperationNumber kAddObjectOperation = operation_AddObject;
inline constexpr OperationNumber kRemoveObjectOperation = operation_RemoveObject;
inline constexpr OperationNumber kRemoveObjectNoUnshadowOperation = operation_RemoveObjectNoUnshadow;
inline constexpr OperationNumber kOutOfMemoryRemoveObjectOperation = operation_OutOfMemoryRemoveObject;
inline constexpr OperationNumber kSetObjectSizeInClusterOperation = operation_SetObjectSizeInCluster;
// kSetObjectLockedInClusterOperation (0x12b0) is declared with the extra locks.
inline constexpr OperationNumber kGetDefinedComponentNumbersOperation = operation_GetDefinedComponentNumbers;
inline constexpr OperationNumber kAddReferenceToClusterOperation = operation_AddReferenceToCluster;
inline constexpr OperationNumber kRemoveReferenceFromClusterOperation = operation_RemoveReferenceFromCluster;

// What Init takes (nil: none): the roster the cluster's objects come from,
// and whether it is a package's cluster.
struct NewBlockClusterParameters {
  Address sourceRoster = kNilAddress;
  uint8_t isPackageCluster = 0;
};

// Transient objects deleted since the collector last looked.
extern uint32_t numRecentlyDeletedTransient;

// The largest object a cluster makes or resizes to.
inline constexpr uint32_t kMaxClusterObjectSize = 16 * 1024 * 1024;

// Walk callbacks: non-zero stops the walk and is its answer.
using ClusterObjectFunction = uint32_t (*)(RAMReference object, void* parameters);

// The class operation: a raw cluster of the class in the heap, then its
// Init chain through InitCluster. Nil when the heap has no room, or when
// the class's fixed size cannot hold the cluster's fields.
RAMReference BlockCluster_NewCluster(ClassNumber classNumber, RAMHeap heap, const NewBlockClusterParameters* parameters);

void BlockCluster_Init(RAMReference cluster, const NewBlockClusterParameters* parameters);
RAMHeap BlockCluster_TargetHeap(RAMReference cluster);
// Fails with iCannotAllocateMemory (naming the heap's container) when the
// heap has no room.
RAMReference BlockCluster_AddObject(RAMReference cluster, uint32_t logicalSize, ClassNumber classNumber);
// Frees the block and leaves the locator deleted; the first two count the
// object as recently deleted.
void BlockCluster_RemoveObject(RAMReference cluster, RAMReference object);
void BlockCluster_OutOfMemoryRemoveObject(RAMReference cluster, RAMReference object);
// The locator becomes a deleted one keeping only its generation.
void BlockCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference);
// Locks (true) or unlocks the object's block through the target heap; a
// block already in that state is left alone. Fails with
// iCannotAllocateMemory (naming the heap's container) when the heap finds
// no way to do it.
void BlockCluster_SetObjectLockedInCluster(RAMReference cluster, RAMReference object, bool lock);
// Answers the old size; fails with iCannotAllocateMemory.
uint32_t BlockCluster_SetObjectSizeInCluster(RAMReference cluster, RAMReference object, uint32_t newSize,
                                             bool notice);
// The same, for a caller that has just looked up the object's shallow
// cluster itself: the check compares that answer instead of looking again.
uint32_t BlockCluster_SetObjectSizeInCluster(RAMReference cluster, RAMReference object, uint32_t newSize,
                                             bool notice, RAMReference objectsShallowCluster);
uint32_t BlockCluster_Each(RAMReference cluster, ClusterObjectFunction function, void* parameters);
uint32_t BlockCluster_EachIncludingIndexicals(RAMReference cluster, ClusterObjectFunction function,
                                              void* parameters);
void BlockCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators);
void BlockCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary);

// Enters the block cluster's routines in the native code table.
void InstallBlockClusterRoutines();
