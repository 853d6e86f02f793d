// RenumberableHashTable (class 760): a hash table that keeps the words of
// each entry that a renumbering of objects or classes must rewrite in a
// side list (`renumberables`, field +24), one element per entry at the
// entry's index, where the system's renumbering pass finds them. The
// entries list keeps the rest. The side list is a non-owning ObjectList
// (ClassNumberKeyObjectValueHashTable chooses a ClassNumberList); its count
// follows the entries list's, and a deleted entry's side word is cleared so
// that neither the collector nor the renumbering pass sees it.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ListGrowth.h"
#include "Underpinnings/Kernel/ObjectList.h"

#define TAVEL_GENERATED_HEADER "RenumberableHashTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kRenumberableHashTableClass = RenumberableHashTable_;

// The side list's field, after HashTable's.
class RenumberableHashTableFields {
 public:
  static constexpr RecordField<uint32_t> renumberablesOffset{_RenumberableHashTable_renumberables_fixedOffset_};
  static constexpr uint32_t size = _RenumberableHashTable_fixedOffset_ + _RenumberableHashTable_leafSize_;
};
static_assert(RecordFieldsFit(RenumberableHashTableFields::size, RenumberableHashTableFields::renumberablesOffset));
static_assert(RenumberableHashTableFields::renumberablesOffset == HashTableFields::size &&
              RenumberableHashTableFields::renumberablesOffset == 24 && RenumberableHashTableFields::size == 28);
inline constexpr uint32_t kRenumberablesPerHashEntry = 1;


RAMReference Renumberables(RAMReference table);
// The class of the side list: ClassNumberList for a table keyed by class
// numbers, ObjectList otherwise.
ClassNumber RenumberablesListClass(RAMReference table);

// Makes room in a side list for the element at index (the lists grow with
// the entries list); each list that a table grows has its own grower.
void GrowListToIndex(RAMReference list, uint32_t index, ListGrowth& growth);

void InstallRenumberableHashTableRoutines();
