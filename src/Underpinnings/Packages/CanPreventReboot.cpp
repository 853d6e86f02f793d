#include "Underpinnings/Packages/CanPreventReboot.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RenumberingSensitive.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCanPreventRebooting;

namespace {

RAMReference RegisteredList() {
  if (iCanPreventRebooting.IsNil()) return nilObject;
  return Object_DirectID(iCanPreventRebooting);
}

}  // namespace

void CanPreventReboot_RegisterForRebootPrevention(RAMReference self) {
  RAMReference list = RegisteredList();
  if (!list.IsNil()) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(self.Value()));
}

void CanPreventReboot_UnRegisterForRebootPrevention(RAMReference self) {
  RAMReference list = RegisteredList();
  if (!list.IsNil()) ObjectMethod(list.Value(), kRemoveOperation, Arguments(self.Value()));
}

bool SystemCanReboot() {
  RAMReference list = RegisteredList();
  uint32_t count = list_calls::Count(list);
  for (uint32_t i = 1; i <= count;) {
    RAMReference element = list_calls::At(list, i);
    if (!Object_HasObject(element.Value())) {
      // The next element moves up into position i.
      list_calls::RemoveAt(list, i);
      --count;
      continue;
    }
    if (ObjectMethod(element.Value(), kCanRebootOperation) == 0) return false;
    ++i;
  }
  return true;
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

inline constexpr OperationNumber kFinalizeOfObject{0x10dc};

// Registers, then passes the operation on to the class after the mixin.
ArgumentWord RegisterThenInherit(ArgumentWord self, A a, OperationNumber operation) {
  CanPreventReboot_RegisterForRebootPrevention(Ref(self));
  return InheritedObjectMethod(kCanPreventRebootClass, self, operation, a);
}

const Routine kRoutines[] = {
    {PackageActivityCode(kCanPreventRebootCanRebootSlot), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {PackageActivityCode(kCanPreventRebootRegisterSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CanPreventReboot_RegisterForRebootPrevention(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kCanPreventRebootUnRegisterSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CanPreventReboot_UnRegisterForRebootPrevention(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kCanPreventRebootReinitializeSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return RegisterThenInherit(self, a, kReinitializeOperation); }},
    {PackageActivityCode(kCanPreventRebootCopyingSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       return RegisterThenInherit(self, a, kCopyingOperationOfObject);
     }},
    {PackageActivityCode(kCanPreventRebootInitSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord { return RegisterThenInherit(self, a, kInitOperation); }},
    {PackageActivityCode(kCanPreventRebootFinalizeSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CanPreventReboot_UnRegisterForRebootPrevention(Ref(self));
       return InheritedObjectMethod(kCanPreventRebootClass, self, kFinalizeOfObject, a);
     }},
    {PackageActivityCode(kCanPreventRebootSystemCanRebootSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return SystemCanReboot(); }},
};

const RoutineName kRoutineNames[] = {
    {"CanPreventReboot_CanReboot", PackageActivityCode(kCanPreventRebootCanRebootSlot)},
    {"CanPreventReboot_Reinitialize", PackageActivityCode(kCanPreventRebootReinitializeSlot)},
    {"CanPreventReboot_Finalize", PackageActivityCode(kCanPreventRebootFinalizeSlot)},
    {"CanPreventReboot_Copying", PackageActivityCode(kCanPreventRebootCopyingSlot)},
    {"CanPreventReboot_Init", PackageActivityCode(kCanPreventRebootInitSlot)},
    {"CanPreventReboot_RegisterForRebootPrevention", PackageActivityCode(kCanPreventRebootRegisterSlot)},
    {"CanPreventReboot_UnRegisterForRebootPrevention", PackageActivityCode(kCanPreventRebootUnRegisterSlot)},
    {"CanPreventReboot_SystemCanReboot", PackageActivityCode(kCanPreventRebootSystemCanRebootSlot)},
};

}  // namespace

void InstallCanPreventRebootRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
