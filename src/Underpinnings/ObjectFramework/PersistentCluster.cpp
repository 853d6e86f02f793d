#include "Underpinnings/ObjectFramework/PersistentCluster.h"

#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using F = PersistentClusterFields;

}  // namespace

Address PersistentCluster_ShadowRoster(RAMReference cluster) {
  return Address(ReadWordField(cluster, F::shadowRosterOffset));
}

void PersistentCluster_Init(RAMReference cluster, const NewPersistentClusterParameters* parameters) {
  // Without parameters the volume that holds the cluster is both its
  // source and its shadow roster, and everything else is made.
  NewPersistentClusterParameters own;
  if (parameters == nullptr) {
    own.shadowRoster = FindVolumeRosterByAddress(Locator::Of(cluster).BlockPointer()).GetAddress();
    own.object.block.sourceRoster = own.shadowRoster;
    parameters = &own;
  }
  WriteWordField(cluster, F::shadowRosterOffset, parameters->shadowRoster.Value());
  NewObjectClusterParameters inherited = parameters->object;
  inherited.createNameDictionary = 0;
  InheritedObjectMethod(kPersistentClusterClass, cluster.Value(), kInitOperation,
                        Arguments(reinterpret_cast<ArgumentWord>(&inherited)));
  // An original name dictionary in ROM is opened for change once, so that
  // writes to it go to its shadow rather than raising on each one.
  RAMReference pristineNames = ReadReferenceField(cluster, F::pristineNameDictionaryOffset);
  if (!pristineNames.IsNil() && Locator::Of(pristineNames).Kind() == Locator::kFastDispatchedROM)
    Object_BeginModifyMultiple(pristineNames);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kPersistentCluster_Init,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       bool none = IsNoInitParameters(a.words[0]) || a.words[0] == 0;
       PersistentCluster_Init(Ref(self), none ? nullptr : reinterpret_cast<const NewPersistentClusterParameters*>(a.words[0]));
       return 0;
     }},
};

}  // namespace

void InstallPersistentClusterRoutines() { RegisterSystemRoutines(kRoutines); }
