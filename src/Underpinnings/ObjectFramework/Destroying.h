// Destroying an object and everything it owns (every object reachable
// through strong references, except shared objects other owners still
// hold, indexicals, ephemerals and slow locators), in two stages: every
// object of the set is finalized and its strong references are added to
// the set, then every object of the set is removed from its cluster, so
// that nothing disappears while another object is still being told goodbye.
//
// A destroy set keeps its first 8 items in its record and the rest in a
// non-owning list made on demand. The records come from a small system
// table (they hold references the collector must see while objects are
// finalized); the per-actor chain head firstDestroySet names one by its
// index with bit 31 set, which no reference has.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kFlatDestroyIntrinsic{0x7a};
inline constexpr IntrinsicNumber kSayGoodbyeIntrinsic{0x393};
inline constexpr OperationNumber kFinalizedOperation{0x7d6};
inline constexpr OperationNumber kOutOfMemoryDestroyOperation{0x8f8};
inline constexpr OperationNumber kEliminateOperation{0x920};

// How deeply destructions may nest, over all actors together.
inline constexpr uint32_t kDestroySetRecords = 32;
inline constexpr uint32_t kDestroySetLocalItems = 8;

void Object_Destroy(RAMReference object);
// Finalize, the notices, the observing entries; false when the object is
// not (or no longer) a fast-dispatched object.
bool Object_SayGoodbye(RAMReference object);
// Whether the actor's innermost running destruction finalized the object.
bool Object_Finalized(RAMReference object);
// Removes one modifiable, non-ephemeral fast-dispatched object alone: no
// Finalize, no notices, nothing it owns.
void Object_FlatDestroy(RAMReference object);
// Removes the object without work that could need memory.
void Object_OutOfMemoryDestroy(RAMReference object);

void InstallDestroyingRoutines();
