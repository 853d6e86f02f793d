// The per-object state kept in the block header, as the root class reads
// and changes it: has references, purgeable, ephemeral, extra-is-list and
// incomplete (the sharing state is SharedObjects'), and the fastening of
// objects against the collector.
//
// A change takes the block for modification first, so that a committed
// persistent object is shadowed before its header changes. When the write
// hitch refuses the modification (a shared or write-protected object) the
// setters here change nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr IntrinsicNumber kHasReferencesIntrinsic{0x21};
inline constexpr IntrinsicNumber kPurgeableIntrinsic{0x253};
inline constexpr IntrinsicNumber kSetPurgeableIntrinsic{0x254};
inline constexpr IntrinsicNumber kIsEphemeralIntrinsic{0x44d};
inline constexpr IntrinsicNumber kSetIsEphemeralIntrinsic{0x38a};
inline constexpr IntrinsicNumber kInternalExtraIsListIntrinsic{0x23b};
inline constexpr IntrinsicNumber kInternalSetExtraIsListIntrinsic{0x23c};
inline constexpr IntrinsicNumber kInternalDezombifyIntrinsic{0x4b9};
inline constexpr IntrinsicNumber kUnfastenObjectIntrinsic{0x13b};
inline constexpr OperationNumber kFastenObjectOperation{0xa0a};
inline constexpr OperationNumber kObjectIsFastenedOperation{0xa0b};

// Readers: the header of the block the locator reaches (indexicals
// followed); false for nil or a locator without a block.
bool Object_HasReferences(RAMReference object);
bool Object_Purgeable(RAMReference object);
bool Object_InternalExtraIsList(RAMReference object);

void Object_SetPurgeable(RAMReference object, bool purgeable);
// An indexical is left alone.
void Object_SetIsEphemeral(RAMReference object, bool ephemeral);
void Object_InternalDezombify(RAMReference object);
// Puts an extra-list header of 0 in front of the extra data (the object
// grows by 4), or takes it away again (it shrinks by 4); the extra bytes
// keep their values. Fails with iCannotAllocateMemory when the object
// cannot grow.
void Object_InternalSetExtraIsList(RAMReference object, bool isList);

void InstallObjectFlagsRoutines();
