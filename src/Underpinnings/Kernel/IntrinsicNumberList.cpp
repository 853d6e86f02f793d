#include "Underpinnings/Kernel/IntrinsicNumberList.h"

#include "Underpinnings/Kernel/TypedListAccess.h"
#include "Underpinnings/ObjectFramework/World.h"

void InstallIntrinsicNumberListRoutines() {
  InstallComponentListRoutines<kIntrinsicNumberWordFormat, kInternalMakeIntrinsicIDUsableIntrinsic.Value()>(
      SystemRoutineCode::kIntrinsicNumberListRoutines);
}
