/*
 * Sets up the intrinsic number list by entering the shared component-list routines under this
 * class's eight code words, then registering the names that refer to them.
 */
#include "Underpinnings/Kernel/IntrinsicNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IntrinsicNumberList_InitialListWordFormat", NumberListCode(kIntrinsicNumberListRoutines, kListWordFormatSlot)},
    {"IntrinsicNumberList_IntrinsicNumberAt", NumberListCode(kIntrinsicNumberListRoutines, kListValueAtSlot)},
    {"IntrinsicNumberList_AddIntrinsicNumberAt", NumberListCode(kIntrinsicNumberListRoutines, kListAddValueAtSlot)},
    {"IntrinsicNumberList_AddIntrinsicNumberLast", NumberListCode(kIntrinsicNumberListRoutines, kListAddValueLastSlot)},
    {"IntrinsicNumberList_FindIntrinsicNumber", NumberListCode(kIntrinsicNumberListRoutines, kListFindValueSlot)},
    {"IntrinsicNumberList_ReplaceIntrinsicNumberAt", NumberListCode(kIntrinsicNumberListRoutines, kListReplaceValueAtSlot)},
};

}  // namespace

void InstallIntrinsicNumberListRoutines() {
  // The intrinsic goes in as a plain number because it is a template argument. The kind passed
  // here must be the one the name table uses: it is kind 7, so its code words start at
  // SystemCode(1160) + 56, and the reader, slot 0, sits exactly there.
  InstallComponentListRoutines<kIntrinsicNumberWordFormat, kInternalMakeIntrinsicIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kIntrinsicNumberListRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
