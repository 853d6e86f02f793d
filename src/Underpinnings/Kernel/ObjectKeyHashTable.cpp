#include "Underpinnings/Kernel/ObjectKeyHashTable.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

namespace {

using namespace hash_table_detail;
using namespace SystemRoutineCode;

constinit ListGrowth gKnownSideListSends;

ArgumentWord Read(ArgumentWord s, A a, uint32_t) {
  RAMReference side = Renumberables(Ref(s));
  uint8_t* buffer = HostPointer<uint8_t*>(a.words[1]);
  // At makes a ROM word usable.
  StoreEntryWord(buffer, uint32_t(TAVEL_OBJECT_METHOD(side.Value(), kAtOperation, Arguments(a.words[0]))));
  return InheritedObjectMethod(kObjectKeyHashTableClass, s, kReadHashEntryAtOperation,
                               Arguments(a.words[0], HostWord(buffer + 4), a.words[2]));
}

ArgumentWord Write(ArgumentWord s, A a, uint32_t) {
  RAMReference side = Renumberables(Ref(s));
  uint32_t index = uint32_t(a.words[0]);
  const uint8_t* entry = HostPointer<const uint8_t*>(a.words[1]);
  GrowListToIndex(side, index, gKnownSideListSends);
  TAVEL_OBJECT_METHOD(side.Value(), kReplaceAtOperation, Arguments(index, LoadEntryWord(entry)));
  return InheritedObjectMethod(kObjectKeyHashTableClass, s, kWriteHashEntryAtOperation,
                               Arguments(index, HostWord(entry + 4)));
}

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
                                           return LoadEntryWord(HostPointer<const uint8_t*>(a.words[0])) >> 3;
                                         });
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot), &Read);
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kObjectKeyHashTableWriteHashEntryAtSlot), &Write);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
