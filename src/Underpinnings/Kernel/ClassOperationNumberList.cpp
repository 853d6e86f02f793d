/*
 * Sets up the list of class operation numbers entirely from the shared component list template,
 * with no list code of its own. Installation registers the routines under their code words and
 * then binds the system image's names to the same codes.
 */
#include "Underpinnings/Kernel/ClassOperationNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ClassOperationNumberList_InitialListWordFormat", NumberListCode(kClassOperationNumberListRoutines, kListWordFormatSlot)},
    {"ClassOperationNumberList_AddClassOperationNumberLast", NumberListCode(kClassOperationNumberListRoutines, kListAddValueLastSlot)},
    {"ClassOperationNumberList_FindClassOperationNumber", NumberListCode(kClassOperationNumberListRoutines, kListFindValueSlot)},
    {"ClassOperationNumberList_ClassOperationNumberAt", NumberListCode(kClassOperationNumberListRoutines, kListValueAtSlot)},
    {"ClassOperationNumberList_AddClassOperationNumberAt", NumberListCode(kClassOperationNumberListRoutines, kListAddValueAtSlot)},
    {"ClassOperationNumberList_ReplaceClassOperationNumberAt", NumberListCode(kClassOperationNumberListRoutines, kListReplaceValueAtSlot)},
};

}  // namespace

void InstallClassOperationNumberListRoutines() {
  // The word format and the ID conversion are the template's only parameters here, and they belong
  // together: a stored ID must be converted as the kind of component that the word format names.
  // Both differ from those of ClassNumberList.
  InstallComponentListRoutines<kClassOperationNumberWordFormat, kInternalMakeClassOperationIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kClassOperationNumberListRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
