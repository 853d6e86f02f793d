#include "Underpinnings/Kernel/ByteList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"

void InstallByteListRoutines() {
  // The word format is FixedList's own (unstructured); the class does not
  // override it.
  InstallValueListRoutines<1, 0>(SystemRoutineCode::kByteListRoutines);
}
