// ObjectKeyHashTable (class 745): a table keyed by object references. The
// key, an entry's first word, lives in the non-owning side list, where the
// collector and the renumbering pass see it; the rest of the entry lives in
// the entries list. A key hashes to its reference shifted right by 3 (the
// low bits of a usable reference are always the same).
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/RenumberableKeyHashTable.h"

inline constexpr ClassNumber kObjectKeyHashTableClass{745};
inline constexpr uint32_t kObjectKeyHashTableFixedSize = RenumberableHashTableFields::size;

// ComputeHashFromKey of a key word.
inline uint32_t ObjectKeyHash(uint32_t keyWord) { return keyWord >> 3; }

// The two parts of the table's WriteHashEntryAt: the entry's key stored in
// the side list, grown to the index when shorter; then the rest of the
// entry, through the inherited WriteHashEntryAt.
void ObjectKeyHashTable_WriteKey(RAMReference self, uint32_t index, const uint8_t* entry);
void ObjectKeyHashTable_WriteRest(RAMReference self, uint32_t index, const uint8_t* entry);

void InstallObjectKeyHashTableRoutines();
