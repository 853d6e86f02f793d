// ClassNumberKeyObjectValueHashTable (class 577): a table from class numbers
// to objects (a volume's table of abbreviated classes). Word 1 of an entry,
// the class number, lives in the side list, a ClassNumberList; word 2, the
// object, in the object list `objects` (field +28), which the table owns
// unless one was given; the rest of the entry in the entries list.
//
// The plain functions read and rehash such a table in a volume's memory
// before the dispatcher is on, from the raw stored words.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/RenumberableKeyHashTable.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"

#define TAVEL_GENERATED_HEADER "ClassNumberKeyObjectValueHashTable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kClassNumberKeyObjectValueHashTableClass{577};

// The object list's field, after the side list's.
class ClassNumberKeyObjectValueHashTableFields {
 public:
  static constexpr RecordField<uint32_t> objectsOffset{_ClassNumberKeyObjectValueHashTable_objects_fixedOffset_};
  static constexpr uint32_t size =
      _ClassNumberKeyObjectValueHashTable_fixedOffset_ + _ClassNumberKeyObjectValueHashTable_leafSize_;
};
static_assert(RecordFieldsFit(ClassNumberKeyObjectValueHashTableFields::size,
                              ClassNumberKeyObjectValueHashTableFields::objectsOffset));
static_assert(ClassNumberKeyObjectValueHashTableFields::objectsOffset == RenumberableHashTableFields::size &&
              ClassNumberKeyObjectValueHashTableFields::objectsOffset == 28 &&
              ClassNumberKeyObjectValueHashTableFields::size == 32);

struct NewClassNumberKeyObjectValueHashTableParameters {
  uint32_t objectList = 0;  // a reference, or nil for a new owning list
  const NewHashTableParameters* hashTableParameters = nullptr;
};

// Relinks every live entry into the chain of (class number AND mask) + 1,
// newest at the front, at the table's present size.
void EarlyRehashClassNumberKeyObjectValueHashTable(EarlyVolumeProxy& volume, RAMReference cluster, RAMReference table);
// Fills `out` (hashEntrySize bytes: the class number, the raw object word,
// the rest of the entry) from the entry of the class number and answers
// true; false when the chain holds none.
bool EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(EarlyVolumeProxy& volume, RAMReference cluster,
                                                                  RAMReference table, uint32_t classNumber,
                                                                  uint8_t* out);

void InstallClassNumberKeyObjectValueHashTableRoutines();
