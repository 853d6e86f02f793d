#include "Underpinnings/Packages/CanInstallSelf.h"

#include "Underpinnings/Kernel/ObjectList.h"  // kInstallIntoOperation
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void InstallInto(RAMReference receiver, RAMReference item) {
  ObjectMethod(receiver.Value(), kInstallIntoOperation, Arguments(item.Value()));
}

}  // namespace

void CanInstallSelf_InstallSelf(RAMReference item) {
  RAMReference receiver(uint32_t(ObjectMethod(item.Value(), kDefaultReceiverForSelfOperation)));
  ObjectMethod(item.Value(), kInstallSelfIntoWithFallbackOperation, Arguments(receiver.Value(), item.Value()));
}

void CanInstallSelf_InstallSelfIntoWithFallback(RAMReference item, RAMReference receiver, RAMReference fallback) {
  if (Exists(receiver)) {
    InstallInto(receiver, item);
    ObjectMethod(item.Value(), kFinishInstallingSelfOperation);
    return;
  }
  RAMReference target = fallback.IsNil() ? nilObject : Object_DirectID(fallback);
  if (target.IsNil()) return;
  if (target == Object_DirectID(item))
    ObjectMethod(item.Value(), kInstallFallbackOperation);
  else
    ObjectMethod(target.Value(), kInstallSelfOperation);
}

void InstallSpecifier_InstallSelf(RAMReference self) {
  using F = InstallSpecifierFields;
  RAMReference install = ReadReferenceField(self, F::installOffset);
  RAMReference receiver = ReadReferenceField(self, F::receiverOffset);
  RAMReference fallback = ReadReferenceField(self, F::fallbackOffset);
  if (Exists(install) && Object_Implements(install, kCanInstallSelfClass)) {
    ObjectMethod(install.Value(), kInstallSelfIntoWithFallbackOperation, Arguments(receiver.Value(), fallback.Value()));
  } else if (Exists(receiver)) {
    InstallInto(receiver, install);
  } else if (Exists(fallback)) {
    ObjectMethod(fallback.Value(), kInstallSelfOperation);
  }
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {PackageActivityCode(kCanInstallSelfInstallSelfSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       CanInstallSelf_InstallSelf(Ref(self));
       return 0;
     }},
    {PackageActivityCode(kCanInstallSelfInstallSelfIntoWithFallbackSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       CanInstallSelf_InstallSelfIntoWithFallback(Ref(self), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {PackageActivityCode(kInstallSpecifierInstallSelfSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       InstallSpecifier_InstallSelf(Ref(self));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"CanInstallSelf_FinishInstallingSelf", kObject_DoNothing},
    {"CanInstallSelf_InstallSelf", PackageActivityCode(kCanInstallSelfInstallSelfSlot)},
    {"CanInstallSelf_InstallFallback", kObject_DoNothing},
    {"CanInstallSelf_DefaultReceiverForSelf", kObject_AnswerZero},
    {"CanInstallSelf_InstallSelfIntoWithFallback", PackageActivityCode(kCanInstallSelfInstallSelfIntoWithFallbackSlot)},
    {"InstallSpecifier_InstallSelf", PackageActivityCode(kInstallSpecifierInstallSelfSlot)},
};

}  // namespace

void InstallCanInstallSelfRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
