/*
 * Reads and writes hash entries whose last word is kept apart from the others. The inherited
 * operation handles the entry first, then Read or Write moves the final word between the caller's
 * buffer and the side list, under the same index. Both work out the word's place from the table's
 * own entry size.
 */
#include "Underpinnings/Kernel/ObjectValueHashTable.h"

#include "Underpinnings/Kernel/ListWordReplacement.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace hash_table_detail;

constinit ListGrowth gKnownSideListSends;
constinit ListWordReplacement gKnownSideWordSends;

// An entry size of 12 gives offset 8. The size must be at least 4, since the subtraction is
// unsigned.
uint32_t LastWordOffset(RAMReference self) { return ReadWordField(self, HashTableFields::hashEntrySizeOffset) - 4; }

ArgumentWord Read(ArgumentWord s, A a, uint32_t) {
  ArgumentWord deleted = InheritedObjectMethod(kObjectValueHashTableClass, s, kReadHashEntryAtOperation, a);
  uint8_t* buffer = HostPointer<uint8_t*>(a.words[1]);
  RAMReference side = Renumberables(Ref(s));
  // Stored after the inherited read, so that the side list's word replaces whatever that read left
  // in the last place.
  StoreEntryWord(buffer + LastWordOffset(Ref(s)),
                 uint32_t(TAVEL_OBJECT_METHOD(side.Value(), kAtOperation, Arguments(a.words[0]))));
  return deleted;
}

ArgumentWord Write(ArgumentWord s, A a, uint32_t) {
  InheritedObjectMethod(kObjectValueHashTableClass, s, kWriteHashEntryAtOperation, a);
  RAMReference side = Renumberables(Ref(s));
  uint32_t index = uint32_t(a.words[0]);
  // The side list may still be shorter than the index, so it grows before the word is replaced.
  GrowListToIndex(side, index, gKnownSideListSends);
  uint32_t value = LoadEntryWord(HostPointer<const uint8_t*>(a.words[1]) + LastWordOffset(Ref(s)));
  // When the direct replacement answers false, the same index and value go through the list's own
  // operation instead.
  if (!gKnownSideWordSends.Replace(side, index, value))
    TAVEL_OBJECT_METHOD(side.Value(), kReplaceAtOperation, Arguments(index, value));
  return 0;
}

}  // namespace

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ObjectValueHashTable_ReadHashEntryAt", HashTableCode(kObjectValueHashTableReadHashEntryAtSlot)},
    {"ObjectValueHashTable_WriteHashEntryAt", HashTableCode(kObjectValueHashTableWriteHashEntryAtSlot)},
};

}  // namespace

void InstallObjectValueHashTableRoutines() {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectValueHashTableReadHashEntryAtSlot), &Read);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectValueHashTableWriteHashEntryAtSlot), &Write);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
