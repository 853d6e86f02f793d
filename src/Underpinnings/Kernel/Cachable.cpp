#include "Underpinnings/Kernel/Cachable.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iShapeCache;

void Cachable_Copying(RAMReference self) {
  // Through the setter: a mixin's field lies where each class that mixes it
  // in laid it out.
  ObjectMethod(self.Value(), kSetCachableCacheEntryOperation, Arguments(ArgumentWord(0)));
  InheritedObjectMethod(kCachableClass, self.Value(), kCopyingOperation);
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Cachable_Copying", kCachable_Copying},
};

}  // namespace

void InstallCachableRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  NativeCodeTable::RegisterSystemRoutine(SystemRoutineCode::kCachable_Copying,
                                         [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
                                           Cachable_Copying(Ref(s));
                                           return 0;
                                         });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
