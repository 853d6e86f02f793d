/*
 * Installs the list routines for operation numbers by instantiating the shared component-list
 * template with this list's word format and the intrinsic for making an operation ID usable, then
 * registers the names that go with them.
 */
#include "Underpinnings/Kernel/OperationNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"OperationNumberList_OperationNumberAt", NumberListCode(kOperationNumberListRoutines, kListValueAtSlot)},
    {"OperationNumberList_AddOperationNumberAt", NumberListCode(kOperationNumberListRoutines, kListAddValueAtSlot)},
    {"OperationNumberList_InitialListWordFormat", NumberListCode(kOperationNumberListRoutines, kListWordFormatSlot)},
    {"OperationNumberList_AddOperationNumberLast", NumberListCode(kOperationNumberListRoutines, kListAddValueLastSlot)},
    {"OperationNumberList_FindOperationNumber", NumberListCode(kOperationNumberListRoutines, kListFindValueSlot)},
    {"OperationNumberList_ReplaceOperationNumberAt", NumberListCode(kOperationNumberListRoutines, kListReplaceValueAtSlot)},
};

}  // namespace

void InstallOperationNumberListRoutines() {
  // Both template arguments are fixed at compile time, while the routine base is passed at run
  // time. The names table builds its code words from the same base, so a change of base has to be
  // made in both places.
  InstallComponentListRoutines<kOperationNumberWordFormat, kInternalMakeOperationIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kOperationNumberListRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
