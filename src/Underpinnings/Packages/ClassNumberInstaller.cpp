#include "Underpinnings/Packages/ClassNumberInstaller.h"

#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"
#include "Underpinnings/Packages/CanInstallSelf.h"

void ClassNumberInstaller_InstallSelf(RAMReference self) {
  using F = ClassNumberInstallerFields;
  const RAMReference receiver = ReadReferenceField(self, F::receiverOffset);
  if (!receiver.IsNil() && Object_HasObject(receiver.Value())) {
    ObjectMethod(receiver.Value(), kAddClassNumberLastOperation, Arguments(ReadWordField(self, F::classNumberOffset)));
    return;
  }
  const RAMReference fallback = ReadReferenceField(self, F::fallbackOffset);
  if (!fallback.IsNil()) ObjectMethod(fallback.Value(), kInstallSelfOperation);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {PackageActivationCode(kClassNumberInstallerInstallSelfSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       ClassNumberInstaller_InstallSelf(Ref(self));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"ClassNumberInstaller_InstallSelf", PackageActivationCode(kClassNumberInstallerInstallSelfSlot)},
};

}  // namespace

void InstallClassNumberInstallerRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
