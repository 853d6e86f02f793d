/*
 * Keeps a hash table whose entries are split over three parallel lists sharing one 1-based index:
 * class numbers in the renumberables list, objects in the objects list, and the link header with
 * any remaining bytes in the inherited entries list. Callers see one flat entry, with the class
 * number at byte 0, the object at 4 and the rest from 8. The read, write, header and rehash
 * routines each do their share on the side lists and pass the remainder to the inherited method.
 * The early functions work on a table in a volume through EarlyVolumeProxy, without sending it
 * messages, and rebuild or follow the chains directly.
 */
#include "Underpinnings/Kernel/ClassNumberKeyObjectValueHashTable.h"

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

constexpr ClassNumber kClass = kClassNumberKeyObjectValueHashTableClass;

using namespace hash_table_detail;

constinit ListGrowth gKnownSideListSends;
constinit ListGrowth gKnownObjectsListSends;

RAMReference Objects(RAMReference self) {
  return ReadReferenceField(self, ClassNumberKeyObjectValueHashTableFields::objectsOffset);
}
uint32_t Count(RAMReference list) { return uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation)); }

// Parameters may be absent in two ways, as the no-parameters marker or as 0; p then stays zeroed
// and takes the same path as a caller that gave no object list.
void Init(RAMReference self, ArgumentWord parameters) {
  NewClassNumberKeyObjectValueHashTableParameters p{};
  if (!IsNoInitParameters(parameters) && parameters != 0)
    p = *HostPointer<const NewClassNumberKeyObjectValueHashTableParameters*>(parameters);
  RAMReference objects(p.objectList);
  // A list supplied by the caller is used as it is; otherwise an empty one is created near the
  // table and grows as entries are written.
  if (objects.IsNil()) {
    NewFixedListParameters empty{0};
    objects = Object_NewNear(kObjectListClass, self, HostWord(&empty));
  }
  WriteReferenceField(self, ClassNumberKeyObjectValueHashTableFields::objectsOffset, objects);
  ArgumentWord inherited = p.hashTableParameters != nullptr ? HostWord(p.hashTableParameters) : kNoInitParameters;
  InheritedObjectMethod(kClass, self.Value(), kInitOperation, Arguments(inherited));
}

// Fills the caller's buffer from three sources: the class number at 0, the object at 4, and from 8
// on whatever the inherited read supplies, which is why that call gets buffer + 8.
ArgumentWord Read(ArgumentWord s, A a, uint32_t) {
  RAMReference self = Ref(s);
  uint32_t index = W(a.words[0]);
  uint8_t* buffer = HostPointer<uint8_t*>(a.words[1]);
  StoreEntryWord(buffer, uint32_t(TAVEL_OBJECT_METHOD(Renumberables(self).Value(), kClassNumberAtOperation,
                                                      Arguments(index))));
  // The raw element: an object kept in its stored form.
  TAVEL_OBJECT_METHOD(Objects(self).Value(), kElementAtOperation, Arguments(index, HostWord(buffer + 4)));
  return InheritedObjectMethod(kClass, s, kReadHashEntryAtOperation,
                               Arguments(index, HostWord(buffer + 8), a.words[2]));
}

ArgumentWord Write(ArgumentWord s, A a, uint32_t) {
  RAMReference self = Ref(s);
  uint32_t index = W(a.words[0]);
  const uint8_t* entry = HostPointer<const uint8_t*>(a.words[1]);
  RAMReference side = Renumberables(self), objects = Objects(self);
  // Both lists must reach index before the replacements below, since a new entry's index can lie
  // past their present end.
  GrowListToIndex(side, index, gKnownSideListSends);
  GrowListToIndex(objects, index, gKnownObjectsListSends);
  TAVEL_OBJECT_METHOD(side.Value(), kReplaceClassNumberAtOperation, Arguments(index, LoadEntryWord(entry)));
  TAVEL_OBJECT_METHOD(objects.Value(), kReplaceElementAtOperation, Arguments(index, HostWord(entry + 4)));
  // What follows the class number and the object goes to the plain table; a
  // stride that stores more than that (damaged) would read past the entry.
  const uint32_t entrySize = ReadWordField(self, HashTableFields::hashEntrySizeOffset);
  const RAMReference entries = ReadReferenceField(self, HashTableFields::hashEntriesOffset);
  const uint32_t stride = entries.IsNil() ? 4 : ReadWordField(entries, kDataListStrideOffset);
  // The stride counts a 4-byte header that is not part of the caller's entry. With an entry size
  // of 12, a stride of 8 passes because both leave 4 bytes, while a stride of 12 fails. The test
  // for less than 8 comes first because the unsigned subtraction would otherwise wrap to a huge
  // allowance.
  if (entrySize < 8 || (stride > 4 && stride - 4 > entrySize - 8)) FailBadObjectFormat();
  return InheritedObjectMethod(kClass, s, kWriteHashEntryAtOperation, Arguments(index, HostWord(entry + 8)));
}

