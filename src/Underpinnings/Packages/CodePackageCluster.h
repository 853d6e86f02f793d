// What code package clusters do to the dispatcher's tables when classes are
// linked into the running system: entering class objects in the class list
// and filling the direct dispatch list, and letting intrinsics of compiled
// classes replace system intrinsics.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"  // the unlinked class numbers
#include "Underpinnings/ObjectFramework/ObjectCluster.h"  // ClassFunction
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/UnlinkedClass.h"  // CodeAddressFunction
#include "Underpinnings/Packages/CodePackageClusterFields.h"

inline constexpr OperationNumber kPackageHasCodeOperation = operation_PackageHasCode;

// Field of an unlinked class with instances: the offset of its intrinsic list.
inline constexpr uint32_t kUnlinkedIntrinsicListOffsetField = 6;

// Enters `count` linked class objects, whose locators lie 8 bytes apart from
// `firstLinkedClassLocator`, as class numbers `first` on; unattached
// locators are skipped. The class list grows when it is too short
// (largestClassNumber follows and the object-method cache is flushed); the
// direct dispatch list grows to the highest operation number of the new
// classes' lists + 1 entries (new entries MethodNotFound) and each
// operation's entry is filled by its first implementer and set to 0 by a
// second one. Fails with iCannotAllocateMemory when a list cannot grow.
void AddLinkedClassesToClassList(ClassNumber first, Address firstLinkedClassLocator, uint32_t count);

// For each of `count` unlinked classes (locators 8 bytes apart) of a fast
// kind, not of class UnlinkedClassWithMethods and with an intrinsic list:
// its entries in order, while their number is at most the intrinsic table's
// count, replace those system intrinsics.
void AddIntrinsicsToIntrinsicList(Address firstUnlinkedClassLocator, uint32_t count);

// Every code-address slot the package stores: a patch package's patches
// (MethodPatch.h) first, then the native entries of each
// attached compiled class (through the class's EachCodeAddressInClass),
// then the constructor and the destructor list words. The function may
// change the copy it is given; the change is written back when `modify` is
// set. The first non-zero answer ends the walk and is answered.
uint32_t CodePackageCluster_EachCodeAddressInPackage(RAMReference cluster, CodeAddressFunction function,
                                                     void* parameters, bool modify, bool modifyWithoutShadowing);

// Writes the two code base words together, through the atomic-write
// journal of the volume that holds the cluster: a power loss leaves both
// old or both new.
void CodePackageCluster_UpdateCodeBaseAddresses(RAMReference cluster, uint32_t first, uint32_t second);

// The package's compiled classes, by number: each attached one of the
// classCount locators from firstCompiledLocator (class classBase1 + i).
// The first non-zero answer ends the walk.
uint32_t CodePackageCluster_EachNonScriptClass(RAMReference cluster, ClassFunction function, void* parameters);
// A compiled class of the package by its number; other numbers are asked
// of the cluster's script classes.
RAMReference CodePackageCluster_UnlinkedClassInClusterByNumber(RAMReference cluster, ClassNumber classNumber);

// The code package's share of the names of unsatisfied imports: the
// cliques its native code imports and nothing supplies
// (FindUnresolvedCodeImports), appended to `codeImports` as a further line.
// Each of them keeps the package closed.
void CodePackageCluster_UnsatisfiedImportCliqueNames(RAMReference cluster, RAMReference codeImports);

class ComponentRangeSet;

// Whether the package carries code: a package cluster has none; a code
// package cluster has, as its walk always visits the two list slots.
bool PackageCluster_PackageHasCode(RAMReference cluster);
bool CodePackageCluster_PackageHasCode(RAMReference cluster);

// The inherited ranges, then the package's classes, operations, class
// operations and intrinsics, by their first bases and counts.
void CodePackageCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators,
                                                   bool omitClasses);

// A code package first places its code through a new code handler (a
// first placement names the constructor and destructor lists by their
// function indexes 1 and 2), links its compiled classes and their
// intrinsics (the system package's are linked by the loader), then starts
// its classes as any package does and lets the handler run the package's
// script. A failed script raises iCannotActivate.
void CodePackageCluster_StartInitializingClasses(RAMReference cluster);

void InstallCodePackageClusterRoutines();
