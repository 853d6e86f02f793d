// Shared objects: one immutable copy that a cluster keeps for many equal
// owners, listed in the cluster's shared-object table with a count of its
// references (ObjectCluster keeps the tables). What a shared object owns is
// owned-by-shared: immutable too, reached only through it.
//
// The sharing state lives in the block header (SharedState, SetSharedState);
// a shared or owned-by-shared object refuses writes through its write hitch.
//
// Callers of MakeShared, MakeSharedNear, MakeModifiable, MakeModifiableNear
// and CopySharedNear replace their reference by the answer: the object
// passed may have been destroyed.
//
// Destroying a reference to a shared object drops one reference; the object
// goes with the last one. Destroying a member of a set drops a reference to
// the set's owner.
//
// A shared copy near an object of another cluster is made by the copy
// engine (CopyObject with makeShared) in that cluster.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kSetSharedStateIntrinsic{0xfe};
inline constexpr IntrinsicNumber kMakeSharedIntrinsic{0xcb};
inline constexpr IntrinsicNumber kMakeSharedNearIntrinsic{0xcd};
inline constexpr IntrinsicNumber kMakeModifiableIntrinsic{0xcc};
inline constexpr IntrinsicNumber kMakeModifiableNearIntrinsic{0xcf};
inline constexpr OperationNumber kSharedSetOwnerOperation{0xb72};
inline constexpr OperationNumber kCorrespondingOwnedObjectOperation{0xb74};

// Nil answers objectIsModifiable.
SharedStateType Object_SharedState(RAMReference object);
// Nil does nothing. A modifiable object is taken for modification first (a
// committed persistent object is shadowed); the write hitch follows the new
// state.
void Object_SetSharedState(RAMReference object, SharedStateType state);

// Adds delta (+1 or -1) to the object's count in its cluster; answers it.
uint32_t BumpReferenceCount(RAMReference object, int32_t delta);
// The object becomes shared and everything it owns that is not shared
// owned-by-shared; the cluster's tables are left as they are.
void MarkSharedDeeply(RAMReference object);
// MarkSharedDeeply, and the object is remembered with a count of 1.
void ConvertToShared(RAMReference object);
// The object is forgotten by its cluster (whose sharedObjectUnshared flag is
// set) and becomes modifiable with every member of its set.
void ConvertToUnshared(RAMReference object);
// Drops one reference: answers the object to destroy now (a modifiable
// object, or a shared one whose last reference went, now unshared), or nil
// while other owners still share it. A member of a set answers for its owner.
RAMReference DestroyByDecrementingReferenceCount(RAMReference object);

RAMReference Object_MakeSharedNear(RAMReference object, RAMReference near);
RAMReference Object_MakeShared(RAMReference object);
RAMReference Object_CopySharedNear(RAMReference object, RAMReference near);
RAMReference Object_MakeModifiableNear(RAMReference object, RAMReference near);
RAMReference Object_MakeModifiable(RAMReference object);
// Binds the indexical to a shared copy of the object made near the object
// and destroys what it named before. A standard object reached through an
// indexical, or one in ROM, is never destroyed: the indexical only stops
// naming it.
void Object_SetIndexicalToSharedCopy(RAMReference indexical, RAMReference object);

void InstallSharedObjectsRoutines();
