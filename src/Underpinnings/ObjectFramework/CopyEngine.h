// The copy engine's gathering: everything an object owns, found breadth
// first through its strong references (words of strongObjectWord format,
// fixed and extra), the object first. Indexicals and imaginary references
// are never gathered; references without an object only when asked.
//
// Only the owned-object lists are here so far; copying (CopyObject,
// CopyNearWithFunction) and reference mapping are not built yet.
//
// The lists are new non-owning object lists that the caller destroys.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kOwnedObjectsIntrinsic{0x38};
inline constexpr IntrinsicNumber kOwnedNonSharedObjectsIntrinsic{0x39};
inline constexpr IntrinsicNumber kOwnedNonSharedObjectsIgnoreUnattachedIntrinsic{0x41a};
inline constexpr IntrinsicNumber kOwnedObjectsIncludeUnattachedIntrinsic{0x42f};

// A candidate's replacement, or nil to leave it out.
using OwnedObjectFilter = RAMReference (*)(RAMReference candidate, void* parameters);

RAMReference Object_OwnedObjectsWithFilter(RAMReference object, OwnedObjectFilter filter, void* parameters,
                                           bool allowUnattached);
RAMReference Object_OwnedObjects(RAMReference object);
// Without shared objects (and what only they lead to) and without
// references that have no object.
RAMReference Object_OwnedNonSharedObjects(RAMReference object);
RAMReference Object_OwnedNonSharedObjectsIgnoreUnattached(RAMReference object);
RAMReference Object_OwnedObjectsIncludeUnattached(RAMReference object);

// Takes a transient list the engine made out of its cluster again.
void DestroyOwnedObjectsList(RAMReference list);

void InstallCopyEngineRoutines();
