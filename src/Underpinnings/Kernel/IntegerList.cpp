/*
 * Gives integer lists their routines: two plain functions that pass a list and its object's fixed
 * size on to the shared word accessors, and an installer that enters the shared value-list
 * routines for this class. The name table holds only names and code words, so each entry must use
 * the slot under which the installer enters the matching routine.
 */
#include "Underpinnings/Kernel/IntegerList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

uint32_t EarlyIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index) {
  return EarlyListWordAt(volume, list, fixedSize, index);
}

void EarlyReplaceExistingIntegerAt(EarlyVolumeProxy& volume, RAMReference list, uint32_t fixedSize, uint32_t index,
                                   uint32_t value) {
  EarlyReplaceExistingListWordAt(volume, list, fixedSize, index, value);
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IntegerList_InitialListWordFormat", NumberListCode(kIntegerListRoutines, kListWordFormatSlot)},
    {"IntegerList_AddIntegerAt", NumberListCode(kIntegerListRoutines, kListAddValueAtSlot)},
    {"IntegerList_AddIntegerLast", NumberListCode(kIntegerListRoutines, kListAddValueLastSlot)},
    {"IntegerList_ReplaceIntegerAt", NumberListCode(kIntegerListRoutines, kListReplaceValueAtSlot)},
    {"IntegerList_IntegerAt", NumberListCode(kIntegerListRoutines, kListValueAtSlot)},
    {"IntegerList_FindInteger", NumberListCode(kIntegerListRoutines, kListFindValueSlot)},
};

}  // namespace

void InstallIntegerListRoutines() {
  InstallValueListRoutines<4, kIntegerWordFormat>(SystemRoutineCode::kIntegerListRoutines);
  // A code word is the base plus 8 times the kind plus the slot; integer lists are kind 0, so
  // FindInteger, slot 4, is SystemCode(1160) + 4.
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
