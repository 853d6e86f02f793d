/*
 * Settles whether a purgeable object goes: its owner is asked first, and the object is destroyed
 * only if the owner does not object and it still exists. The system reaches this through the
 * routine table, by code or by name.
 */
#include "Underpinnings/ObjectFramework/AutoPurgeable.h"

#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

void AutoPurgeable_Purge(RAMReference object) {
  RAMReference owner(uint32_t(ObjectMethod(object.Value(), kPurgeableOwnerOperation)));
  // Only an answer of exactly 0 keeps the object. With a nil owner the question is not sent at
  // all.
  if (!owner.IsNil() && ObjectMethod(owner.Value(), kPurgingOperation, Arguments(object.Value())) == 0) return;
  // Asking the owner may have destroyed the object already.
  if (Object_HasObject(object.Value())) Intrinsic(kDestroyIntrinsic, object.Value());
}

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kAutoPurgeable_Purge,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       AutoPurgeable_Purge(Ref(o));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"AutoPurgeable_Purge", SystemRoutineCode::kAutoPurgeable_Purge},
};

}  // namespace

void InstallAutoPurgeableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
