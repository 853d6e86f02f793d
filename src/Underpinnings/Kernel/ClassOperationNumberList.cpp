#include "Underpinnings/Kernel/ClassOperationNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"

void InstallClassOperationNumberListRoutines() {
  InstallComponentListRoutines<kClassOperationNumberWordFormat, kInternalMakeClassOperationIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kClassOperationNumberListRoutines);
}
