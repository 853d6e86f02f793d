#include "Underpinnings/Kernel/RenumberableKeyHashTable.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"

void RenumberableKeyHashTable_FinishRenumbering(RAMReference self) {
  // An in-place rehash allocates nothing on a RAM volume; where it does
  // (a table on a volume that shadows what changes) and runs out, the
  // failure is raised again.
  RAMReference failure = CatchByClass(kOutOfMemoryExceptionClass, [&] {
    TAVEL_OBJECT_METHOD(self.Value(), kRehashTableOperation, Arguments(kKeepHashTableSize, 0));
  });
  if (!failure.IsNil()) Fail(failure);
}

namespace {

using namespace SystemRoutineCode;

// The name the system image binds the routine by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"RenumberableKeyHashTable_FinishRenumbering", HashTableCode(kRenumberableKeyHashTableFinishRenumberingSlot)},
};

}  // namespace

void InstallRenumberableKeyHashTableRoutines() {
  using namespace SystemRoutineCode;
  NativeCodeTable::RegisterSystemRoutine(HashTableCode(kRenumberableKeyHashTableFinishRenumberingSlot),
                                         [](ArgumentWord s, const ArgumentWords&, uint32_t) -> ArgumentWord {
                                           RenumberableKeyHashTable_FinishRenumbering(RAMReference(uint32_t(s)));
                                           return 0;
                                         });
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
