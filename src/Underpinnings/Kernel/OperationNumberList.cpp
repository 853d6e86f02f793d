#include "Underpinnings/Kernel/OperationNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"

void InstallOperationNumberListRoutines() {
  InstallComponentListRoutines<kOperationNumberWordFormat, kInternalMakeOperationIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kOperationNumberListRoutines);
}
