/*
 * Stores hash entries whose first four bytes are an object key, keeping that word in a side list
 * and the rest of the entry in the inherited table under the same index. Reading joins the two
 * parts in the caller's buffer, and writing splits them again. Both directions call HashTable's
 * routines directly while a check shows that these are what the inherited sends reach, and
 * otherwise make the inherited send. The checks are globals shared by all tables, tested against
 * the receiver on each use.
 */
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"

#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/Kernel/ListWordReplacement.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace hash_table_detail;
using namespace SystemRoutineCode;

constinit ListGrowth gKnownSideListSends;
constinit ListWordReplacement gKnownSideWordSends;
// The read and write of the entry's rest, HashTable's own while inherited.
constexpr KnownSend kInheritedSends[] = {
    {kReadHashEntryAtOperation, HashTableCode(kHashTableReadHashEntryAtSlot), kObjectKeyHashTableClass},
    {kWriteHashEntryAtOperation, HashTableCode(kHashTableWriteHashEntryAtSlot), kObjectKeyHashTableClass},
};
constinit KnownSends gKnownInheritedSends{kInheritedSends};

// Argument 0 is the index, argument 1 the entry buffer and argument 2 a pointer handed on
// untouched to the inherited read. The answer is the inherited read's alone; the key word does not
// affect it.
ArgumentWord Read(ArgumentWord s, A a, uint32_t) {
  RAMReference side = Renumberables(Ref(s));
  uint8_t* buffer = HostPointer<uint8_t*>(a.words[1]);
  // At makes a ROM word usable.
  StoreEntryWord(buffer, uint32_t(TAVEL_OBJECT_METHOD(side.Value(), kAtOperation, Arguments(a.words[0]))));
  // Tested after the At send above, so it reflects the state left by any code that send ran. Both
  // branches must pass buffer + 4, or the rest would overwrite the key.
  if (gKnownInheritedSends.Hold(Ref(s)))
    return HashTable_ReadHashEntryAt(Ref(s), W(a.words[0]), buffer + 4, HostPointer<uint32_t*>(a.words[2]));
  return InheritedObjectMethod(kObjectKeyHashTableClass, s, kReadHashEntryAtOperation,
                               Arguments(a.words[0], HostWord(buffer + 4), a.words[2]));
}

// Writes the key before the rest, so between the two calls the side list already holds the new key
// while the inherited table still has the old rest.
ArgumentWord Write(ArgumentWord s, A a, uint32_t) {
  uint32_t index = uint32_t(a.words[0]);
  const uint8_t* entry = HostPointer<const uint8_t*>(a.words[1]);
  ObjectKeyHashTable_WriteKey(Ref(s), index, entry);
  ObjectKeyHashTable_WriteRest(Ref(s), index, entry);
  return 0;
}

}  // namespace

void ObjectKeyHashTable_WriteKey(RAMReference self, uint32_t index, const uint8_t* entry) {
  RAMReference side = Renumberables(self);
  // Growth has to come first, because Replace refuses an index beyond the count: with 4 elements
  // and index 7 it would return false, and ReplaceAt would be sent for an element that does not
  // exist yet.
  GrowListToIndex(side, index, gKnownSideListSends);
  // When Replace returns false it has changed nothing, so the send below does the whole store and
  // the word is never written twice.
  if (!gKnownSideWordSends.Replace(side, index, LoadEntryWord(entry)))
    TAVEL_OBJECT_METHOD(side.Value(), kReplaceAtOperation, Arguments(index, LoadEntryWord(entry)));
}

void ObjectKeyHashTable_WriteRest(RAMReference self, uint32_t index, const uint8_t* entry) {
  // The direct call and the inherited send take the same index and the same address, four bytes
  // into the entry, so callers need not know which was used.
  if (gKnownInheritedSends.Hold(self)) {
    HashTable_WriteHashEntryAt(self, index, entry + 4);
    return;
  }
  InheritedObjectMethod(kObjectKeyHashTableClass, self.Value(), kWriteHashEntryAtOperation,
                        Arguments(index, HostWord(entry + 4)));
}

namespace {

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ObjectKeyHashTable_ComputeHashFromKey", HashTableCode(kObjectKeyHashTableComputeHashFromKeySlot)},
    {"ObjectKeyHashTable_ReadHashEntryAt", HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot)},
    {"ObjectKeyHashTable_WriteHashEntryAt", HashTableCode(kObjectKeyHashTableWriteHashEntryAtSlot)},
};

}  // namespace

void InstallObjectKeyHashTableRoutines() {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectKeyHashTableComputeHashFromKeySlot),
                                         [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
                                           // Only the word at the key pointer enters the hash, and
                                           // the receiver is ignored, so the same key word hashes
                                           // alike in every table.
                                           return ObjectKeyHash(LoadEntryWord(HostPointer<const uint8_t*>(a.words[0])));
                                         });
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot), &Read);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectKeyHashTableWriteHashEntryAtSlot), &Write);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
