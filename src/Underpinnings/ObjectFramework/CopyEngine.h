// The copy engine: everything an object owns, gathered breadth first
// through its strong references (words of strongObjectWord format, fixed
// and extra), the object first. Indexicals and imaginary references are
// never gathered; references without an object only when asked. The same
// gathering gives the owned-object lists, reference mapping and the deep
// copy: each gathered object is flat-copied into the current cluster (a
// shared source is reused when an equal shared object is already there),
// then every reference inside the copies to a gathered source is redirected
// to that source's copy, and each copy is told it was copied.
//
// The run's lists are transient objects held only by the run's record on
// the host. A reference kept outside simulated memory (off a scanned actor
// stack and outside the system globals) is invisible to the garbage
// collector, and its object would be freed: a run therefore holds the
// collector off from its start to its end.
//
// Membership is tested with Search on the gathered list, so a run is
// quadratic in the number of objects gathered.
//
// The owned-object lists are new non-owning object lists that the caller
// destroys.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kCopyTransientIntrinsic{0xa};
inline constexpr IntrinsicNumber kCopyNearIntrinsic{0x2a};
inline constexpr IntrinsicNumber kCopyDeletableNearIntrinsic{0x31};
inline constexpr IntrinsicNumber kOwnedObjectsIntrinsic{0x38};
inline constexpr IntrinsicNumber kOwnedNonSharedObjectsIntrinsic{0x39};
inline constexpr IntrinsicNumber kOwnedObjectsWithFilterIntrinsic{0x3a};
inline constexpr IntrinsicNumber kMapReferencesIntrinsic{0x59};
inline constexpr IntrinsicNumber kFlatCopyIntrinsic{0x8e};
inline constexpr IntrinsicNumber kCopySystemPersistentIntrinsic{0xc5};
inline constexpr IntrinsicNumber kOwnedNonSharedObjectsIgnoreUnattachedIntrinsic{0x41a};
inline constexpr IntrinsicNumber kOwnedObjectsWithFilterIncludeUnattachedIntrinsic{0x41b};
inline constexpr IntrinsicNumber kOwnedObjectsIncludeUnattachedIntrinsic{0x42f};
inline constexpr OperationNumber kCopyingOperationOfObject{0x10dd};

// A candidate's replacement, or nil to leave it out.
using OwnedObjectFilter = RAMReference (*)(RAMReference candidate, void* parameters);
// Called for each new copy at the end of a deep copy; the default sends
// Copying (source) to the copy.
using CopiedFunction = void (*)(RAMReference copy, RAMReference source, void* parameters);

RAMReference Object_OwnedObjectsWithFilter(RAMReference object, OwnedObjectFilter filter, void* parameters,
                                           bool allowUnattached);
RAMReference Object_OwnedObjects(RAMReference object);
// Without shared objects (and what only they lead to) and without
// references that have no object.
RAMReference Object_OwnedNonSharedObjects(RAMReference object);
RAMReference Object_OwnedNonSharedObjectsIgnoreUnattached(RAMReference object);
RAMReference Object_OwnedObjectsIncludeUnattached(RAMReference object);

// The unlinked class an object's script class was made from; nil when the
// object's class is not a script class.
RAMReference Object_UnlinkedScriptClassOf(RAMReference object);

// Takes a transient list the engine made out of its cluster again.
void DestroyOwnedObjectsList(RAMReference list);

// The deep copy of the source into the current cluster (nil for nil); a
// failure anywhere (in a Copying among others) goes on to the caller after
// the run's lists are destroyed.
RAMReference Object_CopyObject(RAMReference source, bool makeShared, CopiedFunction function, void* parameters);
// CopyObject with the cluster of nearObject current.
RAMReference Object_CopyNearWithFunction(RAMReference object, RAMReference nearObject, bool makeShared,
                                         CopiedFunction function, void* parameters);
RAMReference Object_CopyNear(RAMReference object, RAMReference nearObject);
// Each copy is sent SetCanDelete (true), then Copying (source).
RAMReference Object_CopyDeletableNear(RAMReference object, RAMReference nearObject);
RAMReference Object_CopyTransient(RAMReference object);
RAMReference Object_CopySystemPersistent(RAMReference object);
// One object alone, near nearObject; Incomplete is cleared unless asked to
// keep it. A nil nearObject (the current cluster) is the engine's own use.
RAMReference Object_FlatCopy(RAMReference object, RAMReference nearObject, bool keepIncomplete);

// In everything reachable from toList, a reference to fromList's k-th
// element becomes one to toList's k-th element. Lists of different lengths
// are refused (nothing changes).
void Object_MapReferences(RAMReference fromList, RAMReference toList);

void InstallCopyEngineRoutines();
