// The shadowed closed hash table of persistent clusters: a closed hash
// table whose slots carry generations (HashTableEntryWithGenerations), so
// that an object can have an uncommitted latest entry beside its committed
// one until the cluster commits or aborts.
//
// The second word of a slot: bits 0-27 the datum (a name index), bit 28
// object deleted, bit 29 has a pristine generation, bit 30 committed, bit
// 31 uncommitted. The latest entry of a key has bit 0 of its first word
// set; the committed copy made by ShadowEntry has it clear.
//
// The commit and abort hand the slots they drop to the owning name
// dictionary's RemoveNameAt, which removes the slot and its name. Each of
// their steps that a power loss could tear is one atomic write, ordered so
// that a commit or abort run again after the reboot finishes the work.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/ClosedObjectHashTable.h"

inline constexpr OperationNumber kEntryAtHasGenerationOperation{0x122f};
inline constexpr OperationNumber kEntryAtSetHasGenerationOperation{0x1230};
inline constexpr OperationNumber kLookUpEntryWithGenerationsOperation{0x1231};
inline constexpr OperationNumber kLookUpCommittedEntryOperation{0x1232};
inline constexpr OperationNumber kEntryAtObjectDeletedOperation{0x1288};
inline constexpr OperationNumber kSetEntryAtObjectDeletedOperation{0x1289};
inline constexpr OperationNumber kShadowEntryOperation{0x1292};
inline constexpr OperationNumber kCommitChangesToEntriesOperation{0x1293};
inline constexpr OperationNumber kAbortChangesToEntriesOperation{0x1294};
// Of the name dictionary: removes the slot and the name it points to.
inline constexpr OperationNumber kRemoveNameAtOperation{0x11e1};

enum GenerationKind : uint32_t {
  kGenerationNone = 0,
  kGenerationUncommitted = 1,
  kGenerationCommitted = 2,
  kGenerationPristine = 3,
};

class HashTableEntryWithGenerations {
 public:
  static constexpr uint32_t kDatumMask = 0x0FFFFFFF;
  static constexpr uint32_t kObjectDeletedBit = 1u << 28;
  static constexpr uint32_t kPristineBit = 1u << 29;
  static constexpr uint32_t kCommittedBit = 1u << 30;
  static constexpr uint32_t kUncommittedBit = 1u << 31;

  // The kind's bit; 0 for a kind that has none.
  static constexpr uint32_t GenerationBit(uint32_t kind) {
    switch (kind) {
      case kGenerationUncommitted:
        return kUncommittedBit;
      case kGenerationCommitted:
        return kCommittedBit;
      case kGenerationPristine:
        return kPristineBit;
      default:
        return 0;
    }
  }
  // False for any kind but 1 to 3 ("HasGeneration encountered illegal
  // generation" in the simulator build).
  static bool HasGeneration(uint32_t secondWord, uint32_t kind);
  // Another kind changes nothing ("this code should never be reached").
  static uint32_t SetHasGeneration(uint32_t secondWord, uint32_t kind);
  static uint32_t ClearHasGeneration(uint32_t secondWord, uint32_t kind);
  static constexpr uint32_t SetObjectDeleted(uint32_t secondWord, bool flag) {
    return flag ? secondWord | kObjectDeletedBit : secondWord & ~kObjectDeletedBit;
  }
};

int32_t ClosedShadowedHashTable_LookUpEntryWithGenerations(RAMReference self, uint32_t key, bool forInsertion,
                                                           bool latest);
void ClosedShadowedHashTable_Reinsert(RAMReference self, const DoubleWord* entry);
int32_t ClosedShadowedHashTable_FindEntryWithData(RAMReference self, uint32_t datum);
bool ClosedShadowedHashTable_EntryAtHasGeneration(RAMReference self, uint32_t slot, uint32_t kind);
void ClosedShadowedHashTable_EntryAtSetHasGeneration(RAMReference self, uint32_t slot, uint32_t kind);
int32_t ClosedShadowedHashTable_LookUpCommittedEntry(RAMReference self, RAMReference object);
int32_t ClosedShadowedHashTable_LookUpObject(RAMReference self, RAMReference object);
int32_t ClosedShadowedHashTable_AddEntryAndData(RAMReference self, RAMReference object, uint32_t datum);
uint32_t ClosedShadowedHashTable_EntryDataAt(RAMReference self, uint32_t slot);
void ClosedShadowedHashTable_SetEntryDataAt(RAMReference self, uint32_t slot, uint32_t datum);
RAMReference ClosedShadowedHashTable_AdjustTableSize(RAMReference self, uint32_t size, RAMReference near);
bool ClosedShadowedHashTable_EntryAtObjectDeleted(RAMReference self, uint32_t slot);
void ClosedShadowedHashTable_SetEntryAtObjectDeleted(RAMReference self, uint32_t slot);
void ClosedShadowedHashTable_ShadowEntry(RAMReference self, RAMReference object, uint32_t slot, uint32_t datum);
bool ClosedShadowedHashTable_CommitChangesToEntries(RAMReference self, RAMReference dictionary);
void ClosedShadowedHashTable_AbortChangesToEntries(RAMReference self, RAMReference dictionary);

void InstallClosedShadowedHashTableRoutines();