ArgumentWord WriteHeader(ArgumentWord s, A a, uint32_t) {
  InheritedObjectMethod(kClass, s, kWriteHashEntryHeaderAtOperation, a);
  RAMReference objects = Objects(Ref(s));
  uint32_t index = W(a.words[0]);
  // A nonzero third argument also replaces the object with nil, so the objects list stops
  // referring to it. The index is checked first because the objects list may be shorter than the
  // index given.
  if (W(a.words[2]) != 0 && index <= Count(objects)) {
    const uint8_t nothing[4] = {};
    TAVEL_OBJECT_METHOD(objects.Value(), kReplaceElementAtOperation,
                        Arguments(index, HostWord(static_cast<const uint8_t*>(nothing))));
  }
  return 0;
}

ArgumentWord Rehash(ArgumentWord s, A a, uint32_t) {
  InheritedObjectMethod(kClass, s, kRehashTableOperation, a);
  // With the size kept, the objects list is left as it is. Otherwise its count is set to that of
  // the entries list, read only after the inherited rehash has finished with that list, so the two
  // stay parallel.
  if (W(a.words[0]) == kKeepHashTableSize) return 0;
  RAMReference self = Ref(s);
  RAMReference entries(uint32_t(TAVEL_OBJECT_METHOD(s, kHashEntriesOperation)));
  TAVEL_OBJECT_METHOD(Objects(self).Value(), kSetCountOperation, Arguments(Count(entries)));
  TAVEL_CHECK_TEXT(Count(Objects(self)) == Count(entries), "Count(Field(self, objects)) == Count(HashEntries(self))");
  return 0;
}

// A list field of the table as the volume stores it, made usable: a volume
// that lies elsewhere than where it was written stores its own references.
// A list changed since the last commit and dropped by the boot after an
// abnormal stop is read in its saved version.
RAMReference EarlyListField(EarlyVolumeProxy& volume, RAMReference table, uint32_t offset) {
  return volume.EarlyResolveDeleted(
      volume.EarlyMakeFastUsableReference(EarlyGeneralReference(volume.EarlyReadWordField(table, offset))));
}

// The early readers' view of a table: its lists and its size.
struct EarlyTable {
  // The order of these members matters: they are initialised in this order, and stride and count
  // are read through entries.
  RAMReference entries, classNumbers, objects;
  uint32_t mask, stride, count;

  // The mask comes from the stored base-2 logarithm: 3 gives mask 7 and slots 1 to 8. Keeping only
  // the low five bits of the logarithm keeps the shift defined for a damaged value.
  EarlyTable(EarlyVolumeProxy& volume, RAMReference table)
      : entries(EarlyListField(volume, table, HashTableFields::hashEntriesOffset)),
        classNumbers(EarlyListField(volume, table, RenumberableHashTableFields::renumberablesOffset)),
        objects(EarlyListField(volume, table, ClassNumberKeyObjectValueHashTableFields::objectsOffset)),
        mask((1u << (volume.EarlyReadWordField(table, HashTableFields::lgCountOffset) & 31)) - 1),
        stride(volume.EarlyReadWordField(entries, kDataListStrideOffset)),
        count(EarlyDataListCount(volume, entries)) {
    // A damaged count or stride must not lead past the entries list.
    uint32_t size = EarlyObjectSize(volume, entries);
    // Only whole entries that fit in the object count. With 44 bytes after the fixed part and a
    // stride of 8, room is (44 - 4) / 8 = 5, so a stored count of 9 is cut to 5. A zero stride or
    // a list too small for the leading word gives 0, which also avoids dividing by zero and
    // wrapping below zero.
    uint32_t room = stride == 0 || size < kDataListFixedSize + 4 ? 0 : (size - kDataListFixedSize - 4) / stride;
    if (count > room) count = room;
  }

  // Indices start at 1, and one word lies between the fixed part and the first entry: with a
  // stride of 8, entry 3 begins 20 bytes after the fixed part.
  uint32_t HeaderOffset(uint32_t index) const { return kDataListFixedSize + 4 + (index - 1) * stride; }
};

}  // namespace

