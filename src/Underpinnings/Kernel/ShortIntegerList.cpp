/*
 * Sets up the list of 16-bit integers by instantiating the shared value-list routines and
 * registering names for them. It holds no list logic of its own: the template arguments fix the
 * element width and the word format.
 */
#include "Underpinnings/Kernel/ShortIntegerList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ShortIntegerList_Stride", NumberListCode(kShortIntegerListRoutines, kListStrideSlot)},
    {"ShortIntegerList_ShortIntegerAt", NumberListCode(kShortIntegerListRoutines, kListValueAtSlot)},
    {"ShortIntegerList_InitialListWordFormat", NumberListCode(kShortIntegerListRoutines, kListWordFormatSlot)},
    {"ShortIntegerList_ReplaceShortIntegerAt", NumberListCode(kShortIntegerListRoutines, kListReplaceValueAtSlot)},
    {"ShortIntegerList_AddShortIntegerAt", NumberListCode(kShortIntegerListRoutines, kListAddValueAtSlot)},
    {"ShortIntegerList_AddShortIntegerLast", NumberListCode(kShortIntegerListRoutines, kListAddValueLastSlot)},
    {"ShortIntegerList_FindShortInteger", NumberListCode(kShortIntegerListRoutines, kListFindValueSlot)},
};

}  // namespace

void InstallShortIntegerListRoutines() {
  // The 2 is the stride in bytes and has to agree with the halfword format beside it. The base
  // passed here must be the one used in kRoutineNames, since both derive their codes from it and a
  // name would otherwise lead to another routine.
  InstallValueListRoutines<2, kHalfwordsWordFormat>(SystemRoutineCode::kShortIntegerListRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
