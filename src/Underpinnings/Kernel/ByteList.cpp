#include "Underpinnings/Kernel/ByteList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"ByteList_Stride", NumberListCode(kByteListRoutines, kListStrideSlot)},
    {"ByteList_ByteAt", NumberListCode(kByteListRoutines, kListValueAtSlot)},
    {"ByteList_ReplaceByteAt", NumberListCode(kByteListRoutines, kListReplaceValueAtSlot)},
    {"ByteList_AddByteAt", NumberListCode(kByteListRoutines, kListAddValueAtSlot)},
    {"ByteList_AddByteLast", NumberListCode(kByteListRoutines, kListAddValueLastSlot)},
    {"ByteList_FindByte", NumberListCode(kByteListRoutines, kListFindValueSlot)},
};

}  // namespace

void InstallByteListRoutines() {
  // The word format is FixedList's own (unstructured); the class does not
  // override it.
  InstallValueListRoutines<1, 0>(SystemRoutineCode::kByteListRoutines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
