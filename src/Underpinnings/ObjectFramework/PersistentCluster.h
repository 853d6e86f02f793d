// The persistent cluster (class 1309): the object cluster whose changes are
// kept apart from its committed and original versions. Its record is laid
// out in PersistentClusterFields.h.
//
// The first change to a committed or original object after a commit makes
// a shadow: the object keeps its locator and reference while its saved
// version moves to an archive locator, recorded in one of the cluster's two
// shadow tables (ShadowTable.h): the committed table for objects that were
// committed (and for new ones), the pristine table for originals. Every
// step that changes a locator and a table entry together is one journaled
// atomic write (AtomicWrite.h). Committing makes the current versions the
// committed ones and drops what is no longer needed; aborting, at boot after
// an abnormal shutdown, puts the saved versions back.
//
// Init names the roster whose heap holds the cluster's objects and changes
// (shadowRoster), makes the two tables when there are none, then runs the
// object cluster's Init. The shadowed name dictionary class does not exist
// yet, so Init asks the object cluster for no name dictionary, so that a
// volume never stores a dictionary of the wrong class.
#pragma once

#include "Platform/Board/Address.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PersistentCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Init's parameters: the object cluster's, then the shadow roster. Nil
// parameters take the roster of the volume that holds the cluster.
struct NewPersistentClusterParameters {
  NewObjectClusterParameters object;
  Address shadowRoster = kNilAddress;
};

class ComponentRangeSet;

inline constexpr ClassNumber kHandlesGenerationsItselfClass{1335};
inline constexpr ClassNumber kNeedCommitCallsListClass{1327};

inline constexpr OperationNumber kChangesSizeOperation = operation_ChangesSize;
inline constexpr OperationNumber kSourceContainerOperation = operation_SourceContainer;
inline constexpr OperationNumber kShadowContainerOperation = operation_ShadowContainer;
inline constexpr OperationNumber kOriginalsSizeOperation = operation_OriginalsSize;
inline constexpr OperationNumber kDisplaySizeOperation = operation_DisplaySize;
inline constexpr OperationNumber kRemoveIdenticalShadowsOperation = operation_RemoveIdenticalShadows;
inline constexpr OperationNumber kFinishAbortingSharedObjectChangesOperation = operation_FinishAbortingSharedObjectChanges;
inline constexpr OperationNumber kFinishAbortingChangesOperation = operation_FinishAbortingChanges;
inline constexpr OperationNumber kFinishDeletingChangesOperation = operation_FinishDeletingChanges;
inline constexpr OperationNumber kCommittedTableOperation = operation_CommittedTable;
inline constexpr OperationNumber kSetCommittedTableOperation = operation_SetCommittedTable;
inline constexpr OperationNumber kPristineTableOperation = operation_PristineTable;
inline constexpr OperationNumber kSetPristineTableOperation = operation_SetPristineTable;
inline constexpr OperationNumber kCommitCountOperation = operation_CommitCount;
inline constexpr OperationNumber kSetCommitCountOperation = operation_SetCommitCount;
inline constexpr OperationNumber kCommitChangesOperation = operation_CommitChanges;
inline constexpr OperationNumber kContainsPristineObjectsOperation = operation_ContainsPristineObjects;
inline constexpr OperationNumber kGetPristineVersionOperation = operation_GetPristineVersion;
inline constexpr OperationNumber kGetCommittedVersionOperation = operation_GetCommittedVersion;
// Of objects that handle their generations themselves.
inline constexpr OperationNumber kAbortChangesToObjectOperation{0x1279};
inline constexpr OperationNumber kCommitChangesToObjectOperation{0x127a};

void PersistentCluster_Init(RAMReference cluster, const NewPersistentClusterParameters* parameters);
// Records on the cluster's volume, by clique, every component its changed
// objects refer to that neither the cluster, nor the volume's imports, nor
// the transient components (when given) declare. Only a cluster kept after
// commits collects.
void PersistentCluster_CollectImports(RAMReference cluster, const ComponentRangeSet* transientComponents);
Address PersistentCluster_ShadowRoster(RAMReference cluster);
RAMHeap PersistentCluster_TargetHeap(RAMReference cluster);
// The two tables, made near the cluster when it has none yet. Init makes
// them; a write to one of the cluster's originals may come first (the
// boot writes objects of the system image before the clusters' Init).
void PersistentCluster_MakeTablesIfNone(RAMReference cluster);
RAMReference PersistentCluster_CommittedTable(RAMReference cluster);
RAMReference PersistentCluster_PristineTable(RAMReference cluster);

