// IndexedCollection (class 355, a Dictionary): objects looked up by a key
// derived from each, the value of one of its attributes (indexedAttribute,
// an operation selector) or, with 0, the object itself. Beside the stored
// objects (the Dictionary's values list) an IntegerList holds the CRC of
// each one's key; a lookup scans the CRCs and confirms each candidate by
// comparing the real key, so only colliding CRCs cost a comparison. An
// object whose attribute is a list of keys is stored once per key. The
// collection's own key list stays empty.
//
// The CRC of a text key is the CRC-32 register over its characters (high
// byte first); of any other key the object runtime's ComputeCRC. Nil and
// texts without characters are null keys: never indexed, never found.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kIndexedCollectionClass{355};
inline constexpr OperationNumber kExcludeOperation{0x437};
inline constexpr OperationNumber kIndexedAttributeOperation{0x8c0};
inline constexpr OperationNumber kSetIndexedAttributeOperation{0x8c1};

namespace indexed_collection_fields {
inline constexpr uint32_t kValues = 0;  // the Dictionary's
inline constexpr uint32_t kCRCs = 4;
inline constexpr uint32_t kIndexedAttribute = 8;
inline constexpr uint32_t kWords = 3;
}  // namespace indexed_collection_fields

uint32_t ComputeIndexCRC(RAMReference key);

void IndexedCollection_Init(RAMReference self);
void IndexedCollection_Include(RAMReference self, RAMReference object);
RAMReference IndexedCollection_Exclude(RAMReference self, RAMReference object);
uint32_t IndexedCollection_Search(RAMReference self, RAMReference key);
RAMReference IndexedCollection_SafeDrop(RAMReference self, RAMReference key);
void IndexedCollection_MakeValid(RAMReference self);
void IndexedCollection_Clear(RAMReference self);
void IndexedCollection_Finalize(RAMReference self);

void InstallIndexedCollectionRoutines();