// Empties every slot, then puts each live entry at the head of its chain, so later entries come
// first. With mask 7, class numbers 12 and 20 at indices 2 and 5 both fall in slot 5: the slot
// ends up holding 5, entry 5 links to 2, and entry 2 links to 0, the end of the chain.
void EarlyRehashClassNumberKeyObjectValueHashTable(EarlyVolumeProxy& volume, RAMReference, RAMReference table) {
  EarlyTable t(volume, table);
  constexpr uint32_t kFixed = ClassNumberKeyObjectValueHashTableFields::size;
  // The chains follow from the keys alone: a committed table is rehashed in
  // place, as its keys were renumbered in place.
  for (uint32_t slot = 1; slot <= t.mask + 1; ++slot)
    EarlyReplaceExistingDerivedListWordAt(volume, table, kFixed, slot, 0);
  for (uint32_t index = 1; index <= t.count; ++index) {
    // Deleted entries stay out of the rebuilt chains, and their headers are left unchanged.
    if (EarlyHashEntryDeleted(volume, t.entries, kDataListFixedSize, t.stride, t.count, index)) continue;
    uint32_t slot = (EarlyListWordAt(volume, t.classNumbers, 0, index) & t.mask) + 1;
    uint32_t head = EarlyIntegerAt(volume, table, kFixed, slot);
    // The old head must be stored as this entry's link before the slot is overwritten, or the rest
    // of the chain would be lost.
    volume.EarlyStoreDerivedWordField(t.entries, t.HeaderOffset(index), head & kHashEntryLinkMask);
    EarlyReplaceExistingDerivedListWordAt(volume, table, kFixed, slot, index);
  }
}

// Answers whether a live entry has this class number. On success out receives the whole flat entry
// in 4-byte words, so it needs room for the table's entry size; on failure it is not written. The
// object word is handed over as the list stores it, without being resolved here.
bool EarlyClassNumberKeyObjectValueHashTableFindMatchingHashEntry(EarlyVolumeProxy& volume, RAMReference,
                                                                  RAMReference table, uint32_t classNumber,
                                                                  uint8_t* out) {
  EarlyTable t(volume, table);
  constexpr uint32_t kFixed = ClassNumberKeyObjectValueHashTableFields::size;
  uint32_t entrySize = volume.EarlyReadWordField(table, HashTableFields::hashEntrySizeOffset);
  // A damaged chain that loops ends after as many steps as there are entries.
  uint32_t index = EarlyIntegerAt(volume, table, kFixed, (classNumber & t.mask) + 1);
  // Index 0 ends a chain normally; an index past the clamped count ends it too, before anything is
  // read there.
  for (uint32_t steps = 0; index != 0 && index <= t.count && steps < t.count; ++steps) {
    uint32_t header = volume.EarlyReadWordField(t.entries, t.HeaderOffset(index));
    if ((header & kHashEntryDeletedBit) == 0 && EarlyListWordAt(volume, t.classNumbers, 0, index) == classNumber) {
      StoreEntryWord(out, classNumber);
      StoreEntryWord(out + 4, EarlyListWordAt(volume, t.objects, 0, index));
      // Bytes from 8 on follow the header in the entries list: for an entry size of 16, the words
      // at 8 and 12 come from 4 and 8 bytes past the start of the header.
      for (uint32_t i = 8; i < entrySize; i += 4)
        StoreEntryWord(out + i, volume.EarlyReadWordField(t.entries, t.HeaderOffset(index) + 4 + (i - 8)));
      return true;
    }
    // Reached for deleted entries as well, so a chain running through one is still followed to the
    // entries behind it.
    index = header & kHashEntryLinkMask;
  }
  return false;
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ClassNumberKeyObjectValueHashTable_Init", HashTableCode(kClassNumberKeyHashTableInitSlot)},
    {"ClassNumberKeyObjectValueHashTable_ReadHashEntryAt", HashTableCode(kClassNumberKeyHashTableReadHashEntryAtSlot)},
    {"ClassNumberKeyObjectValueHashTable_WriteHashEntryAt",
     HashTableCode(kClassNumberKeyHashTableWriteHashEntryAtSlot)},
    {"ClassNumberKeyObjectValueHashTable_WriteHashEntryHeaderAt",
     HashTableCode(kClassNumberKeyHashTableWriteHashEntryHeaderAtSlot)},
    {"ClassNumberKeyObjectValueHashTable_RehashTable", HashTableCode(kClassNumberKeyHashTableRehashTableSlot)},
    {"ClassNumberKeyObjectValueHashTable_HashTableEntryBytesStoredSeparately",
     HashTableCode(kClassNumberKeyHashTableBytesStoredSeparatelySlot)},
};

}  // namespace

// Init returns nothing and so is wrapped to answer 0, while the other routines already have the
// registered signature. The constant 8 must agree with the offset at which Read, Write and the
// early lookup split an entry.
void InstallClassNumberKeyObjectValueHashTableRoutines() {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableInitSlot),
                                         [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
                                           Init(Ref(s), a.words[0]);
                                           return 0;
                                         });
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableReadHashEntryAtSlot), &Read);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableWriteHashEntryAtSlot), &Write);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableWriteHashEntryHeaderAtSlot),
                                         &WriteHeader);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableRehashTableSlot), &Rehash);
  // The class number and the object.
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kClassNumberKeyHashTableBytesStoredSeparatelySlot),
                                         &typed_list_detail::AnswerConstant<8>);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