// Objects -------------------------------------------------------------------------------------
// A new object of the target heap: uncommitted, with an entry {object, nil}
// in the committed table, unless its class handles its generations itself.
RAMReference PersistentCluster_AddObject(RAMReference cluster, uint32_t logicalSize, ClassNumber classNumber);
void PersistentCluster_AddReferenceToCluster(RAMReference cluster, RAMReference reference);
// Makes the shadow of a committed or pristine object before its first
// write; fails with iCannotAllocateMemory (the object unchanged) when the
// heap has no room.
void PersistentCluster_ShadowObject(RAMReference cluster, RAMReference object);
void PersistentCluster_ShadowIndexical(RAMReference cluster, RAMReference indexical);
// Removes a new or unshadowed object at once; a committed or original one
// is shadowed as deleted, its saved version kept until the commit.
void PersistentCluster_RemoveObject(RAMReference cluster, RAMReference object);
void PersistentCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference);
void PersistentCluster_RemoveObjectNoUnshadow(RAMReference cluster, RAMReference object);

// Commit and abort ----------------------------------------------------------------------------
void PersistentCluster_CommitChanges(RAMReference cluster, bool restarted);
// The commit as the system runs it: the volume's shutdown state says a
// commit is under way until it is done, so that a reset in the middle
// makes the next boot finish it.
void PersistentCluster_CommitChangesMarkingVolume(RAMReference cluster);
void PersistentCluster_FinishAbortingChanges(RAMReference cluster);
void PersistentCluster_FinishDeletingChanges(RAMReference cluster);
// Run when either of the two above has put a cluster's objects back, so
// that caches above the core drop what they read of the changed versions.
// Installed once by the module that keeps such a cache; none until then.
using ClusterChangesDroppedHook = void (*)(RAMReference cluster);
void SetClusterChangesDroppedHook(ClusterChangesDroppedHook hook);
ClusterChangesDroppedHook InstalledClusterChangesDroppedHook();
void PersistentCluster_FinishAbortingSharedObjectChanges(RAMReference cluster);
// Drops shadows that equal their saved versions until the heap's largest
// free block exceeds the requested length; 0, or the last object unshadowed.
RAMReference PersistentCluster_RemoveIdenticalShadows(RAMReference cluster, uint32_t requestedLength,
                                                      RAMReference beingModified);
// The walk function of the heap's extra-shadow destroyer (parameters: the
// HeapCompactionParams): a cluster of that heap drops its identical
// shadows; the walk stops, answering the cluster, once the heap's largest
// free block exceeds the length asked for.
uint32_t DestroyOneExtraShadows(RAMReference cluster, void* compactionParams);

// Names, renumbering, taking over ---------------------------------------------------------
inline constexpr OperationNumber kFinishRenumberingContentsOperation = operation_FinishRenumberingContents;
// The name dictionary's answer; without one, for an object with
// generations, the original version's dictionary's.
RAMReference PersistentCluster_ObjectName(RAMReference cluster, RAMReference object);
// FinishRenumbering to those of the name dictionary, the original name
// dictionary and the reference-count table that are renumbering sensitive.
void PersistentCluster_FinishRenumberingContents(RAMReference cluster);
// The inherited take-over, then the original's dictionary and shared
// objects move over from the temporary cluster.
void PersistentCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary);

// Versions and sizes --------------------------------------------------------------------------
RAMReference PersistentCluster_GetPristineVersion(RAMReference cluster, RAMReference object);
RAMReference PersistentCluster_GetCommittedVersion(RAMReference cluster, RAMReference object);
bool PersistentCluster_ContainsPristineObjects(RAMReference cluster);
uint32_t PersistentCluster_ChangesSize(RAMReference cluster, bool countDeleted);
uint32_t PersistentCluster_OriginalsSize(RAMReference cluster, bool countDeleted);
uint32_t PersistentCluster_DisplaySize(RAMReference cluster);

// Whether an object comes from a ROM cluster (FromMainROM: of the main
// ROM's volume): an original, or an object with a pristine version there.
// Nil, objects without generation and objects elsewhere answer false.
bool Object_FromROM(RAMReference object);
bool Object_FromMainROM(RAMReference object);

// Ranges and shared objects ------------------------------------------------------------------
inline constexpr OperationNumber kEachObjectRangeInClusterOperation = operation_EachObjectRangeInCluster;
// Called with a run of adjacent locators; a non-zero answer ends the walk.
using ObjectRangeFunction = uint32_t (*)(RAMReference first, uint32_t count, void* userParameters);
// Every locator of the cluster but the archive locators, as runs of
// adjacent locators: originals (pristine, or with a pristine version; the
// cluster itself as a run of one) to one function, changes (committed, of
// no generation, or uncommitted with a committed version) to the other. A
// nil function gathers nothing. Answers 0 or the first non-zero answer.
uint32_t PersistentCluster_EachObjectRangeInCluster(RAMReference cluster, ObjectRangeFunction originals,
                                                    void* originalsParameters, ObjectRangeFunction changes,
                                                    void* changesParameters);
// The inherited search, then the original version's shared objects.
RAMReference PersistentCluster_FindMatchingSharedObject(RAMReference cluster, RAMReference object);

void InstallPersistentClusterRoutines();
void InstallPersistentClusterRangeRoutines();
